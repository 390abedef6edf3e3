/*
 * Wraps the SQLite C interface for one connection. open checks that the file exists, opens it,
 * sets the connection's options, reads the schema once as a probe and records whether texts are
 * stored as UTF-8. run is the single executor behind query, execute and forEachRow. It takes a
 * statement from the m_statements cache or prepares a one-off, binds the parameters, then steps,
 * either collecting QVariant rows or handing each row to a RowReader. m_lastError is cleared at
 * the start of every run and filled on failure. Transaction builds on execute, which clears
 * m_lastError on each call.
 */
#include "terminology/sqlite_db.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace vorlex::terminology {

namespace {

QString fromUtf8(const unsigned char *text, int bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(text), bytes);
}

// Integer kinds and Bool bind as 64-bit integers (true is 1). SQLITE_TRANSIENT makes SQLite copy
// the text, so the local utf8 buffer may go out of scope before the statement runs.
bool bindValue(sqlite3_stmt *stmt, int index, const QVariant &value)
{
    if (value.isNull())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return sqlite3_bind_int64(stmt, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, value.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

// Blobs fall into the default case and are read as text. Integers come back as qint64 whatever
// their size.
QVariant columnValue(sqlite3_stmt *stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, column);
    default: {
        const unsigned char *text = sqlite3_column_text(stmt, column);
        return fromUtf8(text, sqlite3_column_bytes(stmt, column));
    }
    }
}

} // namespace

void SqliteCloser::operator()(sqlite3 *db) const
{
    sqlite3_close_v2(db);
}

void SqliteStatementFinalizer::operator()(sqlite3_stmt *stmt) const
{
    sqlite3_finalize(stmt);
}

SqliteConnection::SqliteConnection(std::unique_ptr<sqlite3, SqliteCloser> db, QString path)
    : m_db(std::move(db)), m_path(std::move(path))
{}

SqliteConnection::~SqliteConnection() = default;

// checkTables runs only on a connection that opened. When it refuses the file, the connection is
// destroyed here, which closes it. The error then holds either open's message or the wrapped
// answer.
std::unique_ptr<SqliteConnection> SqliteConnection::openChecked(const QString &path, const QString &kind,
                                                                QString (*checkTables)(SqliteConnection &),
                                                                QString *error)
{
    QString why;
    std::unique_ptr<SqliteConnection> connection = open(path, &why);
    if (connection) {
        why = checkTables(*connection);
        if (why.isEmpty())
            return connection;
        why = QStringLiteral("%1 is not a %2: %3").arg(path, kind, why);
    }
    if (error)
        *error = why;
    return nullptr;
}

std::unique_ptr<SqliteConnection> SqliteConnection::open(const QString &path, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return std::unique_ptr<SqliteConnection>();
    };
    // SQLite would create a missing file; an empty database in place of the user's is never wanted.
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("%1 does not exist").arg(path));
    if (!info.isFile())
        return fail(QStringLiteral("%1 is not a file").arg(path));

    sqlite3 *raw = nullptr;
    const QByteArray utf8 = path.toUtf8();
    // One connection is only ever used by the thread that opened it: no per-call locking of the connection.
    const int rc = sqlite3_open_v2(utf8.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The handle is owned even when opening failed, because SQLite can hand back a handle together
    // with an error code, and that handle still has to be closed.
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (rc != SQLITE_OK) {
        const QString why = raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QString::fromUtf8(sqlite3_errstr(rc));
        return fail(QStringLiteral("%1 cannot be opened: %2").arg(path, why));
    }
    // Later calls report extended result codes. A locked database is retried for up to 2000 ms
    // before a call fails as busy.
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    // The whole-table reads (term data list, term search) would otherwise go to the file for most pages:
    // a page cache of 32 MiB and memory-mapped reads keep them in memory. Settings of this connection only.
    sqlite3_exec(raw, "PRAGMA cache_size = -32768; PRAGMA mmap_size = 268435456;", nullptr, nullptr, nullptr);
    // The header check: a file that is not a database fails here rather than at the first statement.
    sqlite3_stmt *probe = nullptr;
    // Preparing this statement makes SQLite read the schema, so a file that is not a database
    // fails at this point.
    if (sqlite3_prepare_v2(raw, "SELECT count(*) FROM sqlite_schema", -1, &probe, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(raw));
        return fail(QStringLiteral("%1 cannot be read as a database: %2").arg(path, why));
    }
    const int step = sqlite3_step(probe);
    // The probe is finalised on both paths, so an early return closes the handle with no statement
    // left open.
    sqlite3_finalize(probe);
    if (step != SQLITE_ROW) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(raw));
        return fail(QStringLiteral("%1 cannot be read as a database: %2").arg(path, why));
    }
    // The constructor is private, so make_unique cannot be used here.
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(std::move(db), path));
    const auto encoding = connection->query(QStringLiteral("PRAGMA encoding"));
    // If the encoding cannot be read, m_utf8 becomes false, and RowReader then always lets SQLite
    // convert texts. query does not use m_utf8, so reading it before the flag is set is fine.
    connection->m_utf8 = encoding && !encoding->isEmpty() && encoding->first().value(0).toString() == u"UTF-8";
    return connection;
}

bool SqliteConnection::createFromScript(const QString &path, const QString &script, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (QFileInfo::exists(path))
        return fail(QStringLiteral("%1 exists already").arg(path));
    sqlite3 *raw = nullptr;
    const QByteArray utf8 = path.toUtf8();
    // Unlike open, this path asks SQLite to create the file.
    const int rc = sqlite3_open_v2(utf8.constData(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("%1 cannot be created: %2").arg(path, QString::fromUtf8(sqlite3_errstr(rc))));
    char *message = nullptr;
    const QByteArray sql = script.toUtf8();
    if (sqlite3_exec(raw, sql.constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString why = QString::fromUtf8(message ? message : "unknown error");
        sqlite3_free(message);
        // The handle is closed before the file is removed, so nothing still holds the half-built
        // file.
        db.reset();
        QFile::remove(path);
        return fail(QStringLiteral("%1 cannot be created: %2").arg(path, why));
    }
    return true;
}

void SqliteConnection::setError(const QString &context)
{
    m_lastError = context + QStringLiteral(": ") + QString::fromUtf8(sqlite3_errmsg(m_db.get()));
}

// With Keep::Prepared the statement is prepared once per distinct SQL text and stays cached until
// the connection is destroyed. With Keep::Once it is owned by `once` and finalised when run
// returns. Only the first statement in the text is compiled.
std::optional<SqlRows> SqliteConnection::run(const QString &sql, const QVariantList &params, Keep keep,
                                             const std::function<void(const RowReader &)> *visit)
{
    m_lastError.clear();
    sqlite3_stmt *stmt = nullptr;
    std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer> once;
    if (keep == Keep::Prepared) {
        auto it = m_statements.find(sql);
        if (it == m_statements.end()) {
            const QByteArray utf8 = sql.toUtf8();
            if (sqlite3_prepare_v2(m_db.get(), utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
                setError(QStringLiteral("Preparing a statement failed"));
                return std::nullopt;
            }
            it = m_statements.emplace(sql, std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>(stmt)).first;
        }
        stmt = it->second.get();
    } else {
        const QByteArray utf8 = sql.toUtf8();
        if (sqlite3_prepare_v2(m_db.get(), utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
            setError(QStringLiteral("Preparing a statement failed"));
            return std::nullopt;
        }
        once.reset(stmt);
    }
    // A text with no statement prepares without error but gives a null handle. In the Prepared
    // case that null handle is also cached, so the same text fails the same way on every later
    // call.
    if (!stmt) { // text without a statement (only white space or comments)
        m_lastError = QStringLiteral("Empty statement");
        return std::nullopt;
    }
    // A cached statement is always left reset and unbound, also after a failure.
    struct Resetter
    {
        sqlite3_stmt *s;
        ~Resetter()
        {
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    } resetter{stmt};

    // The parameter count must match exactly. For example, "IN (?, ?)" given three values fails
    // here before anything is bound.
    if (sqlite3_bind_parameter_count(stmt) != params.size()) {
        m_lastError = QStringLiteral("Statement expects %1 parameters, %2 given")
                          .arg(sqlite3_bind_parameter_count(stmt))
                          .arg(params.size());
        return std::nullopt;
    }
    for (int i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1.
        if (!bindValue(stmt, i + 1, params.at(i))) {
            setError(QStringLiteral("Binding a parameter failed"));
            return std::nullopt;
        }
    }
    SqlRows rows;
    const int columns = sqlite3_column_count(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        // A failure part-way through discards the rows collected so far, but visits already made
        // are not undone.
        if (rc != SQLITE_ROW) {
            setError(QStringLiteral("Running a statement failed"));
            return std::nullopt;
        }
        // The reader points at the current row, which the next step replaces. With a visitor, rows
        // stays empty, so success is an empty list.
        if (visit) {
            (*visit)(RowReader(stmt, m_utf8));
            continue;
        }
        SqlRow row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(columnValue(stmt, c));
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<SqlRows> SqliteConnection::query(const QString &sql, const QVariantList &params, Keep keep)
{
    return run(sql, params, keep);
}

bool SqliteConnection::execute(const QString &sql, const QVariantList &params, Keep keep)
{
    return run(sql, params, keep).has_value();
}

bool SqliteConnection::forEachRow(const QString &sql, const QVariantList &params,
                                  const std::function<void(const RowReader &)> &visit)
{
    // forEachRow always keeps its statement prepared, so each distinct SQL text passed here stays
    // in the cache.
    return run(sql, params, Keep::Prepared, &visit).has_value();
}

std::pair<const char *, int> SqliteConnection::RowReader::utf8(int column) const
{
    // sqlite3_column_text must end a text with a NUL and so copies every text that lies in a page; the blob
    // accessor gives the same bytes where they lie. Only for texts stored as UTF-8: numbers and texts of
    // another encoding are converted by sqlite3_column_text.
    if (m_utf8 && sqlite3_column_type(m_stmt, column) == SQLITE_TEXT) {
        // The blob pointer gives the stored bytes without a copy. They stay valid only until the
        // statement is stepped or reset.
        const void *bytes = sqlite3_column_blob(m_stmt, column);
        return {static_cast<const char *>(bytes), sqlite3_column_bytes(m_stmt, column)};
    }
    // Numbers are converted to their text form. A NULL column gives a null pointer with size 0.
    const unsigned char *text = sqlite3_column_text(m_stmt, column);
    return {reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_stmt, column)};
}

QString SqliteConnection::RowReader::text(int column) const
{
    if (sqlite3_column_type(m_stmt, column) == SQLITE_NULL)
        return {};
    const auto [bytes, size] = utf8(column);
    return QString::fromUtf8(bytes, size);
}

bool SqliteConnection::RowReader::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

std::optional<QByteArrayView> SqliteConnection::RowReader::view(int column) const
{
    const int type = sqlite3_column_type(m_stmt, column);
    if (type == SQLITE_NULL)
        return std::nullopt;
    if (m_utf8 && type == SQLITE_TEXT) {
        const void *bytes = sqlite3_column_blob(m_stmt, column);
        return QByteArrayView(static_cast<const char *>(bytes), sqlite3_column_bytes(m_stmt, column));
    }
    const unsigned char *text = sqlite3_column_text(m_stmt, column);
    return QByteArrayView(reinterpret_cast<const char *>(text), sqlite3_column_bytes(m_stmt, column));
}

QByteArray SqliteConnection::RowReader::rawBytes(int column) const
{
    const auto [bytes, size] = utf8(column);
    // fromRawData points into the statement's memory instead of copying, so the array is only
    // valid inside the visit.
    return QByteArray::fromRawData(bytes, size);
}

QStringList SqliteConnection::columnsOf(const QString &table)
{
    // pragma_table_info takes the table name as a value, so it is bound like every other value.
    const auto rows = query(QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"), {table});
    QStringList names;
    // A failed query also gives an empty list, the same as a missing table.
    if (rows)
        for (const SqlRow &row : *rows)
            names.append(row.value(0).toString());
    return names;
}

int SqliteConnection::maxVariableNumber() const
{
    // Passing -1 leaves the limit unchanged and returns its current value.
    return sqlite3_limit(m_db.get(), SQLITE_LIMIT_VARIABLE_NUMBER, -1);
}

std::optional<SqliteConnection::ChangeStamp> SqliteConnection::changeStamp()
{
    const auto data = query(QStringLiteral("PRAGMA data_version"));
    const auto schema = query(QStringLiteral("PRAGMA schema_version"));
    if (!data || data->isEmpty() || !schema || schema->isEmpty())
        return std::nullopt;
    // Callers compare whole stamps: any of the three values differing means the database may have
    // changed since the last read.
    return ChangeStamp{sqlite3_total_changes64(m_db.get()), data->first().value(0).toLongLong(),
                       schema->first().value(0).toLongLong()};
}

SqliteConnection::Transaction::Transaction(SqliteConnection &connection) : m_connection(connection)
{
    // BEGIN IMMEDIATE takes the write lock at once, so a busy database fails here rather than at
    // the first write. A failed begin leaves m_active false, so commit returns false and the
    // destructor does nothing.
    m_active = m_connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
}

SqliteConnection::Transaction::~Transaction()
{
    if (!m_active)
        return;
    // Keep the error that made the caller give up, not the roll-back's.
    const QString error = m_connection.m_lastError;
    m_connection.execute(QStringLiteral("ROLLBACK"));
    m_connection.m_lastError = error;
}

bool SqliteConnection::Transaction::commit()
{
    if (!m_active)
        return false;
    // A failed COMMIT, for example on a busy database, leaves m_active set.
    if (!m_connection.execute(QStringLiteral("COMMIT")))
        return false; // still active: the destructor rolls back
    m_active = false;
    return true;
}

} // namespace vorlex::terminology
