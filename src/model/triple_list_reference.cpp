// The rebuild's definition on the element tree. The fast rebuild in triple_list_rebuild.cpp re-implements it;
// both must change together (tests/model/test_triple_list.cpp compares them on random collections).
#include "model/triple_list_reference.h"

#include "xml/spaces.h"

#include <QStringList>

#include <algorithm>

namespace vorlex::model {

namespace {

const QString termIdName = QStringLiteral("termID");

bool isStructureTag(const QString &tag)
{
    static const QStringList tags = {
        QStringLiteral("subject"), QStringLiteral("predicate"),   QStringLiteral("object"),   QStringLiteral("triple"),
        QStringLiteral("system"),  QStringLiteral("performance"), QStringLiteral("condition")};
    return tags.contains(tag);
}

bool hasChildNamed(xml::Element e, const QString &tag)
{
    return !e.firstChild(tag).isNull();
}

// All texts within e (absent and empty ones skipped) joined with single spaces, trimmed.
QString joinedTrimmed(xml::Element e)
{
    QStringList pieces = e.itertext();
    pieces.removeAll(QString());
    return pieces.join(u' ').trimmed();
}

// The three part texts joined with single spaces, trimmed, runs of two or more spaces shrunk to one.
QString cleanedTriple(const TextElementData &s, const TextElementData &p, const TextElementData &o)
{
    QString text = QString(s.text + u' ' + p.text + u' ' + o.text).trimmed();
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    return text;
}

// A triple part has own content: a property, or a property child and a whole text that is not only spaces,
// or an own text that is not only spaces.
bool ownContent(xml::Element part)
{
    return elementHasProperty(part) || (hasChildNamed(part, QStringLiteral("property")) && !part.isBlank()) ||
           !xml::onlySpaces(part.text());
}

enum class Role
{
    None,
    WithProperty, // identifier, entry of its words
    Triple,       // identifier, entry of its three parts
    TripleList,   // identifier only
};

Role role(xml::Element e)
{
    if (elementHasProperty(e))
        return Role::WithProperty;
    const bool propertyForm = hasChildNamed(e, QStringLiteral("property"));
    const bool emptyOfOwnContent = propertyForm ? e.isBlank() : xml::onlySpaces(e.text());
    if (!emptyOfOwnContent)
        return Role::None;
    const xml::Element s = e.firstChild(QStringLiteral("subject"));
    const xml::Element p = e.firstChild(QStringLiteral("predicate"));
    const xml::Element o = e.firstChild(QStringLiteral("object"));
    if (!s.isNull() && !p.isNull() && !o.isNull() && (ownContent(s) || ownContent(p) || ownContent(o)))
        return Role::Triple;
    if (hasChildNamed(e, QStringLiteral("triple")) && !e.isBlank())
        return Role::TripleList;
    return Role::None;
}

// The identifiers of e's subtree: the children first, then e from their final identifiers.
void setIdentifiers(xml::Element e, const TermDataList &termData)
{
    for (const xml::Element &c : e.children())
        setIdentifiers(c, termData);
    if (!isStructureTag(e.tag()))
        return;
    const Role r = role(e);
    // A slot in property form without a property keeps no identifier of its own.
    if (r != Role::WithProperty && (e.tag() == u"subject" || e.tag() == u"object") &&
        hasChildNamed(e, QStringLiteral("property")) && !xml::onlySpaces(e.attribute(termIdName)))
        e.setAttribute(termIdName, QString());
    if (r != Role::None)
        e.setAttribute(termIdName, generateCompositeUUID(e, termData));
}

class Entries
{
public:
    Entries(const QString &windowPath, xml::Element tree, TripleList &list)
        : m_window(windowPath), m_tree(tree), m_list(list)
    {}

    void structureElement(xml::Element e)
    {
        const Role r = role(e);
        if (r == Role::WithProperty) {
            add({e.attribute(termIdName), m_window + e.nodePath(), joinedTrimmed(e), {}});
        } else if (r == Role::Triple) {
            const TextElementData sd = part(e.firstChild(QStringLiteral("subject")));
            const TextElementData pd = part(e.firstChild(QStringLiteral("predicate")));
            const TextElementData od = part(e.firstChild(QStringLiteral("object")));
            add({e.attribute(termIdName),
                 m_window + e.nodePath(),
                 cleanedTriple(sd, pd, od),
                 {sd.path, pd.path, od.path}});
        }
    }

    void provision(xml::Element p)
    {
        const auto first = [](xml::Element in, const QString &tag) {
            return in.isNull() ? xml::Element() : getFirstElementWithContent(in, tag, true);
        };
        const TextElementData sd = part(first(p.firstChild(QStringLiteral("systems")), QStringLiteral("subject")));
        const TextElementData md = part(first(p, QStringLiteral("mainverb")));
        const TextElementData od =
            part(first(p.firstChild(QStringLiteral("actionPerformances")), QStringLiteral("subject")));
        add({p.attribute(QStringLiteral("GUID")),
             m_window + p.nodePath(),
             cleanedTriple(sd, md, od),
             {sd.path, md.path, od.path}});
    }

private:
    TextElementData part(xml::Element e) const { return getTextElementData(e, m_tree, m_window); }

    // An entry whose triple ID is listed already is not made again.
    void add(const TripleListEntry &entry)
    {
        if (std::none_of(m_list.begin(), m_list.end(),
                         [&](const TripleListEntry &x) { return x.tripleId == entry.tripleId; }))
            appendToTripleList(entry.tripleId, entry.triplePath, entry.tripleText, entry.elementPaths, m_list);
    }

    QString m_window;
    xml::Element m_tree;
    TripleList &m_list;
};

void collectContainers(xml::Element e, std::vector<xml::Element> &out)
{
    if (e.tag() == u"provisionContainer") {
        out.push_back(e);
        return;
    }
    for (const xml::Element &c : e.children())
        collectContainers(c, out);
}

} // namespace

void setTripleIDsByDefinition(xml::Element structure, const QString &windowPath, const TermDataList &termData,
                              TripleList &list)
{
    if (structure.isNull())
        return;
    std::vector<xml::Element> containers;
    collectContainers(structure, containers);
    Entries entries(windowPath, structure, list);
    for (const xml::Element &c : containers) {
        setIdentifiers(c, termData);
        for (const xml::Element &e : c.iter()) {
            if (isStructureTag(e.tag()))
                entries.structureElement(e);
            else if (e.tag() == u"provision")
                entries.provision(e);
        }
    }
}

} // namespace vorlex::model
