// The session's part of the source panel, driven through a recording editor: opening a NISO STS document (and
// when config.ini remembers it), attaching a sentence record to the provision being edited or to a new one, and
// adding every record to the open file, cancelled, refused and repeated. Real files in a temporary folder.
#include "collection/config.h"
#include "collection/session.h"
#include "session_fixture.h"
#include "support/test_support.h"
#include "xml/document.h"

#include <QFileInfo>
#include <QTest>

#include <atomic>

using namespace vorlex;
using namespace Qt::StringLiterals;
using collection::Session;
using test::Fixture;
using xml::Element;

namespace {

// Four records: three sentences in section 4.1 and the table of 4.2 (English, "ISO 9999").
QString documentPath()
{
    return test::fixturePath(u"nisosts/valve_transfer.xml"_s);
}

// Index i is the text expected for record child i of the fixture document; the tests compare entry
// 2 with child(2)'s stored copy and entry 3 with the table record, and addAllTwiceDoubles expects
// all four in this order.
const QStringList recordTexts{u"Before maintenance, the valve, housing shall."_s, u"be closed by the operator."_s,
                              u"The pump shall stop when the valve is open."_s, u"Table 1 Closing times"_s};

// The containers of the file as (unstructured text, provision subject text) pairs, in file order.
QList<std::pair<QString, QString>> containersIn(const QString &path)
{
    // Each entry pairs a container's unstructured text with the subject of its provision's first
    // system, so one comparison covers both what was attached and which provision received it.
    QList<std::pair<QString, QString>> found;
    const auto doc = xml::Document::parseFile(path);
    // A file that cannot be parsed yields one "unreadable" entry rather than an empty list, so a
    // failing QCOMPARE shows why the expected containers are missing.
    if (!doc)
        return {{u"unreadable"_s, QString()}};
    // Only direct children of the root named provisionContainer are counted, in document order.
    for (const Element &c : doc->root().children(u"provisionContainer"_s)) {
        const Element unstructured = c.firstChild(u"metadata"_s).firstChild(u"unstructuredElement"_s);
        const Element subject =
            xml::findByFieldPath(c.firstChild(u"provision"_s), u"./systems/system[1]/subject/subject"_s);
        // A missing unstructured element maps to an empty QString, but a missing subject maps to
        // "-", so an absent subject cannot be mistaken for the empty subject that a new provision
        // has.
        found.append(
            {unstructured.isNull() ? QString() : unstructured.text(), subject.isNull() ? u"-"_s : subject.text()});
    }
    return found;
}

} // namespace

// Each slot builds its own Fixture, so no test sees files or editor state left by another.
class TestSessionSources : public QObject
{
    Q_OBJECT

private slots:
    void openRemembersOnlyDocumentsWithRecords_data();
    void openRemembersOnlyDocumentsWithRecords();
    void addMetadataToTheEditedProvision();
    void addProvisionTwiceGivesTwoProvisions();
    void addProvisionAsksForAChangedProvision();
    void addProvisionKeepsEditsWhenTheirSaveFails();
    void addAllTwiceDoubles();
    void addAllCancelledLeavesTheFile_data();
    void addAllCancelledLeavesTheFile();
    void addAllNeedsAnOpenFile();
    void addAllRefusesAForeignFile();
};

void TestSessionSources::openRemembersOnlyDocumentsWithRecords_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the fixture document
    QTest::addColumn<int>("records");
    // Only this tag uses the shared fixture document; every other row writes its content to
    // source.xml in the temporary folder, which the test then opens.
    QTest::newRow("document with records") << QByteArray() << 4;
    QTest::newRow("well-formed without records") << QByteArray("<standard><body/></standard>") << 0;
    QTest::newRow("not a standard") << QByteArray("<not-a-standard/>") << 0;
    QTest::newRow("truncated XML") << QByteArray("<standard><body><sec><p>Cut") << 0;
    // The four rows without records cover a parseable file, a wrong root, broken XML and zero
    // bytes, and all of them must leave config.ini alone.
    QTest::newRow("empty file") << QByteArray("") << 0;
}

void TestSessionSources::openRemembersOnlyDocumentsWithRecords()
{
    QFETCH(QByteArray, content);
    QFETCH(int, records);
    Fixture f;
    // readConfig runs before configBefore is captured, so anything it writes counts as the
    // baseline and only writes made by openNisoDocument show up in the comparison.
    f.session->readConfig();
    QString path = documentPath();
    if (QTest::currentDataTag() != QByteArrayLiteral("document with records")) {
        path = f.dir.filePath(u"source.xml"_s);
        QVERIFY(test::writeAll(path, content));
    }
    const QByteArray configBefore = test::readAll(f.configPath());

    const xml::Document loaded = f.session->openNisoDocument(path);
    // A null document counts as zero records, so a rejected file and a readable but empty standard
    // are checked the same way; the fixture document gives 4.
    QCOMPARE(loaded.isNull() ? 0 : loaded.root().childCount(), records);
    // The file name is taken for every row, including those that are not remembered.
    QCOMPARE(f.session->nisoFileName(), path);
    // A truncated or empty file is reported through the returned document and not through the
    // editor's error list.
    QVERIFY(f.editor.errors.isEmpty());
    if (records == 0) {
        QCOMPARE(test::readAll(f.configPath()), configBefore);
        // The in-memory config keeps the path it already had, "/" here, as well as the file on
        // disk.
        QCOMPARE(f.session->config().nisoPath(), u"/"_s);
        return;
    }
    QString error;
    // The config is read back from disk with defaults rooted in the temporary folder, so this
    // checks what was written rather than what the session holds in memory.
    const auto config = collection::readConfigFile(f.configPath(), collection::Config::defaults(f.dir.path()), &error);
    QVERIFY2(config, qPrintable(error));
    QCOMPARE(config->nisoPath(), path);
    QCOMPARE(config->collectionPath(), f.collectionPath()); // the other keys stay
    // A later document without records leaves the remembered one.
    const QByteArray remembered = test::readAll(f.configPath());
    // "<standard/>" has no children and so no records, which is the case that must not overwrite
    // the remembered path.
    QVERIFY(test::writeAll(f.dir.filePath(u"empty.xml"_s), "<standard/>"));
    f.session->openNisoDocument(f.dir.filePath(u"empty.xml"_s));
    QCOMPARE(test::readAll(f.configPath()), remembered);
}

void TestSessionSources::addMetadataToTheEditedProvision()
{
    Fixture f;
    // makeProvisions creates provisions whose first-system subjects are "cable 1" and "cable 2",
    // as the expected pairs below show.
    f.makeProvisions(2);
    // Choosing provision 2 makes the second container the edited one, so an in-place replacement
    // can be told apart from an append.
    f.session->setChosenNumberProvisions(u"2"_s);
    const xml::Document records = f.session->readNisoDocument(documentPath());
    QCOMPARE(records.root().childCount(), 4);

    const std::optional<Session::SaveOutcome> outcome =
        f.session->addSelectedNisoProvision(records.root().child(2), true);
    QCOMPARE(outcome, std::optional<Session::SaveOutcome>(Session::SaveOutcome::Saved));
    // The edited provision was not changed, so no save question is asked before the record is
    // attached.
    QCOMPARE(f.editor.questions, 0);
    // Provision 2 is replaced in place; its structure stays.
    QCOMPARE(containersIn(f.collectionPath()),
             (QList<std::pair<QString, QString>>{{QString(), u"cable 1"_s}, {recordTexts[2], u"cable 2"_s}}));
    QCOMPARE(f.editor.number, u"2"_s);
    QCOMPARE(f.editor.lang, u"en"_s);
    // The references follow the order document, chapter, paragraph, sentence, the same values the
    // metadata attributes below hold.
    QCOMPARE(f.editor.refs, (QStringList{u"ISO 9999"_s, u"4.1"_s, u"2"_s, u"1"_s}));
    QCOMPARE(f.workspace.language(), model::Language::English);

    // The stored metadata: the record's copy, the display text, the record's values as attributes.
    const auto doc = xml::Document::parseFile(f.collectionPath());
    QVERIFY(doc);
    const Element metadata = doc->root().children(u"provisionContainer"_s).at(1).firstChild(u"metadata"_s);
    QCOMPARE(metadata.attribute(u"language"_s), u"en"_s);
    QCOMPARE(metadata.attribute(u"doc"_s), u"ISO 9999"_s);
    QCOMPARE(metadata.attribute(u"chapter"_s), u"4.1"_s);
    QCOMPARE(metadata.attribute(u"paragraph"_s), u"2"_s);
    QCOMPARE(metadata.attribute(u"sentence"_s), u"1"_s);
    QCOMPARE(metadata.children(u"originalElement"_s).size(), std::size_t(1));
    QCOMPARE(metadata.children(u"unstructuredElement"_s).size(), std::size_t(1));
    QCOMPARE(metadata.firstChild(u"originalElement"_s).text(), recordTexts[2]);
    // The attribute records where the record's element sat in the NISO document.
    QCOMPARE(metadata.firstChild(u"originalElement"_s).attribute(u"originalElements"_s),
             u"/standard/body/sec/sec[1]/p[2]"_s);

    // Attaching another record replaces the first: one record and one unstructured text stay.
    QVERIFY(f.session->addSelectedNisoProvision(records.root().child(3), true));
    QCOMPARE(containersIn(f.collectionPath()).at(1), (std::pair<QString, QString>{recordTexts[3], u"cable 2"_s}));
    const auto again = xml::Document::parseFile(f.collectionPath());
    const Element replaced = again->root().children(u"provisionContainer"_s).at(1).firstChild(u"metadata"_s);
    QCOMPARE(replaced.children(u"originalElement"_s).size(), std::size_t(1));
    // The table record's copy keeps its table-wrap element, and its sentence value is "tab_1"
    // rather than a number.
    QVERIFY(!replaced.firstChild(u"originalElement"_s).firstChild(u"table-wrap"_s).isNull());
    QCOMPARE(replaced.attribute(u"sentence"_s), u"tab_1"_s);

    // No record: nothing happens.
    const QByteArray before = f.fileBytes();
    // A null record gives no outcome in either mode and leaves the file byte for byte as it was.
    QVERIFY(!f.session->addSelectedNisoProvision(Element(), true));
    QVERIFY(!f.session->addSelectedNisoProvision(Element(), false));
    QCOMPARE(f.fileBytes(), before);
}

void TestSessionSources::addProvisionTwiceGivesTwoProvisions()
{
    Fixture f;
    f.makeProvisions(1);
    const xml::Document records = f.session->readNisoDocument(documentPath());
    const Element record = records.root().child(0);
    // Both calls pass false, so the same record is appended twice rather than replacing anything.
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(f.session->addSelectedNisoProvision(record, false),
                 std::optional<Session::SaveOutcome>(Session::SaveOutcome::Saved));
    }
    // Each press starts a new provision of its own (its own GUID), so the same sentence is there twice.
    QCOMPARE(containersIn(f.collectionPath()),
             (QList<std::pair<QString, QString>>{
                 {QString(), u"cable 1"_s}, {recordTexts[0], QString()}, {recordTexts[0], QString()}}));
    const QStringList guids = f.guidsInFile();
    QCOMPARE(guids.size(), 3);
    // Putting the GUIDs in a set proves that all three are distinct, not merely that there are
    // three.
    QCOMPARE(QSet<QString>(guids.begin(), guids.end()).size(), 3);
    // After each append the editor shows the newest provision, so it ends on 3 of 3.
    QCOMPARE(f.editor.number, u"3"_s);
    QCOMPARE(f.editor.countText, u"of 3"_s);
    QCOMPARE(f.editor.questions, 0);
}

void TestSessionSources::addProvisionAsksForAChangedProvision()
{
    Fixture f;
    f.makeProvisions(1);
    f.session->setChosenNumberProvisions(u"1"_s);
    // Retyping the subject makes the edited provision differ from the file, which triggers the
    // save question.
    f.typeSystem(u"cable 1 changed"_s);
    const xml::Document records = f.session->readNisoDocument(documentPath());

    f.editor.answerYes = false;
    // Answering no discards the edit, so provision 1 stays "cable 1", yet the new provision is
    // still appended.
    QVERIFY(f.session->addSelectedNisoProvision(records.root().child(0), false));
    QCOMPARE(f.editor.questions, 1);
    QCOMPARE(containersIn(f.collectionPath()),
             (QList<std::pair<QString, QString>>{{QString(), u"cable 1"_s}, {recordTexts[0], QString()}}));

    // The previous add moved the editor to the new provision, so provision 1 is chosen and edited
    // again before the second round.
    f.session->setChosenNumberProvisions(u"1"_s);
    f.typeSystem(u"cable 1 changed"_s);
    f.editor.answerYes = true;
    // Answering yes saves "cable 1 changed" into provision 1 before record 1 is appended as a
    // third provision.
    QVERIFY(f.session->addSelectedNisoProvision(records.root().child(1), false));
    QCOMPARE(f.editor.questions, 2);
    QCOMPARE(containersIn(f.collectionPath()),
             (QList<std::pair<QString, QString>>{
                 {QString(), u"cable 1 changed"_s}, {recordTexts[0], QString()}, {recordTexts[1], QString()}}));
}

void TestSessionSources::addProvisionKeepsEditsWhenTheirSaveFails()
{
    // The file turns into something the program cannot read as its own: the save the user asked for is
    // refused, and the edits stay in the editor instead of being cleared away.
    Fixture f;
    f.makeProvisions(1);
    f.session->setChosenNumberProvisions(u"1"_s);
    f.typeSystem(u"cable 1 changed"_s);
    const QByteArray foreign = "<?xml version=\"1.0\"?>\n<notes><note>keep me</note></notes>\n";
    // The foreign content replaces the collection file after the provision has been loaded, so the
    // session still believes the file is its own.
    QVERIFY(test::writeAll(f.collectionPath(), foreign));
    const xml::Document records = f.session->readNisoDocument(documentPath());
    // The clear count is taken after setup, so only clears caused by the failed add would change
    // it.
    const int clears = f.editor.clears;

    f.editor.answerYes = true;
    // A refused save gives no outcome at all, not a failure value inside the optional.
    QVERIFY(!f.session->addSelectedNisoProvision(records.root().child(0), false));
    QCOMPARE(f.editor.errors.size(), 1);
    QCOMPARE(f.editor.clears, clears);
    QCOMPARE(f.at(u"./systems/system[1]/subject/subject"_s).text(), u"cable 1 changed"_s);
    // Either no metadata exists or its original text is empty: the record was not attached to the
    // unsaved edits.
    QVERIFY(f.session->metadataElement().isNull() ||
            f.session->metadataElement().firstChild(u"originalElement"_s).text().isEmpty());
    QCOMPARE(f.fileBytes(), foreign);

    // Provision > "New" keeps them the same way.
    QVERIFY(!f.session->newProvisionButtonPressed());
    QCOMPARE(f.at(u"./systems/system[1]/subject/subject"_s).text(), u"cable 1 changed"_s);
    QCOMPARE(f.fileBytes(), foreign);
}

void TestSessionSources::addAllTwiceDoubles()
{
    Fixture f;
    f.makeProvisions(1);
    f.session->setChosenNumberProvisions(u"1"_s);
    const xml::Document records = f.session->readNisoDocument(documentPath());
    QList<qint64> reported;
    model::ProgressHooks hooks;
    // Only the done count is kept; the total is ignored.
    hooks.report = [&reported](qint64 done, qint64) { reported.append(done); };

    // The first call passes progress hooks and the second passes none, so both paths must add all
    // four records.
    QCOMPARE(f.session->addAllNisoProvisionToFile(records.root(), hooks), Session::AddAllOutcome::Added);
    QCOMPARE(reported.first(), 0);
    QCOMPARE(reported.last(), 5); // one unit per record and one for the file
    QCOMPARE(f.editor.number, u"1"_s);
    // The file now holds 1 + 4 = 5 provisions, yet the editor stays on provision 1.
    QCOMPARE(f.editor.countText, u"of 5"_s);
    QCOMPARE(f.session->addAllNisoProvisionToFile(records.root()), Session::AddAllOutcome::Added);
    // The second round appends the same four records again: 5 + 4 = 9, with no duplicate check.
    QCOMPARE(f.editor.countText, u"of 9"_s);
    QList<std::pair<QString, QString>> expected{{QString(), u"cable 1"_s}};
    for (int round = 0; round < 2; ++round) {
        for (const QString &text : recordTexts)
            expected.append({text, QString()});
    }
    QCOMPARE(containersIn(f.collectionPath()), expected);
    QVERIFY(f.editor.errors.isEmpty());
    // The new containers carry the record's values and both hashes.
    const auto doc = xml::Document::parseFile(f.collectionPath());
    const Element second = doc->root().children(u"provisionContainer"_s).at(1);
    QCOMPARE(second.firstChild(u"metadata"_s).attribute(u"chapter"_s), u"4.1"_s);
    QCOMPARE(second.firstChild(u"metadata"_s).attribute(u"language"_s), u"en"_s);
    // 64 is the length of a SHA-256 digest written as hex; both hashes are checked only for that
    // length.
    QCOMPARE(second.attribute(u"SHA256Hash"_s).size(), 64);
    QCOMPARE(second.attribute(u"SHA256HashPlainText"_s).size(), 64);
}

void TestSessionSources::addAllCancelledLeavesTheFile_data()
{
    QTest::addColumn<int>("cancelAt"); // units done when the flag is set
    QTest::newRow("before the first record") << 0;
    QTest::newRow("after two records") << 2;
    // At 4 every record has been processed but the file unit (the fifth) has not, so even this
    // late cancellation must write nothing.
    QTest::newRow("after every record") << 4;
}

void TestSessionSources::addAllCancelledLeavesTheFile()
{
    QFETCH(int, cancelAt);
    Fixture f;
    f.makeProvisions(2);
    const QByteArray before = f.fileBytes();
    const xml::Document records = f.session->readNisoDocument(documentPath());
    std::atomic_bool cancel = false;
    model::ProgressHooks hooks;
    hooks.cancel = &cancel;
    // The flag is raised from inside the progress report, at the moment the chosen unit count is
    // reached.
    hooks.report = [&cancel, cancelAt](qint64 done, qint64) {
        if (done == cancelAt)
            cancel = true;
    };
    const int fills = f.editor.fills;
    QCOMPARE(f.session->addAllNisoProvisionToFile(records.root(), hooks), Session::AddAllOutcome::Cancelled);
    QCOMPARE(f.fileBytes(), before);
    QVERIFY(f.editor.errors.isEmpty());
    // The editor was not refilled from the file, which shows that the cancelled run did not reload
    // it.
    QCOMPARE(f.editor.fills, fills); // the file was not loaded again
    // The count still reflects the two original provisions.
    QCOMPARE(f.editor.countText, u"of 2"_s);
}

void TestSessionSources::addAllNeedsAnOpenFile()
{
    Fixture f;
    f.session->readConfig(); // no provisions.xml
    // No collection file is open, so adding has nowhere to go.
    QVERIFY(!f.session->fileName());
    const xml::Document records = f.session->readNisoDocument(documentPath());
    QCOMPARE(f.session->addAllNisoProvisionToFile(records.root()), Session::AddAllOutcome::NoFileOpen);
    // The refusal creates no file and shows no error; the outcome alone reports the reason.
    QVERIFY(!QFileInfo::exists(f.collectionPath()));
    QVERIFY(f.editor.errors.isEmpty());
}

void TestSessionSources::addAllRefusesAForeignFile()
{
    Fixture f;
    f.makeProvisions(1);
    const QByteArray foreign = "<?xml version=\"1.0\"?>\n<notes><note>keep me</note></notes>\n";
    QVERIFY(test::writeAll(f.collectionPath(), foreign));
    const xml::Document records = f.session->readNisoDocument(documentPath());
    // The file is not in the program's format, so the whole add is refused and the single error
    // message names the file's path.
    QCOMPARE(f.session->addAllNisoProvisionToFile(records.root()), Session::AddAllOutcome::Failed);
    QCOMPARE(f.editor.errors.size(), 1);
    QVERIFY(f.editor.errors.first().contains(f.collectionPath()));
    QCOMPARE(f.fileBytes(), foreign);
}

// Runs without a GUI application; the fixture's recording editor stands in for the widgets.
QTEST_GUILESS_MAIN(TestSessionSources)
#include "test_session_sources.moc"
