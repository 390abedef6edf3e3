// The two serialisers of the program. The file form is byte-exact for collection files and exports;
// the pretty form is for the RDF/OWL export. Both write UTF-8 and never fail on a well-formed tree.
#pragma once

#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>

class QIODevice;

namespace vorlex::xml {

// "<?xml version='1.0' encoding='UTF-8'?>\n" then the root without indentation or line breaks between
// elements, no final line break; `<a b="" />` for an element without children and with empty text;
// attributes in their order; text escapes & < >, attribute values also " CR LF TAB (&#13; &#10; &#09;).
// Namespace prefixes that content uses are declared where needed.
QByteArray toFileForm(const Document &doc);
// The same element serialisation without the declaration line (for fragments and hashing).
QByteArray elementToFileForm(Element element);

// "<?xml version=\"1.0\"?>" (version only, no encoding, double quotes as libxml2 writes it) and a line
// feed, then one element or comment per line indented by three spaces per level; an element with only
// text on one line; an empty element in the short form `<a />`; every line ends with a line feed, the
// last one included. An element whose own text mixes with child elements is written on one line in the
// file form, since indentation would change its content. Escaping as in the file form.
QByteArray toPrettyForm(const Document &doc);

// Writes all bytes to the device; false when the device refuses or writes short.
bool writeAll(QIODevice &device, const QByteArray &bytes);

} // namespace vorlex::xml
