// vorlex-cli export rdf|vowl through the real executable and the staged converter and viewer page.
#include "rdf_test_support.h"

#include "support/process_run.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vorlex;
using namespace vorlex::test;

namespace {

// The executable path is worked out once at static initialisation and shared by every test.
const QString cli = vorlex::test::cliPath();

using Run = vorlex::test::ProcessRun;
using vorlex::test::runCli;

} // namespace

// Runs the built command-line tool as a separate process against one term database, seeded once
// for all tests.
class TestCliRdf : public QObject
{
    Q_OBJECT

    TermDbFixture m_db;

private slots:
    // A QSKIP here skips every test of the class when the executable is missing.
    void initTestCase()
    {
        if (!QFileInfo(cli).isExecutable())
            QSKIP("vorlex-cli is not built");
        QVERIFY(m_db.isValid());
        QVERIFY(seedValveTerms(m_db));
    }

    // With English selected, "ou" is not an operator and "peut" is not an English modal verb. g2
    // therefore becomes an intersection labelled "definition / statement", where the French export
    // gives a union.
    void exportRdf()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(u"valves.rdf"_s);
        const Run r = runCli({u"export"_s, u"rdf"_s, fixturePath(u"ontology/valves.xml"_s), u"-o"_s, out,
                              u"--term-db"_s, m_db.path, u"--language"_s, u"en"_s});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        auto doc = xml::Document::parseFile(out);
        QVERIFY(doc);
        // English active: "ou" is no operator, and "peut" is not an English modal verb.
        const xml::Element g2 = findAbout(*doc, u"owl:Class"_s, u"g2"_s);
        QCOMPARE(setKind(g2), u"intersectionOf"_s);
        QCOMPARE(childTexts(g2, u"rdfs:label"_s),
                 QStringList{u"definition / statement subject(s): peut , operator: "_s});
    }

    // Without -o the RDF goes to stdout, and without --language the union for g2 shows that French
    // was used.
    void defaultLanguageIsFrench()
    {
        const Run r = runCli({u"export"_s, u"rdf"_s, fixturePath(u"ontology/valves.xml"_s), u"--term-db"_s, m_db.path});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        auto doc = xml::Document::parseMemory(r.out, u"stdout"_s);
        QVERIFY(doc);
        QCOMPARE(setKind(findAbout(*doc, u"owl:Class"_s, u"g2"_s)), u"unionOf"_s);
    }

    // Exit code 2 marks bad usage: an unknown language, vowl without an output folder, or no
    // collection. Exit code 1 marks a failure at run time on files that do not exist. "@db" stands
    // in for the fixture's database path.
    void wrongArguments_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        const QString valves = fixturePath(u"ontology/valves.xml"_s);
        QTest::newRow("unknown language") << QStringList{u"export"_s, u"rdf"_s, valves, u"--language"_s, u"it"_s} << 2;
        QTest::newRow("vowl without folder") << QStringList{u"export"_s, u"vowl"_s, valves} << 2;
        QTest::newRow("no collection") << QStringList{u"export"_s, u"rdf"_s} << 2;
        QTest::newRow("missing term database")
            << QStringList{u"export"_s, u"rdf"_s, valves, u"--term-db"_s, u"/nonexistent/term.db"_s} << 1;
        QTest::newRow("missing collection")
            << QStringList{u"export"_s, u"rdf"_s, u"/nonexistent/c.xml"_s, u"--term-db"_s, u"@db"_s} << 1;
    }
    void wrongArguments()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        // Replacing "@db" puts the real, seeded database into the row, so that row can only fail
        // on the missing collection.
        args.replaceInStrings(u"@db"_s, m_db.path);
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, exitCode);
        // Every rejected call must also explain itself on stderr.
        QVERIFY(!r.err.isEmpty());
    }

    // Runs only when the converter and the viewer page are staged. It checks that stdout is the
    // file URL of the written index.html and that the folder holds the RDF named after the
    // collection, the viewer script, and the ontology data both as JSON and as a script
    // assignment.
    void exportVowl()
    {
        if (!QFileInfo(QStringLiteral(VORLEX_DIST_DIR) + u"/owl2vowl/owl2vowl"_s).isExecutable() ||
            !QFileInfo::exists(QStringLiteral(VORLEX_DIST_DIR) + u"/webvowl/index.html"_s))
            QSKIP("the converter or the viewer page is not staged (build targets owl2vowl and vorlex_webvowl)");
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"view"_s);
        const Run r = runCli({u"export"_s, u"vowl"_s, fixturePath(u"ontology/valves.xml"_s), u"-o"_s, folder,
                              u"--term-db"_s, m_db.path});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        // canonicalFilePath is empty for a file that does not exist, so this also proves
        // index.html was written. Resolved links make it comparable with the URL the tool prints.
        const QString page = QFileInfo(folder + u"/index.html"_s).canonicalFilePath();
        QVERIFY(!page.isEmpty());
        QCOMPARE(QString::fromUtf8(r.out).trimmed(), u"file://"_s + page);
        QVERIFY(QFileInfo::exists(folder + u"/valves.rdf"_s));
        QVERIFY(QFileInfo::exists(folder + u"/vowl.js"_s));
        const QByteArray json = readAll(folder + u"/data/vorlex_ontology.json"_s);
        QVERIFY(QJsonDocument::fromJson(json).isObject());
        QVERIFY(readAll(folder + u"/data/vorlex_ontology.js"_s).startsWith("window.VORLEX_ONTOLOGY = "));
    }
};

QTEST_GUILESS_MAIN(TestCliRdf)
#include "test_cli_rdf.moc"
