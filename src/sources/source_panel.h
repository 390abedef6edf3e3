// The source panel's rules without widgets: display text of a sentence record, transfer of selected text into
// the capture fields, attaching a record to a provision's metadata. The panel widgets call these and only
// show the results. Nothing here fails: unknown keys or records give "nothing" (std::nullopt / false).
#pragma once

#include "xml/element.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorlex::sources {

// Display text of a record: for a table record (one with a `table-wrap` child) its label, one space and its
// caption title; for a sentence record its text.
QString getTextFromNisoOriginalElement(xml::Element record);
// Label, one space and caption title of a table record; absent for a record without `table-wrap`.
std::optional<QString> getNisoTableTitle(xml::Element record);

// Field numbers of the main window that the key combinations reach.
enum TransferField : int
{
    FieldMainSubject = 0,
    FieldMainPredicate = 1,
    FieldMainObject = 2,
    FieldModalVerb = 4,
    FieldMainVerb = 5,
    FieldObjectSubject = 6,
    FieldObjectPredicate = 7,
    FieldObjectObject = 8,
    FieldFirstConditionSubject = -1, // not a main-window field: the first condition's subject term
};

// True when Control+first arms a one-shot handler for a second key (S and O).
bool transferNeedsSecondKey(QChar first);
// True when the key press Control+first is consumed by the panel (M and B).
bool transferConsumesFirstKey(QChar first);

struct TransferResult
{
    int field = FieldMainSubject; // a TransferField
    QString content;              // the field's new content (for the condition: the selection to append)
};

// Control+first (then second, for S and O) with the selected text. contentOf gives the present content of a
// main-window field. modalVerbs are those of the current bindingness table. Nothing when the keys name no
// target, or when B is pressed on text that is not a modal verb.
std::optional<TransferResult> getFirstKeyCombination(QChar first, std::optional<QChar> second, const QString &selection,
                                                     const QStringList &modalVerbs,
                                                     const std::function<QString(int field)> &contentOf);

// The selection trimmed of spaces, commas, periods and semicolons at both ends, appended after one space to
// the field's content (trimmed), or alone when that content is blank.
QString updateWidgetKeystroke(const QString &fieldContent, const QString &text);
// Trims spaces, commas, periods and semicolons from both ends.
QString trimTransferPunctuation(const QString &text);

// Appends the selection to the first `subject` below the provision's `conditions` that has no `subject`
// child. False (and no change) when there is no such element or the selection is blank.
bool appendStringToCondition(xml::Element provision, const QString &selection);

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
