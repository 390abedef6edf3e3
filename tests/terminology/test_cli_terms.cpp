// vorlex-cli terms search / terms relations, run as the real executable on a program folder of its own.
#include "support/process_run.h"
#include "support/term_db_fixture.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace vorlex::terminology;

namespace {

// Like ProcessRun, but with both streams decoded from UTF-8 so they compare directly with string
// literals.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The output decoded, for comparing texts.
Run runCli(const QString &programFolder, const QStringList &args)
{
    const vorlex::test::ProcessRun run = vorlex::test::runCliIn(programFolder, args);
    return {run.exitCode, QString::fromUtf8(run.out), QString::fromUtf8(run.err)};
}

} // namespace

class TestCliTerms : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Every test here runs the built executable as a subprocess, so without it the whole test
        // program is skipped.
        if (!QFileInfo::exists(QStringLiteral(VORLEX_DIST_DIR) + u"/vorlex-cli"))
            QSKIP("vorlex-cli is not built");
    }

    void searchAndRelations()
    {
        QTemporaryDir dir;
        // The databases go under termDB of the program folder that runCliIn passes to the CLI with
        // --program-folder.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("termDB")));
        QVERIFY(
            !vorlex::test::createDatabase(dir, QStringLiteral("word_classes"), QStringLiteral("termDB/word_classes.db"))
                 .isEmpty());
        const QString termPath =
            vorlex::test::createDatabase(dir, QStringLiteral("term"), QStringLiteral("termDB/term.db"));
        {
            QString error;
            auto db = TermDatabase::open(termPath, &error);
            QVERIFY2(db, qPrintable(error));
            // Three of the four terms contain "valve" in some case; "pump" does not.
            QVERIFY(vorlex::test::sqlOf(*db).execute(
                QStringLiteral("INSERT INTO Terms VALUES ('t1', 'valve', 'noun'), ('t2', "
                               "'safety valve', 'noun'), ('t3', 'pump', 'noun'),"
                               " ('t4', 'Valve', 'verb')")));
            QVERIFY(vorlex::test::sqlOf(*db).execute(
                QStringLiteral("INSERT INTO Relations VALUES ('r1', 't2', 'subClass of', 't1')")));
        }
        const Run search =
            runCli(dir.path(), {QStringLiteral("terms"), QStringLiteral("search"), QStringLiteral("Valve")});
        QCOMPARE(search.exitCode, 0);
        QCOMPARE(search.err, QString());
        // Expected order: the whole-name matches "valve" and "Valve" come first, then "safety
        // valve". Each line is ID, name and word class separated by tabs.
        QCOMPARE(search.out, QStringLiteral("t1\tvalve\tnoun\nt4\tValve\tverb\nt2\tsafety valve\tnoun\n"));

        const Run relations =
            runCli(dir.path(), {QStringLiteral("terms"), QStringLiteral("relations"), QStringLiteral("t1")});
        QCOMPARE(relations.exitCode, 0);
        // The relation stored as t2 "subClass of" t1 is shown from t1's side as "superClass of".
        QCOMPARE(relations.out, QStringLiteral("valve superClass of safety valve\n"));

        const Run usage = runCli(dir.path(), {QStringLiteral("terms"), QStringLiteral("search")});
        // Search without a term exits with 2, unlike the 1 given for missing databases.
        QCOMPARE(usage.exitCode, 2);
    }

    void missingDatabasesGiveOneMessageAndCreateNothing()
    {
        QTemporaryDir dir;
        const Run r = runCli(dir.path(), {QStringLiteral("terms"), QStringLiteral("search"), QStringLiteral("valve")});
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.out, QString());
        // Both missing databases are reported under a single "vorlex-cli: " prefix, and the run
        // leaves no termDB folder behind.
        QCOMPARE(r.err.count(QStringLiteral("vorlex-cli: ")), 1);
        QVERIFY2(r.err.contains(QStringLiteral("term.db does not exist")), qPrintable(r.err));
        QVERIFY(r.err.contains(QStringLiteral("word_classes.db does not exist")));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("termDB"))));
    }
};

QTEST_GUILESS_MAIN(TestCliTerms)
#include "test_cli_terms.moc"
