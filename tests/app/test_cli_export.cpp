// vorlex-cli export text|html|reqif run as a real subprocess against the staged program folder.
#include "support/process_run.h"
#include "support/test_support.h"
#include "xml/document.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

using Run = vorlex::test::ProcessRun;
using vorlex::test::runCli;

// The collection shared by the HTML, ReqIF and failure tests.
QString exportFixture()
{
    return vorlex::test::fixturePath(u"collection/export/provisions.xml"_s);
}

} // namespace

class TestCliExport : public QObject
{
    Q_OBJECT

private slots:
    // Without -o the text export goes to standard output and must match the expected text byte for
    // byte.
    void plainTextToStandardOutput()
    {
        const Run r =
            runCli({u"export"_s, u"text"_s, vorlex::test::fixturePath(u"collection/plaintext/provisions.xml"_s)});
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, vorlex::test::readAll(vorlex::test::fixturePath(u"collection/plaintext/expected.txt"_s)));
    }

    void htmlWithTheProgramStyleSheet()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(u"page.html"_s);
        const Run r = runCli({u"export"_s, u"html"_s, exportFixture(), u"-o"_s, out});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const auto page = vorlex::xml::Document::parseFile(out);
        QVERIFY(page);
        QCOMPARE(page->root().tag(), u"html"_s);
        // iter finds section elements at any depth below the root; the fixture yields exactly
        // five.
        QCOMPARE(page->root().iter(u"section"_s).size(), std::size_t(5));
    }

    // The same bytes as the library export, apart from the run dates of this process.
    void reqifToFile()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(u"provisions.reqif"_s);
        const Run r = runCli({u"export"_s, u"reqif"_s, exportFixture(), u"-o"_s, out});
        QVERIFY2(r.exitCode == 0, r.err.constData());
        const auto doc = vorlex::xml::Document::parseFile(out);
        QVERIFY(doc);
        QString text = QString::fromUtf8(vorlex::test::readAll(out));
        // Creation time and last change depend on when the process ran, so both values are read
        // from the output and replaced by placeholders before the byte comparison.
        const QString creation = doc->root().iter(u"CREATION-TIME"_s).front().text();
        const QString lastChange = doc->root().iter(u"SPEC-OBJECT"_s).front().attribute(u"LAST-CHANGE"_s);
        text.replace(creation, u"@CREATION-TIME@"_s).replace(lastChange, u"@LAST-CHANGE@"_s);
        QCOMPARE(text.toUtf8(),
                 vorlex::test::readAll(vorlex::test::fixturePath(u"collection/export/expected.reqif"_s)));
    }

    void failures_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // A missing collection file is a run failure (code 1); a missing argument or an empty -o
        // value is a usage error (code 2).
        QTest::newRow("missing collection") << QStringList{u"export"_s, u"reqif"_s, u"/nonexistent/p.xml"_s} << 1;
        QTest::newRow("no collection") << QStringList{u"export"_s, u"text"_s} << 2;
        QTest::newRow("empty -o") << QStringList{u"export"_s, u"html"_s, exportFixture(), u"-o"_s, QString()} << 2;
    }
    void failures()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const Run r = runCli(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY(r.err.startsWith("vorlex-cli: "));
        QVERIFY(r.out.isEmpty());
    }

    // Each export kind must refuse a collection that is not well-formed, with code 1, a message
    // naming the file, and no output file created.
    void unreadableCollectionIsRefused()
    {
        QTemporaryDir dir;
        const QString broken = dir.filePath(u"broken.xml"_s);
        QVERIFY(vorlex::test::writeAll(broken, "<provisionCollection><oops>"));
        for (const QString &kind : {u"text"_s, u"html"_s, u"reqif"_s}) {
            const QString out = dir.filePath(kind + u".out"_s);
            const Run r = runCli({u"export"_s, kind, broken, u"-o"_s, out});
            QCOMPARE(r.exitCode, 1);
            QVERIFY2(r.err.contains("broken.xml"), r.err.constData());
            QVERIFY(!QFileInfo::exists(out));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliExport)
#include "test_cli_export.moc"
