#include "collection/identifier_rebuild.h"

namespace vorlex::collection {

void rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermDataSource *termData)
{
    // Not connected yet: the model's rebuild (getAndSetTripleIDs) is called from here once it exists.
    // Until then identifiers are written back exactly as they were read.
    (void)collection;
    (void)termData;
}

} // namespace vorlex::collection
