#include "collection/identifier_rebuild.h"

#include "model/triple_list.h"

namespace vorlex::collection {

void rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermDataSource *termData)
{
    // In place: the readers and the writer own the document, so the copy the model would make is not needed.
    // The list starts from scratch, so entry paths are those of this collection only.
    model::getAndSetTripleIDsInPlace(collection.root(), true, QString(), termData);
}

} // namespace vorlex::collection
