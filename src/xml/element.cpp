/*
 * Implements Element, a non-owning handle on an xmlNode, and OwnedElement, which owns a detached
 * element. It follows an element-tree model: an element's text is the run of text nodes before its
 * first child element, and its tail is the run after it up to the next element sibling. A detached
 * element carries its tail as unparented text nodes chained through next and prev. linkOwned
 * splices such an element and its tail into a tree. take() cuts them out again, copies dictionary
 * strings out, redeclares outside namespaces on the subtree root and clears the doc pointers. The
 * detail functions also serve the bulk helpers: text-run reading, dictionary interning, plain
 * attribute copying and attribute setting.
 */
#include "xml/element.h"

#include "xml/libxml_support.h"
#include "xml/spaces.h"

#include <libxml/dict.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>

namespace vorlex::xml {

using namespace detail;

namespace {

// Concatenated content of the text nodes from first up to (not including) the next element.
QString textRun(const xmlNode *first)
{
    // The returned view may point into joined, so joined must outlive the decoding. An empty run
    // gives a null QString; text nodes "a" and "b" separated by a comment give "ab".
    QByteArray joined;
    const QByteArrayView bytes = textRunBytes(first, joined);
    return bytes.empty() ? QString() : QString::fromUtf8(bytes);
}

// Unlinks and frees the text nodes from first up to the next element (comments and other nodes stay).
void removeTextRun(xmlNode *first)
{
    // Stops at the first element. Comments and processing instructions inside the run are skipped
    // and left in place.
    xmlNode *n = first;
    while (n && !isElementNode(n)) {
        xmlNode *next = n->next;
        if (isTextNode(n)) {
            // A parented node is unlinked through libxml2, which also fixes the parent's children
            // and last. A tail node has only sibling pointers to patch.
            if (n->parent) {
                xmlUnlinkNode(n);
            } else {
                // Part of a detached element's tail chain.
                if (n->prev)
                    n->prev->next = n->next;
                if (n->next)
                    n->next->prev = n->prev;
                n->prev = n->next = nullptr;
            }
            xmlFreeNode(n);
        }
        n = next;
    }
}

void linkBefore(xmlNode *ref, xmlNode *n)
{
    // The parent's children pointer is updated when ref was first. last is untouched because n
    // never becomes last. With a parentless ref only the sibling links change.
    n->parent = ref->parent;
    n->prev = ref->prev;
    n->next = ref;
    if (ref->prev)
        ref->prev->next = n;
    else if (ref->parent)
        ref->parent->children = n;
    ref->prev = n;
}

void linkAfter(xmlNode *ref, xmlNode *n)
{
    // Mirror of linkBefore: the parent's last pointer moves only when ref was the last child.
    n->parent = ref->parent;
    n->prev = ref;
    n->next = ref->next;
    if (ref->next)
        ref->next->prev = n;
    else if (ref->parent)
        ref->parent->last = n;
    ref->next = n;
}

xmlNode *newText(xmlDoc *doc, const QString &text)
{
    // The length is passed explicitly rather than relying on a terminator.
    const QByteArray bytes = toXmlUtf8(text);
    return xmlNewDocTextLen(doc, xc(bytes), static_cast<int>(bytes.size()));
}

// Collects ns pointers of the subtree that are not declared inside it and redeclares them on its root,
// so that a detached subtree stays valid after the document it came from is freed.
void makeNamespacesSelfContained(xmlNode *root)
{
    // First pass: records every declaration inside the subtree and whether any element or
    // attribute uses a namespace at all; without such use nothing is rewritten.
    bool anyNs = false;
    std::vector<const xmlNs *> declared;
    for (xmlNode *n = root; n; n = nextInSubtree(n, root)) {
        if (isElementNode(n)) {
            for (xmlNs *d = n->nsDef; d; d = d->next)
                declared.push_back(d);
            if (n->ns)
                anyNs = true;
            for (xmlAttr *a = n->properties; a; a = a->next)
                if (a->ns)
                    anyNs = true;
        }
    }
    if (!anyNs)
        return;
    // Caches old declaration to replacement, so each outside declaration is redeclared on the root
    // only once, however many nodes use it.
    std::vector<std::pair<const xmlNs *, xmlNs *>> mapped;
    auto remap = [&](xmlNs *ns) -> xmlNs * {
        if (std::find(declared.begin(), declared.end(), ns) != declared.end())
            return ns;
        for (const auto &m : mapped)
            if (m.first == ns)
                return m.second;
        xmlNs *replacement = nullptr;
        if (ns->prefix && xmlStrEqual(ns->prefix, xc("xml"))) {
            // Creates the predefined xml binding on this element when it belongs to no document.
            replacement = xmlSearchNs(nullptr, root, xc("xml"));
        } else {
            // xmlNewNs returns null when the prefix is already declared on root. Then a root
            // declaration of the same URI with a prefix is reused, or else "ns0", "ns1" and so on
            // are tried up to 9999. Example: outside p bound to urn:a while root binds p to urn:b;
            // urn:a ends up under ns0.
            replacement = xmlNewNs(root, ns->href, ns->prefix);
            // The prefix is already bound on the root: reuse a binding of the same URI or generate a prefix.
            for (xmlNs *d = root->nsDef; d && !replacement; d = d->next)
                if (xmlStrEqual(d->href, ns->href) && d->prefix)
                    replacement = d;
            for (int i = 0; !replacement && i < 10000; ++i) {
                const QByteArray generated = "ns" + QByteArray::number(i);
                replacement = xmlNewNs(root, ns->href, xc(generated));
            }
        }
        // When every attempt fails, the old pointer is kept.
        if (!replacement)
            return ns;
        mapped.emplace_back(ns, replacement);
        // Added to declared so that later lookups return it at once.
        declared.push_back(replacement);
        return replacement;
    };
    // Second pass: rewrites the namespace pointers of elements and attributes.
    for (xmlNode *n = root; n; n = nextInSubtree(n, root)) {
        if (isElementNode(n)) {
            if (n->ns)
                n->ns = remap(n->ns);
            for (xmlAttr *a = n->properties; a; a = a->next)
                if (a->ns)
                    a->ns = remap(a->ns);
        }
    }
}

// A detached subtree is freed without a document, so it must own every string it points to: those of the
// document's dictionary are copied out when the subtree leaves it.
void ownDictionaryStrings(xmlNode *root, xmlDict *dict)
{
    // Replaces a dictionary-held string with a private copy and leaves owned strings as they are;
    // the originals are not freed because the dictionary owns them.
    auto own = [dict](const xmlChar *&s) {
        if (isDictString(dict, s))
            s = xmlStrdup(s);
    };
    for (xmlNode *n = root; n; n = nextInSubtree(n, root)) {
        if (isElementNode(n)) {
            own(n->name);
            for (xmlAttr *a = n->properties; a; a = a->next) {
                own(a->name);
                for (xmlNode *t = a->children; t; t = t->next) {
                    own(t->name);
                    // Content that points at the node's own properties field lives inside the node
                    // rather than in a separate string, so it is left alone.
                    if (t->type != XML_ENTITY_REF_NODE && t->content != reinterpret_cast<xmlChar *>(&t->properties)) {
                        const xmlChar *c = t->content;
                        own(c);
                        t->content = const_cast<xmlChar *>(c);
                    }
                }
            }
        } else {
            // Processing instructions and entity references (text and comments have static names).
            own(n->name);
        }
        // The same rule for the content of every non-element node except entity references.
        if (n->type != XML_ELEMENT_NODE && n->type != XML_ENTITY_REF_NODE && n->content &&
            n->content != reinterpret_cast<xmlChar *>(&n->properties)) {
            const xmlChar *c = n->content;
            own(c);
            n->content = const_cast<xmlChar *>(c);
        }
    }
}

// True when a subtree holds only elements, text and comments, no namespace, no attribute other than plain
// text, and no ID registration: then copyPlain gives what xmlDocCopyNode gives.
bool copiesPlainly(const xmlNode *root)
{
    // A source document with an ID table sends the copy to xmlDocCopyNode, so ID handling stays
    // with libxml2.
    if (root->doc && root->doc->ids)
        return false;
    for (const xmlNode *n = root; n; n = nextInSubtree(n, root)) {
        if (isElementNode(n)) {
            if (!hasPlainAttributes(n))
                return false;
        } else if (n->type != XML_TEXT_NODE && n->type != XML_COMMENT_NODE) {
            return false;
        }
    }
    return true;
}

xmlNode *copyTextNode(const xmlNode *src, xmlDoc *doc)
{
    xmlNode *t = xmlNewDocText(doc, nullptr);
    if (!t)
        return nullptr;
    // Compared by pointer because libxml2 names text nodes with static strings. The noenc name
    // marks text that is written without escaping, and it is kept.
    if (src->name == xmlStringTextNoenc)
        t->name = xmlStringTextNoenc;
    if (src->content)
        t->content = xmlStrdup(src->content);
    return t;
}

// Copy of a subtree accepted by copiesPlainly, made in doc (names from its dictionary, if any).
xmlNode *copyPlain(const xmlNode *src, xmlDoc *doc)
{
    // Made with doc, so the name is taken from doc's dictionary when it has one.
    xmlNode *e = xmlNewDocNode(doc, nullptr, src->name, nullptr);
    if (!e)
        return nullptr;
    // Keeps the source line, so the copy reports where the original came from.
    e->line = src->line;
    // share is false: values are copied or interned, never taken over as the source's dictionary
    // pointers.
    copyPlainAttributes(e, src, false);
    for (const xmlNode *c = src->children; c; c = c->next) {
        // copiesPlainly has excluded every other node type. A child whose copy could not be
        // allocated is skipped.
        xmlNode *copy = nullptr;
        if (isElementNode(c))
            copy = copyPlain(c, doc);
        else if (c->type == XML_TEXT_NODE)
            copy = copyTextNode(c, doc);
        else if (c->type == XML_COMMENT_NODE)
            copy = xmlNewDocComment(doc, c->content);
        if (copy) {
            copy->doc = doc;
            linkLast(e, copy);
        }
    }
    return e;
}

// The tail chain of a detached element: its text nodes linked as next siblings without parent.
std::vector<xmlNode *> takeTailChain(xmlNode *n)
{
    // For a detached element every node after it is its tail. All links are cut so that each node
    // can be relinked or freed on its own.
    std::vector<xmlNode *> tail;
    for (xmlNode *t = n->next; t; t = t->next)
        tail.push_back(t);
    n->next = nullptr;
    for (xmlNode *t : tail)
        t->prev = t->next = nullptr;
    return tail;
}

void setChainDoc(xmlNode *n, const std::vector<xmlNode *> &tail, xmlDoc *doc)
{
    // Tail nodes are childless text nodes, so setting their doc field is enough; the element's
    // whole subtree needs xmlSetTreeDoc.
    if (n->doc != doc)
        xmlSetTreeDoc(n, doc);
    for (xmlNode *t : tail)
        t->doc = doc;
}

// Links a detached element (with its tail chain) before ref, or as last child of parent when ref is null.
Element linkOwned(xmlNode *parent, xmlNode *ref, OwnedElement child)
{
    // From here the nodes belong to the target tree.
    xmlNode *n = child.release();
    if (!n)
        return Element();
    std::vector<xmlNode *> tail = takeTailChain(n);
    setChainDoc(n, tail, parent->doc);
    if (ref)
        linkBefore(ref, n);
    else
        linkLast(parent, n);
    // Relinks the tail in order right after the element, giving element, tail1, tail2 before ref,
    // or at the end.
    xmlNode *after = n;
    for (xmlNode *t : tail) {
        linkAfter(after, t);
        after = t;
    }
    return Element(n);
}

// s equals the n characters at p, all of them in 1..0x7F (so no terminator is read past).
bool equalsAscii(const xmlChar *s, const char16_t *p, qsizetype n)
{
    // p holds no zero, so a shorter s mismatches at its terminator before anything past it is
    // read. The last check requires s to end exactly at n. Example: s "id" against p "i" fails
    // because s[1] is 'd'.
    for (qsizetype i = 0; i < n; ++i)
        if (s[i] != p[i])
            return false;
    return s[n] == 0;
}

bool isPlainAscii(const char16_t *p, qsizetype n)
{
    // A zero character is rejected, so it can never match s's terminator.
    for (qsizetype i = 0; i < n; ++i)
        if (p[i] == 0 || p[i] >= 0x80)
            return false;
    return true;
}

xmlAttr *findAttr(const xmlNode *node, const QString &name)
{
    if (!node || !isElementNode(node))
        return nullptr;
    const char16_t *p = reinterpret_cast<const char16_t *>(name.utf16());
    const qsizetype n = name.size();
    // Fast path: an attribute matches when its local name equals the whole name, or when
    // "prefix:local" matches its namespace prefix and name. Example: "xml:lang" has plen 3 and
    // p[3] == ':', so "xml" and then "lang" are compared.
    if (isPlainAscii(p, n)) {
        // The usual ASCII name, compared without converting it.
        for (xmlAttr *a = node->properties; a; a = a->next) {
            // The bare local name is tested first, so a name without prefix also finds a prefixed
            // attribute with that local name.
            if (equalsAscii(a->name, p, n))
                return a;
            if (a->ns && a->ns->prefix) {
                const qsizetype plen = qsizetype(std::strlen(cc(a->ns->prefix)));
                if (n > plen && p[plen] == u':') {
                    bool prefixEqual = true;
                    for (qsizetype i = 0; i < plen && prefixEqual; ++i)
                        prefixEqual = a->ns->prefix[i] == p[i];
                    if (prefixEqual && equalsAscii(a->name, p + plen + 1, n - plen - 1))
                        return a;
                }
            }
        }
        return nullptr;
    }
    // Non-ASCII names are compared in UTF-8 by attributeNameMatches.
    const QByteArray key = name.toUtf8();
    for (xmlAttr *a = node->properties; a; a = a->next)
        if (attributeNameMatches(a, key))
            return a;
    return nullptr;
}

QString attrValue(const xmlAttr *a)
{
    // An attribute without a value node, like the empty values stored by setAttributeValue, reads
    // as a non-null "".
    if (!a->children)
        return QStringLiteral("");
    // One text node is read directly; other shapes are joined by libxml2 with entity references
    // resolved inline.
    if (!a->children->next && a->children->type == XML_TEXT_NODE)
        return QString::fromUtf8(cc(a->children->content));
    XmlCharPtr v(xmlNodeListGetString(a->doc, a->children, 1));
    return v ? toQString(v.get()) : QStringLiteral("");
}

QString qualifiedName(const xmlChar *prefix, const xmlChar *name)
{
    if (prefix)
        return toQString(prefix) + u':' + toQString(name);
    return toQString(name);
}

void collectText(const xmlNode *node, QStringList &out)
{
    // Order of itertext: the element's own text, then for each child element its subtree followed
    // by its tail, skipping empty runs. <a>x<b>y</b>z</a> gives "x", "y", "z".
    if (hasTextRun(node->children))
        out.append(textRun(node->children));
    for (const xmlNode *c = node->children; c; c = c->next) {
        if (!isElementNode(c))
            continue;
        collectText(c, out);
        if (hasTextRun(c->next))
            out.append(textRun(c->next));
    }
}

} // namespace

QString Element::tag() const
{
    // The local name only; qualifiedTag adds the prefix.
    return m_node ? toQString(m_node->name) : QString();
}

QString Element::qualifiedTag() const
{
    if (!m_node)
        return QString();
    return qualifiedName(m_node->ns ? m_node->ns->prefix : nullptr, m_node->name);
}

QString Element::namespaceUri() const
{
    if (!m_node || !m_node->ns)
        return QString();
    // The parser keeps an ampersand of a namespace declaration encoded as "&#38;".
    QString uri = toQString(m_node->ns->href);
    if (uri.contains(u'&'))
        uri.replace(QStringLiteral("&#38;"), QStringLiteral("&"));
    return uri;
}

bool Element::hasTag(const char *latin1Tag) const
{
    // The bytes of latin1Tag are compared with the stored UTF-8 name without any conversion.
    return m_node && xmlStrEqual(m_node->name, xc(latin1Tag));
}

void Element::setTag(const QString &tag)
{
    if (m_node)
        xmlNodeSetName(m_node, xc(toXmlUtf8(tag)));
}

bool Element::hasAttribute(const QString &name) const
{
    return findAttr(m_node, name) != nullptr;
}

QString Element::attribute(const QString &name, const QString &defaultValue) const
{
    const xmlAttr *a = findAttr(m_node, name);
    return a ? attrValue(a) : defaultValue;
}

std::optional<QString> Element::attributeIfPresent(const QString &name) const
{
    const xmlAttr *a = findAttr(m_node, name);
    if (!a)
        return std::nullopt;
    return attrValue(a);
}

void Element::setAttribute(const QString &name, const QString &value)
{
    // internAll false: values of 8 bytes or fewer go into the document's dictionary when it has
    // one, and longer ones get their own copy.
    setAttributeValue(m_node, name, value, false);
}

void Element::removeAttribute(const QString &name)
{
    if (xmlAttr *a = findAttr(m_node, name))
        xmlRemoveProp(a);
}

QList<std::pair<QString, QString>> Element::attributes() const
{
    QList<std::pair<QString, QString>> out;
    if (!m_node)
        return out;
    // Counted first so the list is allocated once.
    qsizetype count = 0;
    for (const xmlAttr *a = m_node->properties; a; a = a->next)
        ++count;
    out.reserve(count);
    for (const xmlAttr *a = m_node->properties; a; a = a->next)
        out.append({qualifiedName(a->ns ? a->ns->prefix : nullptr, a->name), attrValue(a)});
    return out;
}

QString Element::attributeNS(const QString &namespaceUri, const QString &name) const
{
    if (!m_node)
        return QString();
    const QByteArray uri = namespaceUri.toUtf8();
    const QByteArray local = name.toUtf8();
    for (const xmlAttr *a = m_node->properties; a; a = a->next) {
        // Matched by namespace URI and local name, whatever the prefix; no match gives a null
        // QString.
        if (a->ns && xmlStrEqual(a->ns->href, xc(uri)) && xmlStrEqual(a->name, xc(local)))
            return attrValue(a);
    }
    return QString();
}

QString Element::text() const
{
    // Only the run before the first child element.
    return m_node ? textRun(m_node->children) : QString();
}

bool Element::hasText() const
{
    return m_node && hasTextRun(m_node->children);
}

void Element::setText(const QString &text)
{
    if (!m_node)
        return;
    // The new text becomes the first child, ahead of any comment that was in the old run:
    // setText("t") on <a><!--c-->x<b/></a> gives <a>t<!--c--><b/></a>. Empty text only removes the
    // run.
    removeTextRun(m_node->children);
    if (text.isEmpty())
        return;
    xmlNode *t = newText(m_node->doc, text);
    if (m_node->children)
        linkBefore(m_node->children, t);
    else
        linkLast(m_node, t);
}

QString Element::tail() const
{
    return m_node ? textRun(m_node->next) : QString();
}

void Element::setTail(const QString &tail)
{
    if (!m_node)
        return;
    removeTextRun(m_node->next);
    if (tail.isEmpty())
        return;
    xmlNode *t = newText(m_node->doc, tail);
    // In a tree the tail follows as a sibling; for a detached element it joins the unparented
    // chain right after it, ahead of any older tail nodes.
    if (m_node->parent) {
        linkAfter(m_node, t);
    } else {
        // Detached: the tail travels as an unparented chain after the element.
        t->prev = m_node;
        t->next = m_node->next;
        if (m_node->next)
            m_node->next->prev = t;
        m_node->next = t;
    }
}

QStringList Element::itertext() const
{
    QStringList out;
    if (m_node)
        collectText(m_node, out);
    return out;
}

QString Element::allText(const QString &separator) const
{
    return itertext().join(separator);
}

bool Element::isBlank() const
{
    // A null element counts as blank.
    if (!m_node)
        return true;
    // Joining with spaces adds only spaces, so testing each piece is the same test.
    for (const QString &piece : itertext()) {
        if (!onlySpaces(piece))
            return false;
    }
    return true;
}

bool Element::isBlankIgnoringAllWhitespace() const
{
    if (!m_node)
        return true;
    for (const QString &piece : itertext()) {
        if (!onlyWhiteSpace(piece))
            return false;
    }
    return true;
}

Element Element::parent() const
{
    // The root gets a null parent because its parent is the document node.
    if (!m_node || !m_node->parent || !isElementNode(m_node->parent))
        return Element();
    return Element(m_node->parent);
}

int Element::childCount() const
{
    int count = 0;
    if (m_node)
        for (const xmlNode *c = m_node->children; c; c = c->next)
            count += isElementNode(c) ? 1 : 0;
    return count;
}

Element Element::child(int index) const
{
    if (!m_node || index < 0)
        return Element();
    for (xmlNode *c = m_node->children; c; c = c->next) {
        // Post-decrement counts down once per element: index 1 skips the first element (1 becomes
        // 0) and returns the second.
        if (isElementNode(c) && index-- == 0)
            return Element(c);
    }
    return Element();
}

std::vector<Element> Element::children() const
{
    std::vector<Element> out;
    if (m_node)
        for (xmlNode *c = m_node->children; c; c = c->next)
            if (isElementNode(c))
                out.emplace_back(c);
    return out;
}

std::vector<Element> Element::children(const QString &tag) const
{
    std::vector<Element> out;
    if (!m_node)
        return out;
    const QByteArray t = tag.toUtf8();
    for (xmlNode *c = m_node->children; c; c = c->next)
        if (isElementNode(c) && xmlStrEqual(c->name, xc(t)))
            out.emplace_back(c);
    return out;
}

Element Element::firstChild(const QString &tag) const
{
    if (!m_node)
        return Element();
    const QByteArray t = tag.toUtf8();
    for (xmlNode *c = m_node->children; c; c = c->next)
        if (isElementNode(c) && xmlStrEqual(c->name, xc(t)))
            return Element(c);
    return Element();
}

Element Element::firstChild() const
{
    return child(0);
}

Element Element::nextSibling() const
{
    // A detached element reports no siblings, because its next chain holds its tail.
    if (!m_node || !m_node->parent)
        return Element();
    for (xmlNode *c = m_node->next; c; c = c->next)
        if (isElementNode(c))
            return Element(c);
    return Element();
}

Element Element::previousSibling() const
{
    if (!m_node || !m_node->parent)
        return Element();
    for (xmlNode *c = m_node->prev; c; c = c->prev)
        if (isElementNode(c))
            return Element(c);
    return Element();
}

int Element::indexInParent() const
{
    // -1 for a root or detached element; otherwise the number of preceding element siblings.
    if (!m_node || !m_node->parent || !isElementNode(m_node->parent))
        return -1;
    int index = 0;
    for (xmlNode *c = m_node->prev; c; c = c->prev)
        index += isElementNode(c) ? 1 : 0;
    return index;
}

std::vector<Element> Element::iter(const QString &tag) const
{
    std::vector<Element> out;
    if (!m_node)
        return out;
    const QByteArray t = tag.toUtf8();
    // An empty tag matches every element, the starting element included.
    const bool all = tag.isEmpty();
    xmlNode *n = m_node;
    // Iterative pre-order walk, so deep trees need no recursion.
    while (n) {
        if (all || xmlStrEqual(n->name, xc(t)))
            out.emplace_back(n);
        xmlNode *c = n->children;
        while (c && !isElementNode(c))
            c = c->next;
        if (c) {
            n = c;
            continue;
        }
        // Next element in document order, without leaving the subtree.
        while (n && n != m_node) {
            xmlNode *s = n->next;
            while (s && !isElementNode(s))
                s = s->next;
            if (s) {
                n = s;
                break;
            }
            n = n->parent;
        }
        if (n == m_node)
            break;
    }
    return out;
}

Element Element::append(OwnedElement child)
{
    if (!m_node)
        return Element();
    return linkOwned(m_node, nullptr, std::move(child));
}

Element Element::insert(int index, OwnedElement child)
{
    if (!m_node)
        return Element();
    // Negative indexes clamp to 0. An index past the last element gives a null ref, so linkOwned
    // appends.
    return linkOwned(m_node, this->child(std::max(index, 0)).raw(), std::move(child));
}

Element Element::appendNew(const QString &tag)
{
    if (!m_node)
        return Element();
    xmlNode *n = xmlNewDocNode(m_node->doc, nullptr, xc(toXmlUtf8(tag)), nullptr);
    linkLast(m_node, n);
    return Element(n);
}

void Element::appendComment(const QString &text)
{
    if (!m_node)
        return;
    // XML forbids "--" inside a comment and a final "-". The loop repeats because one pass can
    // leave a pair: "---" becomes "- --" and then "- - -", and the trailing "-" then gets a space.
    QString safe = text;
    while (safe.contains(QStringLiteral("--")))
        safe.replace(QStringLiteral("--"), QStringLiteral("- -"));
    if (safe.endsWith(u'-'))
        safe.append(u' ');
    xmlNode *c = xmlNewDocComment(m_node->doc, xc(toXmlUtf8(safe)));
    linkLast(m_node, c);
}

OwnedElement Element::take(int index)
{
    return take(child(index));
}

OwnedElement Element::take(Element child)
{
    xmlNode *c = child.raw();
    if (!m_node || !c || c->parent != m_node)
        return OwnedElement();
    // Only the text nodes of the tail go with the element; comments between it and the next
    // element stay in the parent.
    std::vector<xmlNode *> tail;
    for (xmlNode *t = c->next; t && !isElementNode(t); t = t->next)
        if (isTextNode(t))
            tail.push_back(t);
    for (xmlNode *t : tail)
        xmlUnlinkNode(t);
    xmlUnlinkNode(c);
    // Done while c->doc is still set, since setChainDoc below clears it and the dictionary could
    // no longer be found.
    if (c->doc && c->doc->dict) {
        ownDictionaryStrings(c, c->doc->dict);
        for (xmlNode *t : tail)
            ownDictionaryStrings(t, c->doc->dict);
    }
    // The subtree must not keep pointing at declarations on its former ancestors.
    makeNamespacesSelfContained(c);
    setChainDoc(c, tail, nullptr);
    // Rebuilds the tail as the unparented chain that linkOwned and the OwnedElement destructor
    // expect.
    xmlNode *after = c;
    for (xmlNode *t : tail) {
        t->prev = after;
        after->next = t;
        after = t;
    }
    return OwnedElement(c);
}

void Element::remove(Element child)
{
    xmlNode *c = child.raw();
    if (!m_node || !c || c->parent != m_node)
        return;
    // Freed while still in the document, which knows which strings are its dictionary's.
    for (xmlNode *t = c->next; t && !isElementNode(t);) {
        xmlNode *next = t->next;
        if (isTextNode(t)) {
            xmlUnlinkNode(t);
            xmlFreeNode(t);
        }
        t = next;
    }
    xmlUnlinkNode(c);
    xmlFreeNode(c);
}

OwnedElement Element::replace(Element child, OwnedElement replacement)
{
    xmlNode *c = child.raw();
    if (!m_node || !c || c->parent != m_node)
        return OwnedElement();
    // The replacement and its tail are linked before child while child is still in place. take
    // then removes child with its own tail, so the old child is returned and the replacement takes
    // its position.
    linkOwned(m_node, c, std::move(replacement));
    return take(child);
}

OwnedElement Element::copy() const
{
    if (!m_node)
        return OwnedElement();
    // Copying into no document makes every namespace the copy uses declared inside the copy.
    return OwnedElement(xmlDocCopyNode(m_node, nullptr, 1));
}

Element Element::appendCopy(Element source)
{
    if (!m_node || !source)
        return Element();
    // Non-plain subtrees go through a full copy and append; plain ones are built directly in the
    // target document.
    if (!copiesPlainly(source.raw()))
        return append(source.copy());
    xmlNode *n = copyPlain(source.raw(), m_node->doc);
    if (!n)
        return Element();
    linkLast(m_node, n);
    return Element(n);
}

QString Element::nodePath() const
{
    if (!m_node)
        return QString();
    // libxml2's own path, such as "/a/b[2]" for the second of two b elements.
    XmlCharPtr path(xmlGetNodePath(m_node));
    return toQString(path.get());
}

OwnedElement::~OwnedElement()
{
    if (!m_node)
        return;
    // The tail chain is freed first, then the element with its subtree.
    for (xmlNode *t : takeTailChain(m_node))
        xmlFreeNode(t);
    xmlFreeNode(m_node);
}

OwnedElement &OwnedElement::operator=(OwnedElement &&other) noexcept
{
    if (this != &other) {
        // The temporary takes the old node and frees it, tail included, when it goes out of scope.
        OwnedElement old(std::exchange(m_node, std::exchange(other.m_node, nullptr)));
    }
    return *this;
}

OwnedElement OwnedElement::create(const QString &tag)
{
    ensureInitialised();
    // Made without a document, so the new element is detached.
    return OwnedElement(xmlNewDocNode(nullptr, nullptr, xc(toXmlUtf8(tag)), nullptr));
}

namespace detail {

namespace {

// Attribute values up to this length go into the dictionary of a document that has one: the short values of a
// bulk built document repeat ("0", "", "false"), longer ones (dates, identifiers) are mostly unique.
constexpr int kInternedValueLength = 8;

} // namespace

// Text nodes with empty content do not count; the scan ends at the first element.
bool hasTextRun(const xmlNode *first)
{
    for (const xmlNode *n = first; n && !isElementNode(n); n = n->next) {
        if (isTextNode(n) && n->content && n->content[0])
            return true;
    }
    return false;
}

QByteArrayView textRunBytes(const xmlNode *first, QByteArray &joined)
{
    // A single non-empty text node is returned as a view of its own content without copying.
    // Several are concatenated into joined: "a", "", "b" give "ab".
    const xmlNode *single = nullptr;
    int count = 0;
    for (const xmlNode *n = first; n && !isElementNode(n); n = n->next) {
        if (isTextNode(n) && n->content && n->content[0]) {
            single = n;
            ++count;
        }
    }
    if (count == 0)
        return {};
    if (count == 1)
        return QByteArrayView(cc(single->content));
    joined.clear();
    for (const xmlNode *n = first; n && !isElementNode(n); n = n->next) {
        if (isTextNode(n) && n->content)
            joined.append(cc(n->content));
    }
    return QByteArrayView(joined);
}

bool isDictString(const xmlDict *dict, const xmlChar *s)
{
    return dict && s && xmlDictOwns(const_cast<xmlDict *>(dict), s) == 1;
}

xmlChar *ownedOrInterned(xmlDict *dict, const xmlChar *s, int len, bool internAll)
{
    if (!s)
        return nullptr;
    // Values are interned when internAll is set or len is at most 8, so "false" is interned and a
    // 20-byte identifier duplicated. An interned result belongs to the dictionary and must not be
    // freed.
    if (dict && (internAll || len <= kInternedValueLength))
        return const_cast<xmlChar *>(xmlDictLookup(dict, s, len));
    return xmlStrndup(s, len);
}

bool hasPlainAttributes(const xmlNode *n)
{
    if (n->ns || n->nsDef)
        return false;
    for (const xmlAttr *a = n->properties; a; a = a->next) {
        if (a->ns || a->atype == XML_ATTRIBUTE_ID)
            return false;
        // A value made of several nodes or of an entity reference is not plain.
        if (a->children && (a->children->next || a->children->type != XML_TEXT_NODE))
            return false;
    }
    return true;
}

void copyPlainAttributes(xmlNode *to, const xmlNode *from, bool share)
{
    xmlDoc *doc = to->doc;
    xmlDict *dict = doc ? doc->dict : nullptr;
    // Pointers are shared only within one document that has a dictionary.
    share = share && dict && from->doc == doc;
    xmlAttr *last = nullptr;
    for (const xmlAttr *a = from->properties; a; a = a->next) {
        // A name the dictionary holds is handed over as it is ("eaten"): libxml2 never frees such a name on its
        // own.
        xmlAttr *copy = (share && isDictString(dict, a->name))
                            ? xmlNewNsPropEatName(nullptr, nullptr, const_cast<xmlChar *>(a->name), nullptr)
                            : xmlNewDocProp(doc, a->name, nullptr);
        // If an allocation fails, copying stops and the attributes already linked are kept.
        if (!copy)
            break;
        // The attribute is linked by hand, so doc and parent are set here.
        copy->doc = doc;
        copy->parent = to;
        if (last) {
            last->next = copy;
            copy->prev = last;
        } else {
            to->properties = copy;
        }
        last = copy;
        if (const xmlNode *v = a->children) {
            xmlNode *t = xmlNewDocText(doc, nullptr);
            // Without a text node the attribute reads as "".
            if (!t)
                continue;
            if (v->name == xmlStringTextNoenc)
                t->name = xmlStringTextNoenc;
            if (v->content)
                t->content = (share && isDictString(dict, v->content))
                                 ? const_cast<xmlChar *>(v->content)
                                 : ownedOrInterned(dict, v->content, xmlStrlen(v->content), false);
            t->parent = reinterpret_cast<xmlNode *>(copy);
            copy->children = copy->last = t;
        }
    }
}

namespace {

// The text node that holds an attribute's whole value, when the value can be replaced where it lies.
xmlNode *wholeTextValue(xmlAttr *a)
{
    // Requires a single text node, not an ID attribute, and content that is a separate string
    // rather than stored inside the node.
    xmlNode *t = a->children;
    if (t && !t->next && t->type == XML_TEXT_NODE && a->atype != XML_ATTRIBUTE_ID &&
        t->content != reinterpret_cast<xmlChar *>(&t->properties))
        return t;
    return nullptr;
}

void replaceContent(xmlNode *t, xmlDict *dict, xmlChar *content)
{
    // The name is reset to xmlStringText, which drops a noenc marker. The old content is freed
    // unless the dictionary owns it.
    xmlChar *old = t->content;
    t->content = content;
    t->name = xmlStringText;
    if (old && !isDictString(dict, old))
        xmlFree(old);
}

} // namespace

void setAttributeValue(xmlNode *node, const QString &name, const QString &value, bool internAll)
{
    if (!node)
        return;
    // Short ASCII values, the usual ones, are converted without a buffer of their own.
    char ascii[129];
    QByteArray converted;
    const xmlChar *v = nullptr;
    int length = 0;
    const qsizetype size = value.size();
    const QChar *chars = value.constData();
    // Fast path for values under 129 characters of printable ASCII, tab, newline or carriage
    // return; anything else goes through toXmlUtf8.
    if (size < qsizetype(sizeof ascii) && std::all_of(chars, chars + size, [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 0x20 && u < 0x80) || u == u'\t' || u == u'\n' || u == u'\r';
        })) {
        std::transform(chars, chars + size, ascii, [](QChar c) { return char(c.unicode()); });
        ascii[size] = 0;
        v = xc(ascii);
        length = int(size);
    } else {
        converted = toXmlUtf8(value);
        v = xc(converted);
        length = int(converted.size());
    }
    xmlDict *dict = node->doc ? node->doc->dict : nullptr;
    // In bulk-built trees an empty value is an attribute without a text node (as libxml2 makes it for a null
    // value): every reader and writer takes it as "", and it saves a node for each of the many empty values.
    const xmlChar *stored = (internAll && length == 0) ? nullptr : v;
    xmlAttr *created = nullptr;
    if (xmlAttr *a = findAttr(node, name)) {
        // An empty stored value never takes this path; it goes through xmlSetNsProp and ends up
        // with no text node.
        if (xmlNode *t = stored ? wholeTextValue(a) : nullptr) {
            // The usual case: one text node holds the value, which is replaced where it lies.
            replaceContent(t, dict, ownedOrInterned(dict, v, length, internAll));
            return;
        }
        // Keeps the attribute's own namespace and name while its value is replaced.
        created = xmlSetNsProp(node, a->ns, a->name, stored);
    } else {
        created = xmlSetProp(node, xc(toXmlUtf8(name)), stored);
    }
    // libxml2 made its own copy of the value; with internAll it is swapped for the dictionary
    // string, and replaceContent frees the copy.
    if (internAll && dict && created) {
        if (xmlNode *t = wholeTextValue(created))
            replaceContent(t, dict, ownedOrInterned(dict, v, length, true));
    }
}

} // namespace detail

} // namespace vorlex::xml
