/*
 * Splits field paths into steps and derives from them the path of a field element, the window path
 * of a sub-window, the main window's standard target pairs and the operator target of a
 * main-subject group. Each function works only on the values passed to it and returns a new value,
 * with no state shared between calls.
 */
#include "capture/target_pair.h"

namespace vorlex::capture {

QStringList xPathSteps(const QString &xPath)
{
    if (xPath.isEmpty())
        return {};
    return xPath.split(u'/');
}

QString stepName(const QString &step)
{
    const qsizetype bracket = step.indexOf(u'[');
    return bracket < 0 ? step : step.left(bracket);
}

QString lastStepName(const QString &xPath)
{
    const QStringList steps = xPathSteps(xPath);
    return steps.isEmpty() ? QString() : stepName(steps.last());
}

QString fieldElementXPath(const TargetPair &target)
{
    const QStringList steps = xPathSteps(target.xPath);
    // A level at or beyond the step count keeps the whole path, and a negative level gives the
    // empty path. "./systems/system/subject/subject" at level 4 has five steps and gives
    // "./systems/system/subject".
    if (target.workingLevel >= steps.size())
        return target.xPath;
    return steps.mid(0, qMax(target.workingLevel, 0)).join(u'/');
}

QString childWindowXPath(const QString &openerWindowXPath, const QString &workXPath)
{
    // Only one leading "." is dropped, then every leading slash, so opener "./main/" with
    // "./conditions" gives "./main/conditions".
    QStringView sub(workXPath);
    if (sub.startsWith(u'.'))
        sub = sub.mid(1);
    while (sub.startsWith(u'/'))
        sub = sub.mid(1);
    QStringView opener(openerWindowXPath);
    while (opener.endsWith(u'/'))
        opener = opener.chopped(1);
    if (sub.isEmpty())
        return opener.toString();
    return opener.toString() + u'/' + sub.toString();
}

QList<TargetPair> mainWindowStandardTargets()
{
    return {
        {QStringLiteral("./systems/system/subject/subject"), 4},
        {QStringLiteral("./systems/system/predicate"), 4},
        {QStringLiteral("./systems/system/object/object"), 4},
        {QStringLiteral("./systems/internalLink"), 4},
        {QStringLiteral("./actionPerformances/modalverb"), 4},
        {QStringLiteral("./actionPerformances/actionPerformance/mainverb"), 5},
        {QStringLiteral("./actionPerformances/actionPerformance/performance/subject/subject"), 5},
        {QStringLiteral("./actionPerformances/actionPerformance/performance/predicate"), 5},
        {QStringLiteral("./actionPerformances/actionPerformance/performance/object/object"), 5},
        {QStringLiteral("./actionPerformances/internalLink"), 5},
    };
}

TargetPair systemsGroupOperatorTarget(const QList<TargetPair> &targets)
{
    // Only the last pair is looked at; an empty list gives the empty pair.
    if (!targets.isEmpty() && lastStepName(targets.last().xPath) == u"internalLink")
        return targets.last();
    return {};
}

} // namespace vorlex::capture
