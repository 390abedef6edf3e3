// A flat, read-mostly view of one element subtree for whole-tree passes that visit every element (the
// identifier rebuild): elements in document order with parent, first child, next sibling and subtree end as
// indices, tag names classified against a caller's list by byte comparison, own texts and tails as UTF-8
// views of the tree's own bytes, and one chosen attribute. Building it allocates nothing per element once the
// buffers have grown, and reading it allocates nothing at all. The view is valid while the subtree is not
// changed, except through setAttribute on the chosen attribute, which the view follows.
#pragma once

#include "xml/element.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

struct _xmlNode;
struct _xmlAttr;

namespace vorlex::xml {

class FlatTree
{
public:
    struct Node
    {
        _xmlNode *node = nullptr;
        _xmlAttr *attribute = nullptr; // the chosen attribute, first match as Element::attribute finds it
        const char *name = nullptr;    // local name, UTF-8, NUL-terminated
        const char *text = nullptr;    // own text run (text before the first child element)
        const char *tail = nullptr;    // tail run (text after the end tag up to the next sibling element)
        const char *value = nullptr;   // the chosen attribute's value
        int textSize = 0;
        int tailSize = 0;
        int valueSize = 0;
        int parent = -1;      // index, -1 for the root of the view
        int firstChild = -1;  // first element child, -1 when none
        int nextSibling = -1; // next element sibling, -1 when none (the root has none in the view)
        int end = 0;          // one past the last element of the subtree
        int tag = -1;         // index in the tag list given to assign(), -1 for any other name
        bool namespaced = false;
        bool blank = true; // every text within (own text, descendants' texts and tails) is only U+0020
    };

    // Rebuilds the view over root's subtree. tags: the names to classify (local names, namespaces ignored,
    // as Element::hasTag compares); attributeName: the attribute to read and set (matched as
    // Element::attribute matches a name without prefix).
    void assign(Element root, const std::vector<QByteArray> &tags, const QByteArray &attributeName);

    int size() const { return static_cast<int>(m_nodes.size()); }
    const Node &operator[](int i) const { return m_nodes[static_cast<size_t>(i)]; }
    Element element(int i) const { return Element(m_nodes[static_cast<size_t>(i)].node); }

    // Texts and values are viewed as QString::fromUtf8 reads them: one leading byte-order mark is left out.
    // toQString converts such a view without dropping another.
    static QString toQString(QByteArrayView bytes);
    static QByteArrayView text(const Node &n) { return {n.text, n.textSize}; }
    static QByteArrayView tail(const Node &n) { return {n.tail, n.tailSize}; }
    static QByteArrayView value(const Node &n) { return {n.value, n.valueSize}; }
    bool hasValue(const Node &n) const { return n.value != nullptr; }

    // True when the names of a and b are equal and both are in no namespace (libxml2's node-path rule for
    // counting same-named siblings of an element without namespace).
    bool sameStep(int a, int b) const;

    // Sets the chosen attribute of element i as Element::setAttribute does (an existing attribute keeps its
    // place and namespace, a new one is appended); a value equal to the one stored as plain text is not
    // rewritten. The view then reads the value set.
    void setAttribute(int i, QByteArrayView value);

private:
    QByteArrayView run(const _xmlNode *first);

    std::vector<Node> m_nodes;
    std::vector<QByteArray> m_joined; // runs split over several text nodes, and entity-bearing values
    QByteArray m_attributeName;
};

// Every value of the attributes named name (local name, any namespace) in root's subtree, each with the
// position of its element in document order, as one byte string. Two snapshots of a subtree are equal exactly
// when a pass between them changed, added or removed none of those values and added or removed no element
// before the last of them: how a caller sees whether a rebuild changed any identifier.
QByteArray attributeSnapshot(Element root, const QByteArray &name);

} // namespace vorlex::xml
