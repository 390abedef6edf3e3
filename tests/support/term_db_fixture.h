// Fresh term and word-class databases for each test, built from termDB/*.sql into a temporary folder. The
// term database dates its rows with the fixture's clock and, when asked, numbers them with its ID source;
// pass both on to a Workspace that takes the database, so that it keeps them.
#pragma once

#include "support/test_seams.h"
#include "terminology/term_database.h"
#include "terminology/word_classes.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace vorlex::terminology {
// The friend TermDatabase names for tests: its own connection, for arranging and inspecting rows (and changing
// them behind its back). The program has no such access; it reads and writes through TermDatabase's members.
class TermDatabaseTestAccess
{
public:
    static SqliteConnection &connection(TermDatabase &db) { return *db.m_connection; }
};
} // namespace vorlex::terminology

namespace vorlex::test {

// The database's own connection (TermDatabaseTestAccess).
inline terminology::SqliteConnection &sqlOf(terminology::TermDatabase &db)
{
    return terminology::TermDatabaseTestAccess::connection(db);
}

// The SQL script termDB/<name>.sql of the source tree.
QString termDbScript(const QString &name);

// Creates <dir>/<fileName> from termDB/<script>.sql; empty string (and a QTest warning) on failure.
QString createDatabase(const QTemporaryDir &dir, const QString &script, const QString &fileName);

// A term database on a fresh file, with sequential IDs ("id0001"...) when sequentialIds and a clock that
// advances one second per reading from 2023-11-14T22:13:21Z, so that rows are ordered by DATE in the order
// they were written.
struct TermDbFixture
{
    QTemporaryDir dir;
    QString path;
    FixedClock clock{model::TimePoint(std::chrono::seconds(1700000001)), std::chrono::seconds(1)};
    SequentialIds ids{QStringLiteral("id"), 4, 10};
    std::unique_ptr<terminology::TermDatabase> db;

    explicit TermDbFixture(bool sequentialIds = true);
    bool isValid() const { return db != nullptr; }
    // The database's own connection, for arranging rows in bulk (transactions) and changing the schema.
    terminology::SqliteConnection &sql() { return sqlOf(*db); }
    // Runs a statement directly on that connection (for arranging rows and inspecting them).
    terminology::SqlRows rows(const QString &sql, const QVariantList &params = {});
    qint64 count(const QString &table);
};

std::unique_ptr<terminology::WordClassDatabase> openSeededWordClasses(const QTemporaryDir &dir);

} // namespace vorlex::test
