// Window paths of the terminology window and the triples it offers for a relation: those of the provision being
// edited and of the provisions just before and after it, without the element's own triple. Pure functions over
// the shared triple list and the element tree; nothing fails.
#pragma once

#include "model/triple_list_appender.h"
#include "xml/element.h"

#include <QString>

#include <optional>

namespace vorlex::terminology {

// The absolute path of element as the triple list records element paths: the capture window's window path (the
// absolute path of the root it edits) followed by the element's node path below that root. Positions are those
// libxml2's node paths give ("system[2]" among several, "system" alone), so the path equals the triple list's
// element path of the same element. A null element gives the window path unchanged.
QString elementWindowPath(const QString &captureWindowPath, xml::Element element);

// The 1-based index of the provisionContainer step in a path; absent when the step has no index or is missing.
std::optional<int> containerIndex(const QString &path);

// getRelevantTriples: with a window path whose container step has no index (a file of one provision) every
// entry; otherwise the entries of containers n-1, n and n+1, without the element's own triple (an entry one of
// whose element paths is the window path or, without element paths, whose triple path is the window path
// without its last step). List order is kept.
model::TripleList getRelevantTriples(const model::TripleList &tripleList, const QString &windowPath);

} // namespace vorlex::terminology
