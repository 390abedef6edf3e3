// The element-tree functions of the identifiers and the triple list (element tests, composite identifier,
// part data) and the rebuild on a copy. The rebuild itself is in
// triple_list_rebuild.cpp (the fast form the program runs) and triple_list_reference.cpp (its definition on
// the element tree).
#include "model/triple_list.h"

#include "xml/field_path.h"
#include "xml/spaces.h"

#include <utility>

namespace vorlex::model {

namespace {

const QString termIdAttribute = QStringLiteral("termID");

// All texts within the element (own text, descendants' texts and tails; not its own tail) joined with
// single spaces; absent and empty texts are skipped.
QString joinedText(xml::Element element)
{
    QString out;
    for (const QString &t : element.itertext()) {
        if (t.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u' ';
        out += t;
    }
    return out;
}

bool hasChild(xml::Element element, const char *tag)
{
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag(tag))
            return true;
    }
    return false;
}

xml::Element childByTag(xml::Element element, const char *tag)
{
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag(tag))
            return c;
    }
    return {};
}

// The first non-blank termID in the subtree of element (element first), or a null QString.
QString firstTermId(xml::Element element)
{
    if (const auto v = element.attributeIfPresent(termIdAttribute); v && !xml::onlySpaces(*v))
        return *v;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        QString found = firstTermId(c);
        if (!found.isNull())
            return found;
    }
    return {};
}

// For each child of element, the resolved ID of the first non-blank termID in its subtree, concatenated; empty
// when that holds only spaces, else its name-based UUID.
template <typename Resolve> QString compositeOf(xml::Element element, const Resolve &resolve)
{
    if (element.isNull())
        return {};
    QString name;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        const QString id = firstTermId(c);
        if (!id.isNull())
            name += resolve(id);
    }
    return xml::onlySpaces(name) ? QString() : nameBasedUuidHex(name);
}

} // namespace

QString generateCompositeUUID(xml::Element element, const TermIdResolver &resolver)
{
    return compositeOf(element, [&resolver](const QString &id) { return resolver.resolve(id); });
}

QString generateCompositeUUID(xml::Element element, const TermDataList &termData)
{
    return compositeOf(element, [&termData](const QString &id) { return replaceLogIDWithNeutralTermID(id, termData); });
}

xml::Element getFirstElementWithContent(xml::Element element, const QString &name, bool withID)
{
    if (element.isNull())
        return {};
    for (const xml::Element &e : element.iter(name)) {
        if (xml::onlySpaces(e.text()))
            continue;
        if (withID && xml::onlySpaces(e.attribute(termIdAttribute)))
            continue;
        return e;
    }
    return {};
}

xml::Element getParentElement(xml::Element tree, xml::Element element)
{
    if (tree.isNull() || element.isNull())
        return {};
    for (xml::Element a = element; !a.isNull(); a = a.parent()) {
        if (a == tree)
            return element.parent();
    }
    // An element of another tree: look its parent up by path.
    const QString path = element.nodePath();
    const qsizetype cut = path.lastIndexOf(u'/');
    if (cut <= 0)
        return {};
    const std::vector<xml::Element> found = xml::xpathElements(tree, path.left(cut));
    return found.empty() ? xml::Element() : found.front();
}

bool elementHasProperty(xml::Element element)
{
    if (element.isNull())
        return false;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if ((c.hasTag("property") || c.hasTag("particle")) && !xml::onlySpaces(c.text()))
            return true;
    }
    return false;
}

bool elementHasTriple(xml::Element element)
{
    if (element.isNull())
        return false;
    const xml::Element s = childByTag(element, "subject");
    const xml::Element p = childByTag(element, "predicate");
    const xml::Element o = childByTag(element, "object");
    return !s.isNull() && !p.isNull() && !o.isNull() && (!s.isBlank() || !p.isBlank() || !o.isBlank());
}

bool elementHasTripleList(xml::Element element)
{
    if (element.isNull())
        return false;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag("triple") && !c.isBlank())
            return true;
    }
    return false;
}

TextElementData getTextElementData(xml::Element element, xml::Element tree, const QString &windowPath)
{
    if (element.isNull())
        return {};
    const auto pathOf = [&windowPath](xml::Element x) -> QString { return windowPath + x.nodePath(); };
    const bool propertyForm = hasChild(element, "property");
    if (propertyForm && !element.isBlank()) {
        const QString text = joinedText(element).trimmed();
        if (elementHasProperty(element))
            return {pathOf(element), text};
        // Only the head term is filled: the entry points at it.
        return {pathOf(element) + u'/' + element.tag(), text};
    }
    const QString own = element.text();
    if (!propertyForm && !xml::onlySpaces(own))
        return {pathOf(element), own.trimmed()};
    if (xml::onlySpaces(own) && !element.isBlank()) {
        // A slot in nested-triple or triple-list form stands for the first subject with words in it.
        for (const xml::Element &subject : element.iter(QStringLiteral("subject"))) {
            const QString subjectText = subject.text();
            if (xml::onlySpaces(subjectText))
                continue;
            const xml::Element parent = getParentElement(tree, subject);
            if (elementHasProperty(parent) && joinedText(parent).trimmed() != joinedText(subject).trimmed())
                return {pathOf(parent), subjectText.trimmed()};
            return {pathOf(subject), subjectText.trimmed()};
        }
    }
    return {};
}

TripleListUpdate updateTripleList(xml::Element structure, bool deleteExistingList, const QString &windowPath,
                                  const TripleList &list, const TermDataSource *termData)
{
    TripleListUpdate result;
    if (!deleteExistingList)
        result.list = list;
    if (structure.isNull())
        return result;
    result.structure = xml::Document::fromElement(structure.copy());
    const TermDataList data = termData ? termData->termDataList() : TermDataList();
    setTripleIDsInPlace(result.structure.root(), windowPath, data, result.list);
    return result;
}

} // namespace vorlex::model
