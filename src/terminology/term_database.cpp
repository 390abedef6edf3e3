#include "terminology/term_database.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace vorlex::terminology {

namespace {

QString text(const SqlRow &row, int column)
{
    return row.value(column).toString();
}

// NULL reads as a null QString.
QString nullableText(const SqlRow &row, int column)
{
    const QVariant value = row.value(column);
    return value.isNull() ? QString() : value.toString();
}

LogRow logRowFrom(const SqlRow &row)
{
    LogRow log;
    log.uuid = text(row, 0);
    log.date = row.value(1);
    log.itemUuid = text(row, 2);
    log.usedTable = text(row, 3);
    log.usedTerm = text(row, 4);
    log.completeElement = text(row, 5);
    log.action = text(row, 6);
    log.xpath = text(row, 7);
    log.provisionGuid = text(row, 8);
    log.file = text(row, 9);
    return log;
}

QVariant optionalText(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// The tables of the program and their leading columns; item tables are the only names pasted into statements.
struct TableSpec
{
    const char *name;
    std::vector<const char *> columns;
};

const std::vector<TableSpec> &termTables()
{
    static const std::vector<TableSpec> tables = {
        {"Terms", {"UUID", "PREFERRED_NAME", "WORDCLASS"}},
        {"Log",
         {"UUID", "DATE", "ITEM_UUID", "USED_TABLE", "USED_TERM", "COMPLETE_ELEMENT", "ACTION", "XPATH",
          "PROVISION_GUID", "FILE"}},
        {"Relations", {"UUID", "UUID_1", "RELATION", "UUID_2"}},
        {"Ref", {"UUID", "REF_TYPE", "INTERNAL_REF"}},
        {"Values_Ranges", {"UUID", "UNIT"}},
        {"Triples", {"UUID", "TRIPLE_XPATH", "SUBJECT_XPATH", "PREDICATE_XPATH", "OBJECT_XPATH", "TRIPLE_STRING"}},
    };
    return tables;
}

bool isItemTable(const QString &name)
{
    for (const TableSpec &t : termTables())
        if (name == QLatin1String(t.name) && name != u"Log")
            return true;
    return false;
}

// Equality after the database's lower(), which folds the ASCII letters A-Z only.
bool asciiLowerEquals(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a.at(i).unicode();
        char16_t y = b.at(i).unicode();
        if (x >= u'A' && x <= u'Z')
            x = char16_t(x + 32);
        if (y >= u'A' && y <= u'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

QString inverseRelationName(const QString &name)
{
    if (name == u"subClass of")
        return QStringLiteral("superClass of");
    if (name == u"superClass of")
        return QStringLiteral("subClass of");
    if (name == u"instance of")
        return QStringLiteral("hasInstance");
    if (name == u"hasInstance")
        return QStringLiteral("instance of");
    return name;
}

QString invertRelationNameForDisplay(const QString &name)
{
    // Exchange through markers that cannot occur in a name, so that one exchange does not undo the other.
    QString s = name;
    const QString superMark = QStringLiteral("\x01");
    const QString hasInstanceMark = QStringLiteral("\x02");
    s.replace(QStringLiteral("super"), superMark);
    s.replace(QStringLiteral("sub"), QStringLiteral("super"));
    s.replace(superMark, QStringLiteral("sub"));
    s.replace(QStringLiteral("hasInstance"), hasInstanceMark);
    s.replace(QStringLiteral("instance of"), QStringLiteral("hasInstance"));
    s.replace(hasInstanceMark, QStringLiteral("instance of"));
    return s;
}

// ---- the names held in memory for the term search -----------------------------------------------------

namespace {

std::string foldAscii(const char *data, qsizetype size)
{
    std::string folded(data, size_t(size));
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return folded;
}

// Well-formed UTF-8 without NUL and without U+FFFE/U+FFFF: on such text, LIKE (which reads the text up to a
// NUL, code point by code point, taking the two non-characters for U+FFFD) and a byte-wise search agree.
bool isPlainUtf8(const char *data, qsizetype size)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data);
    const auto *end = p + size;
    while (p < end) {
        const unsigned c = *p;
        if (c == 0)
            return false;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else
            return false;
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        const unsigned minimum = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFFFE || cp == 0xFFFF)
            return false;
        p += more + 1;
    }
    return true;
}

} // namespace

class TermNameIndex
{
public:
    SqliteConnection::ChangeStamp stamp{};

    // Reads every named row of Terms in the table's natural order (the order of the statement's scan).
    bool load(SqliteConnection &connection)
    {
        std::vector<std::pair<QByteArray, QString>> classes; // the few word classes, shared by the rows
        return connection.forEachRow(
            QStringLiteral("SELECT UUID, PREFERRED_NAME, WORDCLASS FROM Terms"), {},
            [&](const SqliteConnection::RowReader &row) {
                // LIKE matches no NULL name.
                if (row.isNull(1))
                    return;
                const QByteArray name = row.rawBytes(1);
                if (!isPlainUtf8(name.constData(), name.size()))
                    m_usable = false;
                m_starts.push_back(m_folded.size());
                m_folded += foldAscii(name.constData(), name.size());
                QString wordClass;
                if (!row.isNull(2)) {
                    const QByteArray key = row.rawBytes(2);
                    auto known = std::find_if(classes.begin(), classes.end(),
                                              [&key](const auto &entry) { return entry.first == key; });
                    if (known == classes.end())
                        known = classes.insert(classes.end(), {QByteArray(key.constData(), key.size()), row.text(2)});
                    wordClass = known->second;
                }
                m_rows.append({row.text(0), row.text(1), wordClass});
            });
    }

    // The words of a search text as LIKE patterns: each word's fixed pieces between its "%" signs, folded.
    // Absent when a word holds what the byte-wise matcher does not do ("_", NUL, malformed text) or the text
    // is long enough to meet LIKE's pattern limit: the statement then answers.
    static std::optional<std::vector<std::vector<std::string>>> patternsOf(const QByteArray &utf8)
    {
        if (utf8.size() > 1000 || utf8.contains('_') || !isPlainUtf8(utf8.constData(), utf8.size()))
            return std::nullopt;
        std::vector<std::vector<std::string>> patterns;
        for (const QByteArray &word : utf8.split(' ')) {
            std::vector<std::string> pieces;
            for (const QByteArray &piece : word.split('%'))
                if (!piece.isEmpty())
                    pieces.push_back(foldAscii(piece.constData(), piece.size()));
            patterns.push_back(std::move(pieces));
        }
        return patterns;
    }

    // Appends the rows whose name matches a pattern and differs from the search text after folding.
    void appendWordGroup(const std::vector<std::vector<std::string>> &patterns, const std::string &foldedSearch,
                         QList<TermRow> &result) const
    {
        const std::string_view all(m_folded);
        for (qsizetype i = 0; i < m_rows.size(); ++i) {
            const size_t start = m_starts[size_t(i)];
            const size_t end = size_t(i) + 1 < m_starts.size() ? m_starts[size_t(i) + 1] : m_folded.size();
            const std::string_view name = all.substr(start, end - start);
            if (name == foldedSearch)
                continue;
            const bool matched = std::any_of(patterns.begin(), patterns.end(), [name](const auto &pieces) {
                // "%a%b%" holds when a and then b occur without overlapping; taking each piece at its first
                // place leaves the most room for the next.
                size_t from = 0;
                for (const std::string &piece : pieces) {
                    const size_t at = name.find(piece, from);
                    if (at == std::string_view::npos)
                        return false;
                    from = at + piece.size();
                }
                return true;
            });
            if (matched)
                result.append(m_rows[i]);
        }
    }

    bool usable() const { return m_usable; }

private:
    bool m_usable = true;
    std::string m_folded;         // every name folded, one after the other
    std::vector<size_t> m_starts; // where each name begins in m_folded
    QList<TermRow> m_rows;        // the rows of those names
};

TermDatabase::TermDatabase(std::unique_ptr<SqliteConnection> connection) : m_connection(std::move(connection)) {}

TermDatabase::~TermDatabase() = default;

std::unique_ptr<TermDatabase> TermDatabase::open(const QString &path, QString *error)
{
    auto connection = SqliteConnection::openChecked(path, QStringLiteral("term database"), &checkTables, error);
    return connection ? std::make_unique<TermDatabase>(std::move(connection)) : nullptr;
}

QString TermDatabase::checkTables(SqliteConnection &connection)
{
    QStringList problems;
    for (const TableSpec &t : termTables()) {
        const QString table = QLatin1String(t.name);
        const QStringList columns = connection.columnsOf(table);
        if (columns.isEmpty()) {
            problems.append(QStringLiteral("table %1 is missing").arg(table));
            continue;
        }
        QStringList expected;
        for (const char *c : t.columns)
            expected.append(QLatin1String(c));
        bool ok = columns.size() >= expected.size();
        for (qsizetype i = 0; ok && i < expected.size(); ++i)
            ok = columns.at(i).compare(expected.at(i), Qt::CaseInsensitive) == 0;
        if (!ok)
            problems.append(QStringLiteral("table %1 must begin with the columns %2").arg(table, expected.join(u", ")));
    }
    return problems.join(QStringLiteral("; "));
}

const QString &TermDatabase::lastError() const
{
    return m_connection->lastError();
}

QString TermDatabase::newId() const
{
    return m_ids->newId();
}

QString TermDatabase::now() const
{
    return model::isoLocalTime(m_clock->now(), model::Fraction::Always, model::UtcOffset::Omit);
}

WriteResult TermDatabase::failed(const QString &message) const
{
    WriteResult r;
    r.status = WriteStatus::Failed;
    r.statusMessage = message;
    r.error = lastError();
    return r;
}

// ---- record writers -------------------------------------------------------------------------------------

WriteResult TermDatabase::write_to_Terms_Table(const TermData &termdata)
{
    const QString id = newId();
    if (!m_connection->execute(QStringLiteral("INSERT INTO Terms (UUID, PREFERRED_NAME, WORDCLASS) VALUES (?, ?, ?)"),
                               {id, termdata.neutralTerm, termdata.wordClass}))
        return failed(msgErrorDbWrite());
    return {WriteStatus::Written, id, {}, {}};
}

WriteResult TermDatabase::write_to_DB_Log(const TermData &termdata, const WriteContext &context,
                                          const QString &itemUuid, const QString &tableName,
                                          const QString &dbActionType)
{
    const QString id = newId();
    const bool ok = m_connection->execute(
        QStringLiteral("INSERT INTO Log (UUID, DATE, ITEM_UUID, USED_TABLE, USED_TERM, COMPLETE_ELEMENT, ACTION, "
                       "XPATH, PROVISION_GUID, FILE) VALUES (?, julianday(?), ?, ?, ?, ?, ?, ?, ?, ?)"),
        {id, now(), itemUuid, tableName, termdata.extractedTerm, termdata.elementText, dbActionType,
         context.windowXPath, context.provisionGuid, context.document});
    if (!ok)
        return failed(msgErrorDbWrite());
    return {WriteStatus::Written, id, {}, {}};
}

WriteResult TermDatabase::write_to_Relations_Table(const TermData &termdata, const QString &uuid1)
{
    const QString name = termdata.relation.value_or(QString());
    const QString target = termdata.targetId.value_or(QString());
    const auto existing = getRelationOfIDs(uuid1, target);
    if (!existing)
        return failed(msgErrorDbWrite());
    for (const RelationRow &r : *existing) {
        if (r.source == uuid1 && r.name == name && r.target == target) {
            WriteResult refused;
            refused.status = WriteStatus::Absent;
            return refused;
        }
    }
    const QString id = newId();
    if (!m_connection->execute(
            QStringLiteral("INSERT INTO Relations (UUID, UUID_1, RELATION, UUID_2) VALUES (?, ?, ?, ?)"),
            {id, uuid1, optionalText(termdata.relation), optionalText(termdata.targetId)}))
        return failed(msgErrorDbWrite());
    return {WriteStatus::Written, id, {}, {}};
}

WriteResult TermDatabase::write_to_Triples_Table(const TripleRecord &triple, const WriteContext &context)
{
    // A triple without identifier cannot be an end of a relation: its row could never be found again.
    if (triple.tripleId.trimmed().isEmpty()) {
        WriteResult r;
        r.statusMessage = msgErrorDbWrite();
        r.error = QStringLiteral("The triple \"%1\" has no identifier.").arg(triple.tripleText);
        return r;
    }
    const auto stored =
        m_connection->query(QStringLiteral("SELECT 1 FROM Triples WHERE UUID = ? LIMIT 1"), {triple.tripleId});
    if (!stored)
        return failed(msgErrorDbWrite());
    if (!stored->isEmpty())
        return {WriteStatus::Written, triple.tripleId, {}, {}};

    SqliteConnection::Transaction transaction(*m_connection);
    if (!transaction.isActive())
        return failed(msgErrorDbWrite());
    TermData logData;
    logData.elementText = triple.tripleText;
    const WriteResult log =
        write_to_DB_Log(logData, context, triple.tripleId, QStringLiteral("Triples"), QStringLiteral("add"));
    if (!log.written())
        return log;
    QVariantList values{triple.tripleId, triple.triplePath};
    if (triple.elementPaths) {
        // A part without a path is left unset rather than stored as an empty path.
        for (const QString &path : *triple.elementPaths)
            values << (path.isNull() ? QVariant() : QVariant(path));
    } else
        values << QVariant() << QVariant() << QVariant();
    values << triple.tripleText;
    if (!m_connection->execute(
            QStringLiteral("INSERT INTO Triples (UUID, TRIPLE_XPATH, SUBJECT_XPATH, "
                           "PREDICATE_XPATH, OBJECT_XPATH, TRIPLE_STRING) VALUES (?, ?, ?, ?, ?, ?)"),
            values))
        return failed(msgErrorDbWrite());
    if (!transaction.commit())
        return failed(msgErrorDbWrite());
    return {WriteStatus::Written, triple.tripleId, {}, {}};
}

WriteResult TermDatabase::add_ref_toDB(const QString &elementText, const QString &refType, const QString &internalRef,
                                       const WriteContext &context)
{
    SqliteConnection::Transaction transaction(*m_connection);
    if (!transaction.isActive())
        return failed(msgDatabaseError());
    const QString refId = newId();
    if (!m_connection->execute(QStringLiteral("INSERT INTO Ref (UUID, REF_TYPE, INTERNAL_REF) VALUES (?, ?, ?)"),
                               {refId, refType, internalRef}))
        return failed(msgDatabaseError());
    TermData logData;
    logData.extractedTerm = internalRef;
    logData.elementText = elementText;
    WriteContext logContext = context;
    logContext.windowXPath = context.fieldXPath;
    const WriteResult log = write_to_DB_Log(logData, logContext, refId, QStringLiteral("Ref"), refType);
    if (!log.written() || !transaction.commit())
        return failed(msgDatabaseError());
    return {WriteStatus::Written, log.id, msgReferenceWritten(), {}};
}

WriteResult TermDatabase::add_valueRange_toDB(const QString &elementText, const QString &unit,
                                              const WriteContext &context)
{
    SqliteConnection::Transaction transaction(*m_connection);
    if (!transaction.isActive())
        return failed(msgDatabaseError());
    const QString itemId = newId();
    if (!m_connection->execute(QStringLiteral("INSERT INTO Values_Ranges (UUID, UNIT) VALUES (?, ?)"), {itemId, unit}))
        return failed(msgDatabaseError());
    TermData logData;
    logData.extractedTerm = unit;
    logData.elementText = elementText;
    WriteContext logContext = context;
    logContext.windowXPath = context.fieldXPath;
    const WriteResult log =
        write_to_DB_Log(logData, logContext, itemId, QStringLiteral("Values_Ranges"), QStringLiteral("add"));
    if (!log.written() || !transaction.commit())
        return failed(msgDatabaseError());
    return {WriteStatus::Written, log.id, msgValueRangeWritten(), {}};
}

// ---- readers --------------------------------------------------------------------------------------------

std::optional<QList<LogRow>> TermDatabase::getLogDataset(const QString &logUUID, const std::optional<QString> &type)
{
    if (logUUID.trimmed().isEmpty())
        return QList<LogRow>();
    const auto rows =
        type ? m_connection->query(QStringLiteral("SELECT * FROM Log WHERE lower(UUID) = lower(?) "
                                                  "AND USED_TABLE = ?"),
                                   {logUUID, *type})
             : m_connection->query(QStringLiteral("SELECT * FROM Log WHERE lower(UUID) = lower(?)"), {logUUID});
    if (!rows)
        return std::nullopt;
    QList<LogRow> result;
    for (const SqlRow &row : *rows)
        result.append(logRowFrom(row));
    return result;
}

std::optional<Dataset> TermDatabase::getCompleteDataset(const QString &logUUID, const QString &tableName)
{
    if (!isItemTable(tableName))
        return std::nullopt;
    const auto logs = getLogDataset(logUUID, tableName);
    if (!logs || logs->isEmpty())
        return std::nullopt;
    const LogRow log = logs->first();
    // tableName is one of the fixed table names checked above, never text from outside.
    const auto items =
        m_connection->query(u"SELECT * FROM " + tableName + u" WHERE lower(UUID) = lower(?)", {log.itemUuid});
    if (!items || items->isEmpty())
        return std::nullopt;
    return Dataset{log, items->first()};
}

std::optional<QList<RelationRow>> TermDatabase::getRelationOfIDs(const QString &a, const QString &b)
{
    const auto rows = m_connection->query(QStringLiteral("SELECT UUID, UUID_1, RELATION, UUID_2 FROM Relations "
                                                         "WHERE UUID_1 IN (?, ?) AND UUID_2 IN (?, ?) ORDER BY rowid"),
                                          {a, b, a, b});
    if (!rows)
        return std::nullopt;
    QList<RelationRow> result;
    for (const SqlRow &row : *rows) {
        if (text(row, 1) == a)
            result.append({text(row, 0), text(row, 1), text(row, 2), text(row, 3)});
        else
            result.append({text(row, 0), text(row, 3), inverseRelationName(text(row, 2)), text(row, 1)});
    }
    return result;
}

QString TermDatabase::replaceDBIDWithNeutralTerm(const QString &id)
{
    const auto term = m_connection->query(QStringLiteral("SELECT PREFERRED_NAME FROM Terms WHERE UUID = ?"), {id});
    if (term && !term->isEmpty())
        return text(term->first(), 0);
    const auto triple = m_connection->query(QStringLiteral("SELECT TRIPLE_STRING FROM Triples WHERE UUID = ?"), {id});
    if (triple && !triple->isEmpty())
        return text(triple->first(), 0);
    return id;
}

std::optional<QList<RelationRow>> TermDatabase::getExistingDBRelations(const QString &dbID, bool replaceIDs)
{
    const auto incoming = m_connection->query(
        QStringLiteral("SELECT UUID, UUID_1, RELATION, UUID_2 FROM Relations WHERE UUID_2 = ? ORDER BY rowid"), {dbID});
    if (!incoming)
        return std::nullopt;
    const auto outgoing = m_connection->query(
        QStringLiteral("SELECT UUID, UUID_1, RELATION, UUID_2 FROM Relations WHERE UUID_1 = ? ORDER BY rowid"), {dbID});
    if (!outgoing)
        return std::nullopt;
    QList<RelationRow> result;
    for (const SqlRow &row : *incoming)
        result.append({text(row, 0), text(row, 3), invertRelationNameForDisplay(text(row, 2)), text(row, 1)});
    for (const SqlRow &row : *outgoing)
        result.append({text(row, 0), text(row, 1), text(row, 2), text(row, 3)});
    if (replaceIDs) {
        for (RelationRow &r : result) {
            r.source = replaceDBIDWithNeutralTerm(r.source);
            r.target = replaceDBIDWithNeutralTerm(r.target);
        }
    }
    return result;
}

std::optional<QList<TermRow>> TermDatabase::exactGroup(const QString &searchString)
{
    QList<TermRow> result;
    auto append = [&result](const SqliteConnection::RowReader &row) {
        result.append({row.text(0), row.text(1), row.text(2)});
    };
    if (!m_connection->forEachRow(QStringLiteral("SELECT UUID, PREFERRED_NAME, WORDCLASS FROM Terms "
                                                 "WHERE lower(PREFERRED_NAME) = lower(?)"),
                                  {searchString}, append))
        return std::nullopt;
    return result;
}

std::optional<QList<TermRow>> TermDatabase::getTermsMatchListByStatement(const QString &searchString)
{
    auto exact = exactGroup(searchString);
    if (!exact)
        return std::nullopt;
    QList<TermRow> result = std::move(*exact);

    // Every single space separates words, so doubled or outer spaces give empty words, whose pattern "%%"
    // matches every term; "%" and "_" typed by the user stay wildcards.
    const QStringList words = searchString.split(u' ');
    QStringList conditions;
    QVariantList params;
    for (const QString &word : words) {
        // LIKE ignores case in the same (ASCII) way as the database's lower(), so lower-casing both sides, as
        // the search is defined, gives the same rows without a lower-cased copy of every name.
        conditions.append(QStringLiteral("PREFERRED_NAME LIKE '%' || ? || '%'"));
        params.append(word);
    }
    // The rows of the exact group are left out here, in the program rather than by a lower() of every name in
    // the statement: the database's lower() folds A-Z only, and so does asciiLowerEquals.
    auto appendUnlessExact = [&result, &searchString](const SqliteConnection::RowReader &row) {
        const QString name = row.text(1);
        if (!asciiLowerEquals(name, searchString))
            result.append({row.text(0), name, row.text(2)});
    };
    const QString sql = u"SELECT UUID, PREFERRED_NAME, WORDCLASS FROM Terms WHERE " + conditions.join(u" OR ");
    // Statements of the usual word counts stay prepared; unusual ones are run once.
    if (words.size() <= 8) {
        if (!m_connection->forEachRow(sql, params, appendUnlessExact))
            return std::nullopt;
    } else {
        const auto rows = m_connection->query(sql, params, SqliteConnection::Keep::Once);
        if (!rows)
            return std::nullopt;
        for (const SqlRow &row : *rows)
            if (!row.value(1).isNull() && !asciiLowerEquals(text(row, 1), searchString))
                result.append({text(row, 0), text(row, 1), text(row, 2)});
    }
    return result;
}

std::optional<QList<TermRow>> TermDatabase::getTermsMatchList(const QString &searchString)
{
    const auto stamp = m_connection->changeStamp();
    if (!stamp)
        return getTermsMatchListByStatement(searchString);
    if (!m_nameIndex || m_nameIndex->stamp != *stamp) {
        auto index = std::make_unique<TermNameIndex>();
        if (!index->load(*m_connection))
            return getTermsMatchListByStatement(searchString);
        index->stamp = *stamp;
        m_nameIndex = std::move(index);
    }
    const QByteArray utf8 = searchString.toUtf8();
    const auto patterns = m_nameIndex->usable() && searchString.isValidUtf16()
                              ? TermNameIndex::patternsOf(utf8)
                              : std::optional<std::vector<std::vector<std::string>>>();
    if (!patterns)
        return getTermsMatchListByStatement(searchString);

    auto exact = exactGroup(searchString);
    if (!exact)
        return std::nullopt;
    QList<TermRow> result = std::move(*exact);
    m_nameIndex->appendWordGroup(*patterns, foldAscii(utf8.constData(), utf8.size()), result);
    return result;
}

std::optional<bool> TermDatabase::isTermId(const QString &id)
{
    const auto rows = m_connection->query(QStringLiteral("SELECT 1 FROM Terms WHERE UUID = ? LIMIT 1"), {id});
    if (!rows)
        return std::nullopt;
    return !rows->isEmpty();
}

namespace {

// Whether text is the ASCII text of bytes (so QString::fromUtf8(bytes) would give text again). Only non-empty
// ASCII texts are compared: those are made the same way from their bytes however they were read.
bool sameAsciiText(const QString &text, QByteArrayView bytes)
{
    if (bytes.isEmpty() || text.size() != bytes.size())
        return false;
    const QChar *units = text.constData();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 || units[i].unicode() != b)
            return false;
    }
    return true;
}

QString textOf(const std::optional<QByteArrayView> &bytes)
{
    return bytes ? QString::fromUtf8(bytes->data(), bytes->size()) : QString();
}

} // namespace

std::optional<model::TermDataList> TermDatabase::getLogIDTermIDList()
{
    // Rebuilds read the list again and again while nothing changes; a copy of the last read is the same list
    // then, at a fraction of the cost. Any change to the database, from any connection, reads it afresh.
    const auto stamp = m_connection->changeStamp();
    if (stamp && m_termDataStamp == stamp)
        return m_termData;
    // Read afresh, the texts are taken from the last read wherever they are the same: a change touches few
    // rows, and the join gives the others in the same order, so a cursor in the last list finds each row's
    // earlier form (a row inserted or removed since moves it by one). A text is taken over only when it is
    // byte for byte what the row holds now, so the list is exactly the one read without them. The join reads
    // the Log index that leads with ITEM_UUID, so the rows of one term follow each other: their term ID, name
    // and word class are made once and shared; the same term is mostly used with one of a few element texts,
    // which are shared within the term as well.
    const model::TermDataList &last = m_termData;
    size_t cursor = 0;
    model::TermDataList list;
    list.reserve(last.size());
    QByteArray lastTermKey;
    QString termId;
    QString name;
    QString wordClass;
    constexpr size_t sharedTexts = 4;
    std::vector<std::pair<QByteArray, QString>> elements; // the element texts of the current term
    const bool ok = m_connection->forEachRow(
        QStringLiteral("SELECT Log.UUID AS LogUUID, Terms.UUID AS TermUUID, PREFERRED_NAME, COMPLETE_ELEMENT, "
                       "Terms.WORDCLASS FROM Log INNER JOIN Terms ON Terms.UUID = Log.ITEM_UUID"),
        {}, [&](const SqliteConnection::RowReader &row) {
            const std::optional<QByteArrayView> logBytes = row.view(0);
            const model::TermDataRow *before = nullptr;
            if (logBytes) {
                for (size_t step = 0; step < 2 && cursor + step < last.size(); ++step) {
                    if (sameAsciiText(last[cursor + step].logId, *logBytes)) {
                        before = &last[cursor + step];
                        cursor += step + 1;
                        break;
                    }
                }
            }
            const std::optional<QByteArrayView> key = row.view(1);
            const QByteArrayView keyBytes = key.value_or(QByteArrayView());
            if (list.empty() || keyBytes != QByteArrayView(lastTermKey)) {
                lastTermKey = QByteArray(keyBytes.data(), keyBytes.size());
                const std::optional<QByteArrayView> nameBytes = row.view(2);
                const std::optional<QByteArrayView> classBytes = row.view(4);
                termId = before && key && sameAsciiText(before->termId, *key) ? before->termId : textOf(key);
                name = before && nameBytes && sameAsciiText(before->preferredName, *nameBytes) ? before->preferredName
                                                                                               : textOf(nameBytes);
                wordClass = before && classBytes && sameAsciiText(before->wordClass, *classBytes) ? before->wordClass
                                                                                                  : textOf(classBytes);
                elements.clear();
            }
            QString element;
            if (const std::optional<QByteArrayView> bytes = row.view(3)) {
                auto known = std::find_if(elements.begin(), elements.end(), [&bytes](const auto &entry) {
                    return QByteArrayView(entry.first) == *bytes;
                });
                if (known != elements.end()) {
                    element = known->second;
                } else {
                    element = before && sameAsciiText(before->completeElement, *bytes) ? before->completeElement
                                                                                       : textOf(bytes);
                    if (elements.size() < sharedTexts)
                        elements.emplace_back(QByteArray(bytes->data(), bytes->size()), element);
                }
            }
            list.push_back(model::TermDataRow{before ? before->logId : textOf(logBytes), termId, name,
                                              std::move(element), wordClass});
        });
    if (!ok)
        return std::nullopt;
    // The kept list mostly holds the very texts of the new one already: only fields that differ are assigned.
    if (m_termData.size() == list.size()) {
        const auto keep = [](QString &kept, const QString &now) {
            if (kept.constData() != now.constData() || kept.size() != now.size() || kept.isNull() != now.isNull())
                kept = now;
        };
        for (size_t i = 0; i < list.size(); ++i) {
            keep(m_termData[i].logId, list[i].logId);
            keep(m_termData[i].termId, list[i].termId);
            keep(m_termData[i].preferredName, list[i].preferredName);
            keep(m_termData[i].completeElement, list[i].completeElement);
            keep(m_termData[i].wordClass, list[i].wordClass);
        }
    } else {
        m_termData = list;
    }
    m_termDataStamp = stamp;
    return list;
}

std::optional<std::vector<std::pair<QString, QString>>>
TermDatabase::getTermIDsAndDBCompleteElements(const QStringList &logIds)
{
    // One placeholder per ID; the same ID twice would only repeat its row.
    QStringList ids;
    std::set<QString> seen;
    for (const QString &id : logIds)
        if (!id.isEmpty() && seen.insert(id).second)
            ids.append(id);

    std::vector<std::pair<QString, QString>> pairs;
    const int chunk = std::max(1, std::min(maxIdsPerStatement, m_connection->maxVariableNumber()));
    for (qsizetype start = 0; start < ids.size(); start += chunk) {
        const QStringList part = ids.mid(start, chunk);
        QStringList placeholders(part.size(), QStringLiteral("?"));
        QVariantList params;
        params.reserve(part.size());
        for (const QString &id : part)
            params.append(id);
        const QString sql =
            u"SELECT UUID, COMPLETE_ELEMENT FROM Log WHERE lower(UUID) IN (" + placeholders.join(u", ") + u')';
        const bool ok = m_connection->forEachRow(sql, params, [&pairs](const SqliteConnection::RowReader &row) {
            pairs.emplace_back(row.text(0), row.text(1));
        });
        if (!ok)
            return std::nullopt;
    }
    return pairs;
}

std::vector<QStringList> chunkIds(const QStringList &ids, int chunkSize)
{
    std::vector<QStringList> chunks;
    chunkSize = std::max(1, chunkSize);
    for (qsizetype i = 0; i < ids.size(); i += chunkSize)
        chunks.push_back(ids.mid(i, chunkSize));
    return chunks;
}

std::optional<std::vector<LinkedItem>> TermDatabase::getLinkedItems(const QStringList &logIds,
                                                                    std::vector<int> *chunkSizes)
{
    constexpr int chunkSize = maxIdsPerStatement;
    // One statement finds each log row once and looks its item up in the three item tables beside it (three
    // statements, one per table, read every log row three times). Every chunk binds all the placeholders
    // (unused ones NULL, which IN never matches), so one prepared statement serves every chunk.
    static const QString sql = [] {
        QString text = QStringLiteral("SELECT Log.UUID, Log.COMPLETE_ELEMENT, Terms.UUID, Terms.PREFERRED_NAME, "
                                      "Terms.WORDCLASS, Values_Ranges.UUID, Ref.UUID FROM Log "
                                      "LEFT JOIN Terms ON Log.ITEM_UUID = Terms.UUID "
                                      "LEFT JOIN Values_Ranges ON Log.ITEM_UUID = Values_Ranges.UUID "
                                      "LEFT JOIN Ref ON Log.ITEM_UUID = Ref.UUID WHERE Log.UUID IN (?");
        for (int i = 1; i < chunkSize; ++i)
            text += QLatin1String(",?");
        text += QLatin1String(") ORDER BY Log.UUID");
        return text;
    }();
    // Per chunk the rows keep the order of one join per kind: the terms, then values and ranges, then
    // references, each in the order of their log IDs; for values, ranges and references the element text is
    // the name and the word class is fixed.
    std::vector<LinkedItem> result;
    std::vector<LinkedItem> terms, valuesRanges, references;
    QVariantList params;
    params.reserve(chunkSize);
    for (const QStringList &chunk : chunkIds(logIds, chunkSize)) {
        if (chunkSizes)
            chunkSizes->push_back(int(chunk.size()));
        params.clear();
        for (const QString &id : chunk)
            params.append(id);
        while (params.size() < chunkSize)
            params.append(QVariant());
        terms.clear();
        valuesRanges.clear();
        references.clear();
        const bool ok = m_connection->forEachRow(sql, params, [&](const SqliteConnection::RowReader &row) {
            const QString logId = row.text(0);
            const QString element = row.text(1);
            if (!row.isNull(2))
                terms.push_back({logId, row.text(2), row.text(3), element, row.text(4)});
            if (!row.isNull(5))
                valuesRanges.push_back({logId, row.text(5), element, element, QStringLiteral("value_range")});
            if (!row.isNull(6))
                references.push_back({logId, row.text(6), element, element, QStringLiteral("reference")});
        });
        if (!ok)
            return std::nullopt;
        for (std::vector<LinkedItem> *kind : {&terms, &valuesRanges, &references})
            std::move(kind->begin(), kind->end(), std::back_inserter(result));
    }
    return result;
}

std::optional<QList<RelationRow>> TermDatabase::getAllRelations()
{
    const auto rows = m_connection->query(QStringLiteral("SELECT UUID, UUID_1, RELATION, UUID_2 FROM Relations"));
    if (!rows)
        return std::nullopt;
    QList<RelationRow> result;
    result.reserve(rows->size());
    for (const SqlRow &row : *rows)
        result.append({nullableText(row, 0), nullableText(row, 1), nullableText(row, 2), nullableText(row, 3)});
    return result;
}

std::optional<QStringList> TermDatabase::getStoredTripleIds()
{
    const auto rows = m_connection->query(QStringLiteral("SELECT UUID FROM Triples"));
    if (!rows)
        return std::nullopt;
    QStringList result;
    result.reserve(rows->size());
    for (const SqlRow &row : *rows)
        result.append(nullableText(row, 0));
    return result;
}

std::optional<QString> TermDatabase::getWordClassOfTerm(const QString &termId)
{
    const auto rows = m_connection->query(QStringLiteral("SELECT WORDCLASS FROM Terms WHERE UUID = ?"), {termId});
    if (!rows)
        return std::nullopt;
    return rows->isEmpty() ? QString() : nullableText(rows->first(), 0);
}

std::optional<QString> TermDatabase::getTermUseAtRelation(const QString &relationId, const QString &termId)
{
    const auto place = m_connection->query(
        QStringLiteral("SELECT XPATH, PROVISION_GUID FROM Log WHERE ITEM_UUID = ? AND USED_TABLE = ?"),
        {relationId, QStringLiteral("Relations")});
    if (!place)
        return std::nullopt;
    if (place->isEmpty())
        return QString();
    // The place's values are bound as read: a NULL place matches no use.
    const auto use =
        m_connection->query(QStringLiteral("SELECT UUID FROM Log WHERE USED_TABLE = ? AND ITEM_UUID = ? AND XPATH = ? "
                                           "AND PROVISION_GUID = ? ORDER BY DATE DESC LIMIT 1"),
                            {QStringLiteral("Terms"), termId, place->first().value(0), place->first().value(1)});
    if (!use)
        return std::nullopt;
    return use->isEmpty() ? QString() : nullableText(use->first(), 0);
}

std::optional<BestMatch> TermDatabase::searchDBForNewCompleteElement(const QString &completeElement,
                                                                     const QString &fileName,
                                                                     const QString &provisionGuid)
{
    // Scores in tenths, summed as integers: equal sums must compare equal so that the newer row wins a tie.
    static const QString sql = QStringLiteral(
        "SELECT UUID, sum(SCORE) AS TOTAL, max(DATE) AS NEWEST FROM ("
        " SELECT UUID, DATE, 1 AS SCORE FROM Log WHERE lower(COMPLETE_ELEMENT) = lower(?)"
        " UNION ALL SELECT UUID, DATE, 1 FROM Log WHERE lower(USED_TERM) = lower(?)"
        " UNION ALL SELECT UUID, DATE, 3 FROM Log WHERE ITEM_UUID = (SELECT UUID FROM Terms"
        "  WHERE lower(PREFERRED_NAME) = lower(?) ORDER BY rowid LIMIT 1)"
        " UNION ALL SELECT UUID, DATE, 3 FROM Log WHERE lower(COMPLETE_ELEMENT) = lower(?) AND instr(FILE, ?) > 0"
        " UNION ALL SELECT UUID, DATE, 3 FROM Log WHERE lower(USED_TERM) = lower(?) AND instr(FILE, ?) > 0"
        " UNION ALL SELECT UUID, DATE, 3 FROM Log WHERE ITEM_UUID = (SELECT UUID FROM Terms"
        "  WHERE lower(PREFERRED_NAME) = lower(?) ORDER BY rowid LIMIT 1) AND instr(FILE, ?) > 0"
        " UNION ALL SELECT UUID, DATE, 8 FROM Log WHERE lower(COMPLETE_ELEMENT) = lower(?) AND PROVISION_GUID = ?"
        " UNION ALL SELECT UUID, DATE, 8 FROM Log WHERE lower(USED_TERM) = lower(?) AND PROVISION_GUID = ?"
        " UNION ALL SELECT UUID, DATE, 8 FROM Log WHERE ITEM_UUID = (SELECT UUID FROM Terms"
        "  WHERE lower(PREFERRED_NAME) = lower(?) ORDER BY rowid LIMIT 1) AND PROVISION_GUID = ?"
        ") GROUP BY UUID ORDER BY TOTAL DESC, NEWEST DESC LIMIT 1");
    const QString &t = completeElement;
    // instr(FILE, '') would find the empty name in every path; NULL matches nothing.
    const QVariant file = fileName.isEmpty() ? QVariant() : QVariant(fileName);
    const QVariantList params{t, t, t, t, file, t, file, t, file, t, provisionGuid, t, provisionGuid, t, provisionGuid};
    const auto rows = m_connection->query(sql, params);
    if (!rows || rows->isEmpty())
        return std::nullopt;
    return BestMatch{text(rows->first(), 0), rows->first().value(1).toLongLong() / 10.0};
}

// ---- term data source -----------------------------------------------------------------------------------

model::TermDataList DatabaseTermDataSource::termDataList() const
{
    if (!m_database)
        return {};
    return m_database->getLogIDTermIDList().value_or(model::TermDataList());
}

} // namespace vorlex::terminology
