/*
 * Provides the field rules that the capture windows share over a working tree. Small path helpers
 * turn elements back into field-path steps and find children by index. createNestedXPath_triple
 * uses these helpers to follow a field's target down to the element that holds its text. The
 * colour functions only read the element they are given and choose a colour from model and
 * terminology tests. bringConditionsIntoShape changes its group in three passes in a fixed order
 * (links between neighbours, padding to three members, each member's parts), so each pass sees
 * what the earlier ones added.
 */
#include "capture/field_rules.h"

#include "model/builders.h"
#include "model/triple_list.h"
#include "xml/field_path.h"

namespace vorlex::capture {

namespace {

// The step of element below its parent: its tag, with its 1-based position among the parent's children of
// that tag when there is more than one.
QString stepOf(xml::Element element)
{
    const QString tag = element.tag();
    const xml::Element parent = element.parent();
    if (parent.isNull())
        return tag;
    // Counts the same-tag siblings and records the element's 1-based place among them. With three
    // `system` children, the second gives count 3 and position 2, so the step is "system[2]". A
    // lone child gives the bare "system".
    int position = 0;
    int count = 0;
    for (const xml::Element &sibling : parent.children(tag)) {
        ++count;
        if (sibling == element)
            position = count;
    }
    return count > 1 ? tag + u'[' + QString::number(position) + u']' : tag;
}

bool isSlotTag(const xml::Element &e)
{
    return e.hasTag("subject") || e.hasTag("object");
}

// The index counts all children of any tag, so the result can be passed straight to insert; -1
// means no child has that tag.
int indexOfFirst(xml::Element parent, const char *tag)
{
    const int n = parent.childCount();
    for (int i = 0; i < n; ++i) {
        if (parent.child(i).hasTag(tag))
            return i;
    }
    return -1;
}

xml::OwnedElement emptyCondition()
{
    // A complete member with empty text in every part, used when a short group is padded.
    return model::Condition(QString(), model::createEmptySubjectOrObjectXML(QStringLiteral("subject")),
                            model::TermElement(QString(), QString(), QStringLiteral("predicate")),
                            model::createEmptySubjectOrObjectXML(QStringLiteral("object")))
        .getXML();
}

// A slot in property form needs its head term; a slot holding a nested triple has a `subject` child and one
// holding a list has `triple` children, which the shape test accepts as they are.
bool ensureHeadTerm(xml::Element slot)
{
    const QString tag = slot.tag();
    if (!slot.firstChild(tag).isNull() || !slot.firstChild(QStringLiteral("triple")).isNull())
        return false;
    xml::OwnedElement head = model::TermElement(QString(), QString(), tag).getXML();
    // A slot holding only text moves that text into its new head term, so the text sits where the
    // targets address it. For example, <subject>x</subject> becomes
    // <subject><subject>x</subject></subject>.
    if (slot.childCount() == 0 && !slot.text().isEmpty()) {
        head.get().setText(slot.text());
        slot.setText(QString());
    }
    slot.append(std::move(head));
    return true;
}

} // namespace

std::optional<QString> createNestedXPath_triple(const QString &baseElementXPath, xml::Element structure)
{
    const QStringList steps = xPathSteps(baseElementXPath);
    // Fewer than two steps cannot name a slot and a term below it.
    if (steps.size() < 2)
        return std::nullopt;
    const QString &last = steps.last();
    const QString lastName = stepName(last);
    // The article is no term of the slot: its field edits it as it is.
    if (lastName == u"predicate" || lastName == u"mainverb" || last.contains(u"property") || lastName == u"particle")
        return baseElementXPath;

    // Every step but the last addresses the slot.
    const QStringList slotSteps = steps.mid(0, steps.size() - 1);
    const QString slotPath = slotSteps.join(u'/');
    const xml::Element slot = xml::findByFieldPath(structure, slotPath);
    if (slot.isNull())
        return std::nullopt;

    const std::vector<xml::Element> all = slot.iter();
    // Starting at 1 skips the first entry of iter, the slot itself, so only elements below it are
    // tested.
    for (std::size_t i = 1; i < all.size(); ++i) {
        const xml::Element &e = all[i];
        if (!isSlotTag(e) || e.text().isEmpty())
            continue;
        QStringList below;
        // Walks up from the found element to the slot, prepending each step, so the list runs from
        // the slot downwards.
        for (xml::Element x = e; !x.isNull() && !(x == slot); x = x.parent())
            below.prepend(stepOf(x));
        // With a single slot step the slot is the structure itself, so the path starts there.
        // Otherwise the slot's own step is rebuilt with stepOf so that it carries its position.
        if (slotSteps.size() == 1)
            return u"./" + below.join(u'/');
        return QStringList(slotSteps.mid(0, slotSteps.size() - 1)).join(u'/') + u'/' + stepOf(slot) + u'/' +
               below.join(u'/');
    }
    // No text anywhere: the slot's own head term. When that is itself a nested slot (a structure element),
    // go down to its head term, so typing never writes text into a structure element.
    QString head = slotPath + u'/' + stepName(slotSteps.last());
    xml::Element element = xml::findByFieldPath(structure, head);
    if (element.isNull())
        return std::nullopt;
    while (element.childCount() > 0) {
        // Prefers a head term of the same tag, then a nested triple's `subject`, then a list's
        // `triple`. The walk stops at a childless element or at one with none of these.
        xml::Element next = element.firstChild(element.tag());
        if (next.isNull())
            next = element.firstChild(QStringLiteral("subject"));
        if (next.isNull())
            next = element.firstChild(QStringLiteral("triple"));
        if (next.isNull())
            break;
        head += u'/' + next.tag();
        element = next;
    }
    return head;
}

std::optional<model::Color> entryForeground(xml::Element fieldElement)
{
    if (fieldElement.isNull())
        return std::nullopt;
    // The triple tests come first, so a slot holding both a triple and properties shows blue.
    if (model::elementHasTriple(fieldElement) || model::elementHasTripleList(fieldElement))
        return model::colors::blue;
    if (model::elementHasProperty(fieldElement))
        return model::colors::green;
    return std::nullopt;
}

model::Color conditionsButtonColor(const terminology::TermLinkCache &cache, xml::Element conditions)
{
    // The link test runs first, so an unlinked term shows salmon1 even when the other tests would
    // choose differently.
    if (!terminology::allSubelementsAreDefined(cache, conditions))
        return model::colors::salmon1;
    if (conditions.isNull() || conditions.isBlank())
        return model::Color::defaultButton();
    return model::colors::darkOliveGreen1;
}

std::optional<model::Color> fieldLinkBackground(const terminology::TermLinkCache &cache, xml::Element tree,
                                                const TargetPair &target)
{
    if (target.isEmpty())
        return std::nullopt;
    const xml::Element textElement = xml::findByFieldPath(tree, target.xPath);
    if (textElement.isNull() || !textElement.hasAttribute(QStringLiteral("termID")))
        return std::nullopt;
    const xml::Element fieldElement = xml::findByFieldPath(tree, fieldElementXPath(target));
    return terminology::entryBackground(cache, textElement, fieldElement);
}

bool structureHoldsTargets(xml::Element structure, const QList<TargetPair> &standardTargets)
{
    for (const TargetPair &target : standardTargets) {
        // Empty pairs and link targets are not tested. The first target that neither addresses an
        // element nor has a field element holding a triple list makes the whole test fail.
        if (target.isEmpty() || lastStepName(target.xPath) == u"internalLink")
            continue;
        if (!xml::findByFieldPath(structure, target.xPath).isNull())
            continue;
        const xml::Element fieldElement = xml::findByFieldPath(structure, fieldElementXPath(target));
        if (!fieldElement.isNull() && model::elementHasTripleList(fieldElement))
            continue;
        return false;
    }
    return true;
}

bool bringConditionsIntoShape(xml::Element conditions)
{
    if (conditions.isNull())
        return false;
    bool changed = false;
    const QString link = QStringLiteral("internalLink");

    // Neighbouring members get a link between them.
    for (int i = 1; i < conditions.childCount(); ++i) {
        if (conditions.child(i).hasTag("condition") && conditions.child(i - 1).hasTag("condition")) {
            conditions.insert(i, xml::OwnedElement::create(link));
            changed = true;
        }
    }
    // Three members at least.
    for (auto count = conditions.children(QStringLiteral("condition")).size(); count < 3; ++count) {
        const int n = conditions.childCount();
        if (n > 0 && !conditions.child(n - 1).hasTag("internalLink"))
            conditions.append(xml::OwnedElement::create(link));
        conditions.append(emptyCondition());
        changed = true;
    }
    // The parts of each member, in their places.
    for (xml::Element condition : conditions.children(QStringLiteral("condition"))) {
        // Each missing part is inserted right after the part before it, and every index is looked
        // up again after the earlier insertions. This keeps the order externalLink, subject,
        // predicate, object.
        int external = indexOfFirst(condition, "externalLink");
        if (external < 0) {
            condition.insert(0, xml::OwnedElement::create(QStringLiteral("externalLink")));
            external = 0;
            changed = true;
        }
        int subject = indexOfFirst(condition, "subject");
        if (subject < 0) {
            subject = external + 1;
            condition.insert(subject, model::createEmptySubjectOrObjectXML(QStringLiteral("subject")).getXML());
            changed = true;
        }
        int predicate = indexOfFirst(condition, "predicate");
        if (predicate < 0) {
            predicate = subject + 1;
            condition.insert(predicate, model::TermElement(QString(), QString(), QStringLiteral("predicate")).getXML());
            changed = true;
        }
        if (indexOfFirst(condition, "object") < 0) {
            condition.insert(predicate + 1, model::createEmptySubjectOrObjectXML(QStringLiteral("object")).getXML());
            changed = true;
        }
        for (const char *tag : {"subject", "object"})
            changed = ensureHeadTerm(condition.child(indexOfFirst(condition, tag))) || changed;
    }
    return changed;
}

} // namespace vorlex::capture
