/*
 * Joins element node paths onto a capture window's path and cuts the shared triple list down to
 * the triples near the provision being edited. getRelevantTriples runs containerIndex on the
 * window path and on each entry's triple path, so both must use the same provisionContainer step
 * form.
 */
#include "terminology/relevant_triples.h"

#include <QRegularExpression>

namespace vorlex::terminology {

namespace {

const QRegularExpression &containerStep()
{
    // Matches the first provisionContainer step that is a whole step, and captures its numeric
    // index as group 1. For example, "/a/provisionContainer[4]/b" gives 4, and
    // "/a/provisionContainerX" does not match.
    static const QRegularExpression re(QStringLiteral("/provisionContainer(?:\\[(\\d+)\\])?(?=/|$)"));
    return re;
}

QString withoutLastStep(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash);
}

} // namespace

QString elementWindowPath(const QString &captureWindowPath, xml::Element element)
{
    if (element.isNull())
        return captureWindowPath;
    const QString nodePath = element.nodePath();
    // The root of the window's tree stands for the window path itself.
    const qsizetype second = nodePath.indexOf(u'/', 1);
    // For example, window path "/doc/p[2]" with node path "/root/sys[2]/t" gives
    // "/doc/p[2]/sys[2]/t", and node path "/root" gives "/doc/p[2]".
    return second < 0 ? captureWindowPath : captureWindowPath + nodePath.mid(second);
}

std::optional<int> containerIndex(const QString &path)
{
    const QRegularExpressionMatch m = containerStep().match(path);
    if (!m.hasMatch() || !m.hasCaptured(1))
        return std::nullopt;
    bool ok = false;
    const int n = m.captured(1).toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

model::TripleList getRelevantTriples(const model::TripleList &tripleList, const QString &windowPath)
{
    const QRegularExpressionMatch m = containerStep().match(windowPath);
    if (m.hasMatch() && !m.hasCaptured(1))
        return tripleList;
    model::TripleList relevant;
    const std::optional<int> n = containerIndex(windowPath);
    if (!n)
        return relevant;
    const QString parentPath = withoutLastStep(windowPath);
    for (const model::TripleListEntry &entry : tripleList) {
        const bool own =
            entry.elementPaths.isEmpty() ? entry.triplePath == parentPath : entry.elementPaths.contains(windowPath);
        if (own)
            continue;
        const std::optional<int> k = containerIndex(entry.triplePath);
        // Only neighbours are kept. Window index 3 keeps the entries of containers 2, 3 and 4, and
        // an entry whose triple path has no indexed container step is dropped.
        if (k && *k >= *n - 1 && *k <= *n + 1)
            relevant.push_back(entry);
    }
    return relevant;
}

} // namespace vorlex::terminology
