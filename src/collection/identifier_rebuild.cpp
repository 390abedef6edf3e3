#include "collection/identifier_rebuild.h"

#include "model/triple_list.h"

namespace vorlex::collection {

void rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermDataSource *termData)
{
    // In place: the readers and the writer own the document, so the copy the model would make is not needed.
    // The list starts from scratch, so entry paths are those of this collection only.
    model::getAndSetTripleIDsInPlace(collection.root(), true, QString(), termData);
}

void rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermIdResolver &resolver)
{
    model::TripleList list;
    model::setTripleIDsInPlace(collection.root(), QString(), resolver, list);
    model::setTripleList(std::move(list));
}

} // namespace vorlex::collection
