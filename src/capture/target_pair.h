// Target pairs of capture fields: the field path of the element a field edits, relative to the window's
// working tree, with its working level; and the step arithmetic the field rules share. Plain values; a
// malformed path simply has the steps it has.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vorlex::capture {

// XPath "./systems/system/subject/subject" with working level 4. The empty pair (empty XPath, level 0)
// binds a drop-down to nothing in the tree.
struct TargetPair
{
    QString xPath;
    int workingLevel = 0;

    bool isEmpty() const { return xPath.isEmpty(); }
    bool operator==(const TargetPair &) const = default;
};

// The steps of a field path split at "/" ("./a/b[2]" gives ".", "a", "b[2]"); an empty path has none.
QStringList xPathSteps(const QString &xPath);
// The name of a step without its position ("system[2]" gives "system").
QString stepName(const QString &step);
// The name of the last step, empty for an empty path.
QString lastStepName(const QString &xPath);

// The ten standard target pairs of the main window, fields 0 to 9: main subject triple (subject, predicate,
// object), "Logical relation of subjects", modal verb, main verb, main object triple (subject, predicate,
// object), "Logical relation of main verbs objects". Fields 0-4 have working level 4, fields 5-9 level 5.
// The view keeps each field's pair and retargets it in place; clearing the capture restores these.
QList<TargetPair> mainWindowStandardTargets();

// The target of the operator drop-down of a main-subject group built with the given pairs: the last pair when
// its XPath ends with the step "internalLink", otherwise the empty pair (a nested-triple window in
// nested-triple form has no operator target).
TargetPair systemsGroupOperatorTarget(const QList<TargetPair> &targets);

} // namespace vorlex::capture
