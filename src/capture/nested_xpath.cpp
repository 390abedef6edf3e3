/*
 * Implements the nested-target lookup and the field colour over a working tree.
 * createNestedXPath_triple splits the base path, finds the slot with findByFieldPath and, scanning
 * the slot's subtree, rebuilds a path upward from the first filled subject or object with stepOf.
 * fieldElementForeground resolves a prefix of a path with leadingSteps and asks the model's triple
 * and property checks for a colour.
 */
#include "capture/nested_xpath.h"

#include "capture/target_pair.h"
#include "model/triple_list.h"
#include "xml/field_path.h"

#include <QStringList>

namespace vorlex::capture {

namespace {

// The step of element as a field path names it: numbered only among same-tag siblings.
QString stepOf(xml::Element element)
{
    const QString tag = element.tag();
    const xml::Element parent = element.parent();
    if (parent.isNull())
        return tag;
    // Position is 1-based among same-tag siblings: for children system, note, system, the second
    // system gives "system[2]", and an only "system" stays bare.
    int position = 0;
    int sameTag = 0;
    for (xml::Element c = parent.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.tag() != tag)
            continue;
        ++sameTag;
        if (c == element)
            position = sameTag;
    }
    return sameTag > 1 ? tag + u'[' + QString::number(position) + u']' : tag;
}

} // namespace

QString leadingSteps(const QString &xPath, int count)
{
    return xPathSteps(xPath).mid(0, qMax(count, 0)).join(u'/');
}

std::optional<QString> createNestedXPath_triple(const QString &baseElementXPath, xml::Element existingXMLStructure)
{
    const QStringList steps = xPathSteps(baseElementXPath);
    if (steps.isEmpty())
        return std::nullopt;
    const QString last = stepName(steps.last());
    // The property test looks at the whole last step, so any step containing "property" returns
    // the base path unchanged.
    if (last == u"predicate" || last == u"mainverb" || steps.last().contains(u"property"))
        return baseElementXPath;
    // A single step leaves no slot to drop back to.
    if (steps.size() < 2)
        return std::nullopt;
    const QString slotXPath = steps.mid(0, steps.size() - 1).join(u'/');
    const xml::Element slot = xml::findByFieldPath(existingXMLStructure, slotXPath);
    if (slot.isNull())
        return std::nullopt;

    const std::vector<xml::Element> all = slot.iter();
    for (std::size_t i = 1; i < all.size(); ++i) {
        const xml::Element e = all[i];
        if (!(e.hasTag("subject") || e.hasTag("object")) || e.text().isEmpty())
            continue;
        QStringList below;
        // Climbing from the match up to the slot and prepending each step gives the path below the
        // slot.
        for (xml::Element x = e; !(x == slot); x = x.parent())
            below.prepend(stepOf(x));
        const QStringList slotSteps = xPathSteps(slotXPath);
        if (slotSteps.size() == 1) // the root slot "."
            return QStringLiteral("./") + below.join(u'/');
        // The slot's step is regenerated by stepOf, so its numbering follows the tree rather than
        // the input path.
        return slotSteps.mid(0, slotSteps.size() - 1).join(u'/') + u'/' + stepOf(slot) + u'/' + below.join(u'/');
    }

    // For slot "./subject" the head term is "./subject/subject".
    const QString head = slotXPath + u'/' + stepName(xPathSteps(slotXPath).last());
    if (xml::findByFieldPath(existingXMLStructure, head).isNull())
        return std::nullopt;
    return head;
}

std::optional<FieldForeground> fieldElementForeground(xml::Element existingXMLStructure, const QString &xPath,
                                                      int workingLevel)
{
    // A working level of 0 or less gives an empty path, and a level beyond the step count gives
    // the whole path.
    const xml::Element fieldElement = xml::findByFieldPath(existingXMLStructure, leadingSteps(xPath, workingLevel));
    if (fieldElement.isNull())
        return std::nullopt;
    // Triples are checked first, so an element holding both a triple and properties is Blue.
    if (model::elementHasTriple(fieldElement) || model::elementHasTripleList(fieldElement))
        return FieldForeground::Blue;
    if (model::elementHasProperty(fieldElement))
        return FieldForeground::Green;
    return std::nullopt;
}

} // namespace vorlex::capture
