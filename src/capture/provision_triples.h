// The working provision's triples as a save would compute them, before it is saved: the identifiers a save gives
// set in the provision the window edits, and the triple list of the collection with that provision in its
// container. The collection given is not changed; the list belongs to the caller (the program's is the
// workspace's). Nothing fails: a provision path that names no provision container of a collection file leaves
// tree and list as they are (false).
#pragma once

#include "model/term_data.h"
#include "model/triple_list_appender.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QString>

namespace vorlex::capture {

// provisionPath: the window path of the provision in the file ("/provisionCollection/provisionContainer[2]/
// provision", without the position when the file holds one container); a number beyond the containers of
// collection is a new provision, which a save appends. guid: the provision identifier a save writes when the
// provision's own GUID is empty. collection: the collection as last read (null: none yet). termData may be
// null (every log ID resolves to itself). The whole collection is rebuilt, because identical triples are
// listed once across provisions.
bool registerWorkingProvision(xml::Element provision, const QString &provisionPath, const QString &guid,
                              const xml::Document &collection, const model::TermDataSource *termData,
                              model::TripleList &list);

} // namespace vorlex::capture
