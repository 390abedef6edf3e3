#include "collection/identifier_rebuild.h"

#include "model/term_data.h"
#include "model/triple_list.h"

namespace vorlex::collection {

model::TermIdResolver termIdResolver(const model::TermDataSource *termData)
{
    return model::TermIdResolver(termData ? termData->termDataList() : model::TermDataList());
}

model::TripleList rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermDataSource *termData)
{
    return rebuildIdentifiersAndTripleList(collection, termIdResolver(termData));
}

model::TripleList rebuildIdentifiersAndTripleList(xml::Document &collection, const model::TermIdResolver &resolver)
{
    // In place: the readers and the writer own the document, so the copy the model would make is not needed.
    // The list starts from scratch, so entry paths are those of this collection only.
    model::TripleList list;
    model::setTripleIDsInPlace(collection.root(), QString(), resolver, list);
    return list;
}

} // namespace vorlex::collection
