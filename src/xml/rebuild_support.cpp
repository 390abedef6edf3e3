/*
 * Builds FlatTree, a preorder array of one subtree's elements, and the attribute snapshot that
 * shows whether an identifier pass changed anything. assign walks the tree without recursion. It
 * pushes each element with its classified tag, text and tail views and chosen attribute, links
 * child, sibling and end indices as it goes, and finally settles blankness from the leaves up.
 * Views point either into libxml2 node content or into m_joined, so both must stay unchanged while
 * the view is read; setAttribute is the one change the view reads again. attributeSnapshot walks
 * the same order on its own and serialises matching values with their element positions.
 */
#include "xml/rebuild_support.h"

#include "xml/libxml_support.h"
#include "xml/spaces.h"

#include <libxml/tree.h>

#include <cstring>

namespace vorlex::xml {

using namespace detail;

namespace {

const xmlNode *firstElement(const xmlNode *n)
{
    // Comments, processing instructions and texts are skipped; null when no element follows.
    while (n && !isElementNode(n))
        n = n->next;
    return n;
}

int classify(const xmlChar *name, const std::vector<QByteArray> &tags)
{
    for (size_t t = 0; t < tags.size(); ++t) {
        const QByteArray &tag = tags[t];
        // The first-byte test rejects most names before strcmp, and tag.at(0) is in range because
        // assign refuses empty tags. The first matching index wins, so a tag listed twice always
        // classifies as its earlier entry.
        if (name[0] == static_cast<xmlChar>(tag.at(0)) && std::strcmp(cc(name), tag.constData()) == 0)
            return static_cast<int>(t);
    }
    return -1;
}

} // namespace

QString FlatTree::toQString(QByteArrayView bytes)
{
    qsizetype marks = 0;
    // Counts leading byte-order marks: a pass succeeds when stripping one at offset 3 × marks
    // shortens the rest by exactly three. For a mark followed by "a", marks becomes 1 and the
    // result is U+FEFF then "a", where fromUtf8 alone would drop the mark.
    while (withoutByteOrderMark(bytes.sliced(3 * marks)).size() + 3 == bytes.size() - 3 * marks)
        ++marks;
    if (marks == 0)
        return QString::fromUtf8(bytes);
    return QString(marks, QChar(0xFEFF)) + QString::fromUtf8(bytes.sliced(3 * marks));
}

QByteArrayView FlatTree::run(const xmlNode *first)
{
    QByteArray joined;
    const QByteArrayView bytes = detail::textRunBytes(first, joined);
    // A run held by one text node is viewed in place and leaves joined empty. Only a joined run is
    // kept in m_joined, so its view outlives this call.
    if (joined.isEmpty())
        return withoutByteOrderMark(bytes);
    m_joined.push_back(std::move(joined));
    return withoutByteOrderMark(QByteArrayView(m_joined.back()));
}

void FlatTree::assign(Element root, const std::vector<QByteArray> &tags, const QByteArray &attributeName)
{
    m_nodes.clear();
    m_joined.clear();
    m_attributeName = attributeName;
    // A null root, no tags or any empty tag leave the view empty (size 0).
    if (root.isNull() || tags.empty() || tags.front().isEmpty())
        return;
    for (const QByteArray &t : tags) {
        if (t.isEmpty())
            return;
    }

    const auto push = [&](xmlNode *n, int parent) {
        Node node;
        node.node = n;
        node.name = cc(n->name);
        node.parent = parent;
        node.tag = n->name ? classify(n->name, tags) : -1;
        node.namespaced = n->ns != nullptr;
        // The run stops at the first element, so text is what precedes the first child element.
        // The root gets no tail because its siblings lie outside the view.
        const QByteArrayView text = run(n->children);
        node.text = text.data();
        node.textSize = static_cast<int>(text.size());
        if (parent >= 0) {
            const QByteArrayView tail = run(n->next);
            node.tail = tail.data();
            node.tailSize = static_cast<int>(tail.size());
        }
        for (xmlAttr *a = n->properties; a; a = a->next) {
            if (!attributeNameMatches(a, m_attributeName))
                continue;
            node.attribute = a;
            // An attribute without children still counts as present: value is a non-null empty
            // string, so hasValue is true with size 0.
            if (!a->children) {
                node.value = "";
            } else {
                QByteArrayView value;
                if (!a->children->next && a->children->type == XML_TEXT_NODE) {
                    value = QByteArrayView(a->children->content ? cc(a->children->content) : "");
                } else {
                    // A value spread over several nodes is joined with entities substituted, and
                    // the copy is kept in m_joined.
                    XmlCharPtr v(xmlNodeListGetString(a->doc, a->children, 1));
                    m_joined.emplace_back(v ? cc(v.get()) : "");
                    value = QByteArrayView(m_joined.back());
                }
                value = withoutByteOrderMark(value);
                node.value = value.data();
                node.valueSize = static_cast<int>(value.size());
            }
            // Only the first matching attribute is taken.
            break;
        }
        m_nodes.push_back(node);
        return static_cast<int>(m_nodes.size()) - 1;
    };

    int current = push(root.raw(), -1);
    bool done = false;
    while (!done) {
        // Descend to the first element child while there is one.
        if (const xmlNode *c = firstElement(m_nodes[size_t(current)].node->children)) {
            const int child = push(const_cast<xmlNode *>(c), current);
            m_nodes[size_t(current)].firstChild = child;
            current = child;
            continue;
        }
        // Close finished subtrees and move on to the next sibling of the nearest unfinished ancestor.
        while (true) {
            // end is the size at closing, one past the last descendant. For a root holding A
            // (which holds B) and C: root 0, A 1, B 2, C 3; B and A close with end 3, C and the
            // root with end 4.
            m_nodes[size_t(current)].end = size();
            if (current == 0) {
                done = true;
                break;
            }
            if (const xmlNode *s = firstElement(m_nodes[size_t(current)].node->next)) {
                const int sibling = push(const_cast<xmlNode *>(s), m_nodes[size_t(current)].parent);
                m_nodes[size_t(current)].nextSibling = sibling;
                current = sibling;
                break;
            }
            current = m_nodes[size_t(current)].parent;
        }
    }

    // Blankness from the leaves up: a later element in document order is never an ancestor of an earlier one.
    for (Node &n : m_nodes)
        n.blank = onlySpaces(text(n));
    // Children follow their parent, so walking backwards settles each node before it is passed to
    // its parent. A non-blank child, or a tail with other characters, clears the parent.
    for (int i = size() - 1; i > 0; --i) {
        const Node &n = m_nodes[size_t(i)];
        if (!n.blank || !onlySpaces(tail(n)))
            m_nodes[size_t(n.parent)].blank = false;
    }
}

bool FlatTree::sameStep(int a, int b) const
{
    const Node &x = m_nodes[size_t(a)];
    const Node &y = m_nodes[size_t(b)];
    if (x.namespaced || y.namespaced)
        return false;
    // A classified name equals its tag, so when either side is classified, equal indices decide;
    // -1 against an index means the names differ.
    if (x.tag >= 0 || y.tag >= 0)
        return x.tag == y.tag;
    return x.name && y.name && std::strcmp(x.name, y.name) == 0;
}

void FlatTree::setAttribute(int i, QByteArrayView value)
{
    Node &n = m_nodes[size_t(i)];
    xmlAttr *a = n.attribute;
    // An equal value returns before touching the tree.
    if (a && a->children && !a->children->next && a->children->type == XML_TEXT_NODE && a->children->content &&
        QByteArrayView(cc(a->children->content)) == value)
        return;
    const QByteArray bytes = value.toByteArray();
    if (a)
        xmlSetNsProp(n.node, a->ns, a->name, xc(bytes));
    else
        a = xmlSetProp(n.node, xc(m_attributeName), xc(bytes));
    // The stored value is viewed again, because the old view pointed at the attribute's previous
    // content.
    n.attribute = a;
    if (a && a->children && a->children->content) {
        const QByteArrayView stored = withoutByteOrderMark(QByteArrayView(cc(a->children->content)));
        n.value = stored.data();
        n.valueSize = static_cast<int>(stored.size());
    } else {
        n.value = "";
        n.valueSize = 0;
    }
}

QByteArray attributeSnapshot(Element root, const QByteArray &name)
{
    // For each matching attribute: the element's position and the value size as four native-order
    // bytes each, then the value bytes. A top with name="a" and a child with name="bc" gives
    // [0][1]a[1][2]bc.
    QByteArray out;
    const xmlNode *top = root.raw();
    if (!top)
        return out;
    auto appendNumber = [&out](qsizetype n) {
        const quint32 v = quint32(n);
        out.append(reinterpret_cast<const char *>(&v), sizeof v);
    };
    qsizetype position = 0;
    // Document order without recursion: down to the first child, else along to the next sibling or up.
    for (const xmlNode *n = top; n;) {
        if (isElementNode(n)) {
            for (const xmlAttr *a = n->properties; a; a = a->next) {
                if (!xmlStrEqual(a->name, xc(name)))
                    continue;
                appendNumber(position);
                if (a->children && !a->children->next && a->children->type == XML_TEXT_NODE) {
                    const char *v = cc(a->children->content);
                    const qsizetype size = v ? qsizetype(std::strlen(v)) : 0;
                    appendNumber(size);
                    out.append(v, size);
                } else {
                    const XmlCharPtr v(xmlNodeListGetString(a->doc, a->children, 1));
                    const qsizetype size = v ? qsizetype(std::strlen(cc(v.get()))) : 0;
                    appendNumber(size);
                    out.append(cc(v.get()), size);
                }
            }
            // Every element advances position, matched or not, so adding an element earlier shifts
            // all later positions.
            ++position;
            if (const xmlNode *child = firstElement(n->children)) {
                n = child;
                continue;
            }
        }
        // Climbs until a node has a later element sibling; reaching top ends the walk, so top's
        // own siblings are never visited.
        while (n && n != top && !firstElement(n->next))
            n = n->parent;
        n = (n && n != top) ? firstElement(n->next) : nullptr;
    }
    return out;
}

} // namespace vorlex::xml
