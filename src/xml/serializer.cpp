#include "xml/serializer.h"

#include "xml/libxml_support.h"

#include <libxml/tree.h>

#include <QIODevice>

#include <cstring>
#include <vector>

namespace vorlex::xml {

using namespace detail;

namespace {

inline bool isXmlPrefix(const xmlChar *prefix)
{
    return prefix && xmlStrEqual(prefix, xc("xml"));
}

// Text escapes & < >; attribute values also " and the three white-space characters that a reader would
// otherwise normalise away.
enum class Escape
{
    Text,
    Attribute
};

// The longest text or attribute value a parse of ours accepts (libxml2's limit without XML_PARSE_HUGE).
constexpr std::ptrdiff_t kLongestValueRead = 10000000;
// Elements nested deeper than this may be refused by a parse (libxml2 allows 256 without XML_PARSE_HUGE).
constexpr int kDeepestExactNesting = 200;

// Returns false when a reader would not give the characters back as they stand: a carriage return in text
// (line ends are normalised) or a value longer than a parse accepts.
bool escapeInto(QByteArray &out, const char *p, Escape mode)
{
    if (!p)
        return true;
    const bool attribute = mode == Escape::Attribute;
    bool exact = true;
    const char *start = p;
    const char *run = p;
    for (; *p; ++p) {
        const char *rep = nullptr;
        switch (*p) {
        case '&':
            rep = "&amp;";
            break;
        case '<':
            rep = "&lt;";
            break;
        case '>':
            rep = "&gt;";
            break;
        case '"':
            rep = attribute ? "&quot;" : nullptr;
            break;
        case '\r':
            rep = attribute ? "&#13;" : nullptr;
            exact = exact && attribute;
            break;
        case '\n':
            rep = attribute ? "&#10;" : nullptr;
            break;
        case '\t':
            rep = attribute ? "&#09;" : nullptr;
            break;
        default:
            break;
        }
        if (!rep)
            continue;
        out.append(run, p - run);
        out.append(rep);
        run = p + 1;
    }
    out.append(run, p - run);
    return exact && p - start < kLongestValueRead;
}

// A namespace URI as written in the document. The parser keeps an ampersand of a declaration's value in
// the encoded form "&#38;" (it does so for every attribute value it does not substitute entities in);
// decoding it here keeps a written URI equal to the one read.
QByteArray namespaceHref(const xmlChar *href)
{
    QByteArray out = href ? QByteArray(cc(href)) : QByteArray();
    if (out.contains("&#38;"))
        out.replace("&#38;", "&");
    return out;
}

bool hasByte(const xmlChar *s, char c)
{
    return s && std::strchr(cc(s), c) != nullptr;
}

// Namespace bindings in force while writing, innermost last. An empty prefix is the default namespace.
class NamespaceScope
{
public:
    struct Binding
    {
        QByteArray prefix;
        QByteArray href;
    };

    const QByteArray *lookup(const QByteArray &prefix) const
    {
        for (auto it = m_bindings.rbegin(); it != m_bindings.rend(); ++it)
            if (it->prefix == prefix)
                return &it->href;
        return nullptr;
    }
    size_t mark() const { return m_bindings.size(); }
    void rewind(size_t mark) { m_bindings.resize(mark); }
    void bind(const QByteArray &prefix, const QByteArray &href) { m_bindings.push_back({prefix, href}); }
    bool boundSince(size_t mark, const QByteArray &prefix) const
    {
        for (size_t i = mark; i < m_bindings.size(); ++i)
            if (m_bindings[i].prefix == prefix)
                return true;
        return false;
    }

private:
    std::vector<Binding> m_bindings;
};

// A child that is written, so that its parent is not written in the short empty form: an element, a comment,
// a processing instruction or a text with characters.
bool writesSomething(const xmlNode *c)
{
    if (isTextNode(c))
        return c->content && c->content[0];
    return c->type == XML_ELEMENT_NODE || c->type == XML_COMMENT_NODE || c->type == XML_PI_NODE;
}

class Writer
{
public:
    explicit Writer(QByteArray &out) : m_out(out) {}

    // Start tag with namespace declarations and attributes; returns the qualified name for the end tag, or
    // nothing when that is the element's own name.
    QByteArray startTag(const xmlNode *n)
    {
        if (++m_depth > kDeepestExactNesting)
            m_exact = false;
        const size_t mark = m_scope.mark();
        QByteArray decls;
        for (const xmlNs *d = n->nsDef; d; d = d->next) {
            if (isXmlPrefix(d->prefix)) {
                m_exact = false;
                continue;
            }
            const QByteArray prefix = d->prefix ? QByteArray(cc(d->prefix)) : QByteArray();
            const QByteArray href = namespaceHref(d->href);
            if (m_scope.boundSince(mark, prefix)) {
                m_exact = false;
                continue;
            }
            // A default namespace declared on an element that is not in it cannot be written (the element
            // would move into it); its descendants declare it where they need it.
            if (prefix.isEmpty() && href != elementDefault(n)) {
                m_exact = false;
                continue;
            }
            if (hasByte(d->href, '&'))
                m_exact = false;
            m_scope.bind(prefix, href);
            appendDecl(decls, prefix, href);
        }
        // An element without namespace outside any default one, the usual case, is written by its own name.
        const bool plainName = !n->ns && !hasDefaultBinding();
        const QByteArray name = plainName ? QByteArray() : qualified(n->ns, n->name, mark, decls, true);
        m_out.append('<');
        if (plainName) {
            m_out.append(cc(n->name));
            // A prefix without a binding reads back as something else, or not at all.
            if (hasByte(n->name, ':'))
                m_exact = false;
        } else {
            m_out.append(name);
        }
        m_out.append(decls);
        for (const xmlAttr *a = n->properties; a; a = a->next) {
            if (a->ns) {
                QByteArray attrDecls;
                const QByteArray attrName = qualified(a->ns, a->name, mark, attrDecls, false);
                m_out.append(attrDecls);
                m_out.append(' ');
                m_out.append(attrName);
            } else {
                m_out.append(' ');
                m_out.append(cc(a->name));
                // An attribute named like a declaration reads back as one.
                if (hasByte(a->name, ':') || xmlStrEqual(a->name, xc("xmlns")))
                    m_exact = false;
            }
            m_out.append("=\"");
            if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE) {
                if (!escapeInto(m_out, cc(a->children->content), Escape::Attribute))
                    m_exact = false;
            } else if (a->children) {
                XmlCharPtr v(xmlNodeListGetString(a->doc, a->children, 1));
                escapeInto(m_out, cc(v.get()), Escape::Attribute);
                m_exact = false; // a value of several nodes reads back as one
            }
            m_out.append('"');
        }
        m_marks.push_back(mark);
        return name; // empty for a plain name: see appendEndTag
    }

    void appendEndTag(const xmlNode *n, const QByteArray &name)
    {
        m_out.append("</");
        if (name.isEmpty())
            m_out.append(cc(n->name));
        else
            m_out.append(name);
        m_out.append('>');
    }

    bool hasDefaultBinding() const
    {
        const QByteArray *def = m_scope.lookup(QByteArray());
        return def && !def->isEmpty();
    }

    void endScope()
    {
        m_scope.rewind(m_marks.back());
        m_marks.pop_back();
        --m_depth;
    }

    void writeOther(const xmlNode *n)
    {
        if (n->type == XML_COMMENT_NODE) {
            m_out.append("<!--");
            m_out.append(cc(n->content));
            m_out.append("-->");
            const char *c = cc(n->content);
            const size_t size = c ? std::strlen(c) : 0;
            if (hasByte(n->content, '\r') || (c && std::strstr(c, "--")) || (size > 0 && c[size - 1] == '-'))
                m_exact = false;
        } else if (n->type == XML_PI_NODE) {
            m_out.append("<?");
            m_out.append(cc(n->name));
            if (n->content && n->content[0]) {
                m_out.append(' ');
                m_out.append(cc(n->content));
            }
            m_out.append("?>");
            if (hasByte(n->content, '\r') || (n->content && std::strstr(cc(n->content), "?>")) ||
                xmlStrcasecmp(n->name, xc("xml")) == 0)
                m_exact = false;
        } else if (isTextNode(n)) {
            // A CDATA section reads back as text; an empty text node not at all.
            if (!escapeInto(m_out, cc(n->content), Escape::Text) || n->type != XML_TEXT_NODE || !n->content ||
                !n->content[0])
                m_exact = false;
        } else {
            // Entity references are not written: they contribute no text and would make the file unreadable
            // without the DTD that declared them.
            m_exact = false;
        }
    }

    // Texts side by side read back as one.
    void noteChild(const xmlNode *c)
    {
        if (isTextNode(c) && c->prev && isTextNode(c->prev))
            m_exact = false;
    }

    // File form of an element and its content, with no whitespace added.
    void writeCompact(const xmlNode *n)
    {
        const QByteArray name = startTag(n);
        if (!hasContent(n)) {
            m_out.append(" />");
            // What is not written (empty texts, entity references) does not read back.
            if (n->children)
                m_exact = false;
        } else {
            m_out.append('>');
            for (const xmlNode *c = n->children; c; c = c->next) {
                if (isElementNode(c)) {
                    writeCompact(c);
                } else {
                    noteChild(c);
                    writeOther(c);
                }
            }
            appendEndTag(n, name);
        }
        endScope();
    }

    // False once something was written that a parse would not give back as the node it came from.
    bool exact() const { return m_exact; }
    void setInexact() { m_exact = false; }

    // Pretty form: one element or comment per line, three spaces per level.
    void writePretty(const xmlNode *n, int level)
    {
        indent(level);
        if (!hasContent(n) || !hasStructure(n) || hasMixedText(n)) {
            writeCompact(n);
            return;
        }
        const QByteArray name = startTag(n);
        m_out.append(">\n");
        for (const xmlNode *c = n->children; c; c = c->next) {
            if (isElementNode(c)) {
                writePretty(c, level + 1);
                m_out.append('\n');
            } else if (c->type == XML_COMMENT_NODE || c->type == XML_PI_NODE) {
                indent(level + 1);
                writeOther(c);
                m_out.append('\n');
            }
        }
        indent(level);
        appendEndTag(n, name);
        endScope();
    }

private:
    // The default namespace the element's own name requires: its URI when it is unprefixed and namespaced,
    // empty when it has no namespace, and for a prefixed element whatever is declared.
    static QByteArray elementDefault(const xmlNode *n)
    {
        if (!n->ns)
            return QByteArray();
        if (n->ns->prefix)
            return n->nsDef && n->nsDef->href ? defaultDeclared(n) : QByteArray();
        return namespaceHref(n->ns->href);
    }
    static QByteArray defaultDeclared(const xmlNode *n)
    {
        for (const xmlNs *d = n->nsDef; d; d = d->next)
            if (!d->prefix)
                return namespaceHref(d->href);
        return QByteArray();
    }

    static bool hasContent(const xmlNode *n)
    {
        for (const xmlNode *c = n->children; c; c = c->next)
            if (writesSomething(c))
                return true;
        return false;
    }
    // Child elements, comments or processing instructions.
    static bool hasStructure(const xmlNode *n)
    {
        for (const xmlNode *c = n->children; c; c = c->next)
            if (c->type == XML_ELEMENT_NODE || c->type == XML_COMMENT_NODE || c->type == XML_PI_NODE)
                return true;
        return false;
    }
    // Text other than white space beside child nodes: indentation would change the content.
    static bool hasMixedText(const xmlNode *n)
    {
        for (const xmlNode *c = n->children; c; c = c->next) {
            if (!isTextNode(c) || !c->content)
                continue;
            for (const xmlChar *p = c->content; *p; ++p)
                if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
                    return true;
        }
        return false;
    }

    void indent(int level)
    {
        for (int i = 0; i < level; ++i)
            m_out.append("   ");
    }

    void appendGeneratedDecl(QByteArray &decls, const QByteArray &prefix, const QByteArray &href)
    {
        // A declaration the tree does not hold: the namespace reads back declared here.
        m_exact = false;
        appendDecl(decls, prefix, href);
    }

    static void appendDecl(QByteArray &decls, const QByteArray &prefix, const QByteArray &href)
    {
        decls.append(prefix.isEmpty() ? QByteArray(" xmlns=\"") : " xmlns:" + prefix + "=\"");
        escapeInto(decls, href.constData(), Escape::Attribute);
        decls.append('"');
    }

    // The name to write for a node or attribute in namespace ns, declaring the binding when the output
    // does not have it in scope yet.
    QByteArray qualified(const xmlNs *ns, const xmlChar *local, size_t mark, QByteArray &decls, bool isElement)
    {
        const QByteArray localName(cc(local));
        if (!ns) {
            // An unqualified element inside a default namespace needs that default undone.
            if (isElement) {
                const QByteArray *def = m_scope.lookup(QByteArray());
                if (def && !def->isEmpty()) {
                    m_scope.bind(QByteArray(), QByteArray());
                    appendGeneratedDecl(decls, QByteArray(), QByteArray());
                }
            }
            return localName;
        }
        if (isXmlPrefix(ns->prefix))
            return "xml:" + localName;
        QByteArray prefix = ns->prefix ? QByteArray(cc(ns->prefix)) : QByteArray();
        const QByteArray href = namespaceHref(ns->href);
        if (prefix.isEmpty() && !isElement) {
            // Attributes never take the default namespace: find or make a prefix for the URI.
            prefix = "ns";
        }
        const QByteArray *bound = m_scope.lookup(prefix);
        if (!bound || *bound != href) {
            if (m_scope.boundSince(mark, prefix)) {
                // The prefix is already taken on this element for another URI: generate a fresh one.
                int i = 0;
                QByteArray candidate;
                do {
                    candidate = "ns" + QByteArray::number(i++);
                } while (m_scope.lookup(candidate));
                prefix = candidate;
            }
            m_scope.bind(prefix, href);
            appendGeneratedDecl(decls, prefix, href);
        }
        return prefix.isEmpty() ? localName : prefix + ':' + localName;
    }

    QByteArray &m_out;
    NamespaceScope m_scope;
    std::vector<size_t> m_marks;
    int m_depth = 0;
    bool m_exact = true;
};

} // namespace

QByteArray elementToFileForm(Element element)
{
    QByteArray out;
    if (element.isNull())
        return out;
    Writer writer(out);
    writer.writeCompact(element.raw());
    return out;
}

class FileFormWriter::Impl
{
public:
    explicit Impl(QByteArray &buffer) : out(buffer), writer(buffer) {}

    struct Open
    {
        const xmlNode *node;
        QByteArray name;
        bool hasContent;
    };

    QByteArray &out;
    Writer writer;
    std::vector<Open> open;
};

FileFormWriter::FileFormWriter(QByteArray &out) : m_impl(std::make_unique<Impl>(out)) {}

FileFormWriter::~FileFormWriter() = default;

void FileFormWriter::declaration()
{
    m_impl->out.append("<?xml version='1.0' encoding='UTF-8'?>\n");
}

void FileFormWriter::open(Element element)
{
    const xmlNode *n = element.raw();
    if (!m_impl->open.empty()) {
        beginContent();
    } else if (n->parent && n->parent->type == XML_DOCUMENT_NODE) {
        // Only the root is written: nodes beside it and a document type declaration do not read back.
        if (n->prev || n->next || (n->doc && (n->doc->intSubset || n->doc->extSubset)))
            m_impl->writer.setInexact();
    }
    m_impl->open.push_back({n, m_impl->writer.startTag(n), false});
}

void FileFormWriter::beginContent()
{
    Impl::Open &top = m_impl->open.back();
    if (!top.hasContent) {
        m_impl->out.append('>');
        top.hasContent = true;
    }
}

void FileFormWriter::writeChildren(Element element)
{
    writeChildren(element, {});
}

void FileFormWriter::writeChildren(Element element, const std::function<void()> &afterEach)
{
    for (const xmlNode *c = element.raw()->children; c; c = c->next) {
        // What writes nothing does not open the element.
        if (!writesSomething(c)) {
            m_impl->writer.setInexact();
            continue;
        }
        beginContent();
        if (isElementNode(c)) {
            m_impl->writer.writeCompact(c);
        } else {
            m_impl->writer.noteChild(c);
            m_impl->writer.writeOther(c);
        }
        if (afterEach)
            afterEach();
    }
}

void FileFormWriter::write(Element element)
{
    beginContent();
    m_impl->writer.writeCompact(element.raw());
}

void FileFormWriter::writeFileForm(QByteArrayView bytes)
{
    // Bytes from elsewhere: nothing is known of the nodes they read back as.
    m_impl->writer.setInexact();
    if (bytes.isEmpty())
        return;
    beginContent();
    m_impl->out.append(bytes);
}

bool FileFormWriter::readsBackExactly() const
{
    return m_impl->writer.exact();
}

void FileFormWriter::close()
{
    const Impl::Open top = m_impl->open.back();
    if (top.hasContent)
        m_impl->writer.appendEndTag(top.node, top.name);
    else
        m_impl->out.append(" />");
    m_impl->writer.endScope();
    m_impl->open.pop_back();
}

QByteArray toFileForm(const Document &doc)
{
    QByteArray out;
    out.reserve(1 << 16);
    FileFormWriter writer(out);
    writer.declaration();
    if (const Element root = doc.root()) {
        writer.open(root);
        writer.writeChildren(root);
        writer.close();
    }
    return out;
}

QByteArray toPrettyForm(const Document &doc)
{
    QByteArray out;
    out.append("<?xml version=\"1.0\"?>\n");
    if (const Element root = doc.root()) {
        Writer writer(out);
        writer.writePretty(root.raw(), 0);
        out.append('\n');
    }
    return out;
}

bool writeAll(QIODevice &device, const QByteArray &bytes)
{
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = device.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            return false;
        written += n;
    }
    return true;
}

} // namespace vorlex::xml
