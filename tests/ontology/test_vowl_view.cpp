// The ontology view's file handling with the real converter, and the browser attempts through their seams.
#include "ontology/vowl_view.h"
#include "rdf_test_support.h"

#include "support/test_support.h"
#include "terminology/term_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;
using namespace vorlex;
using namespace vorlex::test;

namespace {

// A program folder with the staged converter and viewer page, as the build stages them.
bool makeProgramFolder(const QTemporaryDir &dir)
{
    const QString dist = QStringLiteral(VORLEX_DIST_DIR);
    return QDir().mkpath(dir.filePath(u"webvowl/data"_s)) &&
           QFile::link(dist + u"/owl2vowl"_s, dir.filePath(u"owl2vowl"_s)) &&
           QFile::copy(QStringLiteral(VORLEX_SOURCE_DIR) + u"/webvowl/index.html"_s,
                       dir.filePath(u"webvowl/index.html"_s));
}

bool converterStaged()
{
    return QFileInfo(QStringLiteral(VORLEX_DIST_DIR) + u"/owl2vowl/owl2vowl"_s).isExecutable();
}

struct Recorder
{
    QSet<QString> onPath;
    QStringList started; // "program args..."
    bool defaultWorks = true;
    ontology::BrowserSeams seams()
    {
        ontology::BrowserSeams s;
        s.findExecutable = [this](const QString &name) {
            return onPath.contains(name) ? u"/usr/bin/"_s + name : QString();
        };
        s.startDetached = [this](const QString &program, const QStringList &args) {
            started.append((QStringList{program} + args).join(u' '));
            return true;
        };
        s.openDefault = [this](const QString &url) {
            started.append(u"default "_s + url);
            return defaultWorks;
        };
        return s;
    }
};

// The valve fixture, seeded terms and a program folder of its own with the staged converter and viewer page,
// the left-overs of an earlier view (vowl_tmp/19990101000000_old.rdf and the given viewer data), and a view
// request on them with the recorded browser seams ("firefox" on the path). ready() tells whether it was made.
struct ValveView
{
    TermDbFixture db;
    LoadedCollection loaded;
    QTemporaryDir program;
    std::unique_ptr<terminology::DatabaseTermDataSource> termData;
    Recorder browser;
    ontology::VowlViewRequest request;

    explicit ValveView(const QByteArray &oldViewerData)
    {
        m_ready = db.isValid() && seedValveTerms(db) && makeProgramFolder(program) &&
                  QDir().mkpath(program.filePath(u"vowl_tmp"_s)) &&
                  writeAll(program.filePath(u"vowl_tmp/19990101000000_old.rdf"_s), "old") &&
                  writeAll(program.filePath(u"webvowl/data/vorlex_ontology.json"_s), oldViewerData);
        if (!m_ready)
            return;
        loaded = loadCollection(fixturePath(u"ontology/valves.xml"_s), db.db.get());
        termData = std::make_unique<terminology::DatabaseTermDataSource>(db.db.get());
        browser.onPath = {u"firefox"_s};
        request.programFolder = program.path();
        request.collectionPath = u"C:/data/valves.xml"_s;
        request.localTime = QDateTime(QDate(2024, 3, 3), QTime(14, 5, 9));
        request.database = db.db.get();
        request.termData = termData.get();
        request.browser = browser.seams();
    }
    bool ready() const { return m_ready; }

private:
    bool m_ready = false;
};

} // namespace

class TestVowlView : public QObject
{
    Q_OBJECT

private slots:
    void rdfFileName()
    {
        const QDateTime at(QDate(2024, 3, 3), QTime(14, 5, 9));
        QCOMPARE(ontology::vowlRdfFileName(u"C:/data/valves.xml"_s, at), u"20240303140509_valves.rdf"_s);
        QCOMPARE(ontology::vowlRdfFileName(u"/home/u/valves.part1.xml"_s, at), u"20240303140509_valves.part1.rdf"_s);
    }

    void windowsForm()
    {
        QCOMPARE(ontology::windowsPathForm(u"C://tool//owl2vowl//owl2vowl.jar"_s),
                 u"C:\\tool\\owl2vowl\\owl2vowl.jar"_s);
        QCOMPARE(ontology::windowsPathForm(u"C:/a///b"_s), u"C:\\a\\b"_s);
    }

    void converterChoice()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath(u"owl2vowl"_s)));
        const QString folder = dir.path();
        // No jar: our converter, even with Java installed.
        ontology::ConverterCommand c =
            ontology::converterCommand(folder, u"/t/a.rdf"_s, u"/t/o.json"_s, u"/usr/bin/java"_s);
        QVERIFY(!c.usesJava);
        QCOMPARE(c.program, folder + u"/owl2vowl/owl2vowl"_s);
        QCOMPARE(c.arguments, (QStringList{u"-file"_s, u"/t/a.rdf"_s, u"-output"_s, u"/t/o.json"_s}));
        // With the jar and a Java runtime: the original command.
        QVERIFY(writeAll(dir.filePath(u"owl2vowl/owl2vowl.jar"_s), "jar"));
        c = ontology::converterCommand(folder, u"/t/a.rdf"_s, u"/t/o.json"_s, u"/usr/bin/java"_s);
        QVERIFY(c.usesJava);
        QCOMPARE(c.program, u"/usr/bin/java"_s);
        QCOMPARE(c.arguments, (QStringList{u"-jar"_s, folder + u"/owl2vowl/owl2vowl.jar"_s, u"-file"_s, u"/t/a.rdf"_s,
                                           u"-output"_s, u"/t/o.json"_s}));
        // With the jar but without Java: ours.
        QVERIFY(!ontology::converterCommand(folder, u"a"_s, u"b"_s, QString()).usesJava);
    }

    // Entries are deleted until one cannot be (a folder); later entries may stay, earlier ones are gone.
    void vowlTmpCleanUp()
    {
        QTemporaryDir dir;
        const QString tmp = dir.filePath(u"vowl_tmp"_s);
        QString error;
        QVERIFY(ontology::prepareVowlTmp(tmp, &error));
        QVERIFY(QFileInfo(tmp).isDir());
        QVERIFY(writeAll(tmp + u"/old.rdf"_s, "x"));
        QVERIFY(writeAll(tmp + u"/vorlex_ontology.json"_s, "{}"));
        QVERIFY(ontology::prepareVowlTmp(tmp, &error));
        QCOMPARE(QDir(tmp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // A profile folder stops the clean-up without error.
        QVERIFY(QDir().mkpath(tmp + u"/chromeTemp"_s));
        QVERIFY(writeAll(tmp + u"/chromeTemp/state"_s, "x"));
        QVERIFY(ontology::prepareVowlTmp(tmp, &error));
        QVERIFY(QFileInfo::exists(tmp + u"/chromeTemp/state"_s));
        // A folder that cannot be created is an error.
        QVERIFY(writeAll(dir.filePath(u"file"_s), "x"));
        QVERIFY(!ontology::prepareVowlTmp(dir.filePath(u"file/vowl_tmp"_s), &error));
        QVERIFY2(error.contains(u"could not be created"), qPrintable(error));
    }

    void browserAttempts()
    {
        const QString url = u"file:///p/webvowl/index.html"_s;
        {
            Recorder r;
            r.onPath = {u"firefox"_s, u"chromium"_s};
            const auto launch = ontology::openVowlPage(url, u"/p/vowl_tmp/chromeTemp"_s, r.seams());
            QVERIFY(launch.started);
            QCOMPARE(r.started, QStringList{u"/usr/bin/firefox -new-tab "_s + url});
        }
        {
            Recorder r;
            r.onPath = {u"chromium"_s};
            const auto launch = ontology::openVowlPage(url, u"/p/vowl_tmp/chromeTemp"_s, r.seams());
            QVERIFY(launch.started);
            QCOMPARE(launch.program, u"/usr/bin/chromium"_s);
            // A separate profile, and web security stays on.
            QCOMPARE(launch.arguments,
                     (QStringList{u"--disable-gpu"_s, u"--user-data-dir=/p/vowl_tmp/chromeTemp"_s, url}));
            QVERIFY(!launch.arguments.join(u' ').contains(u"disable-web-security"));
        }
        {
            Recorder r;
            const auto launch = ontology::openVowlPage(url, u"/p/vowl_tmp/chromeTemp"_s, r.seams());
            QVERIFY(launch.started);
            QCOMPARE(r.started, QStringList{u"default "_s + url});
            QCOMPARE(launch.program, u"default browser"_s);
        }
        {
            Recorder r;
            r.defaultWorks = false;
            QVERIFY(!ontology::openVowlPage(url, u"/p/vowl_tmp/chromeTemp"_s, r.seams()).started);
        }
    }

    void ontologyScriptAssignsTheGlobal()
    {
        QCOMPARE(ontology::ontologyScript("{\"a\": 1}\n"), QByteArray("window.VORLEX_ONTOLOGY = {\"a\": 1};\n"));
        QTemporaryDir dir;
        QString error;
        QVERIFY(!ontology::installOntologyData("not json", dir.path(), nullptr, &error));
        QVERIFY(!QFile::exists(dir.filePath(u"vorlex_ontology.json"_s)));
    }

    // The whole view over the valve fixture with the real converter: files, command, page address, browser.
    void viewWithRealConverter()
    {
        if (!converterStaged())
            QSKIP("the converter is not staged in the build's program folder (build target owl2vowl)");
        // Left-overs of an earlier view: a temporary file and stale viewer data.
        ValveView view("stale");
        QVERIFY(view.ready());
        ontology::VowlViewRequest &request = view.request;
        const LoadedCollection &loaded = view.loaded;
        const QTemporaryDir &program = view.program;
        Recorder &r = view.browser;
        QList<std::pair<qint64, qint64>> calls;
        request.progress.report = [&calls](qint64 done, qint64 total) { calls.append({done, total}); };
        const ontology::VowlViewResult result = ontology::showVOWL(loaded.collection.root(), request);
        QVERIFY2(result.ok, qPrintable(result.error));
        QVERIFY(!result.cancelled);
        // The export's units (database parts, one per container, the document), the converter, the data.
        const qint64 units = qint64(loaded.collection.root().children(u"provisionContainer"_s).size()) + 4;
        QCOMPARE(calls.first(), (std::pair<qint64, qint64>(0, units)));
        QCOMPARE(calls.last(), (std::pair<qint64, qint64>(units, units)));
        for (qsizetype i = 1; i < calls.size(); ++i)
            QVERIFY(calls[i].first >= calls[i - 1].first && calls[i].second == units);

        const QString tmp = program.filePath(u"vowl_tmp"_s);
        QCOMPARE(result.rdfPath, tmp + u"/20240303140509_valves.rdf"_s);
        QCOMPARE(QDir(tmp).entryList(QDir::Files, QDir::Name),
                 (QStringList{u"20240303140509_valves.rdf"_s, u"vorlex_ontology.json"_s}));
        QCOMPARE(result.converter.program, program.path() + u"/owl2vowl/owl2vowl"_s);

        const QByteArray json = readAll(program.filePath(u"webvowl/data/vorlex_ontology.json"_s));
        QCOMPARE(json, readAll(tmp + u"/vorlex_ontology.json"_s));
        QVERIFY(QJsonDocument::fromJson(json).isObject());
        QCOMPARE(readAll(program.filePath(u"webvowl/data/vorlex_ontology.js"_s)), ontology::ontologyScript(json));
        QVERIFY(json.contains("valve"));

        const QString page = QFileInfo(program.filePath(u"webvowl/index.html"_s)).canonicalFilePath();
        QCOMPARE(result.pageUrl, u"file://"_s + page);
        QCOMPARE(r.started, QStringList{u"/usr/bin/firefox -new-tab file://"_s + page});
    }

    // A program folder the user cannot write: the view works in a folder of its own (the user's data folder),
    // with a fresh copy of the viewer page, and leaves the program folder as it was.
    void viewInAFolderOfItsOwn()
    {
        if (!converterStaged())
            QSKIP("the converter is not staged in the build's program folder (build target owl2vowl)");
        ValveView view("stale");
        QVERIFY(view.ready());
        QTemporaryDir user;
        QVERIFY(user.isValid());
        const QString viewFolder = user.filePath(u"vorlex"_s);
        // A page copied by an earlier version is replaced.
        QVERIFY(QDir().mkpath(viewFolder + u"/webvowl"_s));
        QVERIFY(writeAll(viewFolder + u"/webvowl/index.html"_s, "old page"));
        view.request.viewFolder = viewFolder;
        const ontology::VowlViewResult result = ontology::showVOWL(view.loaded.collection.root(), view.request);
        QVERIFY2(result.ok, qPrintable(result.error));

        QCOMPARE(readAll(viewFolder + u"/webvowl/index.html"_s),
                 readAll(QStringLiteral(VORLEX_SOURCE_DIR) + u"/webvowl/index.html"_s));
        const QByteArray json = readAll(viewFolder + u"/webvowl/data/vorlex_ontology.json"_s);
        QVERIFY(json.contains("valve"));
        QCOMPARE(result.rdfPath, viewFolder + u"/vowl_tmp/20240303140509_valves.rdf"_s);
        QCOMPARE(result.converter.program, view.program.path() + u"/owl2vowl/owl2vowl"_s);
        QCOMPARE(result.pageUrl, u"file://"_s + QFileInfo(viewFolder + u"/webvowl/index.html"_s).canonicalFilePath());
        // The program folder: the earlier view's files as they were.
        QCOMPARE(readAll(view.program.filePath(u"webvowl/data/vorlex_ontology.json"_s)), QByteArray("stale"));
        QCOMPARE(QDir(view.program.filePath(u"vowl_tmp"_s)).entryList(QDir::Files),
                 QStringList{u"19990101000000_old.rdf"_s});
    }

    // A cancelled view leaves the viewer's data as they were, keeps nothing it wrote and opens no browser:
    // cancelled while the RDF is made, no folder is touched; cancelled when the converter starts, the
    // converter is stopped and vowl_tmp holds nothing of this view.
    void cancelledViewLeavesTheViewerData_data()
    {
        QTest::addColumn<bool>("atConverter");
        QTest::newRow("during the export") << false;
        QTest::newRow("at the converter") << true;
    }

    void cancelledViewLeavesTheViewerData()
    {
        QFETCH(bool, atConverter);
        if (atConverter && !converterStaged())
            QSKIP("the converter is not staged in the build's program folder (build target owl2vowl)");
        ValveView view("{\"old\": true}");
        QVERIFY(view.ready());
        ontology::VowlViewRequest &request = view.request;
        const QTemporaryDir &program = view.program;
        std::atomic_bool cancel{false};
        request.progress.cancel = &cancel;
        // The export's last unit is reported when its RDF is made, just before the converter starts.
        request.progress.report = [&cancel, atConverter](qint64 done, qint64 total) {
            if (done == (atConverter ? total - 2 : 1))
                cancel = true;
        };
        const ontology::VowlViewResult result = ontology::showVOWL(view.loaded.collection.root(), request);
        QVERIFY(!result.ok);
        QVERIFY(result.cancelled);
        QVERIFY2(result.error.contains(u"cancelled"), qPrintable(result.error));
        QVERIFY(result.filesWritten.isEmpty());
        QVERIFY(view.browser.started.isEmpty());
        QCOMPARE(readAll(program.filePath(u"webvowl/data/vorlex_ontology.json"_s)), QByteArray("{\"old\": true}"));
        QVERIFY(!QFile::exists(program.filePath(u"webvowl/data/vorlex_ontology.js"_s)));
        // Before the converter the temporary folder is untouched; after, only what this view wrote is gone,
        // and the left-over of an earlier view was cleaned up as every view does.
        QCOMPARE(QDir(program.filePath(u"vowl_tmp"_s)).entryList(QDir::Files),
                 atConverter ? QStringList{} : QStringList{u"19990101000000_old.rdf"_s});
    }

    void converterFailureIsReported()
    {
        QTemporaryDir program;
        QVERIFY(QDir().mkpath(program.filePath(u"webvowl/data"_s)));
        TermDbFixture db;
        QVERIFY(db.isValid());
        auto doc = xml::Document::parseMemory("<provisionCollection><provisionContainer><provision GUID=\"g\"/>"
                                              "</provisionContainer></provisionCollection>",
                                              u"c"_s);
        QVERIFY(doc);
        ontology::VowlViewRequest request;
        request.programFolder = program.path(); // no converter there
        request.collectionPath = u"/d/c.xml"_s;
        request.localTime = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        request.database = db.db.get();
        request.openBrowser = false;
        const ontology::VowlViewResult result = ontology::showVOWL(doc->root(), request);
        QVERIFY(!result.ok);
        QVERIFY2(result.error.contains(u"owl2vowl"), qPrintable(result.error));
        QVERIFY(!QFile::exists(program.filePath(u"webvowl/data/vorlex_ontology.json"_s)));
    }
};

QTEST_GUILESS_MAIN(TestVowlView)
#include "test_vowl_view.moc"
