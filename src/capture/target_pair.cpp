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

TargetPair systemsGroupOperatorTarget(const QList<TargetPair> &targets)
{
    if (!targets.isEmpty() && lastStepName(targets.last().xPath) == u"internalLink")
        return targets.last();
    return {};
}

} // namespace vorlex::capture
