// Target pairs of capture fields: the field path of the element a field edits, relative to the window's
// working tree, with its working level; and the step arithmetic the field rules share. A pair is a plain
// value; a field holds its pair through a SharedTarget, which its widget, its buttons and its window share, so
// a retargeting is seen by all of them at once. A malformed path simply has the steps it has.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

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

// The one mutable pair of a field: the window changes it in place when it retargets the field, and the field's
// buttons read it when they are pressed.
using SharedTarget = std::shared_ptr<TargetPair>;
inline SharedTarget makeSharedTarget(const TargetPair &pair)
{
    return std::make_shared<TargetPair>(pair);
}

// The steps of a field path split at "/" ("./a/b[2]" gives ".", "a", "b[2]"); an empty path has none.
QStringList xPathSteps(const QString &xPath);
// The name of a step without its position ("system[2]" gives "system").
QString stepName(const QString &step);
// The name of the last step, empty for an empty path.
QString lastStepName(const QString &xPath);

// The path of the field element: the first workingLevel steps of the target (all of them when the level is
// beyond the steps). For a subject or object field this is its slot; for other fields the element itself.
QString fieldElementXPath(const TargetPair &target);

// The window path of a sub-window opened on workXPath (relative to the opener's root, "./conditions"): the
// opener's window path, exactly one "/", and workXPath without its leading "." step. "." gives the opener's
// path itself; slashes doubled at the join are folded into one.
QString childWindowXPath(const QString &openerWindowXPath, const QString &workXPath);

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
