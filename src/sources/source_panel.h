// The source panel's rules without widgets: display text of a sentence record, attaching a record to a
// provision's metadata, the texts of the panel's labels and tooltip. The panel widgets call these and only show
// the results (moving selected text into the capture is capture/source_transfer.h). Nothing here fails: a null
// record gives empty texts.
#pragma once

#include "xml/element.h"

#include <QString>

#include <optional>

namespace vorlex::sources {

// Display text of a record: for a table record (one with a `table-wrap` child) its label, one space and its
// caption title; for a sentence record its text.
QString getTextFromNisoOriginalElement(xml::Element record);
// Label, one space and caption title of a table record; absent for a record without `table-wrap`.
std::optional<QString> getNisoTableTitle(xml::Element record);

// Replaces the metadata element's `originalElement` and `unstructuredElement` children by a copy of the record
// and a new `unstructuredElement` holding the record's display text.
void attachRecordToMetadata(xml::Element metadata, xml::Element record);

// The values the "Metadata" group takes from a record.
struct RecordMetadataFields
{
    QString language;
    QString doc;
    QString chapter;
    QString paragraph;
    QString sentence;
};
RecordMetadataFields metadataFieldsFromRecord(xml::Element record);

// Path label text: a path longer than 37 characters shows as "..." and its last 34 characters.
QString shortenedNisoPath(const QString &path);
// Tooltip text: the record's element paths, one per line.
QString nisoToolTipText(xml::Element record);
// The chosen sentence number as typed: text that is not a number counts as 1.
int chosenSentenceNumber(const QString &text);

} // namespace vorlex::sources
