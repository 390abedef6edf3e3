// Private to the NISO STS reader: the document metadata rules, each reading the loaded tree (the caller owns
// it). Missing metadata gives empty or absent texts, never a failure; readDocumentMetadata gathers them all.
#pragma once

#include "sources/nisosts_parser.h"
#include "xml/element.h"

#include <QString>

#include <optional>

namespace vorlex::sources {

// Every function takes the root element of the document.
std::optional<QString> getDocRef(xml::Element root);
QString getDocType(xml::Element root);
QString getDocDate(xml::Element root);
// First `custom-meta` at any depth below group with both `meta-name` and `meta-value` whose name text equals
// name exactly: the text of its `meta-value`. Absent when group is null or nothing matches.
std::optional<QString> getMetaValue(xml::Element group, const QString &name);

struct OptionalDocTitles
{
    std::optional<QString> en;
    std::optional<QString> fr;
    std::optional<QString> de;
};
DocTitles getDocTitle(xml::Element root);
OptionalDocTitles getQuorvatNisoTitle(xml::Element root);

} // namespace vorlex::sources
