// Opening the two databases: missing, table-less, foreign and misshaped files give one clear message, create
// nothing and leave the program without terminology; the build's staging never overwrites a database.
#include "support/term_db_fixture.h"

#include "support/test_support.h"
#include "terminology/terminology_databases.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace vorlex::terminology;

// Each slot builds its files inside its own QTemporaryDir, so everything it creates is removed
// when the slot returns and no slot sees another slot's files.
class TestOpenDatabases : public QObject
{
    Q_OBJECT

private slots:
    // Baseline for the failure cases below: when both databases are created by createDatabase,
    // opening them yields a complete set and an empty message.
    void seededDatabasesOpen()
    {
        QTemporaryDir dir;
        const QString wc =
            vorlex::test::createDatabase(dir, QStringLiteral("word_classes"), QStringLiteral("word_classes.db"));
        const QString term = vorlex::test::createDatabase(dir, QStringLiteral("term"), QStringLiteral("term.db"));
        // The word-class path is passed first and the term path second; every slot here keeps that
        // order, and the assertions on wordClasses and terms depend on it.
        const TerminologyDatabases dbs = openTerminologyDatabases(wc, term);
        QVERIFY(dbs.complete());
        QVERIFY2(dbs.message.isEmpty(), qPrintable(dbs.message));
    }

    // Each row names how term.db is spoiled and gives a fragment that the message must contain.
    // The word-class database stays valid in every row, so only the term side is expected to fail.
    // Reasons that begin with "term.db is not a term database" show that the check names the file
    // before the table at fault.
    void unusableFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expectedReason");
        // For "missing", no branch in unusableFiles writes term.db, so the path never exists.
        QTest::newRow("missing") << "missing"
                                 << "does not exist";
        QTest::newRow("empty file") << "empty"
                                    << "term.db is not a term database: table Terms is missing";
        QTest::newRow("not a database") << "text"
                                        << "cannot be read as a database";
        // For "folder", a directory takes the database's name, so the path exists but is not a
        // regular file.
        QTest::newRow("folder") << "folder"
                                << "is not a file";
        // unusableFiles swaps the first two Log columns. The table still exists, but its leading
        // columns are in the wrong order, and the expected text gives the required order UUID,
        // DATE.
        QTest::newRow("columns out of order")
            << "columns"
            << "term.db is not a term database: table Log must begin with the columns UUID, DATE";
        // Dropping Triples from an otherwise complete script shows that the shape check goes past
        // the Terms table.
        QTest::newRow("one table missing") << "noTriples"
                                           << "term.db is not a term database: table Triples is missing";
    }

    void unusableFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expectedReason);
        QTemporaryDir dir;
        const QString wc =
            vorlex::test::createDatabase(dir, QStringLiteral("word_classes"), QStringLiteral("word_classes.db"));
        // term is only a path at this point; whether anything exists there depends on the branch
        // taken below.
        const QString term = dir.filePath(QStringLiteral("term.db"));
        QByteArray before;
        // A zero-byte file is opened by SQLite as an empty database with no tables, so the failure
        // is "table Terms is missing" rather than a read error.
        if (kind == u"empty") {
            QVERIFY(vorlex::test::writeAll(term, {}));
        } else if (kind == u"text") {
            before = "this is a collection file, not a database\n";
            QVERIFY(vorlex::test::writeAll(term, before));
        } else if (kind == u"folder") {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("term.db")));
        } else if (kind == u"columns") {
            // The replace only works if the script contains exactly this indented two-line column
            // block. If the text differs, QString::replace leaves the script unchanged, and the
            // row would then build a valid Log table.
            QString script = vorlex::test::termDbScript(QStringLiteral("term"));
            script.replace(QStringLiteral("    UUID TEXT PRIMARY KEY NOT NULL,\n    DATE REAL,"),
                           QStringLiteral("    DATE REAL,\n    UUID TEXT PRIMARY KEY NOT NULL,"));
            QVERIFY(SqliteConnection::createFromScript(term, script));
        } else if (kind == u"noTriples") {
            // The DROP runs after every CREATE in the script, so the file holds all the tables
            // except Triples.
            QVERIFY(SqliteConnection::createFromScript(term, vorlex::test::termDbScript(QStringLiteral("term")) +
                                                                 QStringLiteral("\nDROP TABLE Triples;")));
        }
        // The snapshot is taken only for regular files. For "missing" and "folder" it stays empty,
        // and the comparison below skips those kinds.
        const QByteArray original = QFileInfo(term).isFile() ? vorlex::test::readAll(term) : QByteArray();

        const TerminologyDatabases dbs = openTerminologyDatabases(wc, term);
        // A bad term file must not stop the word-class database from opening; only dbs.terms is
        // left empty.
        QVERIFY(dbs.wordClasses);
        QVERIFY(!dbs.terms);
        // The message must carry the failing path, the specific reason, and the shared
        // "Terminology is not available" sentence.
        QVERIFY2(dbs.message.contains(term), qPrintable(dbs.message));
        QVERIFY2(dbs.message.contains(expectedReason), qPrintable(dbs.message));
        QVERIFY(dbs.message.contains(QStringLiteral("Terminology is not available")));
        // Nothing was created or changed in place of the user's file.
        if (kind == u"missing")
            QVERIFY(!QFileInfo::exists(term));
        else if (QFileInfo(term).isFile())
            QCOMPARE(vorlex::test::readAll(term), original);

        // Without terminology: the term data list is empty and no link check can succeed.
        const DatabaseTermDataSource source(dbs.terms.get());
        // dbs.terms.get() is null here. The source built on it is expected to return an empty list
        // rather than touch a database.
        QVERIFY(source.termDataList().empty());
    }

    // Both paths point into a termDB folder that does not exist. Both must fail without anything
    // being created, and the message names both paths but contains the "Terminology is not
    // available" sentence only once.
    void bothMissingGiveOneMessage()
    {
        QTemporaryDir dir;
        const QString wc = dir.filePath(QStringLiteral("termDB/word_classes.db"));
        const QString term = dir.filePath(QStringLiteral("termDB/term.db"));
        const TerminologyDatabases dbs = openTerminologyDatabases(wc, term);
        QVERIFY(!dbs.wordClasses && !dbs.terms);
        QVERIFY(dbs.message.contains(wc) && dbs.message.contains(term));
        QCOMPARE(dbs.message.count(QStringLiteral("Terminology is not available")), 1);
        // Checks that even the parent folder was not made, not only the two files.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("termDB"))));
    }

    // The word-class file has ARTICLES with one column and PREPOSITIONS with two, and no PRONOUNS
    // table. The message must report the missing table, mention "same number of columns", and
    // state that function words are not recognised, while the term database still opens.
    void wordClassTablesAreChecked()
    {
        QTemporaryDir dir;
        const QString wc = dir.filePath(QStringLiteral("wc.db"));
        QVERIFY(SqliteConnection::createFromScript(
            wc, QStringLiteral(
                    "CREATE TABLE ARTICLES (ARTICLE TEXT); CREATE TABLE PREPOSITIONS (PREPOSITION TEXT, NOTE TEXT);")));
        const QString term = vorlex::test::createDatabase(dir, QStringLiteral("term"), QStringLiteral("term.db"));
        const TerminologyDatabases dbs = openTerminologyDatabases(wc, term);
        QVERIFY(!dbs.wordClasses);
        QVERIFY(dbs.terms);
        QVERIFY2(dbs.message.contains(QStringLiteral("table PRONOUNS is missing")), qPrintable(dbs.message));
        QVERIFY(dbs.message.contains(QStringLiteral("same number of columns")));
        QVERIFY(dbs.message.contains(QStringLiteral("Function words are not recognised")));
    }

    // Runs the build's CMake staging script twice against a fresh path. The first run must create
    // term.db from termDB/term.sql. The second run must leave a database the user has changed
    // byte-for-byte unchanged and must leave no ".tmp-staging" file behind.
    void stagingCreatesOnlyMissingDatabases()
    {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("dist/termDB/term.db"));
        // The lambda captures db by reference. It reports success only if cmake finished within
        // 60,000 ms, exited normally and returned 0, so a timeout or crash fails the QVERIFY that
        // calls it.
        auto stage = [&db]() {
            QProcess p;
            // The -D definitions come before -P because CMake's script mode only defines variables
            // given ahead of -P; the script reads SQLITE3, SQL and DB from them.
            p.start(QStringLiteral(VORLEX_CMAKE_COMMAND),
                    {u"-DSQLITE3=" + QStringLiteral(VORLEX_SQLITE3_COMMAND),
                     u"-DSQL=" + QStringLiteral(VORLEX_SOURCE_DIR) + u"/termDB/term.sql", u"-DDB=" + db,
                     QStringLiteral("-P"), QStringLiteral(VORLEX_STAGE_SCRIPT)});
            return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        };
        QVERIFY(stage());
        QVERIFY(QFileInfo::exists(db));
        {
            QString error;
            // The inner block destroys terms before readAll runs, so the snapshot is taken after
            // the database object is gone.
            auto terms = TermDatabase::open(db, &error);
            QVERIFY2(terms, qPrintable(error));
            TermData d;
            // Adding a term makes the file differ from a freshly staged one, so an overwrite on
            // the second run would show up in the QCOMPARE.
            d.neutralTerm = QStringLiteral("user's own term");
            QVERIFY(terms->write_to_Terms_Table(d).written());
        }
        const QByteArray userContent = vorlex::test::readAll(db);
        QVERIFY(stage()); // the second build keeps the user's database as it is
        QCOMPARE(vorlex::test::readAll(db), userContent);
        // The temporary name is the database path plus ".tmp-staging"; its absence shows the
        // second run left no staging copy.
        QVERIFY(!QFileInfo::exists(db + QStringLiteral(".tmp-staging")));
    }
};

// The moc include is required because the Q_OBJECT class is declared in this .cpp file rather than
// in a header.
QTEST_GUILESS_MAIN(TestOpenDatabases)
#include "test_open_databases.moc"
