// The identifier and triple-list rebuild stated step by step on the element tree: the reference that the fast
// rebuild (setTripleIDsInPlace, triple_list_rebuild.cpp) re-implements and is tested against. Slow by design
// (linear walks, libxml2's node paths, the plain list walk); the program never runs it. Nothing here fails.
#pragma once

#include "model/triple_list.h"

namespace vorlex::model {

// For every `provisionContainer` of structure (one nested in another counts as part of the outer one):
// first the identifiers, each structure element after its children, so every composite identifier uses the
// final identifiers of the elements below it; then the entries, in document order, appended to list. The
// result, tree and list, is what setTripleIDsInPlace gives.
void setTripleIDsByDefinition(xml::Element structure, const QString &windowPath, const TermDataList &termData,
                              TripleList &list);

} // namespace vorlex::model
