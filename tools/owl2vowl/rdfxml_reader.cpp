// RDF/XML to triples over libxml2's SAX2 parser. Hostile input can only make the read fail: no network
// access, no DTD is loaded, external entities are never declared (so never fetched), internal entities are
// expanded by libxml2 within its own amplification and depth limits, and every element is one step of an
// explicit state stack rather than a recursive call.
#include "rdf_graph.h"

#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QUrl>

#include <climits>
#include <cstring>
#include <unordered_map>

namespace vorlex::owl2vowl {
namespace {

// Deeper documents are refused (libxml2 stops at a lower depth of its own already).
constexpr int maxDepth = 512;

// A null pointer gives an empty view, so a missing namespace URI or name compares equal to "". The
// view borrows libxml2's text without copying it.
std::string_view view(const xmlChar *s)
{
    return s ? std::string_view(reinterpret_cast<const char *>(s)) : std::string_view();
}

// libxml2 reports attribute values as a begin and end pointer into its buffer rather than as
// NUL-terminated text, so the length is taken from the distance between them.
std::string_view view(const xmlChar *begin, const xmlChar *end)
{
    return {reinterpret_cast<const char *>(begin), std::size_t(end - begin)};
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool hasScheme(std::string_view ref)
{
    if (ref.empty() || !isAsciiLetter(ref[0]))
        return false;
    for (std::size_t i = 1; i < ref.size(); ++i) {
        const char c = ref[i];
        if (c == ':')
            return true;
        if (!(isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))
            return false;
    }
    return false;
}

std::string_view withoutFragment(std::string_view iri)
{
    const std::size_t hash = iri.find('#');
    return hash == std::string_view::npos ? iri : iri.substr(0, hash);
}

// Hashes a (namespace URI, local name) pointer pair so nameIri can cache the IRI id of each
// qualified name libxml2 reports.
struct PairHash
{
    std::size_t operator()(const std::pair<const void *, const void *> &p) const
    {
        return std::hash<const void *>()(p.first) * 31 + std::hash<const void *>()(p.second);
    }
};

class Reader final
{
public:
    // The caller's base is the bottom entry of the xml:base stack. closeScope pops only bases that
    // elements pushed, so base() always has an entry. An empty base makes resolve() intern
    // relative references exactly as written.
    Reader(const QByteArray &data, const QString &base) : m_data(data), m_graph(std::make_unique<CompactGraph>())
    {
        m_bases.push_back(base.toStdString());
    }

    // Gives either a finished graph or an error, never both. The SAX callbacks fill m_graph while
    // the bytes are pushed to libxml2, and the subject index is built only after a clean parse.
    CompactReadResult run()
    {
        CompactReadResult result;
        if (m_data.size() > INT_MAX) {
            result.error = QStringLiteral("line 1, column 1: the document is larger than 2 GB");
            return result;
        }
        if (m_data.isEmpty()) {
            result.error = QStringLiteral("line 1, column 1: the document is empty");
            return result;
        }
        xmlInitParser();
        xmlSAXHandler sax;
        // The handler starts zeroed and is filled with libxml2's SAX2 defaults. Selected entries
        // are then replaced: element events use the namespace-aware callbacks, comments,
        // processing instructions and most declarations are dropped, and errors arrive only
        // through structuredError.
        std::memset(&sax, 0, sizeof sax);
        xmlSAXVersion(&sax, 2);
        sax.startElementNs = &Reader::startElement;
        sax.endElementNs = &Reader::endElement;
        sax.characters = &Reader::characters;
        sax.ignorableWhitespace = &Reader::characters;
        sax.cdataBlock = &Reader::characters;
        sax.startElement = nullptr;
        sax.endElement = nullptr;
        sax.reference = nullptr;
        sax.comment = nullptr;
        sax.processingInstruction = nullptr;
        sax.externalSubset = nullptr;
        // Returning null from these two means no external entity input is opened and no parameter
        // entity is ever found.
        sax.resolveEntity = &Reader::refuseEntity;
        sax.entityDecl = &Reader::entityDecl;
        sax.getParameterEntity = &Reader::noParameterEntity;
        sax.attributeDecl = nullptr;
        sax.elementDecl = nullptr;
        sax.notationDecl = nullptr;
        sax.unparsedEntityDecl = nullptr;
        sax.warning = nullptr;
        sax.error = nullptr;
        sax.fatalError = nullptr;
        sax.serror = &Reader::structuredError;
        // The document is pushed in slices straight from the caller's bytes: a parser over the whole buffer
        // would first copy all of it.
        constexpr int slice = 1 << 18;
        const char *data = m_data.constData();
        const qsizetype size = m_data.size();
        // The context is created with at most the first 4 bytes, which libxml2 uses to detect the
        // encoding. A document shorter than that is passed whole, and the loop below then pushes
        // nothing.
        const int first = int(std::min<qsizetype>(size, 4));
        xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, data, first, nullptr);
        if (!ctxt) {
            result.error = QStringLiteral("line 1, column 1: the XML parser could not be started");
            return result;
        }
        // Entities are substituted by libxml2 (only internal ones exist, see entityDecl); no network, no DTD.
        xmlCtxtUseOptions(ctxt, XML_PARSE_NOENT | XML_PARSE_NONET);
        // Setting loadsubset to 0 keeps libxml2 from loading an external DTD subset even when the
        // document names one.
        ctxt->loadsubset = 0;
        // The previous thread-local reader is saved here and restored after the parse, so
        // callbacks during this parse reach this reader and the earlier registration comes back
        // afterwards.
        Reader *const outer = current();
        current() = this;
        m_ctxt = ctxt;
        // (A document in UTF-16 or UTF-32 has NUL bytes; its converted text is searched tag by tag.)
        m_scanXmlDeclarations = m_data.contains("xmlns:xml") || m_data.contains('\0');
        // Pushes 256 KiB slices until the bytes run out, a callback records an error, or libxml2
        // disables SAX after a fatal error. For example, 600000 bytes go as 4, then 262144, 262144
        // and 75708.
        for (qsizetype at = first; at < size && m_error.isEmpty() && !ctxt->disableSAX;) {
            const int n = int(std::min<qsizetype>(size - at, slice));
            xmlParseChunk(ctxt, data + at, n, 0);
            at += n;
        }
        // The final call with terminate set to 1 is made only while parsing is still live. It lets
        // libxml2 report an unfinished document, such as an element left open.
        if (m_error.isEmpty() && !ctxt->disableSAX)
            xmlParseChunk(ctxt, nullptr, 0, 1);
        current() = outer;
        const bool ok = ctxt->wellFormed && ctxt->nsWellFormed && m_error.isEmpty();
        if (!ok && m_error.isEmpty()) {
            const xmlError *e = xmlCtxtGetLastError(ctxt);
            m_error = QStringLiteral("line %1, column %2: %3")
                          .arg(e ? e->line : 1)
                          .arg(e ? e->int2 : 1)
                          .arg(e && e->message ? QString::fromUtf8(e->message).trimmed()
                                               : QStringLiteral("the document is not well-formed"));
        }
        // Any document the SAX2 default handlers built on the context, such as the one holding
        // declared entities, is freed here before the context itself.
        if (ctxt->myDoc)
            xmlFreeDoc(ctxt->myDoc);
        ctxt->myDoc = nullptr;
        xmlFreeParserCtxt(ctxt);
        m_ctxt = nullptr;
        if (!ok) {
            result.error = m_error;
            return result;
        }
        // The subject index is built only on success. Moving the graph hands ownership to the
        // result, leaving the reader without one.
        m_graph->finish();
        result.graph = std::move(m_graph);
        return result;
    }

private:
    // What an open element is within RDF/XML's alternation of node and property elements. start()
    // looks at the parent's kind and mode to decide what a child element becomes.
    enum class Kind : std::uint8_t
    {
        Rdf,          // the rdf:RDF root: its children are node elements
        Node,         // a node element: its children are property elements
        Property,     // a property element
        Skip,         // ignored content
        LiteralInner, // markup inside a literal property: only its text counts
    };
    // How a property element's content is read. startProperty chooses it from rdf:parseType;
    // Ignored is chosen when the element has no namespace.
    enum class Mode : std::uint8_t
    {
        Default,
        Resource,
        Collection,
        Literal,
        Ignored, // a property element without a namespace
    };

    // One open element. Frames are reused by push(), so their strings and vectors keep capacity
    // across elements. Each field matters only for the kinds and modes that set it.
    struct Frame
    {
        Kind kind = Kind::Skip;
        Mode mode = Mode::Default;
        // True once openScope pushed a language, and possibly a base, that closeScope must pop.
        bool scoped = false;
        bool ownBase = false;
        // In Default mode nestedStarted is set when the first child node element opens, and
        // hasNested is set when that child closes.
        bool nestedStarted = false;
        bool hasNested = false;
        bool hasResource = false;
        bool hasNodeId = false;
        bool hasDatatype = false;
        // The number for the next rdf:li child of this element: the first becomes rdf:_1.
        int li = 1;
        // The ids below are read only when their has-flag is set.
        std::uint32_t predicate = 0;
        std::uint32_t resource = 0;
        std::uint32_t nodeId = 0;
        std::uint32_t datatype = 0;
        TermRef subject;
        TermRef object; // Resource mode: the blank node its children describe
        // Subject of the node element nested as this property's object.
        TermRef nested;
        // Character data collected for a Default or Literal property.
        std::string text;
        // Subjects of a Collection's node elements, in document order.
        std::vector<TermRef> items;
        // Non-syntax attributes of a property element. They become statements about the object
        // only if endProperty chooses an object node.
        std::vector<std::pair<std::uint32_t, std::string>> propertyAttributes;
    };

    // The reader of this thread's parse; libxml2 calls back with contexts of its own while it expands an
    // entity, so the context cannot carry the reader.
    static Reader *&current()
    {
        // thread_local gives each thread its own reader, so parses on different threads do not see
        // each other.
        thread_local Reader *reader = nullptr;
        return reader;
    }
    // libxml2's context argument is ignored on purpose; see the comment above.
    static Reader &self(void *) { return *current(); }

    // ---- libxml2 callbacks ----

    static void startElement(void *ctx, const xmlChar *localname, const xmlChar *, const xmlChar *uri, int nbNamespaces,
                             const xmlChar **namespaces, int nbAttributes, int, const xmlChar **attributes)
    {
        Reader &r = self(ctx);
        // Once an error is recorded, every later event is ignored. fail() also stops the parser.
        if (!r.m_error.isEmpty())
            return;
        r.start(localname, uri, nbNamespaces, namespaces, nbAttributes, attributes);
    }

    static void endElement(void *ctx, const xmlChar *, const xmlChar *, const xmlChar *)
    {
        Reader &r = self(ctx);
        // An end event with no open frame does nothing.
        if (!r.m_error.isEmpty() || r.m_depth == 0)
            return;
        r.end();
    }

    static void characters(void *ctx, const xmlChar *ch, int len)
    {
        Reader &r = self(ctx);
        if (r.m_depth == 0 || !r.m_error.isEmpty())
            return;
        // Text counts only inside a property in Default or Literal mode. Under markup inside a
        // Literal property it goes to that property's frame, at m_literalFrame. Text anywhere
        // else, such as whitespace between elements, is dropped. Ignorable whitespace and CDATA
        // arrive here too.
        Frame &top = r.m_frames[std::size_t(r.m_depth - 1)];
        if (top.kind == Kind::Property && (top.mode == Mode::Default || top.mode == Mode::Literal))
            top.text.append(reinterpret_cast<const char *>(ch), std::size_t(len));
        else if (top.kind == Kind::LiteralInner)
            r.m_frames[std::size_t(r.m_literalFrame)].text.append(reinterpret_cast<const char *>(ch), std::size_t(len));
    }

    // A null input means no external entity is ever opened.
    static xmlParserInputPtr refuseEntity(void *, const xmlChar *, const xmlChar *) { return nullptr; }

    // A null entity means no parameter entity reference ever resolves.
    static xmlEntityPtr noParameterEntity(void *, const xmlChar *) { return nullptr; }

    // Only internal general entities are declared; external and parameter entities are dropped, so nothing
    // outside the document is ever read.
    static void entityDecl(void *ctx, const xmlChar *name, int type, const xmlChar *publicId, const xmlChar *systemId,
                           xmlChar *content)
    {
        // Only internal general entities reach libxml2's default handler, which records them so
        // their references expand. Any other declaration is dropped unrecorded.
        if (type == XML_INTERNAL_GENERAL_ENTITY)
            xmlSAX2EntityDecl(ctx, name, type, publicId, systemId, content);
    }

    static void structuredError(void *ctx, xmlErrorPtr error)
    {
        // Warnings are ignored. Only the first error is kept, so the message names the earliest
        // problem.
        if (!error || error->level < XML_ERR_ERROR)
            return;
        Reader &r = self(ctx);
        if (!r.m_error.isEmpty())
            return;
        r.m_error = QStringLiteral("line %1, column %2: %3")
                        .arg(error->line)
                        .arg(error->int2)
                        .arg(error->message ? QString::fromUtf8(error->message).trimmed()
                                            : QStringLiteral("the document is not well-formed"));
    }

    // Records a message at libxml2's current position and halts the parser. run() then stops
    // pushing slices and reports it. Only the first failure is kept.
    void fail(const QString &message)
    {
        if (!m_error.isEmpty())
            return;
        m_error = QStringLiteral("line %1, column %2: %3")
                      .arg(xmlSAX2GetLineNumber(m_ctxt))
                      .arg(xmlSAX2GetColumnNumber(m_ctxt))
                      .arg(message);
        xmlStopParser(m_ctxt);
    }

    // ---- Names ----

    bool isNs(const xmlChar *uri, const xmlChar *&cache, std::string_view ns) const
    {
        // After the first text match the URI pointer is cached, so later checks on the same
        // dictionary string are a pointer comparison. Any other pointer is still compared by text.
        if (!uri)
            return false;
        if (uri == cache)
            return true;
        if (view(uri) != ns)
            return false;
        cache = uri;
        return true;
    }
    bool isRdf(const xmlChar *uri) { return isNs(uri, m_rdfUri, ns::rdf); }
    bool isXml(const xmlChar *uri) { return isNs(uri, m_xmlUri, ns::xml); }

    // The IRI of a qualified name; names come from libxml2's dictionary, so their addresses identify them.
    std::uint32_t nameIri(const xmlChar *uri, const xmlChar *localname)
    {
        // The cache is keyed by the pointers. On a miss the IRI is the URI followed by the local
        // name: the rdf namespace plus "type" gives the rdf:type IRI, whose id is vocab::rdfType.
        const auto key = std::make_pair(static_cast<const void *>(uri), static_cast<const void *>(localname));
        const auto it = m_nameIris.find(key);
        if (it != m_nameIris.end())
            return it->second;
        m_scratch.assign(view(uri));
        m_scratch.append(view(localname));
        const std::uint32_t id = m_graph->iris.intern(m_scratch);
        m_nameIris.emplace(key, id);
        return id;
    }

    // rdf: attributes with these names steer the reading and never become property statements.
    static bool isSyntaxAttribute(std::string_view n)
    {
        return n == "about" || n == "ID" || n == "nodeID" || n == "resource" || n == "parseType" || n == "datatype" ||
               n == "bagID" || n == "aboutEach" || n == "aboutEachPrefix";
    }

    // ---- Scope: xml:base, xml:lang and namespace declarations of an element, in force until its end ----

    const std::string &base() const { return m_bases.back(); }

    std::uint32_t resolve(std::string_view ref)
    {
        const std::string &b = base();
        if (hasScheme(ref) || b.empty())
            return m_graph->iris.intern(ref);
        if (ref.empty())
            return m_graph->iris.intern(withoutFragment(b));
        if (ref[0] == '#') {
            m_scratch.assign(withoutFragment(b));
            m_scratch.append(ref);
            return m_graph->iris.intern(m_scratch);
        }
        const QByteArray resolved = QUrl(QString::fromStdString(b))
                                        .resolved(QUrl(QString::fromUtf8(ref.data(), qsizetype(ref.size()))))
                                        .toString(QUrl::FullyEncoded)
                                        .toUtf8();
        return m_graph->iris.intern(std::string_view(resolved.constData(), std::size_t(resolved.size())));
    }

    void openScope(Frame &frame, int nbNamespaces, const xmlChar **namespaces, int nbAttributes,
                   const xmlChar **attributes)
    {
        frame.scoped = true;
        // The language is inherited from the enclosing element. Id 0, the "" tag, is used when no
        // element is open.
        std::uint32_t lang = m_langs.empty() ? 0 : m_langs.back();
        bool hasBase = false;
        std::string newBase;
        for (int i = 0; i < nbAttributes; ++i) {
            // libxml2 reports each attribute as five pointers: local name, prefix, namespace URI,
            // value begin and value end.
            const xmlChar **a = attributes + 5 * i;
            if (!isXml(a[2]))
                continue;
            const std::string_view name = view(a[0]);
            const std::string_view value = view(a[3], a[4]);
            if (name == "base") {
                hasBase = true;
                // xml:base is resolved against the enclosing base before it is pushed, so nested
                // relative bases build on each other.
                newBase = std::string(m_graph->iris.at(resolve(value)));
            } else if (name == "lang") {
                // xml:lang="" interns "", which is id 0, so an empty tag clears an inherited
                // language.
                lang = language(value);
            }
        }
        // A language entry is always pushed but a base only when declared, which is why closeScope
        // checks ownBase.
        frame.ownBase = hasBase;
        if (hasBase)
            m_bases.push_back(std::move(newBase));
        m_langs.push_back(lang);
        for (int i = 0; i < nbNamespaces; ++i) {
            const std::string_view prefix = view(namespaces[2 * i]);
            const std::string_view uri = view(namespaces[2 * i + 1]);
            // insert replaces an existing entry, so for a prefix declared more than once the last
            // declaration read wins, whatever the element scope.
            m_graph->prefixes.insert(QString::fromUtf8(prefix.data(), qsizetype(prefix.size())),
                                     QString::fromUtf8(uri.data(), qsizetype(uri.size())));
        }
        if (m_scanXmlDeclarations && declaresXmlPrefix())
            m_graph->prefixes.insert(QStringLiteral("xml"),
                                     QString::fromUtf8(ns::xml.data(), qsizetype(ns::xml.size())));
    }

    // libxml2 takes a declaration of the xml prefix (always bound, so allowed only with its own namespace)
    // out of the declarations it reports; it is found in the start tag itself, which the parser has just read
    // up to its last attribute ('<' cannot occur inside an attribute value).
    bool declaresXmlPrefix() const
    {
        // Walks back from the parser's cursor to the nearest '<', then looks for "xmlns:xml"
        // preceded by whitespace and followed by optional whitespace and '='. For example `
        // xmlns:xml = "…"` matches, while ` xmlns:xmlx=` does not, because 'x' follows the name.
        const xmlParserInputPtr input = m_ctxt ? m_ctxt->input : nullptr;
        if (!input || !input->cur || !input->base)
            return false;
        const char *const begin = reinterpret_cast<const char *>(input->base);
        const char *end = reinterpret_cast<const char *>(input->cur);
        const char *lt = end;
        while (lt > begin && *(lt - 1) != '<')
            --lt;
        const std::string_view tag(lt, std::size_t(end - lt));
        static constexpr std::string_view name = "xmlns:xml";
        for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
            if (at == 0 || !(tag[at - 1] == ' ' || tag[at - 1] == '\t' || tag[at - 1] == '\n' || tag[at - 1] == '\r'))
                continue;
            std::size_t i = at + name.size();
            while (i < tag.size() && (tag[i] == ' ' || tag[i] == '\t' || tag[i] == '\n' || tag[i] == '\r'))
                ++i;
            if (i < tag.size() && tag[i] == '=')
                return true;
        }
        return false;
    }

    // Undoes openScope in reverse order. Frames that never opened a scope, such as Skip and
    // LiteralInner frames, pop nothing.
    void closeScope(const Frame &frame)
    {
        if (!frame.scoped)
            return;
        if (frame.ownBase)
            m_bases.pop_back();
        m_langs.pop_back();
    }

    // Tags are stored in lower case so that "EN-GB" and "en-gb" share one id. Pure ASCII is
    // lowered in place without a QString round trip.
    std::uint32_t language(std::string_view tag)
    {
        bool ascii = true;
        for (const char c : tag)
            ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        if (ascii) {
            m_scratch.assign(tag);
            for (char &c : m_scratch) {
                if (c >= 'A' && c <= 'Z')
                    c = char(c - 'A' + 'a');
            }
            return m_graph->languages.intern(m_scratch);
        }
        const QByteArray lower = QString::fromUtf8(tag.data(), qsizetype(tag.size())).toLower().toUtf8();
        return m_graph->languages.intern(std::string_view(lower.constData(), std::size_t(lower.size())));
    }

    // ---- Terms ----

    TermRef iri(std::uint32_t id) const { return TermRef::make(TermRef::Iri, id); }
    TermRef blank(std::uint32_t id) const { return TermRef::make(TermRef::Blank, id); }
    TermRef newBlank() { return blank(m_graph->newBlank()); }
    // Labels live in their own pool and never enter the graph, so the same rdf:nodeID label always
    // maps to the same blank node within one document. UINT32_MAX marks a label that has no blank
    // node yet.
    std::uint32_t nodeIdBlank(std::string_view label)
    {
        const std::uint32_t key = m_nodeIdNames.intern(label);
        if (key >= m_nodeIdBlanks.size())
            m_nodeIdBlanks.resize(std::size_t(key) + 1, UINT32_MAX);
        if (m_nodeIdBlanks[key] == UINT32_MAX)
            m_nodeIdBlanks[key] = m_graph->newBlank();
        return m_nodeIdBlanks[key];
    }
    TermRef literal(std::string_view text, std::uint32_t datatype = 0)
    {
        // A typed literal has no language.
        const std::uint32_t lang = datatype ? 0 : (m_langs.empty() ? 0 : m_langs.back());
        return TermRef::make(TermRef::Literal, m_graph->addLiteral(text, lang, datatype));
    }

    void add(TermRef s, std::uint32_t p, TermRef o)
    {
        // Ids must fit in TermRef's low 30 bits, because the top two bits hold the kind. Once any
        // count reaches 0x3fffffff the read fails rather than let an id spill into the kind.
        if (m_graph->triples().size() >= 0x3fffffffu || m_graph->blankCount >= 0x3fffffffu ||
            m_graph->iris.size() >= 0x3fffffffu || m_graph->literals.size() >= 0x3fffffffu) {
            fail(QStringLiteral("the document has too many statements"));
            return;
        }
        m_graph->add(s, p, o);
    }

    void addPropertyAttribute(TermRef subject, std::uint32_t predicate, std::string_view value)
    {
        // An rdf:type property attribute names a class, so its value is resolved to an IRI. Every
        // other property attribute becomes a literal in the current language.
        if (predicate == vocab::rdfType)
            add(subject, predicate, iri(resolve(value)));
        else
            add(subject, predicate, literal(value));
    }

    // ---- Elements ----

    Frame &push()
    {
        // The frame vector grows only when a new depth is reached. Growth can move frames, so
        // references held across push() must be fetched again.
        if (std::size_t(m_depth) == m_frames.size())
            m_frames.emplace_back();
        Frame &f = m_frames[std::size_t(m_depth++)];
        f.kind = Kind::Skip;
        f.mode = Mode::Default;
        f.scoped = f.ownBase = f.nestedStarted = f.hasNested = false;
        f.hasResource = f.hasNodeId = f.hasDatatype = false;
        f.li = 1;
        f.text.clear();
        f.items.clear();
        f.propertyAttributes.clear();
        return f;
    }

    void start(const xmlChar *localname, const xmlChar *uri, int nbNamespaces, const xmlChar **namespaces,
               int nbAttributes, const xmlChar **attributes)
    {
        // With no frame open, an rdf:RDF root holds node elements, and any other root is itself a
        // node element. Elements after the root has closed are only skipped.
        if (m_depth == 0) {
            if (m_rootDone) {
                push().kind = Kind::Skip;
                return;
            }
            if (isRdf(uri) && view(localname) == "RDF") {
                Frame &f = push();
                f.kind = Kind::Rdf;
                openScope(f, nbNamespaces, namespaces, nbAttributes, attributes);
                checkDepth();
            } else {
                startNode(localname, uri, nbNamespaces, namespaces, nbAttributes, attributes);
            }
            return;
        }
        const std::size_t parentIndex = std::size_t(m_depth - 1);
        Frame &parent = m_frames[parentIndex];
        // A child's role follows from its parent. Node elements hold properties, and a property's
        // mode decides whether children are properties, collection members, literal markup, one
        // object node, or skipped.
        switch (parent.kind) {
        case Kind::Rdf:
            startNode(localname, uri, nbNamespaces, namespaces, nbAttributes, attributes);
            return;
        case Kind::Node:
            startProperty(parentIndex, localname, uri, nbNamespaces, namespaces, nbAttributes, attributes);
            return;
        case Kind::Property:
            switch (parent.mode) {
            case Mode::Resource:
                startProperty(parentIndex, localname, uri, nbNamespaces, namespaces, nbAttributes, attributes);
                return;
            case Mode::Collection:
                startNode(localname, uri, nbNamespaces, namespaces, nbAttributes, attributes);
                return;
            case Mode::Literal:
                push().kind = Kind::LiteralInner;
                return;
            case Mode::Default:
                // Only one node element may stand as the object; later ones are skipped.
                if (!parent.nestedStarted) {
                    parent.nestedStarted = true;
                    startNode(localname, uri, nbNamespaces, namespaces, nbAttributes, attributes);
                } else {
                    push().kind = Kind::Skip;
                }
                return;
            case Mode::Ignored:
                push().kind = Kind::Skip;
                return;
            }
            return;
        case Kind::LiteralInner:
            push().kind = Kind::LiteralInner;
            return;
        case Kind::Skip:
            push().kind = Kind::Skip;
            return;
        }
    }

    // Only Rdf, Node and Property frames call this, but m_depth counts every open frame, skipped
    // ones included.
    void checkDepth()
    {
        if (m_depth > maxDepth)
            fail(QStringLiteral("elements nested deeper than %1 levels").arg(maxDepth));
    }

    void startNode(const xmlChar *localname, const xmlChar *uri, int nbNamespaces, const xmlChar **namespaces,
                   int nbAttributes, const xmlChar **attributes)
    {
        Frame &f = push();
        f.kind = Kind::Node;
        openScope(f, nbNamespaces, namespaces, nbAttributes, attributes);
        checkDepth();
        // Only the first rdf:about, rdf:ID and rdf:nodeID count. The subject comes from about,
        // else ID, else nodeID, else a fresh blank node.
        const xmlChar **about = nullptr, **id = nullptr, **nodeId = nullptr;
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar **a = attributes + 5 * i;
            if (!isRdf(a[2]))
                continue;
            const std::string_view name = view(a[0]);
            if (name == "about" && !about)
                about = a;
            else if (name == "ID" && !id)
                id = a;
            else if (name == "nodeID" && !nodeId)
                nodeId = a;
        }
        if (about) {
            f.subject = iri(resolve(view(about[3], about[4])));
        } else if (id) {
            m_idRef.assign(1, '#');
            m_idRef.append(view(id[3], id[4]));
            f.subject = iri(resolve(m_idRef));
        } else if (nodeId) {
            f.subject = blank(nodeIdBlank(view(nodeId[3], nodeId[4])));
        } else {
            f.subject = newBlank();
        }
        // A typed node element states its own type. rdf:Description and elements without a
        // namespace add no type statement.
        if (uri) {
            const std::uint32_t type = nameIri(uri, localname);
            if (type != vocab::rdfDescription)
                add(f.subject, vocab::rdfType, iri(type));
        }
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar **a = attributes + 5 * i;
            // Unnamespaced attributes, xml: attributes and rdf: syntax attributes are skipped;
            // every other attribute is a statement about the subject.
            if (!a[2] || isXml(a[2]) || (isRdf(a[2]) && isSyntaxAttribute(view(a[0]))))
                continue;
            addPropertyAttribute(f.subject, nameIri(a[2], a[0]), view(a[3], a[4]));
        }
    }

    void startProperty(std::size_t parentIndex, const xmlChar *localname, const xmlChar *uri, int nbNamespaces,
                       const xmlChar **namespaces, int nbAttributes, const xmlChar **attributes)
    {
        Frame &f = push();
        Frame &parent = m_frames[parentIndex]; // after push: the frame list may have grown
        f.kind = Kind::Property;
        // Under a parseType="Resource" property the subject is that property's blank node rather
        // than a node element's subject.
        f.subject = parent.kind == Kind::Node ? parent.subject : parent.object;
        openScope(f, nbNamespaces, namespaces, nbAttributes, attributes);
        checkDepth();
        if (!uri) {
            f.mode = Mode::Ignored;
            return;
        }
        f.predicate = nameIri(uri, localname);
        // The parent's counter numbers rdf:li children, so the first gives rdf:_1, the next
        // rdf:_2, and so on.
        if (f.predicate == vocab::rdfLi) {
            m_scratch.assign(ns::rdf);
            m_scratch.push_back('_');
            m_scratch.append(std::to_string(parent.li++));
            f.predicate = m_graph->iris.intern(m_scratch);
        }
        std::string_view parseType;
        bool hasParseType = false;
        for (int i = 0; i < nbAttributes; ++i) {
            const xmlChar **a = attributes + 5 * i;
            if (!a[2] || isXml(a[2]))
                continue;
            const std::string_view name = view(a[0]);
            if (isRdf(a[2]) && isSyntaxAttribute(name)) {
                const std::string_view value = view(a[3], a[4]);
                if (name == "parseType" && !hasParseType) {
                    hasParseType = true;
                    parseType = value;
                } else if (name == "resource" && !f.hasResource) {
                    f.hasResource = true;
                    f.resource = resolve(value);
                } else if (name == "nodeID" && !f.hasNodeId) {
                    f.hasNodeId = true;
                    f.nodeId = nodeIdBlank(value);
                } else if (name == "datatype" && !f.hasDatatype) {
                    f.hasDatatype = true;
                    f.datatype = resolve(value);
                }
                continue;
            }
            // Kept with copies of their values, since they become statements only once endProperty
            // has chosen the object.
            f.propertyAttributes.emplace_back(nameIri(a[2], a[0]), std::string(view(a[3], a[4])));
        }
        // For Resource the blank object is linked now and its child properties describe it. A
        // Collection waits for its node children. Without parseType the mode stays Default.
        if (parseType == "Resource") {
            f.mode = Mode::Resource;
            f.object = newBlank();
            add(f.subject, f.predicate, f.object);
        } else if (parseType == "Collection") {
            f.mode = Mode::Collection;
        } else if (!parseType.empty()) {
            // "Literal" and unknown parse types: the content as text, its markup dropped.
            f.mode = Mode::Literal;
            // characters() sends the text of nested markup to this frame.
            m_literalFrame = m_depth - 1;
        }
    }

    void end()
    {
        // Popping first means m_depth - 1 is now the parent's index.
        Frame &f = m_frames[std::size_t(--m_depth)];
        switch (f.kind) {
        case Kind::Rdf:
            break;
        case Kind::Node:
            if (m_depth > 0) {
                Frame &parent = m_frames[std::size_t(m_depth - 1)];
                // A closing node element hands its subject to its parent property, either as the
                // next collection member or as the property's object.
                if (parent.kind == Kind::Property && parent.mode == Mode::Collection) {
                    parent.items.push_back(f.subject);
                } else if (parent.kind == Kind::Property && parent.mode == Mode::Default) {
                    parent.hasNested = true;
                    parent.nested = f.subject;
                }
            }
            break;
        case Kind::Property:
            endProperty(f);
            break;
        case Kind::Skip:
        case Kind::LiteralInner:
            break;
        }
        closeScope(f);
        if (m_depth == 0)
            m_rootDone = true;
    }

    void endProperty(Frame &f)
    {
        switch (f.mode) {
        case Mode::Ignored:
        case Mode::Resource:
            return;
        case Mode::Collection: {
            // The list is built backwards from rdf:nil. For items A and B, B's cell is made first
            // (first B, rest rdf:nil), then A's cell (first A, rest B's cell), and the subject
            // points at A's cell. An empty collection points at rdf:nil.
            TermRef head = iri(vocab::rdfNil);
            for (std::size_t i = f.items.size(); i-- > 0;) {
                const TermRef cell = newBlank();
                add(cell, vocab::rdfFirst, f.items[i]);
                add(cell, vocab::rdfRest, head);
                head = cell;
            }
            add(f.subject, f.predicate, head);
            return;
        }
        case Mode::Literal:
            // The datatype is stored as id + 1, so literal() drops the language.
            add(f.subject, f.predicate, literal(f.text, vocab::rdfXMLLiteral + 1));
            return;
        case Mode::Default:
            break;
        }
        // In Default mode a nested node element wins over everything else, and text beside it is
        // dropped. Next come rdf:resource, rdf:nodeID and property attributes; last, the text as a
        // literal.
        if (f.hasNested) {
            add(f.subject, f.predicate, f.nested);
            return;
        }
        if (f.hasResource || f.hasNodeId || !f.propertyAttributes.empty()) {
            // rdf:resource wins over rdf:nodeID. With only property attributes a fresh blank node
            // becomes the object, and those attributes describe it.
            const TermRef object = f.hasResource ? iri(f.resource) : f.hasNodeId ? blank(f.nodeId) : newBlank();
            add(f.subject, f.predicate, object);
            for (const auto &[predicate, value] : f.propertyAttributes)
                addPropertyAttribute(object, predicate, value);
            return;
        }
        // A datatype that resolves to nothing counts as none (the literal keeps its language).
        const bool typed = f.hasDatatype && !m_graph->iris.at(f.datatype).empty();
        add(f.subject, f.predicate, literal(f.text, typed ? f.datatype + 1 : 0));
    }

    // Borrowed from the caller; readRdfXmlCompact keeps the reader no longer than the call.
    const QByteArray &m_data;
    std::unique_ptr<CompactGraph> m_graph;
    xmlParserCtxtPtr m_ctxt = nullptr;
    QString m_error;
    std::vector<Frame> m_frames;
    int m_depth = 0;
    // Index of the frame of the innermost Literal property being read.
    int m_literalFrame = 0;
    bool m_rootDone = false;
    bool m_scanXmlDeclarations = false;
    // Scope stacks kept by openScope and closeScope.
    std::vector<std::string> m_bases;
    std::vector<std::uint32_t> m_langs;
    // Dictionary pointers cached by isNs after their first text match.
    const xmlChar *m_rdfUri = nullptr;
    const xmlChar *m_xmlUri = nullptr;
    std::unordered_map<std::pair<const void *, const void *>, std::uint32_t, PairHash> m_nameIris;
    StringPool m_nodeIdNames;
    std::vector<std::uint32_t> m_nodeIdBlanks;
    std::string m_scratch;
    // Kept apart from m_scratch, because resolve() rebuilds m_scratch while still reading its
    // argument.
    std::string m_idRef;
};

} // namespace

// Each call gets a fresh reader, so no state carries over between documents.
CompactReadResult readRdfXmlCompact(const QByteArray &data, const QString &baseIri)
{
    return Reader(data, baseIri).run();
}

// The readable graph is derived from the compact one, and an error passes through unchanged.
ReadResult readRdfXml(const QByteArray &data, const QString &baseIri)
{
    CompactReadResult compact = readRdfXmlCompact(data, baseIri);
    ReadResult result;
    if (!compact.graph) {
        result.error = compact.error;
        return result;
    }
    result.graph = toReadable(*compact.graph);
    return result;
}

} // namespace vorlex::owl2vowl
