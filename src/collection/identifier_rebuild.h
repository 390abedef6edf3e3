// The one place where reading and writing the collection file rebuild the composite identifiers of the
// provisions and the triple list. Internal to the collection library.
#pragma once

#include "xml/document.h"

#include "model/triple_list.h"

namespace vorlex::model {
class TermDataSource;
}

namespace vorlex::collection {

// Recomputes the composite identifiers of every provisionContainer of the collection in place and returns the
// triple list of this collection alone. Hidden provisions keep their identifiers. termData may be null (no
// term database): every log ID then resolves to itself.
model::TripleList rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermDataSource *termData);
// The term-ID table of termData (an empty one without a term database), for several rebuilds.
model::TermIdResolver termIdResolver(const model::TermDataSource *termData);
// The same with the term-ID table already built from the term data.
model::TripleList rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermIdResolver &resolver);

} // namespace vorlex::collection
