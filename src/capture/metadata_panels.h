// The texts of the metadata panels of the main window: the reference fields of the "Metadata" group, and the
// two read-only "Level 3" panels of source metadata (captions, attributes, the file name and date forms, the
// three reference lists), all computed from a provision's metadata element. Reads only; never fails: what
// is missing gives no text.
#pragma once

#include "xml/element.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlex::capture {

// --- "Metadata" group -----------------------------------------------------------------------------------

// One field of the reference row: caption, width in characters, and the metadata attribute a save copies it
// into. In order: "Lang.: " (3, language; a drop-down of languageChoices() that also takes typed text),
// "Doc. descr.: " (15, doc), "Sec.: " (6, chapter), "Par.: " (3, paragraph), "El. no.: " (3, sentence).
struct ReferenceField
{
    QString caption;
    int widthChars;
    QString attribute;
};
const QList<ReferenceField> &referenceFields();
// "en", "fr", "de".
const QStringList &languageChoices();

// --- Read-only panels -------------------------------------------------------------------------------------

// One read-only field: its caption, the attribute shown and the element carrying it, as a path relative to
// the metadata element ("." or "./originalElement").
struct MetadataPanelRow
{
    QString caption;
    QString attribute;
    QString elementPath;
};

struct MetadataPanelLayout
{
    QString title;                // the frame's label
    QList<MetadataPanelRow> rows; // in grid order
    int linesPerColumn;           // row i: line i % linesPerColumn, caption column 2 * (i / linesPerColumn)
};
// "Document metadata (NISOSTS)": nine rows, three lines per column.
const MetadataPanelLayout &documentMetadataPanel();
// "Provision metadata (NISOSTS)": five rows, two lines per column.
const MetadataPanelLayout &sentenceMetadataPanel();

struct GridCell
{
    int line = 0;
    int column = 0;
    bool operator==(const GridCell &) const = default;
};
// The caption's cell of row i of a panel; its read-only field (24 characters wide) sits in the next column.
GridCell metadataPanelCell(int row, int linesPerColumn);
// The cell of check button i of a classification frame.
GridCell checkButtonCell(int index, int maxPerLine);

// The part of a path after the last "/" ("C:/docs/std.xml" gives "std.xml"; a path without "/" is kept).
QString fileNameForDisplay(const QString &path);

// An ISO 8601 date in extended form (YYYY-MM-DD, optionally one separator character and HH, HH:MM or
// HH:MM:SS, the seconds optionally with 3 or 6 fractional digits, then optionally a UTC offset ±HH:MM[:SS]
// or "Z") shown as "dd.MM.yyyy, hh:mm:ss" in the time as written; any other text, an impossible date
// included, is returned unchanged. "2021-07-05T11:26:36.127948" gives "05.07.2021, 11:26:36".
QString displayDate(const QString &text);

// The text of one read-only field: nullopt when the row's element does not exist (the field keeps what it
// shows); otherwise the attribute's value (empty when missing), the file name for "filePath", the date form
// for an ISO date. A null metadata element gives nullopt.
std::optional<QString> metadataPanelText(xml::Element metadata, const MetadataPanelRow &row);
// metadataPanelText for every row of a panel, in row order.
QList<std::optional<QString>> metadataPanelTexts(xml::Element metadata, const MetadataPanelLayout &panel);

// The reference lists below the sentence panel, in order: "Ext. Ref.: " (externalRef), "Int. Ref.: "
// (internalRef), "XPath El.: " (originalElements). Each list box is 3 lines high and 26 characters wide.
struct ReferenceList
{
    QString caption;
    QString attribute;
};
const QList<ReferenceList> &referenceLists();

// The value of the first element at any depth below metadata (metadata itself excluded) that carries the
// attribute, split at every "#"; empty when no element carries it or its value is empty.
QStringList listDataFromMetadataElement(xml::Element metadata, const QString &attribute);

} // namespace vorlex::capture
