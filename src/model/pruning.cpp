// Pruning of empty structure and the operator rule. The three pruning walks differ on purpose in how they
// treat a missing child and a link left behind a removed member; files and hashes depend on the output.
#include "model/pruning.h"

#include "xml/field_path.h"

#include <array>

namespace vorlex::model {

namespace {

using xml::Element;

// Removes the child at index when it exists and is blank; reports whether it did.
bool removeIfBlank(Element parent, int index)
{
    const Element c = parent.child(index);
    if (c.isNull() || !c.isBlank())
        return false;
    parent.remove(c);
    return true;
}

// Slot pruning of a condition inside a provision: the first missing child ends it at once.
void pruneConditionSlotsStrict(Element condition)
{
    if (condition.isNull())
        return;
    const Element subject = condition.child(1);
    if (subject.isNull())
        return;
    const Element object = condition.child(3);
    for (int k = 4; k >= 0; --k) {
        if (subject.child(k).isNull())
            return;
        removeIfBlank(subject, k);
        if (object.isNull() || object.child(k).isNull())
            return;
        removeIfBlank(object, k);
    }
}

// Slot pruning of the condition window's tree: a missing child ends the tests of that position only.
void pruneConditionSlotsPerPosition(Element condition)
{
    const Element subject = condition.child(1);
    const Element object = condition.child(3);
    for (int k = 4; k >= 0; --k) {
        if (subject.isNull() || subject.child(k).isNull())
            continue;
        removeIfBlank(subject, k);
        if (object.isNull() || object.child(k).isNull())
            continue;
        removeIfBlank(object, k);
    }
}

// Slot pruning of a system: a missing child skips only that one test.
void pruneSystemSlots(Element system)
{
    const Element subject = system.child(0);
    const Element object = system.child(2);
    for (int k = 4; k >= 0; --k) {
        if (!subject.isNull())
            removeIfBlank(subject, k);
        if (!object.isNull())
            removeIfBlank(object, k);
    }
}

void pruneConditionGroupOfProvision(Element group)
{
    if (group.isBlank()) {
        group.parent().remove(group);
        return;
    }
    for (int i = 4; i >= 0; i -= 2) {
        if (!removeIfBlank(group, i))
            pruneConditionSlotsStrict(group.child(i));
        // A removed last member leaves its link here: the link goes only when a member still stands at i.
        if (i > 0 && !group.child(i).isNull())
            removeIfBlank(group, i - 1);
    }
}

} // namespace

Element deleteEmptyTriples(Element provision)
{
    deleteEmptyConditionsFromProvision(provision);
    deleteEmptySystems(provision);
    return provision;
}

Element deleteEmptyConditionsFromProvision(Element provision)
{
    if (provision.isNull())
        return provision;
    static const std::array<QString, 4> paths = {
        QStringLiteral("./conditions"),
        QStringLiteral("./actionPerformances/actionPerformance[1]/conditions"),
        QStringLiteral("./actionPerformances/actionPerformance[2]/conditions"),
        QStringLiteral("./actionPerformances/actionPerformance[3]/conditions"),
    };
    for (const QString &path : paths) {
        const Element group = xml::findByFieldPath(provision, path);
        if (!group.isNull())
            pruneConditionGroupOfProvision(group);
    }
    return provision;
}

Element deleteEmptySystems(Element provision)
{
    if (provision.isNull())
        return provision;
    const Element group = xml::findByFieldPath(provision, QStringLiteral("./systems"));
    if (group.isNull())
        return provision;
    for (int i = group.childCount() - 1; i >= 0; i -= 2) {
        if (!removeIfBlank(group, i)) {
            const Element member = group.child(i);
            if (!member.isNull())
                pruneSystemSlots(member);
        }
        // Unlike the conditions, a removed member takes its blank link with it.
        if (i > 0)
            removeIfBlank(group, i - 1);
    }
    return provision;
}

Element deleteEmptyConditions(Element conditions)
{
    if (conditions.isNull())
        return conditions;
    for (int i = 4; i >= 0; i -= 2) {
        if (!removeIfBlank(conditions, i)) {
            const Element member = conditions.child(i);
            if (!member.isNull())
                pruneConditionSlotsPerPosition(member);
        }
        if (i > 0)
            removeIfBlank(conditions, i - 1);
    }
    return conditions;
}

Element deleteEmptyProperties(Element tree)
{
    if (tree.isNull())
        return tree;
    std::vector<Element> termSlots;
    for (const Element &e : tree.iter(QStringLiteral("subject")))
        if (!(e == tree))
            termSlots.push_back(e);
    for (const Element &e : tree.iter(QStringLiteral("object")))
        if (!(e == tree))
            termSlots.push_back(e);
    std::vector<Element> doomed;
    for (Element slot : termSlots) {
        doomed.clear();
        for (const Element &c : slot.children()) {
            if ((c.hasTag("particle") || c.hasTag("property") || c.hasTag("internalLink")) && c.text().isEmpty())
                doomed.push_back(c);
        }
        for (const Element &c : doomed)
            slot.remove(c);
    }
    return tree;
}

bool updateLogicalOperatorGroup(Element tree, const QString &groupPath, const QString &memberName,
                                const QString &linkName, const QString &operatorText)
{
    if (tree.isNull())
        return false;
    const Element group =
        (groupPath.isEmpty() || groupPath == QLatin1String(".")) ? tree : xml::findByFieldPath(tree, groupPath);
    if (group.isNull())
        return false;

    // L: position of the last member before the first blank one.
    int last = -1;
    for (const Element &member : group.children(memberName)) {
        if (member.isBlank())
            break;
        ++last;
    }
    int j = 0;
    for (Element link : group.children(linkName)) {
        QString text;
        if (last >= 1) {
            if (j == last - 1)
                text = operatorText;
            else if (j < last - 1)
                text = QStringLiteral(",");
        }
        link.setText(text);
        ++j;
    }
    return true;
}

} // namespace vorlex::model
