// The term database (term.db): record writers, readers, the term search and the best-match search, over one
// SQLite connection that this object owns. Every value is a bound parameter; rows are only inserted and read.
// Failures are values: readers return absent (or an empty list where the result is a list) and set
// lastError(); writers return a WriteResult whose statusMessage is the text the terminology window shows.
#pragma once

#include "model/clock.h"
#include "model/id_source.h"
#include "model/term_data.h"
#include "terminology/sqlite_db.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vorlex::terminology {

// Status-bar texts of the terminology window.
inline QString msgErrorDbWrite()
{
    return QStringLiteral("Error DB write operation.");
}
inline QString msgDatabaseError()
{
    return QStringLiteral("Database error.");
}
inline QString msgReferenceWritten()
{
    return QStringLiteral("Reference has been written to DB.");
}
inline QString msgValueRangeWritten()
{
    return QStringLiteral("Value/Range has been written to DB.");
}

// The six-position term data record the terminology window hands to the record writers.
struct TermData
{
    QString neutralTerm;             // 0: PREFERRED_NAME of a new term
    QString wordClass;               // 1: WORDCLASS of a new term
    std::optional<QString> relation; // 2: relation name
    std::optional<QString> targetId; // 3: relation target (term ID or triple ID)
    QString extractedTerm;           // 4: USED_TERM
    QString elementText;             // 5: COMPLETE_ELEMENT
};

// Where a write happens: the values every Log row takes from the terminology window.
struct WriteContext
{
    QString windowXPath;   // XPATH of "Terms", "Relations" and "Triples" rows
    QString fieldXPath;    // XPATH of "Ref" and "Values_Ranges" rows (the field path in the capture window)
    QString provisionGuid; // PROVISION_GUID
    QString document;      // FILE: path of the open collection file, with forward slashes
};

// A triple-list entry as the Triples table stores it.
struct TripleRecord
{
    QString tripleId;
    QString triplePath;
    QString tripleText;
    std::optional<std::array<QString, 3>> elementPaths; // subject, predicate (or main verb), object
};

enum class WriteStatus
{
    Written, // the row(s) were written; id holds the result
    Absent,  // nothing written on purpose (a duplicate relation); not an error
    Failed,  // the database refused; nothing of a pair remains
};

struct WriteResult
{
    WriteStatus status = WriteStatus::Failed;
    QString id;            // the ID the writer returns (log ID, term ID, relation ID, triple ID)
    QString statusMessage; // status-bar text ("Error DB write operation.", "Database error.", success texts)
    QString error;         // SQLite's reason on failure
    bool written() const { return status == WriteStatus::Written; }
};

// One Log row, the first ten columns in table order.
struct LogRow
{
    QString uuid;
    QVariant date;
    QString itemUuid;
    QString usedTable;
    QString usedTerm;
    QString completeElement;
    QString action;
    QString xpath;
    QString provisionGuid;
    QString file;
};

// A Log row and the row of its item (whole, by position: 0 UUID, 1 PREFERRED_NAME/REF_TYPE/UNIT, 2 WORDCLASS).
struct Dataset
{
    LogRow log;
    SqlRow item;
};

// A relation as seen from one of its ends.
struct RelationRow
{
    QString relationId;
    QString source;
    QString name;
    QString target;
    bool operator==(const RelationRow &) const = default;
};

struct TermRow
{
    QString uuid;
    QString preferredName;
    QString wordClass;
    bool operator==(const TermRow &) const = default;
};

// What a linked log ID stands for: the term, value/range or reference its log row refers to.
struct LinkedItem
{
    QString logId;
    QString itemId;
    QString name;        // PREFERRED_NAME of a term; COMPLETE_ELEMENT of a value/range or reference
    QString elementText; // COMPLETE_ELEMENT
    QString wordClass;   // WORDCLASS of a term; "value_range"; "reference"
    bool operator==(const LinkedItem &) const = default;
};

// IDs split into consecutive chunks of at most chunkSize (repeats kept), as they are sent to the database.
std::vector<QStringList> chunkIds(const QStringList &ids, int chunkSize);

struct BestMatch
{
    QString logId;
    double score = 0; // sum of the scores of the conditions met, at most 3.8
};

// The inverse of a relation name read from its target's side: the four invertible names exactly, every
// other name unchanged.
QString inverseRelationName(const QString &name);
// The display inversion: "sub" and "super", "hasInstance" and "instance of" exchanged within the name.
QString invertRelationNameForDisplay(const QString &name);

// The names of the Terms table held in memory for the word group of the term search (term_database.cpp).
class TermNameIndex;

class TermDatabase final
{
public:
    explicit TermDatabase(std::unique_ptr<SqliteConnection> connection);
    ~TermDatabase();
    TermDatabase(const TermDatabase &) = delete;
    TermDatabase &operator=(const TermDatabase &) = delete;

    // Opens term.db (never creating it) and checks its tables; absent with a message naming the file and
    // what is wrong.
    static std::unique_ptr<TermDatabase> open(const QString &path, QString *error);
    // Empty when the connection has the six tables with their columns first and in order, else the reason.
    static QString checkTables(SqliteConnection &connection);

    // Where new rows get their identifiers and Log rows their dates (local time with six-digit microseconds,
    // whose julianday() is stored). Both must outlive the database; by default random UUIDs and the system
    // clock. The workspace points them at its own.
    void setIdSource(model::IdSource &ids) { m_ids = &ids; }
    void setClock(model::Clock &clock) { m_clock = &clock; }
    const QString &lastError() const;

    // Record writers.
    WriteResult write_to_Terms_Table(const TermData &termdata);
    WriteResult write_to_DB_Log(const TermData &termdata, const WriteContext &context, const QString &itemUuid,
                                const QString &tableName, const QString &dbActionType);
    // Absent when the same relation (or its inverse from the other end) is stored already.
    WriteResult write_to_Relations_Table(const TermData &termdata, const QString &uuid1);
    // Stores a triple with its "Triples"/"add" Log row first, both in one transaction; a triple already
    // stored is returned without writing.
    WriteResult write_to_Triples_Table(const TripleRecord &triple, const WriteContext &context);
    // Reference and value/range: own row and Log row in one transaction; the result's id is the log ID.
    WriteResult add_ref_toDB(const QString &elementText, const QString &refType, const QString &internalRef,
                             const WriteContext &context);
    WriteResult add_valueRange_toDB(const QString &elementText, const QString &unit, const WriteContext &context);

    // Readers. A failed query gives absent (or an empty list) and sets lastError().
    // Log rows of a log ID (case-insensitive), optionally of one USED_TABLE; an empty list for a blank ID.
    std::optional<QList<LogRow>> getLogDataset(const QString &logUUID, const std::optional<QString> &type = {});
    // The Log row of the log ID in tableName with that table's row; absent when either is missing.
    std::optional<Dataset> getCompleteDataset(const QString &logUUID, const QString &tableName);
    // Relations whose both ends lie in {a, b}, each seen from a; an empty list when there is none.
    std::optional<QList<RelationRow>> getRelationOfIDs(const QString &a, const QString &b);
    // Relations of one item for display: rows pointing at it reversed, then its own rows; with replaceIDs
    // both ends named by the term's preferred name or the triple's text.
    std::optional<QList<RelationRow>> getExistingDBRelations(const QString &dbID, bool replaceIDs);
    QString replaceDBIDWithNeutralTerm(const QString &id);
    // The term search: exact group, then word group, in the database's order, no row twice. The word group is
    // matched against the names held in memory (read again after any change to the database); searches the
    // in-memory matcher cannot answer exactly run the statement form below.
    std::optional<QList<TermRow>> getTermsMatchList(const QString &searchString);
    // The same search done wholly by SQL statements (LIKE over every name), the reference for the above.
    std::optional<QList<TermRow>> getTermsMatchListByStatement(const QString &searchString);
    // Whether id is the UUID of a Terms row.
    std::optional<bool> isTermId(const QString &id);
    // Log joined with Terms: the term data list of the identifier computations. Read from the database unless
    // nothing has changed since the last read, when that read is returned.
    std::optional<model::TermDataList> getLogIDTermIDList();
    // (Log.UUID, COMPLETE_ELEMENT) of the given log IDs, read in chunks below SQLite's parameter limit.
    std::optional<std::vector<std::pair<QString, QString>>> getTermIDsAndDBCompleteElements(const QStringList &logIds);
    // The best-matching earlier use of an element text; fileName is the open collection file's name (empty
    // when none is open: the file conditions then match nothing). Absent when no row meets a condition.
    std::optional<BestMatch> searchDBForNewCompleteElement(const QString &completeElement, const QString &fileName,
                                                           const QString &provisionGuid);

    // Readers of the ontology export. A failed query gives absent and sets lastError().
    // The items of log IDs, sent in chunks of maxIdsPerStatement IDs in the order given (repeats kept): per
    // chunk the rows of its log IDs that refer to a term, then those that refer to a value/range, then those
    // that refer to a reference, each group in log ID order; a log ID without such a row gives none. The size
    // of each chunk sent is appended to chunkSizes when given.
    std::optional<std::vector<LinkedItem>> getLinkedItems(const QStringList &logIds,
                                                          std::vector<int> *chunkSizes = nullptr);
    // Every Relations row, in database order, as stored (source UUID_1, target UUID_2).
    std::optional<QList<RelationRow>> getAllRelations();
    // The UUID of every Triples row, in database order.
    std::optional<QStringList> getStoredTripleIds();
    // The WORDCLASS of a term; empty when no term has that UUID.
    std::optional<QString> getWordClassOfTerm(const QString &termId);
    // The log ID of the newest use (greatest DATE) of a term at the place where a relation was written: the
    // XPATH and PROVISION_GUID of the relation's first "Relations" log row. Empty when the relation has no log
    // row or the term no use there.
    std::optional<QString> getTermUseAtRelation(const QString &relationId, const QString &termId);

    // Largest number of IDs sent in one statement.
    static constexpr int maxIdsPerStatement = 999;

private:
    // Raw access for the tests' arranging of rows (their term-database fixture); the program reads and writes through
    // the members above only.
    friend class TermDatabaseTestAccess;

    QString newId() const;
    QString now() const;
    WriteResult failed(const QString &message) const;

    std::optional<QList<TermRow>> exactGroup(const QString &searchString);

    std::unique_ptr<SqliteConnection> m_connection;
    std::unique_ptr<TermNameIndex> m_nameIndex;
    model::TermDataList m_termData;                               // the last term data list read
    std::optional<SqliteConnection::ChangeStamp> m_termDataStamp; // the database's state when it was read
    model::RandomIdSource m_randomIds;
    model::SystemClock m_systemClock;
    model::IdSource *m_ids = &m_randomIds;
    model::Clock *m_clock = &m_systemClock;
};

// The term data list for the identifier computations, read afresh from the database at every rebuild. Without
// a database (or when the read fails) the list is empty and every log ID resolves to itself.
class DatabaseTermDataSource final : public model::TermDataSource
{
public:
    explicit DatabaseTermDataSource(TermDatabase *database) : m_database(database) {}
    model::TermDataList termDataList() const override;

private:
    TermDatabase *m_database;
};

} // namespace vorlex::terminology
