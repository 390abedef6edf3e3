// vorlex-cli "sentences" and "import", run as the real executable.
#include "collection/collection_file.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "model/plain_text.h"
#include "sources/source_panel.h"
#include "support/process_run.h"
#include "support/silent_editor.h"
#include "support/test_support.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace vorlex;

namespace {

using Run = test::ProcessRun;
using test::cliPath;

Run runCli(const QStringList &args, const QString &programFolder)
{
    // The program folder is passed first so the executable runs against that folder.
    return test::runCliIn(programFolder, args);
}

} // namespace

class TestCliSources : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void sentencesPrintsRecords();
    void importTwiceAppendsEverySentenceTwice();
    void importedProvisionsOpenUnchanged();
    void failuresAndUsage_data();
    void failuresAndUsage();

private:
    // QTest makes one object for all test functions, so this folder is shared by every test in the
    // class.
    QTemporaryDir m_programFolder; // no term database: every log ID stands for itself
};

void TestCliSources::init()
{
    // init runs before each test function, so every test is skipped, not failed, when the
    // executable is absent.
    if (!QFileInfo::exists(cliPath()))
        QSKIP("vorlex-cli has not been built");
}

void TestCliSources::sentencesPrintsRecords()
{
    const Run run = runCli({u"sentences"_s, test::fixturePath(u"nisosts/joining.xml"_s)}, m_programFolder.path());
    QCOMPARE(run.exitCode, 0);
    // Output must start with this exact declaration and root element, single-quoted and with a
    // newline.
    QVERIFY(run.out.startsWith("<?xml version='1.0' encoding='UTF-8'?>\n<originalElementsCollection>"));
    const auto doc = xml::Document::parseMemory(run.out, u"stdout"_s);
    QVERIFY(doc);
    QCOMPARE(doc->root().childCount(), 6);
    // child(3) is the fourth of the six records.
    QCOMPARE(doc->root().child(3).text(), u"Each unit shall be tested."_s);
}

void TestCliSources::importTwiceAppendsEverySentenceTwice()
{
    QTemporaryDir dir;
    const QString collectionPath = dir.filePath(u"work.xml"_s);
    const QString document = test::fixturePath(u"nisosts/tables.xml"_s);
    const Run first = runCli({u"import"_s, document, collectionPath}, m_programFolder.path());
    QCOMPARE(first.exitCode, 0);
    QVERIFY(QFileInfo::exists(collectionPath));
    const Run second = runCli({u"import"_s, document, collectionPath}, m_programFolder.path());
    QCOMPARE(second.exitCode, 0);

    // The sentence records of the same document serve as the reference for what each import
    // appended.
    const Run sentences = runCli({u"sentences"_s, document}, m_programFolder.path());
    const auto records = xml::Document::parseMemory(sentences.out, u"stdout"_s);
    QVERIFY(records);
    const int count = records->root().childCount();
    QCOMPARE(count, 4);

    const auto read = collection::getSavedProvisionsFromFile(collectionPath);
    QCOMPARE(read.status, collection::ReadStatus::Ok);
    const auto containers = read.collection.root().children(u"provisionContainer"_s);
    QCOMPARE(int(containers.size()), 2 * count);
    // i % count maps container i to its record: with count 4, containers 0 to 3 and 4 to 7 both
    // match records 0 to 3, so the second import appended a full second copy in the same order.
    for (int i = 0; i < int(containers.size()); ++i) {
        const QString display = sources::getTextFromNisoOriginalElement(records->root().child(i % count));
        // The container's hash attribute must equal calcSHA256FromString of the record's displayed
        // text.
        QCOMPARE(containers.at(size_t(i)).attribute(u"SHA256HashPlainText"_s), model::calcSHA256FromString(display));
        QCOMPARE(containers.at(size_t(i)).child(0).firstChild(u"unstructuredElement"_s).text(), display);
    }
}

// The import stores no language; the editor shows English for such a provision. Opened and left alone, a
// provision is no change (the recovery file and the save question rest on this check), and stepping through the
// file writes nothing. An edit or another language is a change.
void TestCliSources::importedProvisionsOpenUnchanged()
{
    QTemporaryDir dir;
    const QString collectionPath = dir.filePath(u"work.xml"_s);
    // A document that names no content language, like many real ones.
    QByteArray document = test::readAll(test::fixturePath(u"nisosts/tables.xml"_s));
    // Checked first so the test fails loudly if the fixture stops naming a language, instead of
    // silently testing a document that has one.
    QVERIFY(document.contains("<content-language>en</content-language>"));
    document.replace("<content-language>en</content-language>", "");
    const QString documentPath = dir.filePath(u"no_language.xml"_s);
    QVERIFY(test::writeAll(documentPath, document));
    const Run run = runCli({u"import"_s, documentPath, collectionPath}, m_programFolder.path());
    QCOMPARE(run.exitCode, 0);
    const QByteArray imported = test::readAll(collectionPath);
    // The import writes an empty language attribute.
    QVERIFY(imported.contains("language=\"\""));

    test::SilentEditor editor(true); // a save question would save
    collection::Workspace workspace;
    collection::SessionEnvironment env;
    env.configFilePath = dir.filePath(u"config.ini"_s);
    env.scriptpath = dir.path();
    collection::Session session(editor, workspace, env);
    QVERIFY(session.loadFileToGUI(collectionPath));
    const int count = int(session.provisionsInFile()->size());
    // At least two provisions, so stepping through the file has somewhere to go.
    QVERIFY(count >= 2);
    for (int n = 1; n <= count; ++n) {
        // Provision numbers are 1-based.
        session.setChosenNumberProvisions(QString::number(n));
        QCOMPARE(editor.language(), u"en"_s);
        QVERIFY2(!session.hasUnsavedChanges(), qPrintable(QString::number(n)));
        QVERIFY2(!session.currentProvisionHasBeenChanged(), qPrintable(QString::number(n)));
    }
    session.changeProvisionNumber(collection::NavigationStep::Increment);
    // After stepping on, saving finds the provision already present, and the file keeps exactly
    // the bytes the import wrote.
    QCOMPARE(session.saveProvisionXMLToFile(), collection::Session::SaveOutcome::AlreadyExists);
    QCOMPARE(test::readAll(collectionPath), imported);
    QVERIFY(editor.errors.isEmpty());

    // Another language counts as a change, and setting English back undoes it, so the comparison
    // uses the shown language, not the stored empty one.
    editor.setLanguage(u"de"_s);
    QVERIFY(session.hasUnsavedChanges());
    editor.setLanguage(u"en"_s);
    QVERIFY(!session.hasUnsavedChanges());
    // An edit made directly in the session's tree is also seen as a change.
    session.xmlStructure().firstChild(u"systems"_s).firstChild(u"system"_s).firstChild(u"predicate"_s).setText(u"x"_s);
    QVERIFY(session.hasUnsavedChanges());
    QVERIFY(session.currentProvisionHasBeenChanged());
}

void TestCliSources::failuresAndUsage_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    // A document that cannot be read exits with 1, while missing arguments are usage errors and
    // exit with 2.
    QTest::newRow("missing document") << QStringList{u"sentences"_s, u"/nonexistent/doc.xml"_s} << 1;
    QTest::newRow("no document") << QStringList{u"sentences"_s} << 2;
    QTest::newRow("import without collection") << QStringList{u"import"_s, u"doc.xml"_s} << 2;
}

void TestCliSources::failuresAndUsage()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    const Run run = runCli(args, m_programFolder.path());
    QCOMPARE(run.exitCode, exitCode);
    // Every failure's message on standard error starts with the program name.
    QVERIFY(run.err.startsWith("vorlex-cli: "));
}

QTEST_GUILESS_MAIN(TestCliSources)
#include "test_cli_sources.moc"
