// Element-tree view of libxml2 nodes: tag, attributes in insertion order, own text, tail, ordered
// element children. Element is a cheap non-owning handle; OwnedElement owns a detached subtree and frees it.
// Text follows the element-tree convention: text is the character data before the first child element,
// tail the character data after the end tag up to the next sibling element.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct _xmlNode;

namespace vorlex::xml {

class OwnedElement;

class Element
{
public:
    Element() = default;
    explicit Element(_xmlNode *node) : m_node(node) {}

    bool isNull() const { return m_node == nullptr; }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const Element &o) const { return m_node == o.m_node; }

    // Local name ("tag"); for a namespaced element qualifiedTag() gives "prefix:name".
    QString tag() const;
    QString qualifiedTag() const;
    QString namespaceUri() const;
    bool hasTag(const char *latin1Tag) const; // fast comparison without QString conversion
    void setTag(const QString &tag);

    // Attributes (by local name without namespace unless noted), in document/insertion order.
    bool hasAttribute(const QString &name) const;
    QString attribute(const QString &name, const QString &defaultValue = {}) const;
    std::optional<QString> attributeIfPresent(const QString &name) const;
    // Sets the value; a new attribute is appended after the existing ones, an existing one keeps its place.
    // "p:name" with a prefix bound in scope makes a namespaced attribute ("xml:base" too); any other name,
    // "xmlns" and "xmlns:p" included, is kept as a plain attribute and written as given, in its place.
    void setAttribute(const QString &name, const QString &value);
    void removeAttribute(const QString &name);
    QList<std::pair<QString, QString>> attributes() const;
    // Namespaced attribute, e.g. attributeNS("http://www.w3.org/1999/xlink", "href").
    QString attributeNS(const QString &namespaceUri, const QString &name) const;

    // Own text (null QString when there is none) and tail.
    QString text() const;
    bool hasText() const;
    void setText(const QString &text);
    QString tail() const;
    void setTail(const QString &tail);
    // All text within: own text, then for each child its all-texts and tail, in document order.
    QStringList itertext() const;
    // itertext() joined with the separator.
    QString allText(const QString &separator = {}) const;

    // Blank test shared by the model: all text within, joined with single spaces, holds only U+0020.
    bool isBlank() const;
    // Variant of the clean-up before writing: all text within, with every white-space character removed, is empty.
    bool isBlankIgnoringAllWhitespace() const;

    // Element children only (text, comments and other nodes are skipped).
    Element parent() const;
    int childCount() const;
    Element child(int index) const; // null when out of range
    std::vector<Element> children() const;
    std::vector<Element> children(const QString &tag) const;
    Element firstChild(const QString &tag) const;
    Element firstChild() const;
    Element nextSibling() const;
    Element previousSibling() const;
    int indexInParent() const; // -1 for a root or detached element
    // This element and all descendant elements in document order, optionally only those with the tag.
    std::vector<Element> iter(const QString &tag = {}) const;

    // Structural changes; an index counts element children only. insert at childCount() appends.
    Element append(OwnedElement child);
    Element insert(int index, OwnedElement child);
    // Creates a new child element at the end and returns it.
    Element appendNew(const QString &tag);
    // Appends a comment after the existing content. "--" inside and a final "-" are split by a space,
    // since XML does not allow them in a comment.
    void appendComment(const QString &text);
    // Detaches the child at index (with its tail) and returns ownership.
    OwnedElement take(int index);
    OwnedElement take(Element child);
    // Detaches and frees.
    void remove(Element child);
    // Puts replacement at the child's place and returns the old child detached.
    OwnedElement replace(Element child, OwnedElement replacement);

    // Deep copy (attributes, text, children, namespaces), detached; its tail is not copied.
    OwnedElement copy() const;
    // append(source.copy()) without the detour through a detached copy: the copy is made in this element's
    // document (using its name dictionary, if any). Same result, same bytes.
    Element appendCopy(Element source);

    // libxml2's node path of this element in its document (xmlGetNodePath).
    QString nodePath() const;

    _xmlNode *raw() const { return m_node; }

private:
    _xmlNode *m_node = nullptr;
};

class OwnedElement
{
public:
    OwnedElement() = default;
    explicit OwnedElement(_xmlNode *node) : m_node(node) {}
    ~OwnedElement();
    OwnedElement(OwnedElement &&other) noexcept : m_node(std::exchange(other.m_node, nullptr)) {}
    OwnedElement &operator=(OwnedElement &&other) noexcept;
    OwnedElement(const OwnedElement &) = delete;
    OwnedElement &operator=(const OwnedElement &) = delete;

    // A new detached element.
    static OwnedElement create(const QString &tag);

    bool isNull() const { return m_node == nullptr; }
    Element get() const { return Element(m_node); }
    Element operator->() const = delete;
    // Gives up ownership (the caller links the node somewhere).
    _xmlNode *release() { return std::exchange(m_node, nullptr); }

private:
    _xmlNode *m_node = nullptr;
};

} // namespace vorlex::xml
