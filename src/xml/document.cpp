/*
 * Wraps ownership of a libxml2 document and turns parsing into an optional result plus a
 * ParseError value. parseFile checks the size limit before reading and the read status after, then
 * hands the bytes to parseMemory. parseMemory checks the limits again, builds a memory parser
 * context, applies the options, parses, and takes the resulting document out of the context. A
 * Document frees its xmlDoc in the destructor and on move-assignment. setRoot and
 * useNameDictionary create an empty xmlDoc first when a default-constructed Document has none.
 */
#include "xml/document.h"

#include "xml/libxml_support.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <QFile>

#include <climits>

namespace vorlex::xml {

using namespace detail;

QString ParseError::toString() const
{
    return QStringLiteral("%1:%2:%3: %4").arg(file).arg(line).arg(column).arg(message);
}

namespace {

struct ParserCtxtDeleter
{
    // Lets the context be held in a unique_ptr, so every early return in parseMemory frees it.
    void operator()(xmlParserCtxtPtr p) const { xmlFreeParserCtxt(p); }
};

// error may be null when the caller wants no details; the failure still shows as std::nullopt.
void fail(ParseError *error, const QString &name, int line, int column, const QString &message)
{
    if (error)
        *error = ParseError{name, line, column, message};
}

// Options of every parse: never the network, no entity substitution, no DTD loading or validation,
// no dictionary (nodes move between documents and are freed on their own), CDATA read as text.
int parserOptions(const ParseOptions &options)
{
    // No XML_PARSE_NOENT, so entities stay unsubstituted; XML_PARSE_BIG_LINES keeps line numbers
    // above 65535 instead of capping them.
    int flags = XML_PARSE_NONET | XML_PARSE_NODICT | XML_PARSE_NOCDATA | XML_PARSE_BIG_LINES;
    // Whitespace-only text nodes are dropped by libxml2 itself while parsing.
    if (options.dropBlankText)
        flags |= XML_PARSE_NOBLANKS;
    return flags;
}

} // namespace

Document::Document() = default;

Document::Document(_xmlDoc *doc) : m_doc(doc) {}

Document::~Document()
{
    if (m_doc)
        xmlFreeDoc(m_doc);
}

// The source is left null, so its destructor frees nothing.
Document::Document(Document &&other) noexcept : m_doc(std::exchange(other.m_doc, nullptr)) {}

Document &Document::operator=(Document &&other) noexcept
{
    if (this != &other) {
        // The current document is freed before another is taken; the check above keeps a self-move
        // from freeing the document it would keep.
        if (m_doc)
            xmlFreeDoc(m_doc);
        m_doc = std::exchange(other.m_doc, nullptr);
    }
    return *this;
}

Document Document::withRoot(const QString &rootTag)
{
    Document doc = fromElement(OwnedElement::create(rootTag));
    return doc;
}

Document Document::fromElement(OwnedElement root)
{
    ensureInitialised();
    Document doc(xmlNewDoc(xc("1.0")));
    doc.setRoot(std::move(root));
    return doc;
}

void Document::setRoot(OwnedElement root)
{
    ensureInitialised();
    // Lazy creation: lets a default-constructed Document receive a root.
    if (!m_doc)
        m_doc = xmlNewDoc(xc("1.0"));
    // A null root still leaves a root-less xmlDoc behind.
    if (root.isNull())
        return;
    // A document root has no tail: drop the detached tail that travelled with the element.
    root.get().setTail(QString());
    // Ownership passes to the document. xmlDocSetRootElement unlinks and returns the previous
    // root, which nothing else owns, so it is freed here.
    xmlNodePtr node = root.release();
    xmlNodePtr old = xmlDocSetRootElement(m_doc, node);
    if (old)
        xmlFreeNode(old);
}

Element Document::root() const
{
    return m_doc ? Element(xmlDocGetRootElement(m_doc)) : Element();
}

void Document::useNameDictionary()
{
    ensureInitialised();
    // Same lazy creation as in setRoot. The dictionary is only created when absent, so repeated
    // calls keep the one already in use.
    if (!m_doc)
        m_doc = xmlNewDoc(xc("1.0"));
    // xmlFreeDoc frees the dictionary with the document.
    if (!m_doc->dict)
        m_doc->dict = xmlDictCreate();
}

Document Document::clone() const
{
    if (!m_doc)
        return Document();
    ErrorGuard guard;
    return Document(xmlCopyDoc(m_doc, 1));
}

std::optional<Document> Document::parseFile(const QString &path, ParseError *error, const ParseOptions &options)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(error, path, 0, 0, QStringLiteral("cannot open file: %1").arg(file.errorString()));
        return std::nullopt;
    }
    // Checked before readAll, so an oversized file is never loaded into memory; maxBytes 0 skips
    // this check.
    if (options.maxBytes > 0 && file.size() > options.maxBytes) {
        fail(error, path, 0, 0,
             QStringLiteral("file is larger than the limit of %1 bytes (%2 bytes)")
                 .arg(options.maxBytes)
                 .arg(file.size()));
        return std::nullopt;
    }
    // readAll can return partial data on failure, so the device error is checked afterwards.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        fail(error, path, 0, 0, QStringLiteral("cannot read file: %1").arg(file.errorString()));
        return std::nullopt;
    }
    // The path doubles as the name, so parse errors carry the file path.
    return parseMemory(data, path, error, options);
}

std::optional<Document> Document::parseMemory(const QByteArray &data, const QString &name, ParseError *error,
                                              const ParseOptions &options)
{
    ensureInitialised();
    // Repeated here for callers that parse memory directly.
    if (options.maxBytes > 0 && data.size() > options.maxBytes) {
        fail(error, name, 0, 0,
             QStringLiteral("input is larger than the limit of %1 bytes (%2 bytes)")
                 .arg(options.maxBytes)
                 .arg(data.size()));
        return std::nullopt;
    }
    // xmlCreateMemoryParserCtxt takes an int size; this bound keeps the cast below from
    // overflowing, even when maxBytes is 0.
    if (data.size() >= INT_MAX) {
        fail(error, name, 0, 0, QStringLiteral("input is too large to parse (%1 bytes)").arg(data.size()));
        return std::nullopt;
    }
    // Empty input is reported at 1:1 without starting the parser.
    if (data.isEmpty()) {
        fail(error, name, 1, 1, QStringLiteral("Document is empty"));
        return std::nullopt;
    }

    // The guard has to live through the parse, so that its recorded error can be read after a
    // failure.
    ErrorGuard guard;
    std::unique_ptr<xmlParserCtxt, ParserCtxtDeleter> ctxt(
        xmlCreateMemoryParserCtxt(data.constData(), static_cast<int>(data.size())));
    if (!ctxt) {
        fail(error, name, 0, 0, QStringLiteral("cannot create parser (out of memory)"));
        return std::nullopt;
    }
    const QByteArray url = name.toUtf8();
    // The name becomes the input's filename. It is duplicated with xmlStrdup because the input
    // stream frees its filename when it is freed.
    if (ctxt->input && !ctxt->input->filename)
        ctxt->input->filename = cc(xmlStrdup(xc(url)));
    xmlCtxtUseOptions(ctxt.get(), parserOptions(options));
    if (options.dropCommentsAndPIs && ctxt->sax) {
        // Without these callbacks the parser never creates the nodes, and the texts on both sides of a
        // dropped comment arrive as one text node.
        ctxt->sax->comment = nullptr;
        ctxt->sax->processingInstruction = nullptr;
    }
    xmlParseDocument(ctxt.get());
    // The document is taken out of the context and cleared there; from here this function either
    // frees it or wraps it in a Document.
    xmlDocPtr doc = ctxt->myDoc;
    ctxt->myDoc = nullptr;
    // A document counts only if it is well-formed, exists and has a root element; anything else is
    // freed.
    const bool ok = ctxt->wellFormed && doc && xmlDocGetRootElement(doc);
    if (!ok) {
        if (doc)
            xmlFreeDoc(doc);
        // Prefers the error the guard recorded; otherwise reports where the input stopped.
        if (guard.hasError())
            fail(error, name, guard.line(), guard.column(), guard.message());
        else
            fail(error, name, ctxt->input ? ctxt->input->line : 0, ctxt->input ? ctxt->input->col : 0,
                 QStringLiteral("not a well-formed XML document"));
        return std::nullopt;
    }
    return Document(doc);
}

} // namespace vorlex::xml
