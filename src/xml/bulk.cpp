#include "xml/bulk.h"

#include "xml/libxml_support.h"

#include <libxml/dict.h>
#include <libxml/parserInternals.h>

#include <QStringDecoder>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <vector>

namespace vorlex::xml {

using namespace detail;

namespace {

// libxml2 builds a step in fixed buffers sized for names of about a hundred bytes; a longer name may come out
// cut there, so such paths are left to libxml2 itself.
constexpr size_t kLongestPlainName = 90;

bool hasLongName(const xmlNode *n)
{
    size_t length = std::strlen(cc(n->name));
    if (n->ns && n->ns->prefix)
        length += std::strlen(cc(n->ns->prefix)) + 1;
    return length > kLongestPlainName;
}

// An element in the default namespace has no name in a path: it is written "*" and counted among all its
// element siblings.
bool isGeneric(const xmlNode *n)
{
    return n->ns && !n->ns->prefix;
}

// libxml2 counts an element among the siblings with its name and either no namespace, like it, or a
// namespace with the same prefix.
bool sameStepName(const xmlNode *a, const xmlNode *b)
{
    if (a->name != b->name && !xmlStrEqual(a->name, b->name))
        return false;
    if (!a->ns || !b->ns)
        return a->ns == b->ns;
    return xmlStrEqual(a->ns->prefix, b->ns->prefix);
}

void appendName(QString &out, const xmlChar *name)
{
    const char *bytes = cc(name);
    const qsizetype length = qsizetype(std::strlen(bytes));
    if (std::all_of(bytes, bytes + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        out += QLatin1StringView(bytes, length);
    else
        out += QString::fromUtf8(bytes, length);
}

// One piece of Element::itertext() appended as UTF-8. A piece decoded on its own loses a byte-order mark at its
// start, so that one goes here too.
void appendRun(QByteArray &out, const xmlNode *first, char separator, bool &any)
{
    QByteArray joined;
    const QByteArrayView run = textRunBytes(first, joined);
    if (run.empty())
        return;
    if (any)
        out.append(separator);
    any = true;
    out.append(withoutByteOrderMark(run));
}

void collectRuns(const xmlNode *node, QByteArray &out, char separator, bool &any)
{
    appendRun(out, node->children, separator, any);
    for (const xmlNode *c = node->children; c; c = c->next) {
        if (!isElementNode(c))
            continue;
        collectRuns(c, out, separator, any);
        appendRun(out, c->next, separator, any);
    }
}

} // namespace

QString NodePathCache::path(Element element)
{
    xmlNode *node = element.raw();
    if (!node)
        return QString();
    xmlNode *parent = node->parent;
    const bool underElement = parent && isElementNode(parent);
    const bool underDocument = parent && parent->type == XML_DOCUMENT_NODE;
    if ((!underElement && !underDocument) || hasLongName(node))
        return element.nodePath();
    QString prefix;
    if (underElement) {
        prefix = parentPath(parent);
        if (prefix.isNull())
            return element.nodePath();
    }
    auto step = m_steps.constFind(node);
    if (step == m_steps.constEnd()) {
        countSteps(parent);
        step = m_steps.constFind(node);
    }
    // Built in one buffer: names are nearly always ASCII, and the number is short.
    const xmlChar *prefixName = (node->ns && node->ns->prefix) ? node->ns->prefix : nullptr;
    QString out;
    out.reserve(prefix.size() + 24 + xmlStrlen(node->name) + (prefixName ? xmlStrlen(prefixName) : 0));
    out += prefix;
    out += u'/';
    if (!node->ns) {
        appendName(out, node->name);
    } else if (prefixName) {
        appendName(out, prefixName);
        out += u':';
        appendName(out, node->name);
    } else {
        out += u'*';
    }
    if (*step > 0) {
        char digits[16];
        const auto written = std::to_chars(digits, digits + sizeof digits, *step);
        out += u'[';
        out += QLatin1StringView(digits, written.ptr - digits);
        out += u']';
    }
    return out;
}

// The path of a parent, or a null string when it is one that libxml2 itself must write.
QString NodePathCache::parentPath(_xmlNode *parent)
{
    const auto known = m_paths.constFind(parent);
    if (known != m_paths.constEnd())
        return *known;
    QString path;
    bool exact = !hasLongName(parent);
    if (exact && parent->parent && isElementNode(parent->parent))
        exact = !parentPath(parent->parent).isNull();
    if (exact)
        path = this->path(Element(parent));
    m_paths.insert(parent, path);
    return path;
}

void NodePathCache::countSteps(_xmlNode *parent)
{
    struct Name
    {
        const xmlNode *first;
        int total;
        int seen;
    };
    std::vector<Name> names;
    std::vector<size_t> nameOf;
    int elements = 0;
    for (const xmlNode *c = parent->children; c; c = c->next) {
        if (!isElementNode(c))
            continue;
        ++elements;
        if (isGeneric(c)) {
            nameOf.push_back(0);
            continue;
        }
        size_t i = 0;
        while (i < names.size() && !sameStepName(names[i].first, c))
            ++i;
        if (i == names.size())
            names.push_back({c, 0, 0});
        ++names[i].total;
        nameOf.push_back(i);
    }
    int position = 0;
    for (const xmlNode *c = parent->children; c; c = c->next) {
        if (!isElementNode(c))
            continue;
        int step = 0;
        if (isGeneric(c)) {
            step = elements > 1 ? position + 1 : 0;
        } else {
            Name &name = names[nameOf[size_t(position)]];
            ++name.seen;
            step = name.total > 1 ? name.seen : 0;
        }
        m_steps.insert(c, step);
        ++position;
    }
}

QString allTextJoined(Element element, char separator)
{
    const xmlNode *node = element.raw();
    if (!node)
        return QString();
    QByteArray bytes;
    bool any = false;
    collectRuns(node, bytes, separator, any);
    if (bytes.isEmpty())
        return QString();
    if (withoutByteOrderMark(bytes).size() != bytes.size()) {
        // Kept: it is not at the start of its own piece.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

Element appendAttributeCopy(Element parent, Element source)
{
    xmlNode *p = parent.raw();
    const xmlNode *src = source.raw();
    if (!p || !src)
        return Element();
    if (!hasPlainAttributes(src) || (src->doc && src->doc->ids)) {
        OwnedElement copy(xmlDocCopyNode(const_cast<xmlNode *>(src), nullptr, 2));
        return parent.append(std::move(copy));
    }
    xmlDoc *doc = p->doc;
    // A name the dictionary holds is handed over as it is ("eaten"): libxml2 never frees such a name on its own.
    const bool shareName = doc && src->doc == doc && isDictString(doc->dict, src->name);
    xmlNode *e = shareName ? xmlNewDocNodeEatName(doc, nullptr, const_cast<xmlChar *>(src->name), nullptr)
                           : xmlNewDocNode(doc, nullptr, src->name, nullptr);
    if (!e)
        return Element();
    e->line = src->line;
    copyPlainAttributes(e, src, true);
    linkLast(p, e);
    return Element(e);
}

void setSharedAttribute(Element element, const QString &name, const QString &value)
{
    setAttributeValue(element.raw(), name, value, true);
}

bool reorderChildren(Element parent, const std::vector<Element> &order)
{
    xmlNode *p = parent.raw();
    if (!p)
        return false;
    size_t count = 0;
    for (const xmlNode *c = p->children; c; c = c->next, ++count) {
        if (!isElementNode(c))
            return false;
    }
    if (count != order.size())
        return false;
    std::vector<const xmlNode *> seen;
    seen.reserve(order.size());
    for (const Element &e : order) {
        if (!e || e.raw()->parent != p)
            return false;
        seen.push_back(e.raw());
    }
    std::sort(seen.begin(), seen.end());
    if (std::adjacent_find(seen.begin(), seen.end()) != seen.end())
        return false;
    xmlNode *previous = nullptr;
    for (const Element &e : order) {
        xmlNode *n = e.raw();
        n->prev = previous;
        if (previous)
            previous->next = n;
        else
            p->children = n;
        previous = n;
    }
    if (previous)
        previous->next = nullptr;
    p->last = previous;
    return true;
}

} // namespace vorlex::xml
