// Internal to src/xml: process-wide libxml2 set-up, the scoped error collector, RAII deleters and the
// one place where QString meets UTF-8 xmlChar. Not installed for other modules.
#pragma once

#include <libxml/tree.h>
#include <libxml/xmlerror.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstring>
#include <memory>

namespace vorlex::xml::detail {

// Initialises libxml2 once per process: parser globals, an external entity loader that refuses every
// address (so no file or network resource named by a document is ever read) and silent default handlers.
void ensureInitialised();

// Collects libxml2 errors raised on this thread while alive and restores the previous handlers after.
// libxml2 2.9 has no per-parser handler, so every call that may report goes through one of these.
class ErrorGuard final
{
public:
    ErrorGuard();
    ~ErrorGuard();
    ErrorGuard(const ErrorGuard &) = delete;
    ErrorGuard &operator=(const ErrorGuard &) = delete;

    bool hasError() const { return m_hasError; }
    int line() const { return m_line; }
    int column() const { return m_column; }
    const QString &message() const { return m_message; }

private:
    static void structuredHandler(void *userData, xmlErrorPtr error);
    static void genericHandler(void *userData, const char *msg, ...);

    xmlStructuredErrorFunc m_oldStructured = nullptr;
    void *m_oldStructuredContext = nullptr;
    xmlGenericErrorFunc m_oldGeneric = nullptr;
    void *m_oldGenericContext = nullptr;
    bool m_hasError = false;
    int m_line = 0;
    int m_column = 0;
    QString m_message;
};

struct XmlCharDeleter
{
    void operator()(xmlChar *p) const { xmlFree(p); }
};
using XmlCharPtr = std::unique_ptr<xmlChar, XmlCharDeleter>;

inline const xmlChar *xc(const char *s)
{
    return reinterpret_cast<const xmlChar *>(s);
}
inline const xmlChar *xc(const QByteArray &s)
{
    return reinterpret_cast<const xmlChar *>(s.constData());
}
inline const char *cc(const xmlChar *s)
{
    return reinterpret_cast<const char *>(s);
}

inline QString toQString(const xmlChar *s)
{
    return s ? QString::fromUtf8(cc(s)) : QString();
}

// UTF-8 for libxml2, without the characters XML 1.0 does not allow (C0 controls other than tab, line feed
// and carriage return, U+FFFE, U+FFFF, unpaired surrogates): a tree never holds what no parser reads back.
QByteArray toXmlUtf8(const QString &s);

inline bool isElementNode(const xmlNode *n)
{
    return n->type == XML_ELEMENT_NODE;
}

// The node after n in document order within root's subtree, descending only into elements; null after the last.
template <typename Node> Node *nextInSubtree(Node *n, const xmlNode *root)
{
    if (n->children && isElementNode(n))
        return n->children;
    while (n && n != root && !n->next)
        n = n->parent;
    if (!n || n == root)
        return nullptr;
    return n->next;
}

// CDATA sections count as text: the element-tree view joins them with the text around them.
inline bool isTextNode(const xmlNode *n)
{
    return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE;
}

// True for the characters XML 1.0 allows in a document.
inline bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// The attribute lookup's name match: the local name, or "prefix:name" for a namespaced attribute.
inline bool attributeNameMatches(const xmlAttr *a, const QByteArray &name)
{
    if (xmlStrEqual(a->name, xc(name)))
        return true;
    if (a->ns && a->ns->prefix) {
        const qsizetype plen = qsizetype(std::strlen(cc(a->ns->prefix)));
        return name.size() > plen && name.at(plen) == ':' && name.startsWith(cc(a->ns->prefix)) &&
               xmlStrEqual(a->name, xc(name.constData() + plen + 1));
    }
    return false;
}

// Links n (detached) as the last child of parent.
inline void linkLast(xmlNode *parent, xmlNode *n)
{
    n->parent = parent;
    n->next = nullptr;
    n->prev = parent->last;
    if (parent->last)
        parent->last->next = n;
    else
        parent->children = n;
    parent->last = n;
}

// bytes without one UTF-8 byte-order mark at its start: QString::fromUtf8 drops one, so views and joined
// pieces drop it too to hold what the element calls read.
inline QByteArrayView withoutByteOrderMark(QByteArrayView bytes)
{
    if (bytes.size() >= 3 && bytes[0] == '\xEF' && bytes[1] == '\xBB' && bytes[2] == '\xBF')
        return bytes.sliced(3);
    return bytes;
}

// Building blocks shared by the element calls and the bulk helpers (defined in element.cpp).

// True when the text nodes from first up to the next element hold any character.
bool hasTextRun(const xmlNode *first);
// The UTF-8 bytes of the text nodes from first up to the next element: a view of the one node's content when
// only one holds characters, otherwise of all pieces joined into joined. Empty when none holds any.
QByteArrayView textRunBytes(const xmlNode *first, QByteArray &joined);
// True when s is a string of dict (a null dict owns nothing).
bool isDictString(const xmlDict *dict, const xmlChar *s);
// A copy of s for a node of a document with dictionary dict (may be null): short values (all values with
// internAll) are taken from the dictionary, others are owned.
xmlChar *ownedOrInterned(xmlDict *dict, const xmlChar *s, int len, bool internAll);
// An element without namespaces whose attributes have no namespace, no ID type and at most one text node as
// value: what copyPlainAttributes handles.
bool hasPlainAttributes(const xmlNode *n);
// Copies the attributes of from (hasPlainAttributes) onto to, which has none, in to's document. With share and
// both in one document with a dictionary, names and values the dictionary holds are shared, not copied.
void copyPlainAttributes(xmlNode *to, const xmlNode *from, bool share);
// Element::setAttribute on a node; with internAll the value of any length is kept in the document's dictionary
// (for bulk-built documents whose values repeat).
void setAttributeValue(xmlNode *node, const QString &name, const QString &value, bool internAll);

} // namespace vorlex::xml::detail
