// A synthetic NISO STS document shaped like real standards: indented, namespaced, with a DOCTYPE naming an
// absent DTD, nested sections, lists, definition lists, tables, TBX term entries, references and German
// abbreviations. Deterministic: the same count gives the same bytes.
#pragma once

#include <QByteArray>

namespace vorlex::bench {

// A document with the given number of paragraph units (a paragraph, a paragraph with a list, two paragraphs
// that join, a paragraph with a definition list, a table or a term entry). 5,000 units give about 5 MB.
QByteArray generateNisoStsDocument(int paragraphUnits);

} // namespace vorlex::bench
