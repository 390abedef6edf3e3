// Plain-text and HTML export: folder and file names, the emptied folder, the plain text lines and the page
// produced by libxslt from the program's style sheet.
#include "collection/export_text_html.h"
#include "support/progress_log.h"
#include "support/test_support.h"
#include "xml/document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <utility>

using namespace vorlex;
using namespace Qt::StringLiterals;
using collection::ExportKind;

namespace {

// Path to the program's XSL style sheet in the source tree, joined at compile time from the
// VORLEX_SOURCE_DIR macro; the HTML export transforms the collection with it, while some
// plain-text calls below pass an empty path instead.
QString styleSheet()
{
    return QStringLiteral(VORLEX_SOURCE_DIR "/data/Vorlex.xsl");
}
// Collection used by most slots; htmlPage expects five provisions from it, exactly one of them
// hidden.
QString exportFixture()
{
    return test::fixturePath(u"collection/export/provisions.xml"_s);
}
// One fixed local time for every export, so the time-stamp prefix of each file name is known in
// advance: exportFileName writes it as fourteen digits, year first and seconds last, with no
// separators.
const QDateTime exportTime(QDate(2021, 7, 5), QTime(11, 26, 36));

} // namespace

class TestExportTextHtml : public QObject
{
    Q_OBJECT

private slots:
    void names()
    {
        // A given parent folder gets the fixed sub-folder name appended after a slash.
        QCOMPARE(collection::exportTempFolder(u"/var/tmp"_s), u"/var/tmp/vorlex_html_tmp"_s);
        // No folder at all and an empty string both fall back to QDir::tempPath().
        QCOMPARE(collection::exportTempFolder(std::nullopt), QDir::tempPath() + u"/vorlex_html_tmp"_s);
        QCOMPARE(collection::exportTempFolder(QString()), QDir::tempPath() + u"/vorlex_html_tmp"_s);
        // The name is the time stamp, an underscore, then a part chosen by kind: vorlex_table.html
        // for HTML, vorlex_plaintext.txt for plain text.
        QCOMPARE(collection::exportFileName(ExportKind::Html, exportTime), u"20210705112636_vorlex_table.html"_s);
        QCOMPARE(collection::exportFileName(ExportKind::PlainText, exportTime),
                 u"20210705112636_vorlex_plaintext.txt"_s);
        QCOMPARE(collection::exportKindFromName(u"plaintext"_s), ExportKind::PlainText);
        // An unknown name such as pdf gives an empty result instead of a default kind.
        QVERIFY(!collection::exportKindFromName(u"pdf"_s));
        // The space becomes %20, and the absolute path's own leading slash makes the third slash
        // after file:.
        QCOMPARE(collection::fileUrl(u"/tmp/a b/x.html"_s), u"file:///tmp/a%20b/x.html"_s);
    }

    // Two visible provisions and a hidden one between them: three lines in file order, CR LF, the hidden one
    // reordered like the others, the provision without structure an empty line.
    void plainTextLines()
    {
        QTemporaryDir dir;
        // The output folder does not exist yet; the successful export below shows that writeExport
        // creates it.
        const QString folder = dir.filePath(u"vorlex_html_tmp"_s);
        // An empty style-sheet argument is enough here because plain text is written without the
        // sheet.
        const collection::ExportResult r = collection::writeExport(
            ExportKind::PlainText, test::fixturePath(u"collection/plaintext/provisions.xml"_s), {}, folder, exportTime);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.filePath, folder + u"/20210705112636_vorlex_plaintext.txt"_s);
        QCOMPARE(r.url, u"file://"_s + r.filePath);
        // A byte comparison with the expected file checks line order, line endings and the empty
        // line in one step.
        QCOMPARE(test::readAll(r.filePath), test::readAll(test::fixturePath(u"collection/plaintext/expected.txt"_s)));
        // Exactly three CR LF pairs, one for each of the three provision lines.
        QCOMPARE(test::readAll(r.filePath).count("\r\n"), 3);
    }

    void folderIsEmptiedFirst()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"vorlex_html_tmp"_s);
        // Leftovers two levels deep check that the clean-up removes sub-folders recursively and
        // not only files at the top.
        QVERIFY(QDir().mkpath(folder + u"/old/deeper"_s));
        QVERIFY(test::writeAll(folder + u"/old/deeper/stale.txt"_s, "x"));
        // Both runs use the same time and so the same file name; the second must empty the folder
        // again and replace the first file instead of failing on it.
        for (int i = 0; i < 2; ++i) {
            const collection::ExportResult r =
                collection::writeExport(ExportKind::PlainText, exportFixture(), {}, folder, exportTime);
            QVERIFY2(r.ok, qPrintable(r.error));
        }
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{u"20210705112636_vorlex_plaintext.txt"_s});
    }

    void folderThatIsAFileIsLeftAlone()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"vorlex_html_tmp"_s);
        QVERIFY(test::writeAll(folder, "user data"));
        const collection::ExportResult r =
            collection::writeExport(ExportKind::PlainText, exportFixture(), {}, folder, exportTime);
        // The export fails instead of deleting the user's file to make room for a folder, and its
        // error names the path.
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(folder), qPrintable(r.error));
        QCOMPARE(test::readAll(folder), QByteArray("user data"));
    }

    // A cancelled export leaves the folder as it was: the previous export keeps its bytes, a missing folder stays
    // missing.
    void cancelledExportWritesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("existing");
        QTest::addColumn<int>("cancelAt"); // -1: set before the export starts
        // Each kind gets three rows: cancel before the start, cancel at report 1 with a previous
        // export in place, and cancel at report 1 with no folder at all.
        for (const auto &[name, kind] : {std::pair("plain text", ExportKind::PlainText), {"html", ExportKind::Html}}) {
            QTest::addRow("%s, before start", name) << int(kind) << true << -1;
            QTest::addRow("%s, once made", name) << int(kind) << true << 1;
            QTest::addRow("%s, once made, no folder", name) << int(kind) << false << 1;
        }
    }
    void cancelledExportWritesNothing()
    {
        QFETCH(int, kind);
        QFETCH(bool, existing);
        QFETCH(int, cancelAt);
        QTemporaryDir dir;
        const QString folder = dir.filePath(u"vorlex_html_tmp"_s);
        // previous has the very name this export would write, so a partial write would show up as
        // changed bytes in it.
        const QString previous = folder + u'/' + collection::exportFileName(ExportKind(kind), exportTime);
        if (existing)
            QVERIFY(QDir().mkpath(folder) && test::writeAll(previous, "previous export"));
        test::ProgressLog log;
        // A negative cancelAt raises the cancel flag before the export starts; otherwise the log
        // is given the report at which to ask for the cancel.
        if (cancelAt < 0)
            log.cancel = true;
        else
            log.cancelAt = cancelAt;
        const collection::ExportResult r =
            collection::writeExport(ExportKind(kind), exportFixture(), styleSheet(), folder, exportTime, log.hooks());
        QVERIFY(!r.ok);
        // A cancel counts as a failure: cancelled is set, the error names the folder and says
        // cancelled, and no file path is returned.
        QVERIFY(r.cancelled);
        QVERIFY2(r.error.contains(folder) && r.error.contains(u"cancelled"_s), qPrintable(r.error));
        QVERIFY(r.filePath.isEmpty());
        QVERIFY(log.rises());
        QVERIFY(!log.completed());
        // The folder exists afterwards only if it existed before; a cancelled export neither
        // creates nor removes it.
        QCOMPARE(QFileInfo::exists(folder), existing);
        if (existing) {
            // Hidden is included so that a leftover temporary or dot file would also break the
            // comparison.
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                     QStringList{QFileInfo(previous).fileName()});
            QCOMPARE(test::readAll(previous), QByteArray("previous export"));
        }
    }

    void progressReachesTotal_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("plain text") << int(ExportKind::PlainText);
        QTest::newRow("html") << int(ExportKind::Html);
    }
    void progressReachesTotal()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        test::ProgressLog log;
        // Folders a and b are kept apart because each export empties its folder first and would
        // delete the other run's file.
        const collection::ExportResult withHooks = collection::writeExport(
            ExportKind(kind), exportFixture(), styleSheet(), dir.filePath(u"a"_s), exportTime, log.hooks());
        QVERIFY2(withHooks.ok, qPrintable(withHooks.error));
        QVERIFY(!withHooks.cancelled);
        QVERIFY(log.rises());
        // The last report has done equal to total, which is 2 for both kinds with this fixture.
        QCOMPARE(log.calls.last(), (QPair<qint64, qint64>(2, 2)));
        // A second run without hooks must give the same bytes, so reporting progress does not
        // change the output.
        const collection::ExportResult without =
            collection::writeExport(ExportKind(kind), exportFixture(), styleSheet(), dir.filePath(u"b"_s), exportTime);
        QVERIFY2(without.ok, qPrintable(without.error));
        QCOMPARE(test::readAll(withHooks.filePath), test::readAll(without.filePath));
    }

    void unreadableCollectionWritesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("plain text") << int(ExportKind::PlainText);
        QTest::newRow("html") << int(ExportKind::Html);
    }
    void unreadableCollectionWritesNothing()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString broken = dir.filePath(u"broken.xml"_s);
        QVERIFY(test::writeAll(broken, "<provisionCollection><provisionContainer>"));
        const QString folder = dir.filePath(u"out"_s);
        const collection::ExportResult r =
            collection::writeExport(ExportKind(kind), broken, styleSheet(), folder, exportTime);
        QVERIFY(!r.ok);
        // The error names the broken input, and the output folder is never created because reading
        // fails before anything is written.
        QVERIFY2(r.error.contains(u"broken.xml"_s), qPrintable(r.error));
        QVERIFY(!QFileInfo::exists(folder));
    }

    // The page is well-formed XHTML made by libxslt: one section per provision, the hidden one marked, the
    // sentence and the structure of each provision, the source table.
    void htmlPage()
    {
        QTemporaryDir dir;
        const collection::ExportResult r = collection::writeExport(ExportKind::Html, exportFixture(), styleSheet(),
                                                                   dir.filePath(u"html"_s), exportTime);
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(r.filePath.endsWith(u"20210705112636_vorlex_table.html"_s));
        const QByteArray bytes = test::readAll(r.filePath);
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
        xml::ParseError error;
        // Parsing the page with the program's own XML reader is what proves it well-formed; on
        // failure the parse error is printed.
        const auto page = xml::Document::parseMemory(bytes, r.filePath, &error);
        QVERIFY2(page, qPrintable(error.toString()));
        const xml::Element html = page->root();
        QCOMPARE(html.tag(), u"html"_s);
        // The root must be html in the XHTML namespace, not an html element without one.
        QCOMPARE(html.namespaceUri(), u"http://www.w3.org/1999/xhtml"_s);

        QStringList headings;
        // iter visits every h2 below the root in document order; simplified() folds the whitespace
        // between text nodes.
        for (const xml::Element &h : html.iter(u"h2"_s))
            headings.append(h.allText().simplified());
        // The hidden provision's heading carries an extra Hidden marker after its label.
        QCOMPARE(headings, (QStringList{u"Provision 1"_s, u"Provision 2"_s, u"Hidden provision Hidden"_s,
                                        u"Provision 3"_s, u"Provision 4"_s}));
        int hiddenSections = 0;
        for (const xml::Element &s : html.iter(u"section"_s))
            hiddenSections += s.attribute(u"class"_s) == u"provision hidden" ? 1 : 0;
        QCOMPARE(hiddenSections, 1);

        // All text of the page with whitespace collapsed, so the checks below can match phrases
        // that span several elements.
        const QString text = html.allText().simplified();
        // The sentence comes from the program's extension function, the structure from the sheet.
        QVERIFY(text.contains(u"If the device is outdoors The cable has a screen and the plug shall be protected "
                              u"against moisture."_s));
        QVERIFY(text.contains(u"Modal verb: shall"_s));
        QVERIFY(text.contains(u"EN 60204-1, section 5, p. 2, sentence 1"_s));
        QVERIFY(text.contains(u"modal verb \u201Cmust\u201D"_s));
        QVERIFY(text.contains(u"Table 3 Stopping times"_s));
        // The ampersand is compared as parsed text, so it must be escaped exactly once in the
        // page.
        QVERIFY(text.contains(u"The machine shall stop within 2 s & safely."_s));
        QVERIFY(!html.iter(u"table"_s).empty());
    }

    void missingStyleSheetIsReported()
    {
        QTemporaryDir dir;
        const QString missing = dir.filePath(u"nothing/Vorlex.xsl"_s);
        const collection::ExportResult r =
            collection::writeExport(ExportKind::Html, exportFixture(), missing, dir.filePath(u"html"_s), exportTime);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(u"Vorlex.xsl"_s), qPrintable(r.error));
    }
};

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestExportTextHtml)
#include "test_export_text_html.moc"
