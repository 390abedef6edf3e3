/*
 * Builds SQLite databases from the termDB scripts of the source tree. Each script runs once per
 * test program into a template file, and every caller gets a writable copy in its own temporary
 * folder. TermDbFixture opens the term copy and hands it the fixture's clock and, on request, its
 * ID source. rows and count run statements straight on the database's connection for arranging and
 * checking data.
 */
#include "support/term_db_fixture.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace vorlex::test {

using namespace terminology;

QString termDbScript(const QString &name)
{
    return QString::fromUtf8(readAll(QDir(QStringLiteral(VORLEX_SOURCE_DIR)).filePath(u"termDB/" + name + u".sql")));
}

QString createDatabase(const QTemporaryDir &dir, const QString &script, const QString &fileName)
{
    // Each script runs once per test program into a template; every test gets a fresh copy of it.
    static QTemporaryDir templates;
    const QString templatePath = templates.filePath(script + u".db");
    QString error;
    if (!QFileInfo::exists(templatePath)) {
        const QString sql = termDbScript(script);
        // An empty script, such as one whose file could not be read, counts as a failure too, and
        // no template is used.
        if (sql.isEmpty() || !SqliteConnection::createFromScript(templatePath, sql, &error)) {
            qWarning("%s", qPrintable(u"cannot create test database: " + error));
            return {};
        }
    }
    const QString path = dir.filePath(fileName);
    if (!QFile::copy(templatePath, path)) {
        qWarning("cannot copy the test database");
        return {};
    }
    // Owner read and write are set so the copy can be changed whatever permissions it took over
    // from the template.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

TermDbFixture::TermDbFixture(bool sequentialIds)
{
    path = createDatabase(dir, QStringLiteral("term"), QStringLiteral("term.db"));
    // On any failure db stays null and isValid gives false, so a test can check that before using
    // db.
    if (path.isEmpty())
        return;
    QString error;
    db = TermDatabase::open(path, &error);
    if (!db) {
        qWarning("%s", qPrintable(error));
        return;
    }
    // Without sequentialIds the database keeps its own ID source; the fixed clock is set either
    // way.
    if (sequentialIds)
        db->setIdSource(ids);
    db->setClock(clock);
}

SqlRows TermDbFixture::rows(const QString &sql, const QVariantList &params)
{
    const auto r = this->sql().query(sql, params, SqliteConnection::Keep::Once);
    if (!r)
        qWarning("%s", qPrintable(db->lastError()));
    return r.value_or(SqlRows());
}

qint64 TermDbFixture::count(const QString &table)
{
    const SqlRows r = rows(u"SELECT count(*) FROM " + table);
    // Gives -1 when the query failed, so a failure cannot be mistaken for an empty table's count
    // of 0.
    return r.isEmpty() ? -1 : r.first().value(0).toLongLong();
}

std::unique_ptr<WordClassDatabase> openSeededWordClasses(const QTemporaryDir &dir)
{
    const QString path = createDatabase(dir, QStringLiteral("word_classes"), QStringLiteral("word_classes.db"));
    QString error;
    auto db = WordClassDatabase::open(path, &error);
    if (!db)
        qWarning("%s", qPrintable(error));
    return db;
}

} // namespace vorlex::test
