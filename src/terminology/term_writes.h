// The writes that the terminology window's OK carries out, as functions over the term database and the
// window's context, so that the window only calls them. Each returns the IDs it wrote and the status-bar text
// on failure. A term or log row that fails ends the sequence; the outcome of a relation write never changes
// the ID returned for the element.
#pragma once

#include "model/triple_list.h"
#include "terminology/term_database.h"

#include <QString>

#include <optional>
#include <vector>

namespace vorlex::terminology {

// The decided action of the OK button. A reference and a value/range have statuses of their own, so that OK
// writes what the status line announced even after a term decision.
enum class TermStatus
{
    KeepData,
    NewTerm,
    NewRelation,
    NewTermAndRelation,
    UseTerm,
    Reference,
    ValueRange,
};

enum class WindowMode
{
    Term,
    Triple,
};

// What the terminology window knows when OK is pressed.
struct TerminologyWindowContext
{
    WriteContext write;                   // window path, field path, provision GUID, collection file
    QString dbID;                         // the linked element's log ID (term mode) or the window's triple ID
    QString loadedTermId;                 // the item ID of the stored term loaded with its identity
    std::vector<TripleRecord> tripleList; // the shared triple list, in its order
};

// IDs written by one step: the item's ID (term, relation) and its log ID.
struct WrittenPair
{
    QString itemId;
    QString logId;
};

struct StepResult
{
    WriteStatus status = WriteStatus::Failed;
    WrittenPair ids;
    QString statusMessage;
    QString error;
    bool written() const { return status == WriteStatus::Written; }
};

// The new term's row (neutral term, new word class) and its "Terms"/"add" log row.
StepResult add_new_term_to_DB(TermDatabase &db, const TermData &termdata, const WriteContext &context);
// The "Terms"/"adopt" log row linking the element to an existing term.
StepResult adopt_term_fromDB(TermDatabase &db, const TermData &termdata, const WriteContext &context,
                             const QString &foundTermId);
// A relation from uuid1 to the target (termdata position 3). When the target is no term, the triple-list
// entries of the target and, in triple mode, of the window's own triple (dbID, which then becomes the source)
// are stored first, in list order. In term mode the source stays uuid1: dbID is then a log ID, or empty for an
// unlinked element, and must not pick the list's entry without identifier. Absent when the relation is a
// duplicate; its "Relations"/"add" log row follows only a written relation.
StepResult add_new_relation_toDB(TermDatabase &db, WindowMode mode, const TermData &termdata,
                                 const TerminologyWindowContext &context, QString uuid1);

// The outcome of OK in term or triple mode.
struct DbWriteResult
{
    bool ok = false;                    // false: the window stays open and shows statusMessage
    QString elementId;                  // the log ID the element is linked to; empty in triple mode
    QString statusMessage;              // on failure the status-bar text
    QString error;                      // SQLite's reason on failure
    std::optional<StepResult> term;     // the term step, when one ran
    std::optional<StepResult> relation; // the relation step, when one ran
};

// Runs the writes of the decided status. foundTermId is the selected found term (for "USETERM"). db may be
// null (no term database): every write then fails with the status-bar text and a reason.
DbWriteResult write_to_DB(TermDatabase *db, WindowMode mode, TermStatus status, const TermData &termdata,
                          const TerminologyWindowContext &context, const QString &foundTermId = {});

// Reference and value/range writes of OK, with the same handling of an absent database.
WriteResult writeReference(TermDatabase *db, const QString &elementText, const QString &refType,
                           const WriteContext &context);
WriteResult writeValueRange(TermDatabase *db, const QString &elementText, const QString &unit,
                            const WriteContext &context);

// The Triples-table form of triple-list entries (an entry without element paths stores none).
TripleRecord tripleRecordFrom(const model::TripleListEntry &entry);
std::vector<TripleRecord> tripleRecordsFrom(const model::TripleList &list);

// The reason given when there is no term database.
QString noTermDatabaseReason();

} // namespace vorlex::terminology
