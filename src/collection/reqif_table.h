// Conversion of a source-document table into XHTML for a ReqIF value. Internal to the ReqIF export.
// The result keeps the table's element names and only the attributes the XHTML schema admits with a fitting
// value; lists, paragraphs, links, superscripts and subscripts become their XHTML counterparts and every
// other element is unwrapped (its text stays). Elements are named "xhtml:..." for the document's prefix.
#pragma once

#include "xml/element.h"

#include <QSet>
#include <QString>

namespace vorlex::collection::reqif_detail {

// usedIds: identifiers already in the document; ids kept in the table are checked against it and added.
xml::OwnedElement convertTable(xml::Element table, QSet<QString> *usedIds);

} // namespace vorlex::collection::reqif_detail
