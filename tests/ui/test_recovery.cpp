// The main window's recovery file with real widgets on a temporary program folder: typing writes it (about
// once a second, and at once when the window closes), saving or answering the save question "No" removes it;
// at start it is offered for the open collection file, and Yes brings the edits back unsaved while No deletes
// it; a file that cannot be read or belongs to another collection file is reported and renamed aside with its
// bytes intact.
#include "collection/recovery.h"
#include "support/test_support.h"
#include "ui/metadata_panels.h"
#include "ui_test_support.h"
#include "xml/field_path.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vorlex;

// Each test slot runs on a fresh program folder built by init, so a recovery file left by one test
// never reaches the next.
class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void typingWritesSavingRemoves();
    void answeringNoRemoves();
    void closingWritesPendingEdits();
    void offeredAtStart_data();
    void offeredAtStart();
    void storedProvisionChangedSinceRestoresAsNew();
    void unusableFileIsSetAside_data();
    void unusableFileIsSetAside();

private:
    // Rebuilt in init before every test; the temporary folder holds the databases, the collection
    // file, config.ini and the recovery file.
    std::unique_ptr<test::ProgramFolder> m_folder;
    QString m_collection;
    // The recovery file is expected beside the collection file in the program folder, named
    // recovery.xml.
    QString m_recovery;
    // The collection file's bytes as written by init; comparing against them shows that nothing
    // was saved.
    QByteArray m_stored;
};

namespace {

// Row 0 of the field table is taken to be the subject line edit; qobject_cast gives null if that
// row's widget is not a QLineEdit.
QLineEdit *subjectField(ui::GUI &gui)
{
    return qobject_cast<QLineEdit *>(gui.fieldTable().at(0).widget);
}

// Returns a marker text instead of touching read.state when the file is missing or invalid, so
// QTRY_COMPARE can keep polling until the timed write lands.
QString recoveredSubject(const QString &path)
{
    const collection::RecoveryReadResult read = collection::readRecoveryFile(path);
    if (read.status != collection::RecoveryReadResult::Status::Valid)
        return u"<no valid recovery file>"_s;
    return xml::findByFieldPath(read.state->provision.root(), u"./systems/system/subject/subject"_s).text();
}

} // namespace

// Qt Test calls init before every test function: two stored provisions, pump (number 1) and motor
// (number 2), and a config that opens their file at start.
void TestRecovery::init()
{
    m_folder = std::make_unique<test::ProgramFolder>();
    QVERIFY(m_folder->isValid());
    QVERIFY(m_folder->createDatabases());
    m_collection = m_folder->filePath(u"provisions.xml"_s);
    QVERIFY(test::writeCollection(m_collection, {test::provisionOf(u"pump"_s), test::provisionOf(u"motor"_s)}));
    QVERIFY(m_folder->writeConfig(m_collection));
    m_stored = test::readAll(m_collection);
    m_recovery = m_folder->filePath(u"recovery.xml"_s);
}

void TestRecovery::typingWritesSavingRemoves()
{
    test::Window w(*m_folder);
    QVERIFY(w.start());
    QCOMPARE(w.gui().recoveryFilePath(), m_recovery);
    // The cursor is moved to the end so the typed text is appended: "pump" becomes "pump valve".
    QTest::keyClick(subjectField(w.gui()), Qt::Key_End);
    QTest::keyClicks(subjectField(w.gui()), u" valve"_s);
    // QTRY because the file is written on a timer, about a second after typing, not at once.
    QTRY_COMPARE(recoveredSubject(m_recovery), u"pump valve"_s);
    const collection::RecoveryReadResult read = collection::readRecoveryFile(m_recovery);
    QCOMPARE(read.state->provisionNumber, u"1"_s);
    QVERIFY(collection::sameCollectionFile(read.state->collectionFile, m_collection));
    // The recorded base hash equals the hash of provision 1 as loaded, which ties the edits to the
    // stored version they started from.
    QCOMPARE(read.state->baseHash, w.gui().session().provisionHashes().at(0));
    QCOMPARE(test::readAll(m_collection), m_stored);

    // Ctrl+S saves and removes the file at once.
    QTest::keyClick(subjectField(w.gui()), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(test::readAll(m_collection).contains(">pump valve<"));
    QVERIFY(!QFile::exists(m_recovery));
    // Typing a further change writes a new one.
    QTest::keyClicks(subjectField(w.gui()), u"s"_s);
    QTRY_COMPARE(recoveredSubject(m_recovery), u"pump valves"_s);
    // Neither saving nor the second write asked anything through the dialogs.
    QCOMPARE(w.dialogs().calls.size(), 0);
}

void TestRecovery::answeringNoRemoves()
{
    test::Window w(*m_folder);
    QVERIFY(w.start());
    QTest::keyClicks(subjectField(w.gui()), u"x"_s);
    QTRY_VERIFY(QFile::exists(m_recovery));
    // One scripted No for the save question that moving to the next provision raises.
    w.dialogs().yesNoAnswers = {false};
    w.gui().nextProvision();
    QCOMPARE(w.dialogs().kinds(), QStringList{u"yesno"_s});
    QVERIFY(!QFile::exists(m_recovery));
    QCOMPARE(subjectField(w.gui())->text(), u"motor"_s);
    // Nothing changed since: no file comes back.
    QTest::qWait(1500);
    QVERIFY(!QFile::exists(m_recovery));
    QCOMPARE(test::readAll(m_collection), m_stored);
}

void TestRecovery::closingWritesPendingEdits()
{
    test::Window w(*m_folder);
    QVERIFY(w.start());
    QTest::keyClicks(subjectField(w.gui()), u" one"_s);
    QTRY_VERIFY(QFile::exists(m_recovery));
    // Typed and closed within the second: the close writes what the timer has not yet written.
    QTest::keyClicks(subjectField(w.gui()), u" two"_s);
    // close() returns true only if the window accepted the close event.
    QVERIFY(w.topLevel().close());
    QCOMPARE(recoveredSubject(m_recovery), u"pump one two"_s);
    QCOMPARE(w.dialogs().calls.size(), 0); // closing asks nothing
    QCOMPARE(test::readAll(m_collection), m_stored);
}

void TestRecovery::offeredAtStart_data()
{
    // True moves to provision 2 before typing; false starts a new, unnumbered provision.
    QTest::addColumn<bool>("onStored"); // edits to stored provision 2, or a new provision
    QTest::addColumn<bool>("restore");
    QTest::newRow("provision 2, Yes") << true << true;
    QTest::newRow("provision 2, No") << true << false;
    QTest::newRow("new provision, Yes") << false << true;
    QTest::newRow("new provision, No") << false << false;
}

void TestRecovery::offeredAtStart()
{
    QFETCH(bool, onStored);
    QFETCH(bool, restore);
    {
        test::Window first(*m_folder);
        QVERIFY(first.start());
        if (onStored)
            first.gui().nextProvision();
        else
            first.gui().newProvision();
        QTest::keyClicks(subjectField(first.gui()), u"valve"_s);
        // Set directly on the metadata group so the restore is shown to bring back metadata as
        // well as the provision.
        first.gui().metadataGroup()->setReferenceFields({u"ISO 1"_s, u"4"_s, u"4.2"_s, u"7"_s});
    }
    QVERIFY(QFile::exists(m_recovery));
    const collection::RecoveryReadResult read = collection::readRecoveryFile(m_recovery);
    QCOMPARE(read.status, collection::RecoveryReadResult::Status::Valid);
    // Typing lands after the shown text: provision 2's "motor" becomes "motorvalve", while a new
    // provision's empty subject becomes "valve".
    const QString subject = onStored ? u"motorvalve"_s : u"valve"_s;
    QCOMPARE(recoveredSubject(m_recovery), subject);

    test::Window second(*m_folder);
    second.dialogs().yesNoAnswers = {restore};
    QVERIFY(second.start());
    // The question comes after the window has started, so its arrival is polled.
    QTRY_COMPARE(second.dialogs().callsOf(u"yesno"_s).size(), 1);
    const QString number = onStored ? u"provision 2"_s : u"a new provision"_s;
    const QString question = second.dialogs().callsOf(u"yesno"_s).at(0).text;
    QVERIFY2(question.startsWith(u"Restore the unsaved changes to "_s + number + u" from "_s), qPrintable(question));
    QCOMPARE(question, collection::recoveryQuestion(*read.state));
    QCOMPARE(second.dialogs().unexpected, 0);
    collection::Session &session = second.gui().session();
    if (restore) {
        QCOMPARE(subjectField(second.gui())->text(), subject);
        // A restored new provision has no number, so it is chosen as an empty string.
        QCOMPARE(session.chosenNumberProvisions(), onStored ? u"2"_s : QString());
        QCOMPARE(second.gui().metadataGroup()->referenceFields(), (QStringList{u"ISO 1"_s, u"4"_s, u"4.2"_s, u"7"_s}));
        QVERIFY(session.hasUnsavedChanges());
        QVERIFY(QFile::exists(m_recovery));
        QCOMPARE(test::readAll(m_collection), m_stored);
        QCOMPARE(session.saveProvisionXMLToFile(), collection::Session::SaveOutcome::Saved);
        const QByteArray written = test::readAll(m_collection);
        QVERIFY(written.contains(QByteArray('>' + subject.toUtf8() + '<')));
        QCOMPARE(written.contains(">motor<"), !onStored); // replaced, or appended
        // Two when motor was replaced; three when the new provision was appended to pump and
        // motor.
        QCOMPARE(session.provisionsInFile()->size(), std::size_t(onStored ? 2 : 3));
    } else {
        QVERIFY(!QFile::exists(m_recovery));
        // After No, start-up shows stored provision 1 unchanged.
        QCOMPARE(subjectField(second.gui())->text(), u"pump"_s);
        QVERIFY(!session.hasUnsavedChanges());
        QCOMPARE(test::readAll(m_collection), m_stored);
    }
}

void TestRecovery::storedProvisionChangedSinceRestoresAsNew()
{
    {
        test::Window first(*m_folder);
        QVERIFY(first.start());
        QTest::keyClicks(subjectField(first.gui()), u" valve"_s);
    }
    // The file changed after the crash: provision 1 is another one now. The edits must not replace it.
    QVERIFY(QFile::remove(m_collection));
    QVERIFY(test::writeCollection(m_collection, {test::provisionOf(u"fan"_s), test::provisionOf(u"motor"_s)}));
    const QByteArray stored = test::readAll(m_collection);
    test::Window second(*m_folder);
    second.dialogs().yesNoAnswers = {true};
    QVERIFY(second.start());
    QTRY_COMPARE(second.dialogs().callsOf(u"yesno"_s).size(), 1);
    QCOMPARE(subjectField(second.gui())->text(), u"pump valve"_s);
    // An empty number means the restored edits are treated as a new provision instead of
    // overwriting provision 1.
    QCOMPARE(second.gui().session().chosenNumberProvisions(), QString());
    QCOMPARE(test::readAll(m_collection), stored);
    QCOMPARE(second.gui().session().saveProvisionXMLToFile(), collection::Session::SaveOutcome::Saved);
    // fan, motor and the restored "pump valve" appended as a third.
    QCOMPARE(second.gui().session().provisionsInFile()->size(), std::size_t(3));
    QVERIFY(test::readAll(m_collection).contains(">fan<"));
}

void TestRecovery::unusableFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // Broken bytes are rejected as unusable, a well-formed file with the wrong root as not a
    // recovery file; the empty row is filled in by the test itself.
    QTest::newRow("not XML") << QByteArray("pump valve\n") << u"cannot be used"_s;
    QTest::newRow("truncated") << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<vorlexRecovery version=\"1\"")
                               << u"cannot be used"_s;
    QTest::newRow("a collection file") << QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />")
                                       << u"not a recovery file"_s;
    QTest::newRow("another collection file") << QByteArray() << u"which is not the file open now"_s;
}

void TestRecovery::unusableFileIsSetAside()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    // An empty bytes column is the marker for the other-collection row, whose content must be
    // serialized at run time.
    if (bytes.isEmpty()) {
        // A valid recovery file of a collection in another folder.
        collection::RecoveryState state;
        state.collectionFile = m_folder->filePath(u"elsewhere/other.xml"_s);
        state.provisionNumber = u"3"_s;
        state.savedAt = QDateTime(QDate(2026, 12, 1), QTime(9, 30));
        state.metadata = xml::Document::withRoot(u"metadata"_s);
        state.provision = xml::Document::withRoot(u"provision"_s);
        bytes = collection::serializeRecovery(state);
    }
    QVERIFY(test::writeAll(m_recovery, bytes));
    test::Window w(*m_folder);
    QVERIFY(w.start());
    // One warning at start is expected, and no restore question is asked.
    QTRY_COMPARE(w.dialogs().callsOf(u"warning"_s).size(), 1);
    const QString message = w.dialogs().callsOf(u"warning"_s).at(0).text;
    QVERIFY2(message.contains(reason) && message.contains(u"It was kept as "_s), qPrintable(message));
    QCOMPARE(w.dialogs().callsOf(u"yesno"_s).size(), 0);
    // The aside name follows recovery-*.xml.aside; exactly one such file must exist, and the
    // warning names it.
    const QStringList aside = QDir(m_folder->path()).entryList({u"recovery-*.xml.aside"_s});
    QCOMPARE(aside.size(), 1);
    QVERIFY(message.contains(aside.at(0)));
    // The aside file keeps the exact bytes that were written, even for the unreadable cases.
    QCOMPARE(test::readAll(m_folder->filePath(aside.at(0))), bytes);
    QVERIFY(!QFile::exists(m_recovery));
    QCOMPARE(test::readAll(m_collection), m_stored);
    // Recovery goes on for this run's edits.
    QTest::keyClicks(subjectField(w.gui()), u"!"_s);
    // With the bad file gone, this run's edits write a fresh recovery file: "pump" plus "!".
    QTRY_COMPARE(recoveredSubject(m_recovery), u"pump!"_s);
}

// QTEST_MAIN builds the application object the widgets need and runs each slot, once per data row
// where a _data function exists.
QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"
