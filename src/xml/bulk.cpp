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

// Values of other sources up to this length go into the dictionary, as Element::appendCopy() stores them.
constexpr int kInternedValueLength = 8;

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

bool sameName(const xmlChar *name, const QString &wanted)
{
    const QChar *w = wanted.constData();
    const qsizetype length = wanted.size();
    qsizetype i = 0;
    for (; i < length && w[i].unicode() != 0 && w[i].unicode() < 0x80; ++i) {
        if (name[i] != w[i].unicode())
            return false;
    }
    if (i == length)
        return name[i] == 0;
    return xmlStrEqual(name, xc(wanted.toUtf8()));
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

bool hasTextRun(const xmlNode *first)
{
    for (const xmlNode *n = first; n && !isElementNode(n); n = n->next) {
        if (isTextNode(n) && n->content && n->content[0])
            return true;
    }
    return false;
}

bool startsWithByteOrderMark(const QByteArray &bytes, qsizetype at)
{
    return bytes.size() - at >= 3 && bytes.at(at) == '\xEF' && bytes.at(at + 1) == '\xBB' && bytes.at(at + 2) == '\xBF';
}

// One piece of Element::itertext() appended as UTF-8. A piece decoded on its own loses a byte-order mark at its
// start, so that one goes here too.
void appendRun(QByteArray &out, const xmlNode *first, char separator, bool &any)
{
    if (!hasTextRun(first))
        return;
    if (any)
        out.append(separator);
    any = true;
    const qsizetype start = out.size();
    for (const xmlNode *n = first; n && !isElementNode(n); n = n->next) {
        if (isTextNode(n) && n->content)
            out.append(cc(n->content));
    }
    if (startsWithByteOrderMark(out, start))
        out.remove(start, 3);
}

bool isDictString(const xmlDict *dict, const xmlChar *s)
{
    return dict && s && xmlDictOwns(const_cast<xmlDict *>(dict), s) == 1;
}

// An element without namespaces whose attributes have no namespace, no ID type and at most one text node as
// value: what the field-by-field copy below handles. Anything else is copied by libxml2.
bool hasPlainAttributes(const xmlNode *n)
{
    if (n->ns || n->nsDef || (n->doc && n->doc->ids))
        return false;
    for (const xmlAttr *a = n->properties; a; a = a->next) {
        if (a->ns || a->atype == XML_ATTRIBUTE_ID)
            return false;
        if (a->children && (a->children->next || a->children->type != XML_TEXT_NODE))
            return false;
    }
    return true;
}

void appendAttribute(xmlNode *element, xmlAttr *attribute)
{
    attribute->parent = element;
    if (!element->properties) {
        element->properties = attribute;
        return;
    }
    xmlAttr *last = element->properties;
    while (last->next)
        last = last->next;
    last->next = attribute;
    attribute->prev = last;
}

// A value text node for an attribute. The content is shared when the dictionary holds it, else owned.
xmlNode *valueNode(xmlDoc *doc, const xmlNode *source, bool share)
{
    xmlNode *t = xmlNewDocText(doc, nullptr);
    if (!t)
        return nullptr;
    if (source->name == xmlStringTextNoenc)
        t->name = xmlStringTextNoenc;
    if (const xmlChar *content = source->content) {
        xmlDict *dict = doc ? doc->dict : nullptr;
        const int length = xmlStrlen(content);
        if (share && isDictString(dict, content))
            t->content = const_cast<xmlChar *>(content);
        else if (dict && length <= kInternedValueLength)
            t->content = const_cast<xmlChar *>(xmlDictLookup(dict, content, length));
        else
            t->content = xmlStrndup(content, length);
    }
    return t;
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
    if (startsWithByteOrderMark(bytes, 0)) {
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
    if (!hasPlainAttributes(src)) {
        OwnedElement copy(xmlDocCopyNode(const_cast<xmlNode *>(src), nullptr, 2));
        return parent.append(std::move(copy));
    }
    xmlDoc *doc = p->doc;
    const bool share = doc && doc->dict && src->doc == doc;
    // A name the dictionary holds is handed over as it is ("eaten"): libxml2 never frees such a name on its own.
    const bool shareName = share && isDictString(doc->dict, src->name);
    xmlNode *e = shareName ? xmlNewDocNodeEatName(doc, nullptr, const_cast<xmlChar *>(src->name), nullptr)
                           : xmlNewDocNode(doc, nullptr, src->name, nullptr);
    if (!e)
        return Element();
    e->line = src->line;
    xmlAttr *last = nullptr;
    for (const xmlAttr *a = src->properties; a; a = a->next) {
        xmlAttr *copy = (share && isDictString(doc->dict, a->name))
                            ? xmlNewNsPropEatName(nullptr, nullptr, const_cast<xmlChar *>(a->name), nullptr)
                            : xmlNewDocProp(doc, a->name, nullptr);
        if (!copy)
            break;
        copy->doc = doc;
        copy->parent = e;
        if (last) {
            last->next = copy;
            copy->prev = last;
        } else {
            e->properties = copy;
        }
        last = copy;
        if (a->children) {
            xmlNode *t = valueNode(doc, a->children, share);
            if (!t)
                continue;
            t->parent = reinterpret_cast<xmlNode *>(copy);
            copy->children = copy->last = t;
        }
    }
    linkLast(p, e);
    return Element(e);
}

void setSharedAttribute(Element element, const QString &name, const QString &value)
{
    xmlNode *n = element.raw();
    if (!n)
        return;
    xmlDoc *doc = n->doc;
    // Prefixed and reserved names, and documents where an attribute may be an ID, keep the general rules.
    if (!doc || !doc->dict || doc->intSubset || doc->extSubset || doc->type != XML_DOCUMENT_NODE || n->ns ||
        name.isEmpty() || name.contains(u':') || name.startsWith(QLatin1StringView("xml"))) {
        element.setAttribute(name, value);
        return;
    }
    xmlAttr *attribute = n->properties;
    while (attribute && !sameName(attribute->name, name))
        attribute = attribute->next;
    // Short ASCII values, the usual ones, are looked up without a converted copy.
    char ascii[128];
    const qsizetype length = value.size();
    const QChar *chars = value.constData();
    const bool plain = length <= qsizetype(sizeof ascii) && std::all_of(chars, chars + length, [](QChar c) {
                           const char16_t u = c.unicode();
                           return (u >= 0x20 && u < 0x80) || u == u'\t' || u == u'\n' || u == u'\r';
                       });
    const xmlChar *shared = nullptr;
    if (plain) {
        std::transform(chars, chars + length, ascii, [](QChar c) { return char(c.unicode()); });
        shared = xmlDictLookup(doc->dict, reinterpret_cast<const xmlChar *>(ascii), int(length));
    } else {
        const QByteArray bytes = toXmlUtf8(value);
        shared = xmlDictLookup(doc->dict, xc(bytes), static_cast<int>(bytes.size()));
    }
    if (!shared) {
        element.setAttribute(name, value);
        return;
    }
    if (attribute) {
        xmlNode *t = attribute->children;
        if (attribute->ns || attribute->atype == XML_ATTRIBUTE_ID || !t || t->next || t->type != XML_TEXT_NODE ||
            t->content == reinterpret_cast<xmlChar *>(&t->properties)) {
            element.setAttribute(name, value);
            return;
        }
        xmlChar *old = t->content;
        t->content = const_cast<xmlChar *>(shared);
        t->name = xmlStringText;
        if (old && !isDictString(doc->dict, old))
            xmlFree(old);
        return;
    }
    xmlAttr *created = xmlNewDocProp(doc, xc(name.toUtf8()), nullptr);
    xmlNode *t = created ? xmlNewDocText(doc, nullptr) : nullptr;
    if (!t) {
        if (created)
            xmlFreeProp(created);
        element.setAttribute(name, value);
        return;
    }
    t->content = const_cast<xmlChar *>(shared);
    t->parent = reinterpret_cast<xmlNode *>(created);
    created->children = created->last = t;
    appendAttribute(n, created);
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
