// RAII over one SQLite connection: opening without ever creating a file, prepared statements cached by their
// text, bound parameters only, and transactions that roll back unless committed. Errors are values: every
// call returns false or absent and leaves the SQLite message in lastError(). One thread uses a connection.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>

struct sqlite3;
struct sqlite3_stmt;

namespace vorlex::terminology {

using SqlRow = QVariantList;
using SqlRows = QList<SqlRow>;

struct SqliteCloser
{
    void operator()(sqlite3 *db) const;
};
struct SqliteStatementFinalizer
{
    void operator()(sqlite3_stmt *stmt) const;
};

class SqliteConnection final
{
public:
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Opens an existing database file for reading and writing. A missing file is never created: the result
    // is absent and error names the file and the reason.
    static std::unique_ptr<SqliteConnection> open(const QString &path, QString *error = nullptr);
    // open(), then checkTables on the connection: a non-empty answer refuses the file, and error says
    // "<path> is not a <kind>: <answer>".
    static std::unique_ptr<SqliteConnection> openChecked(const QString &path, const QString &kind,
                                                         QString (*checkTables)(SqliteConnection &),
                                                         QString *error = nullptr);

    // Creates a new database file from an SQL script (several statements). For tools, benchmarks and tests
    // that build a database from termDB/*.sql; the program itself never creates a database. Fails when the
    // file exists already; a failed script leaves no file behind.
    static bool createFromScript(const QString &path, const QString &script, QString *error = nullptr);

    const QString &path() const { return m_path; }
    const QString &lastError() const { return m_lastError; }

    // Whether a statement is kept prepared for the next call (fixed statements) or finalised after use
    // (statements whose text varies with the input, such as placeholder lists).
    enum class Keep
    {
        Prepared,
        Once
    };

    // Runs one statement with bound parameters (null QVariant binds NULL, numbers bind as numbers, anything
    // else as UTF-8 text). Returns the rows, or absent on failure.
    std::optional<SqlRows> query(const QString &sql, const QVariantList &params = {}, Keep keep = Keep::Prepared);
    // Runs one statement that returns no rows; false on failure.
    bool execute(const QString &sql, const QVariantList &params = {}, Keep keep = Keep::Prepared);

    // Reads the rows of a statement one at a time without building a row list (large reads). The reader
    // gives the text of a column of the current row. False on failure.
    class RowReader
    {
    public:
        RowReader(sqlite3_stmt *stmt, bool utf8) : m_stmt(stmt), m_utf8(utf8) {}
        QString text(int column) const; // NULL reads as a null QString
        bool isNull(int column) const;
        // The column's UTF-8 bytes without a copy: valid only until the visit returns.
        QByteArray rawBytes(int column) const;
        // The same with NULL told apart (absent), in one look at the column's type.
        std::optional<QByteArrayView> view(int column) const;

    private:
        // The column's UTF-8 bytes, without the NUL-terminated copy of a text that lies in a database page.
        std::pair<const char *, int> utf8(int column) const;

        sqlite3_stmt *m_stmt;
        bool m_utf8; // the database stores its texts in UTF-8
    };
    bool forEachRow(const QString &sql, const QVariantList &params,
                    const std::function<void(const RowReader &)> &visit);

    // Names of the columns of a table in table order; empty when the table does not exist.
    QStringList columnsOf(const QString &table);
    // The largest number of bound parameters one statement may carry.
    int maxVariableNumber() const;
    // Changes whenever the database may have changed: rows changed through this connection, the schema
    // version (tables and indexes) and the data version that moves with every commit of another connection.
    // Absent when it cannot be read.
    using ChangeStamp = std::array<qint64, 3>;
    std::optional<ChangeStamp> changeStamp();

    // Scoped transaction: begun on construction, rolled back on destruction unless commit() succeeded.
    class Transaction final
    {
    public:
        explicit Transaction(SqliteConnection &connection);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        bool isActive() const { return m_active; }
        bool commit();

    private:
        SqliteConnection &m_connection;
        bool m_active = false;
    };

private:
    SqliteConnection(std::unique_ptr<sqlite3, SqliteCloser> db, QString path);
    std::optional<SqlRows> run(const QString &sql, const QVariantList &params, Keep keep,
                               const std::function<void(const RowReader &)> *visit = nullptr);
    void setError(const QString &context);

    // The connection is declared first so that it is destroyed last, after its statements.
    std::unique_ptr<sqlite3, SqliteCloser> m_db;
    std::map<QString, std::unique_ptr<sqlite3_stmt, SqliteStatementFinalizer>> m_statements;
    QString m_path;
    QString m_lastError;
    bool m_utf8 = true; // the database's text encoding is UTF-8 (texts can be read without conversion)
};

} // namespace vorlex::terminology
