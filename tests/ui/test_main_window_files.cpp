// The main window with the collection file: start-up in an empty and a configured program folder, opening
// and creating files (and cancelling), navigation with the save question, saving, hiding, restoring and
// deleting hidden provisions, Exit without a question, the exports from the menu, and the last source
// document at start. Real files in a temporary program folder; dialogs answered by a script.
#include "collection/config.h"
#include "model/plain_text.h"
#include "support/test_support.h"
#include "ui/metadata_panels.h"
#include "ui/provision_view.h"
#include "ui/source_panel.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTextEdit>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

// Fixture for one test. It fills a program folder, writes a collection of provisions named "cable
// 1" to "cable N" and a config pointing to it, then starts the window on that folder. A provisions
// value below zero writes neither the collection nor the config.
struct Started
{
    test::ProgramFolder folder;
    // Held by pointer so the window is built only after the folder's files exist. Declared after
    // the folder, so it is destroyed before the folder.
    std::unique_ptr<test::Window> window;
    // Set even when no collection is written, so hiddenCommandsWithoutFile can check that the file
    // was never created.
    QString collection;

    // Passing databases as false skips the databases; firstStartInEmptyFolder relies on this to
    // get the "without terminology" warning.
    explicit Started(int provisions, bool databases = true)
    {
        if (databases)
            QVERIFY(folder.createDatabases());
        QVERIFY(folder.copyProgramFiles());
        collection = folder.filePath(u"provisions.xml"_s);
        // Zero still writes an empty collection and a config, which differs from the negative
        // case.
        if (provisions >= 0) {
            QList<test::ProvisionSpec> specs;
            // Numbering starts at 1, so provision number k always has the subject "cable k", which
            // the navigation tests compare against.
            for (int i = 1; i <= provisions; ++i)
                specs.append(test::provisionOf(u"cable %1"_s.arg(i)));
            QVERIFY(test::writeCollection(collection, specs));
            QVERIFY(folder.writeConfig(collection));
        }
        // The window is started only now because start reads the config and collection written
        // above.
        window = std::make_unique<test::Window>(folder);
        QVERIFY(window->start());
    }
    ui::GUI &gui() { return window->gui(); }
    test::ScriptedDialogs &dialogs() { return window->dialogs(); }
    // The raw file contents, compared byte for byte to prove that an operation wrote nothing.
    QByteArray bytes() const { return test::readAll(collection); }
    // Empty whenever the shown provision has no place in the file, for example after New provision
    // or an out-of-range number.
    QString number() { return gui().navigation()->numberEntry()->text(); }
    QString count() { return gui().navigation()->countLabel()->text(); }
    QString subject() { return gui().fieldVariable(0)->value(); }
    // Types into the main subject field as a user does.
    void typeSubject(const QString &text)
    {
        // Field 0 of the field table is the one that subject() reads through fieldVariable(0).
        auto *field = qobject_cast<QLineEdit *>(gui().fieldTable().at(0).widget);
        // Shows notebook page 1 before the field takes focus, so the key events reach a field on
        // the visible page.
        gui().notebook()->setCurrentIndex(1);
        field->setFocus();
        // Moves the cursor to the end without selecting, so typed text is appended: "cable 1" plus
        // " assembly" gives "cable 1 assembly".
        field->end(false);
        // Real key events go through the same change handling as a user, which marks the provision
        // as changed; the save question in later tests depends on this.
        QTest::keyClicks(field, text);
    }
};

} // namespace

// QtTest runs each private slot as a separate test. Each slot builds its own Started, so no files
// or window are shared between tests.
class TestMainWindowFiles : public QObject
{
    Q_OBJECT

private slots:
    void firstStartInEmptyFolder();
    void configuredFileShowsFirstProvision();
    void cancellingOpenOrNewChangesNothing();
    void openAndNewFiles();
    void noToTheSaveQuestionKeepsFileBytes();
    void yesToTheSaveQuestionSaves();
    void everyReplacingOperationAsks_data();
    void everyReplacingOperationAsks();
    void typedEditReachesTheSavedFile();
    void navigationWrapsAndTypedNumbers();
    void exitWithEditsAsksNothing();
    void hideRestoreDelete();
    void hiddenCommandsWithoutFile();
    void plainTextLookUp();
    void exports();
    void lastSourceDocumentAtStart();
    void loadingSourceDocuments();
};

void TestMainWindowFiles::firstStartInEmptyFolder()
{
    // No databases, no collection and no config: the program has to create config.ini itself.
    Started s(-1, false);
    ui::GUI &gui = s.gui();
    // config.ini is written with the defaults.
    const QByteArray config = test::readAll(s.folder.filePath(u"config.ini"_s));
    // The defaults are written with the DEFAULT section first and lastpath as its first key.
    QVERIFY(config.startsWith("[DEFAULT]\nlastpath = "));
    QVERIFY(config.contains("lastxmlfile = provisions.xml\n"));
    QCOMPARE(gui.navigation()->pathLabel()->text(), u"No file loaded"_s);
    // The provision number stays empty with no provisions, while the source panel below shows "0"
    // in the same situation.
    QCOMPARE(s.number(), QString());
    QCOMPARE(s.count(), u"of 0"_s);
    QCOMPARE(gui.provisionList()->toPlainText(), QString());
    // The source panel: "No file loaded", "0", "of 0".
    QCOMPARE(gui.sourcePanel()->navigation()->pathLabel()->text(), u"No file loaded"_s);
    QCOMPARE(gui.sourcePanel()->navigation()->numberEntry()->text(), u"0"_s);
    QCOMPARE(gui.sourcePanel()->navigation()->countLabel()->text(), u"of 0"_s);
    // Without databases the program runs on and says so once.
    QTRY_COMPARE(s.dialogs().callsOf(u"warning"_s).size(), 1);
    QVERIFY(s.dialogs().callsOf(u"warning"_s).first().text.contains(u"without terminology"_s));
    // Without databases the unstructured option cannot be switched on.
    QVERIFY(!s.gui().unstructuredCheckbox()->isEnabled());
}

void TestMainWindowFiles::configuredFileShowsFirstProvision()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    QCOMPARE(s.number(), u"1"_s);
    QCOMPARE(s.count(), u"of 3"_s);
    QCOMPARE(s.subject(), u"cable 1"_s);
    // Field 1 holds the verb of the sentence that provisionOf builds.
    QCOMPARE(gui.fieldVariable(1)->value(), u"has"_s);
    QCOMPARE(gui.metadataGroup()->language(), u"en"_s);
    const QString label = gui.navigation()->pathLabel()->text();
    // The path is shown with forward slashes only. It is shortened to at most 34 characters but
    // still ends with the file name.
    QVERIFY(!label.contains(u'\\'));
    QVERIFY(label.endsWith(u"provisions.xml"_s));
    QVERIFY(label.size() <= 34);
    const QString list = gui.provisionList()->toPlainText();
    QCOMPARE(list.count(u"Provision #"_s), 3);
    // With three provisions, a line of 47 underscores separates each neighbouring pair, which
    // gives two lines.
    QCOMPARE(list.count(QString(47, u'_')), 2);
    // The check leaves out the first letter, so it holds whether the plain text capitalises
    // "Cable" or not.
    QVERIFY(gui.plainTextGroup()->textField()->toPlainText().contains(u"able 1 has screen"_s));
    QVERIFY(gui.documentMetadata()->field(0)->text().endsWith(u", 10:00:00"_s) ||
            !gui.documentMetadata()->field(0)->text().isEmpty());
    // A normal start with databases and a valid collection raises no dialog at all.
    QVERIFY(s.dialogs().calls.isEmpty());
}

void TestMainWindowFiles::cancellingOpenOrNewChangesNothing()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    // Moves to provision 2 first, so a reset to provision 1 caused by a cancelled dialog would
    // show up below.
    QTest::mouseClick(gui.navigation()->nextButton(), Qt::LeftButton);
    const QByteArray config = test::readAll(s.folder.filePath(u"config.ini"_s));
    const QString label = gui.navigation()->pathLabel()->text();
    // An empty answer stands for pressing Cancel; one answer is used for each of the two file
    // dialogs.
    s.dialogs().fileAnswers = {QString(), QString()};
    gui.fileMenu()->actions().at(1)->trigger(); // Open
    gui.fileMenu()->actions().at(0)->trigger(); // New
    // Open asks with an open dialog, while New asks with a save dialog, in the order triggered.
    QCOMPARE(s.dialogs().kinds(), (QStringList{u"open"_s, u"save"_s}));
    QCOMPARE(s.dialogs().calls.at(0).title, u"Select XML file"_s);
    QCOMPARE(s.dialogs().calls.at(0).filters.first(), u"XML files (*.xml)"_s);
    QCOMPARE(s.dialogs().calls.at(1).title, u"Create new XML file"_s);
    QCOMPARE(s.number(), u"2"_s);
    QCOMPARE(s.count(), u"of 3"_s);
    QCOMPARE(gui.navigation()->pathLabel()->text(), label);
    // A cancelled dialog leaves the config untouched, byte for byte.
    QCOMPARE(test::readAll(s.folder.filePath(u"config.ini"_s)), config);
}

void TestMainWindowFiles::openAndNewFiles()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    const QString other = s.folder.filePath(u"other.xml"_s);
    QVERIFY(test::writeCollection(other, {test::provisionOf(u"pump"_s)}));
    s.dialogs().fileAnswers = {other};
    gui.openFileOpenDialog();
    QCOMPARE(s.count(), u"of 1"_s);
    QCOMPARE(s.subject(), u"pump"_s);
    QVERIFY(gui.navigation()->pathLabel()->text().endsWith(u"other.xml"_s));
    // For a file inside the program folder, the config keeps only the file name.
    QVERIFY(test::readAll(s.folder.filePath(u"config.ini"_s)).contains("lastxmlfile = other.xml\n"));

    const QString fresh = s.folder.filePath(u"fresh.xml"_s);
    s.dialogs().fileAnswers = {fresh};
    // New creates the chosen file and switches to it with no provisions.
    gui.saveFileDialog();
    QVERIFY(QFileInfo::exists(fresh));
    QCOMPARE(s.count(), u"of 0"_s);
    QCOMPARE(s.number(), QString());
    QCOMPARE(gui.provisionList()->toPlainText(), QString());
    QVERIFY(test::readAll(s.folder.filePath(u"config.ini"_s)).contains("lastxmlfile = fresh.xml\n"));

    // A path that does not exist opens nothing.
    s.dialogs().fileAnswers = {s.folder.filePath(u"missing.xml"_s)};
    // The missing path is tried after fresh.xml, so the label must still name fresh.xml. No dialog
    // may come up that the script has no answer for.
    gui.openFileOpenDialog();
    QVERIFY(gui.navigation()->pathLabel()->text().endsWith(u"fresh.xml"_s));
    QCOMPARE(s.dialogs().unexpected, 0);
}

void TestMainWindowFiles::noToTheSaveQuestionKeepsFileBytes()
{
    Started s(3);
    const QByteArray before = s.bytes();
    // The typed edit marks provision 1 as changed, which makes the next navigation ask.
    s.typeSubject(u" assembly"_s);
    QCOMPARE(s.subject(), u"cable 1 assembly"_s);
    // No: the edit is dropped, the file is left alone and navigation goes ahead.
    s.dialogs().yesNoAnswers = {false};
    QTest::mouseClick(s.gui().navigation()->nextButton(), Qt::LeftButton);
    QCOMPARE(s.dialogs().kinds(), QStringList{u"yesno"_s});
    QCOMPARE(s.dialogs().calls.at(0).title, u"Provision has been changed"_s);
    QCOMPARE(s.dialogs().calls.at(0).text, u"Save changes in current provision before proceeding?"_s);
    QCOMPARE(s.bytes(), before);
    QCOMPARE(s.number(), u"2"_s);
    // Shows provision 2 from the file, with no trace of the edit to provision 1.
    QCOMPARE(s.subject(), u"cable 2"_s);
}

void TestMainWindowFiles::yesToTheSaveQuestionSaves()
{
    Started s(3);
    s.typeSubject(u" assembly"_s);
    s.dialogs().yesNoAnswers = {true};
    // Yes saves provision 1 first and then moves on to provision 2.
    QTest::mouseClick(s.gui().navigation()->nextButton(), Qt::LeftButton);
    QCOMPARE(s.number(), u"2"_s);
    QVERIFY(s.bytes().contains(">cable 1 assembly<"));
    // Saving replaces provision 1 in place: the count stays at 3 rather than growing to 4.
    QCOMPARE(s.count(), u"of 3"_s);
    QTest::mouseClick(s.gui().navigation()->previousButton(), Qt::LeftButton);
    // Going back reads provision 1 again and shows the saved subject.
    QCOMPARE(s.subject(), u"cable 1 assembly"_s);
    QCOMPARE(s.dialogs().unexpected, 0);
}

// Each row is an operation that replaces the provision on show. Each one must ask once when the
// current provision has unsaved edits.
void TestMainWindowFiles::everyReplacingOperationAsks_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("typed number") << u"number"_s;
    QTest::newRow("list link") << u"link"_s;
    QTest::newRow("open") << u"open"_s;
    QTest::newRow("new file") << u"new"_s;
    QTest::newRow("restore hidden") << u"restore"_s;
    QTest::newRow("delete hidden") << u"delete"_s;
    QTest::newRow("new provision") << u"provision"_s;
}

// Every row starts with an edited provision 1 and answers No. The operation then goes ahead,
// exactly one question is asked, and the collection file keeps its bytes. For the "new" row the
// new file is created, but the original collection is still unchanged.
void TestMainWindowFiles::everyReplacingOperationAsks()
{
    QFETCH(QString, operation);
    Started s(3);
    ui::GUI &gui = s.gui();
    const QString other = s.folder.filePath(u"other.xml"_s);
    QVERIFY(test::writeCollection(other, {test::provisionOf(u"pump"_s)}));
    const QByteArray before = s.bytes();
    s.typeSubject(u" assembly"_s);
    s.dialogs().yesNoAnswers = {false};
    if (operation == u"number") {
        QLineEdit *number = gui.navigation()->numberEntry();
        // Typing alone hands nothing on; Return makes the entry report the number, as
        // navigationHandsOnFinishedNumbers shows.
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, u"3"_s);
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(s.number(), u"3"_s);
    } else if (operation == u"link") {
        // The link text is the provision number, as in the list's "Provision #" headings.
        gui.provisionLinkActivated(u"2"_s);
        QCOMPARE(s.number(), u"2"_s);
    } else if (operation == u"open") {
        s.dialogs().fileAnswers = {other};
        gui.openFileOpenDialog();
        QCOMPARE(s.subject(), u"pump"_s);
    } else if (operation == u"new") {
        s.dialogs().fileAnswers = {s.folder.filePath(u"fresh.xml"_s)};
        gui.saveFileDialog();
        QCOMPARE(s.count(), u"of 0"_s);
    } else if (operation == u"restore") {
        gui.restoreHidden();
    } else if (operation == u"delete") {
        gui.deleteHidden();
    } else {
        gui.newProvision();
        // A new provision is not in the file yet, so the number field is empty.
        QCOMPARE(s.number(), QString());
    }
    QCOMPARE(s.dialogs().callsOf(u"yesno"_s).size(), 1);
    QCOMPARE(s.dialogs().unexpected, 0);
    QCOMPARE(s.bytes(), before);
}

void TestMainWindowFiles::typedEditReachesTheSavedFile()
{
    Started s(2);
    ui::GUI &gui = s.gui();
    s.typeSubject(u" assembly"_s);
    // Typing updates the plain text and the XML view at once, before anything is saved.
    QVERIFY(gui.plainTextGroup()->textField()->toPlainText().contains(u"able 1 assembly"_s));
    QVERIFY(gui.xmlView()->toPlainText().contains(u"cable 1 assembly"_s));
    // Ctrl+S is sent to the top-level window, so the save goes through the keyboard shortcut
    // rather than a direct call.
    QTest::keyClick(&s.window->topLevel(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(s.bytes().contains(">cable 1 assembly<"));
    QCOMPARE(s.number(), u"1"_s);
    QCOMPARE(s.count(), u"of 2"_s);
    // After the save, the provision list is rebuilt from the new contents.
    QVERIFY(gui.provisionList()->toPlainText().contains(u"cable 1 assembly"_s));
    // Saving an unchanged provision writes nothing.
    const QByteArray saved = s.bytes();
    // Called directly on the now unchanged provision; the byte comparison proves it writes
    // nothing.
    gui.saveProvision();
    QCOMPARE(s.bytes(), saved);
}

void TestMainWindowFiles::navigationWrapsAndTypedNumbers()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    // Previous from provision 1 wraps to the last one, 3, and Next from 3 wraps back to 1.
    QTest::mouseClick(gui.navigation()->previousButton(), Qt::LeftButton);
    QCOMPARE(s.number(), u"3"_s);
    QTest::mouseClick(gui.navigation()->nextButton(), Qt::LeftButton);
    QCOMPARE(s.number(), u"1"_s);
    QCOMPARE(s.subject(), u"cable 1"_s);
    // A number beyond the provisions empties the field and keeps the provision on show, which then counts as
    // one not in the file: the next number asks before replacing it.
    QLineEdit *number = gui.navigation()->numberEntry();
    // Traced: "0" leaves provision 1 on show but outside the file, with nothing unsaved, so it
    // asks nothing. "9", "x" and the final "2" each ask once, giving three No answers in total.
    s.dialogs().yesNoAnswers = {false, false, false};
    for (const QString &typed : {u"0"_s, u"9"_s, u"x"_s}) {
        number->setFocus();
        number->selectAll();
        QTest::keyClicks(number, typed);
        QTest::keyClick(number, Qt::Key_Return);
        QCOMPARE(s.number(), QString());
        QCOMPARE(s.subject(), u"cable 1"_s);
    }
    // Focus is still in the number entry from the loop, so it is not set again.
    number->selectAll();
    QTest::keyClicks(number, u"2"_s);
    QTest::keyClick(number, Qt::Key_Return);
    // After the No, the number 2 is valid, so provision 2 replaces the one that was kept on show.
    QCOMPARE(s.subject(), u"cable 2"_s);
    QCOMPARE(s.dialogs().callsOf(u"yesno"_s).size(), 3);
    QCOMPARE(s.dialogs().unexpected, 0);
}

void TestMainWindowFiles::exitWithEditsAsksNothing()
{
    Started s(2);
    const QByteArray before = s.bytes();
    s.typeSubject(u" assembly"_s);
    // File menu action 3 is Exit. It closes the window even with unsaved edits, asks nothing, and
    // the edit is lost rather than saved.
    s.gui().fileMenu()->actions().at(3)->trigger();
    QVERIFY(!s.window->topLevel().isVisible());
    QVERIFY(s.dialogs().calls.isEmpty());
    QCOMPARE(s.bytes(), before);
}

void TestMainWindowFiles::hideRestoreDelete()
{
    Started s(5);
    ui::GUI &gui = s.gui();
    // Chooses provision 3 through the session instead of the navigation controls.
    gui.session().setChosenNumberProvisions(u"3"_s);
    gui.provisionMenu()->actions().at(2)->trigger(); // Hide
    // Hiding cable 3 leaves four visible provisions, and cable 4 moves up into position 3.
    QCOMPARE(s.count(), u"of 4"_s);
    QCOMPARE(s.number(), u"3"_s);
    QCOMPARE(s.subject(), u"cable 4"_s);
    gui.session().setChosenNumberProvisions(u"4"_s);
    // Position 4 now holds cable 5. Hiding it leaves three, and the view falls back to the new
    // last one: number 3, cable 4.
    gui.hideProvision();
    QCOMPARE(s.number(), u"3"_s);
    QCOMPARE(s.subject(), u"cable 4"_s);
    gui.editMenu()->actions().at(3)->trigger(); // Restore (after Undo, Redo and a separator)
    // Restore brings back both hidden provisions and shows the first one.
    QCOMPARE(s.count(), u"of 5"_s);
    QCOMPARE(s.number(), u"1"_s);
    gui.session().setChosenNumberProvisions(u"3"_s);
    QCOMPARE(s.subject(), u"cable 3"_s);
    gui.hideProvision();
    // Delete removes the hidden provision from the file for good: four remain, and neither
    // "deletedProvision" nor cable 3's subject is left in the bytes.
    gui.editMenu()->actions().at(4)->trigger(); // Delete
    QCOMPARE(s.count(), u"of 4"_s);
    QVERIFY(!s.bytes().contains("deletedProvision"));
    QVERIFY(!s.bytes().contains(">cable 3<"));
    QCOMPARE(s.dialogs().unexpected, 0);
}

void TestMainWindowFiles::hiddenCommandsWithoutFile()
{
    // A config is written only when provisions is zero or more, so with -1 there is no collection
    // to act on.
    Started s(-1);
    s.gui().restoreHidden();
    // Restoring without a file warns once and does not create the collection file as a side
    // effect.
    QCOMPARE(s.dialogs().callsOf(u"warning"_s).size(), 1);
    QVERIFY(!QFileInfo::exists(s.collection));
}

void TestMainWindowFiles::plainTextLookUp()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    // A new provision makes the plain text editable.
    gui.newProvision();
    QTextEdit *text = gui.plainTextGroup()->textField();
    QVERIFY(!text->isReadOnly());
    text->setFocus();
    // The typed sentence matches provision 3. The window switches to that provision and makes the
    // field read-only again.
    QTest::keyClicks(text, u"Cable 3 has screen."_s);
    QCOMPARE(s.number(), u"3"_s);
    QCOMPARE(s.subject(), u"cable 3"_s);
    QVERIFY(text->isReadOnly());
}

void TestMainWindowFiles::exports()
{
    Started s(2);
    ui::GUI &gui = s.gui();
    const QByteArray before = s.bytes();
    gui.exportMenu()->actions().at(0)->trigger(); // Plain text
    // The folder records each URL the program hands on for opening, so the exports can be checked
    // without starting another application.
    QCOMPARE(s.folder.openedUrls.size(), 1);
    QVERIFY(s.folder.openedUrls.at(0).endsWith(u"_vorlex_plaintext.txt"_s));
    gui.exportMenu()->actions().at(2)->trigger(); // HTML
    QCOMPARE(s.folder.openedUrls.size(), 2);
    QVERIFY(s.folder.openedUrls.at(1).endsWith(u"_vorlex_table.html"_s));
    // Exporting an unchanged provision saves nothing.
    QCOMPARE(s.bytes(), before); // nothing changed, nothing saved

    const QString reqif = s.folder.filePath(u"out.reqif"_s);
    s.dialogs().fileAnswers = {reqif};
    gui.exportMenu()->actions().at(3)->trigger(); // ReqIF
    QCOMPARE(s.dialogs().callsOf(u"save"_s).last().title, u"Export ReqIF File"_s);
    // The proposed name is the collection's base name with the export's own extension, here
    // provisions.xml becoming provisions.reqif.
    QCOMPARE(s.dialogs().callsOf(u"save"_s).last().proposed, u"provisions.reqif"_s);
    QVERIFY(test::readAll(reqif).contains("<REQ-IF"));

    const QString rdf = s.folder.filePath(u"out.rdf"_s);
    s.dialogs().fileAnswers = {rdf};
    gui.exportMenu()->actions().at(5)->trigger(); // RDF
    const test::ScriptedDialogs::Call rdfDialog = s.dialogs().callsOf(u"save"_s).last();
    QCOMPARE(rdfDialog.title, u"Export RDF File"_s);
    QCOMPARE(rdfDialog.proposed, u"provisions.rdf"_s);
    QCOMPARE(rdfDialog.filters.first(), u"RDF files (*.rdf)"_s);
    QVERIFY(test::readAll(rdf).contains("owl:Ontology"));
    // The two file exports also leave the collection's bytes untouched.
    QCOMPARE(s.bytes(), before);

    // A changed provision is saved before the export.
    s.typeSubject(u" assembly"_s);
    // With unsaved edits, the export saves the provision first and does so without a warning.
    gui.exportPlainText();
    QVERIFY(s.bytes().contains(">cable 1 assembly<"));
    QCOMPARE(s.dialogs().callsOf(u"warning"_s).size(), 0);
    QCOMPARE(s.dialogs().unexpected, 0);
}

void TestMainWindowFiles::lastSourceDocumentAtStart()
{
    const QString sample = test::fixturePath(u"nisosts/chapters.xml"_s);
    // Skipped rather than failed when the fixture is absent.
    if (!QFileInfo::exists(sample))
        QSKIP("no NISO STS fixture");
    // Built by hand because Started cannot pass a source document to writeConfig.
    test::ProgramFolder folder;
    QVERIFY(folder.createDatabases());
    const QString collection = folder.filePath(u"provisions.xml"_s);
    QVERIFY(test::writeCollection(collection, {test::provisionOf(u"cable"_s)}));
    // The config names the sample as the last source document, which start loads at sentence 1.
    QVERIFY(folder.writeConfig(collection, sample));
    test::Window window(folder);
    QVERIFY(window.start());
    ui::SourcePanel *panel = window.gui().sourcePanel();
    QCOMPARE(panel->navigation()->numberEntry()->text(), u"1"_s);
    QVERIFY(panel->sentenceCount() > 0);
    QCOMPARE(panel->navigation()->countLabel()->text(), u"of %1"_s.arg(panel->sentenceCount()));
    QVERIFY(!panel->sentenceText()->toPlainText().isEmpty());
    QVERIFY(panel->navigation()->pathLabel()->text().endsWith(u"chapters.xml"_s));
    // "<" on the first sentence wraps to the last, without a question.
    QTest::mouseClick(panel->navigation()->previousButton(), Qt::LeftButton);
    // Wrapping goes to the last sentence, whose number equals the sentence count.
    QCOMPARE(panel->navigation()->numberEntry()->text(), QString::number(panel->sentenceCount()));
    // Source navigation never asks the save question, unlike provision navigation.
    QVERIFY(window.dialogs().calls.isEmpty());
}

void TestMainWindowFiles::loadingSourceDocuments()
{
    const QString sample = test::fixturePath(u"nisosts/chapters.xml"_s);
    if (!QFileInfo::exists(sample))
        QSKIP("no NISO STS fixture");
    Started s(1);
    ui::SourcePanel *panel = s.gui().sourcePanel();
    s.dialogs().fileAnswers = {sample};
    QTest::mouseClick(panel->loadFileButton(), Qt::LeftButton);
    // The first and only dialog is the source file chooser, answered with the sample.
    QCOMPARE(s.dialogs().calls.at(0).title, u"Select NISO STS XML file"_s);
    QVERIFY(panel->sentenceCount() > 0);
    // A successful load records the document's file name in the config.
    QVERIFY(test::readAll(s.folder.filePath(u"config.ini"_s)).contains("lastnisoxmlfile = chapters.xml\n"));

    // A document without records clears what was shown and says so in the path label.
    const QString broken = s.folder.filePath(u"broken.xml"_s);
    QVERIFY(test::writeAll(broken, "<not-a-standard/>"));
    s.dialogs().fileAnswers = {broken};
    QTest::mouseClick(panel->loadFileButton(), Qt::LeftButton);
    // A document without records clears the number, count and sentence text, and shows the error
    // in the label.
    QCOMPARE(panel->navigation()->pathLabel()->text(), u"file read error"_s);
    QCOMPARE(panel->navigation()->numberEntry()->text(), u"0"_s);
    QCOMPARE(panel->navigation()->countLabel()->text(), u"of 0"_s);
    QCOMPARE(panel->sentenceText()->toPlainText(), QString());
    // The failed load is not recorded: the config still names chapters.xml.
    QVERIFY(test::readAll(s.folder.filePath(u"config.ini"_s)).contains("lastnisoxmlfile = chapters.xml\n"));
}

QTEST_MAIN(TestMainWindowFiles)
#include "test_main_window_files.moc"
