// The open-file session driven through a recording editor: saving and change detection, hiding, restoring
// and deleting hidden provisions, navigation, term links that lost their text, files that must never be
// overwritten, and the exports started from the session. Real collection files in a temporary folder.
#include "collection/collection_file.h"
#include "collection/config.h"
#include "collection/export_text_html.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "model/plain_text.h"
#include "model/triple_list.h"
#include "session_fixture.h"
#include "support/test_seams.h"
#include "support/test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace vorlex;
using namespace Qt::StringLiterals;
using collection::Session;
using test::Fixture;
using test::RecordingEditor;
using xml::Element;

namespace {

// The navigation rows name their action as a button would: "increment", "decrement" or a number.
collection::NavigationAction navigationAction(const QString &name)
{
    // Any other name goes through toInt, so a text that is not a number becomes 0.
    if (name == u"increment")
        return collection::NavigationStep::Increment;
    if (name == u"decrement")
        return collection::NavigationStep::Decrement;
    return name.toInt();
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init before every test slot, so this hash of an empty string runs before each of
    // them.
    void init() { model::calcSHA256FromString(QString()); }

    void saveWithoutOpenFileCreatesIt()
    {
        Fixture f;
        // Without a config read, the fixture's session has no file, so the first save must create
        // the collection file.
        QVERIFY(f.session->readConfig().isEmpty());
        QCOMPARE(f.editor.label, u"No file loaded"_s);
        QVERIFY(!f.session->fileName());
        QCOMPARE(f.session->windowXPath(), u"/provisionCollection/provisionContainer/provision"_s);
        // A fresh empty provision does not count as changed until something is typed.
        QVERIFY(!f.session->currentProvisionHasBeenChanged()); // an empty new provision

        f.typeSystem(u"cable"_s);
        QVERIFY(f.session->currentProvisionHasBeenChanged());
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        QVERIFY(QFileInfo::exists(f.collectionPath()));
        QCOMPARE(f.session->fileName(), std::optional<QString>(f.collectionPath()));
        // After the save the new provision is shown as number 1 of 1.
        QCOMPARE(f.editor.number, u"1"_s);
        QCOMPARE(f.editor.countText, u"of 1"_s);
        QCOMPARE(f.session->windowXPath(), u"/provisionCollection/provisionContainer/provision"_s);
        QVERIFY(f.editor.errors.isEmpty());
        QVERIFY(f.fileBytes().startsWith("<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection>"));

        // The stored container: metadata from the editor, the GUID drawn for the provision, both hashes.
        const auto doc = xml::Document::parseFile(f.collectionPath());
        const Element container = doc->root().firstChild(u"provisionContainer"_s);
        // The container carries exactly two attributes, with the stored hash first.
        QCOMPARE(container.attributes().size(), 2);
        QCOMPARE(container.attributes().at(0).first, u"SHA256Hash"_s);
        const Element metadata = container.firstChild(u"metadata"_s);
        QCOMPARE(metadata.attribute(u"language"_s), u"en"_s);
        // The fixture clock makes the last change time predictable up to the seconds. The
        // microsecond part ".000250" is fixed as well.
        QVERIFY(metadata.attribute(u"lastChangeDate"_s).startsWith(u"2026-12-01T10:00:"_s));
        QVERIFY(metadata.attribute(u"lastChangeDate"_s).endsWith(u".000250"_s));
        QCOMPARE(container.firstChild(u"provision"_s).attribute(u"GUID"_s).size(), 32);
        // The session's shown provision carries the same 32-character GUID that was drawn and
        // stored.
        QCOMPARE(f.session->xmlStructure().attribute(u"GUID"_s),
                 container.firstChild(u"provision"_s).attribute(u"GUID"_s));
        // The saved provision is back in the editor with its metadata; the list shows it.
        QCOMPARE(f.editor.panelsFrom, u"metadata"_s);
        QVERIFY(!f.editor.list.empty());
    }

    void unchangedSaveWritesNothing()
    {
        Fixture f;
        f.makeProvisions(2);
        f.session->setChosenNumberProvisions(u"1"_s);
        const QByteArray before = f.fileBytes();
        // Only the time of the last change differs (the clock moves on every build of the container).
        QVERIFY(!f.session->currentProvisionHasBeenChanged());
        // AlreadyExists means the shown provision matched a stored one and nothing was written.
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::AlreadyExists);
        QCOMPARE(f.fileBytes(), before);
        QCOMPARE(f.editor.number, u"1"_s);
    }

    // Provisions that nest triples and triple lists several levels deep, as an older program left them
    // (identifiers of earlier rebuilds, hashes of other values), saved once each by the program. Loaded again,
    // every provision hashes to its stored value: stepping through them asks nothing, and saving one unedited
    // writes nothing.
    void unchangedNestedProvisionsAskNothing()
    {
        Fixture f;
        // The nested fixture is copied next to the fixture's config, so the session works on a
        // private copy.
        QVERIFY(test::writeAll(f.collectionPath(),
                               test::readAll(test::fixturePath(u"collection/nested_triples/provisions.xml"_s))));
        f.session->readConfig();
        QVERIFY(f.session->loadFileToGUI(f.collectionPath()));
        QCOMPARE(f.editor.countText, u"of 3"_s);
        for (int n = 1; n <= 3; ++n) {
            f.session->setChosenNumberProvisions(QString::number(n));
            // The first pass saves each provision once, rewriting it in the form the program
            // stores. The bytes after this pass are the baseline for the second pass.
            QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
            QCOMPARE(f.editor.number, QString::number(n));
        }
        const QByteArray saved = f.fileBytes();

        QVERIFY(f.session->loadFileToGUI(f.collectionPath()));
        // With answerYes, any question about a changed provision would lead to a write, so an
        // unchanged file also proves that no save happened.
        f.editor.answerYes = true; // a question would also write
        for (int step = 1; step <= 3; ++step) {
            // Starting at 1, three increments go 2, 3 and back to 1, which is why number 1 is
            // shown afterwards.
            f.session->changeProvisionNumber(collection::NavigationStep::Increment);
            QCOMPARE(f.editor.questions, 0);
        }
        QCOMPARE(f.editor.number, u"1"_s);
        for (int n = 1; n <= 3; ++n) {
            f.session->setChosenNumberProvisions(QString::number(n));
            QVERIFY(!f.session->currentProvisionHasBeenChanged());
            QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::AlreadyExists);
            QCOMPARE(f.editor.number, QString::number(n));
        }
        QCOMPARE(f.fileBytes(), saved);
        QVERIFY(f.editor.errors.isEmpty());
    }

    void editingFiveToEqualTwoShowsTwo()
    {
        Fixture f;
        f.makeProvisions(5);
        f.session->setChosenNumberProvisions(u"2"_s);
        const QString guidOfTwo = f.session->xmlStructure().attribute(u"GUID"_s);
        f.session->setChosenNumberProvisions(u"5"_s);
        const QByteArray before = f.fileBytes();
        f.typeSystem(u"cable 2"_s);
        // Gives the edited provision 5 the GUID of provision 2 and the same text that provision 2
        // holds in the fixture. The save finds provision 2 as an existing match, shows it, and
        // leaves provision 5 as stored.
        f.session->xmlStructure().setAttribute(u"GUID"_s, guidOfTwo);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::AlreadyExists);
        QCOMPARE(f.editor.number, u"2"_s);
        QCOMPARE(f.session->xmlStructure().attribute(u"GUID"_s), guidOfTwo);
        QCOMPARE(f.fileBytes(), before); // provision 5 stays as stored
    }

    void saveReplacesTheShownProvisionAndAppendsNewOnes()
    {
        Fixture f;
        f.makeProvisions(3);
        const QStringList guids = f.guidsInFile();
        f.session->setChosenNumberProvisions(u"2"_s);
        f.typeSystem(u"cable 2 changed"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        // Replacing in place keeps the order and the GUID of every container.
        QCOMPARE(f.guidsInFile(), guids); // same place, same identifier
        QCOMPARE(f.editor.number, u"2"_s);

        // A new provision goes after the last container, also after a hidden one.
        f.session->setChosenNumberProvisions(u"3"_s);
        f.session->deleteProvisionButtonPressed();
        f.session->newProvisionButtonPressed();
        // Two provisions are still visible, so the new one's XPath index is 3.
        QCOMPARE(f.session->windowXPath(), u"/provisionCollection/provisionContainer[3]/provision"_s);
        f.typeSystem(u"lamp"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        const QStringList now = f.guidsInFile();
        QCOMPARE(now.size(), 4);
        // guidsInFile marks a hidden container with a leading "-"; the new container is appended
        // after it, so the hidden one stays third.
        QCOMPARE(now.at(2), u"-"_s + guids.at(2));
        QCOMPARE(f.editor.number, u"3"_s);
        // The hidden container is not counted: the new provision is number 3 of 3 visible.
        QCOMPARE(f.editor.countText, u"of 3"_s);
    }

    void hiding_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("hide");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("countText");
        QTest::newRow("3 of 5") << 5 << 3 << "3"
                                << "of 4";
        QTest::newRow("the last") << 5 << 5 << "4"
                                  << "of 4";
        QTest::newRow("the only one") << 1 << 1 << ""
                                      << "of 0";
    }
    void hiding()
    {
        QFETCH(int, count);
        QFETCH(int, hide);
        QFETCH(QString, shown);
        QFETCH(QString, countText);
        Fixture f;
        f.makeProvisions(count);
        const QStringList guids = f.guidsInFile();
        f.session->setChosenNumberProvisions(QString::number(hide));
        f.session->deleteProvisionButtonPressed();
        QCOMPARE(f.editor.number, shown);
        QCOMPARE(f.editor.countText, countText);
        QStringList expected = guids;
        expected[hide - 1] = u"-"_s + expected[hide - 1];
        QCOMPARE(f.guidsInFile(), expected);
        if (!shown.isEmpty()) {
            // For 3 of 5, next is 4, and the old fourth provision is expected at guids[3]. When
            // the last one is hidden, next equals hide, and the expected provision is the one
            // before it, at guids[hide - 2].
            const int next = std::min(hide + 1, count);
            QCOMPARE(f.session->xmlStructure().attribute(u"GUID"_s), guids.at(next == hide ? hide - 2 : hide));
        }
    }

    // After every change the session keeps the collection it wrote instead of reading the file back: it must
    // be what reading the file back gives (same bytes when serialised, same triple list), also after the file
    // was changed by another program.
    void keptCollectionEqualsTheFileReadBack()
    {
        Fixture f;
        // Compares the session's collection, serialised in file form, and the workspace triple
        // list with a fresh read of the file; step names the action that failed.
        auto check = [&](const char *step) {
            const QByteArray kept = xml::toFileForm(f.session->xmlFileElement());
            const model::TripleList keptList = f.workspace.tripleList();
            const collection::CollectionReadResult read = collection::loadProvisionsFile(f.collectionPath(), nullptr);
            QVERIFY2(kept == xml::toFileForm(read.collection), step);
            QVERIFY2(keptList == read.tripleList, step);
        };
        f.makeProvisions(4);
        check("saves");
        f.session->setChosenNumberProvisions(u"2"_s);
        f.typeSystem(u"cable 2 edited"_s, u"is connected to"_s, u"earth"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        check("edit");
        f.session->setChosenNumberProvisions(u"3"_s);
        f.session->deleteProvisionButtonPressed();
        check("hide");
        f.session->setChosenNumberProvisions(u"1"_s);
        f.typeSystem(u"cable 1 edited"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        check("edit after hide");
        f.session->restoreHidden();
        check("restore");
        f.session->setChosenNumberProvisions(u"2"_s);
        f.session->deleteProvisionButtonPressed();
        f.session->deleteHidden();
        check("delete hidden");

        // Another program changes the file (here the stored hash of provision 3, keeping the size): the change
        // check and the next save see its content, not what the session kept.
        const QByteArray mine = f.fileBytes();
        // provisionHashes() is read before the external change and taken at index 2, the third
        // provision, whose hash is then overwritten with zeros of the same length.
        const QByteArray hash = f.session->provisionHashes().at(2).toLatin1();
        QByteArray other = mine;
        other.replace(hash, QByteArray(hash.size(), '0'));
        QVERIFY(other != mine);
        QVERIFY(test::writeAll(f.collectionPath(), other));
        f.session->setChosenNumberProvisions(u"3"_s);
        // The third provision now counts as changed because its stored hash was replaced. So the
        // change check reads the file, not the collection kept in memory.
        QVERIFY(f.session->currentProvisionHasBeenChanged());
        f.session->setChosenNumberProvisions(u"1"_s);
        f.typeSystem(u"cable 1 again"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        // The zeros survive saving provision 1, so the save started from the file's current
        // content.
        QVERIFY(f.fileBytes().contains(QByteArray(hash.size(), '0')));
        check("after another program wrote");
    }

    void hidingOutOfRangeDoesNothing()
    {
        Fixture f;
        f.makeProvisions(2);
        const QByteArray before = f.fileBytes();
        // A new provision empties the number field, so the delete that follows has no provision to
        // hide.
        f.session->newProvisionButtonPressed(); // empty number field
        f.session->deleteProvisionButtonPressed();
        QCOMPARE(f.fileBytes(), before);
    }

    void restoreAndDeleteHidden()
    {
        Fixture f;
        f.makeProvisions(5);
        const QStringList guids = f.guidsInFile();
        f.session->setChosenNumberProvisions(u"4"_s);
        f.session->deleteProvisionButtonPressed();
        f.session->setChosenNumberProvisions(u"2"_s);
        f.session->deleteProvisionButtonPressed();
        // Two of five are hidden, so three stay visible.
        QCOMPARE(f.editor.countText, u"of 3"_s);

        f.session->restoreHidden();
        // Restoring removes the "-" marks, and every GUID is back at its former position.
        QCOMPARE(f.guidsInFile(), guids); // back at their old places
        QCOMPARE(f.editor.number, u"1"_s);
        QCOMPARE(f.editor.countText, u"of 5"_s);

        f.session->setChosenNumberProvisions(u"3"_s);
        f.session->deleteProvisionButtonPressed();
        // Only the newly hidden third provision, guids[2], is removed; the restored ones stay.
        f.session->deleteHidden();
        QCOMPARE(f.guidsInFile(), (QStringList{guids[0], guids[1], guids[3], guids[4]}));
    }

    // Without an open file there is nothing to write back to: nothing happens and the user is told.
    void hiddenCommandsWithoutFile()
    {
        Fixture f;
        f.session->readConfig();
        f.session->restoreHidden();
        f.session->deleteHidden();
        // Each of the two commands reports an error of its own.
        QCOMPARE(f.editor.errors.size(), 2);
        QVERIFY(f.editor.errors.at(0).contains(u"No collection file is open"_s));
        QVERIFY(!QFileInfo::exists(f.collectionPath()));
    }

    void navigation_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("shown");
        QTest::newRow("> on the last") << "5"
                                       << "increment"
                                       << "1";
        QTest::newRow("< on the first") << "1"
                                        << "decrement"
                                        << "5";
        QTest::newRow("> in between") << "2"
                                      << "increment"
                                      << "3";
        QTest::newRow("list click") << "1"
                                    << "4"
                                    << "4";
        QTest::newRow("> on a new provision") << ""
                                              << "increment"
                                              << "1";
        QTest::newRow("< on a new provision") << ""
                                              << "decrement"
                                              << "5";
    }
    void navigation()
    {
        QFETCH(QString, start);
        QFETCH(QString, action);
        QFETCH(QString, shown);
        Fixture f;
        f.makeProvisions(5);
        f.session->setChosenNumberProvisions(start);
        f.session->changeProvisionNumber(navigationAction(action));
        QCOMPARE(f.editor.number, shown);
        QCOMPARE(f.editor.questions, 0); // nothing changed, no question
        // The XPath index equals the shown number because no container is hidden here.
        QCOMPARE(f.session->windowXPath(), u"/provisionCollection/provisionContainer[%1]/provision"_s.arg(shown));
    }

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << "0"
                              << "";
        QTest::newRow("beyond the last") << "9"
                                         << "";
        QTest::newRow("not a number") << "abc"
                                      << "";
        QTest::newRow("valid") << "3"
                               << "3";
    }
    void typedNumbers()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        Fixture f;
        f.makeProvisions(3);
        f.session->setChosenNumberProvisions(typed);
        QCOMPARE(f.editor.number, shown);
        if (shown.isEmpty())
            QCOMPARE(f.session->windowXPath(), u"/provisionCollection/provisionContainer[4]/provision"_s);
    }

    void navigationAsksBeforeLeavingAChangedProvision()
    {
        Fixture f;
        f.makeProvisions(3);
        f.session->setChosenNumberProvisions(u"2"_s);
        f.typeSystem(u"cable 2 edited"_s);
        const QByteArray before = f.fileBytes();
        f.editor.answerYes = false;
        // With "no" as the answer, the session still moves on to 3 but discards the edit: the file
        // is unchanged.
        f.session->changeProvisionNumber(collection::NavigationStep::Increment);
        QCOMPARE(f.editor.questions, 1);
        QCOMPARE(f.editor.number, u"3"_s);
        QCOMPARE(f.fileBytes(), before);

        f.session->setChosenNumberProvisions(u"2"_s);
        f.typeSystem(u"cable 2 edited"_s);
        f.editor.answerYes = true;
        // With "yes" as the answer, the edit is saved before moving on, which the text of
        // provision 2 confirms below.
        f.session->changeProvisionNumber(collection::NavigationStep::Increment);
        QCOMPARE(f.editor.questions, 2);
        QCOMPARE(f.editor.number, u"3"_s);
        f.session->setChosenNumberProvisions(u"2"_s);
        QCOMPARE(f.at(u"./systems/system[1]/subject/subject"_s).text(), u"cable 2 edited"_s);
    }

    void staleTermLinksAreDroppedOnSave()
    {
        Fixture f;
        f.session->readConfig();
        f.typeSystem(u"cables"_s, u"has"_s, u"cables"_s);
        // Maps term identifiers to their stored texts. Subject and object say "cables", but
        // log-cable's text is "cable", while log-has matches "has".
        f.storedTerms = {{u"log-cable"_s, u"cable"_s}, {u"log-has"_s, u"has"_s}};
        f.at(u"./systems/system[1]/subject/subject"_s).setAttribute(u"termID"_s, u"log-cable"_s);
        f.at(u"./systems/system[1]/object/object"_s).setAttribute(u"termID"_s, u"log-cable"_s);
        f.at(u"./systems/system[1]/predicate"_s).setAttribute(u"termID"_s, u"log-has"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        const auto doc = xml::Document::parseFile(f.collectionPath());
        const Element provision = doc->root().firstChild(u"provisionContainer"_s).firstChild(u"provision"_s);
        // A link whose term text differs from the element's text is removed on save; the matching
        // predicate link is kept.
        QCOMPARE(xml::findByFieldPath(provision, u"./systems/system[1]/subject/subject"_s).attribute(u"termID"_s),
                 QString());
        QCOMPARE(xml::findByFieldPath(provision, u"./systems/system[1]/object/object"_s).attribute(u"termID"_s),
                 QString());
        QCOMPARE(xml::findByFieldPath(provision, u"./systems/system[1]/predicate"_s).attribute(u"termID"_s),
                 u"log-has"_s);
    }

    // A provision saved with linked terms is stored with the identifiers the save computes and the hash of what
    // is stored: right after the save it is no change, stepping away asks nothing, saving it again writes nothing.
    void savedLinkedProvisionIsUnchanged()
    {
        Fixture f;
        f.session->readConfig();
        f.typeSystem(u"cables"_s, u"has"_s, u"cables"_s);
        // Both linked terms now match their texts, so every link survives the save.
        f.storedTerms = {{u"log-cable"_s, u"cables"_s}, {u"log-has"_s, u"has"_s}};
        f.at(u"./systems/system[1]/subject/subject"_s).setAttribute(u"termID"_s, u"log-cable"_s);
        f.at(u"./systems/system[1]/predicate"_s).setAttribute(u"termID"_s, u"log-has"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        // Right after the save the stored hash matches, so the provision does not count as changed
        // and a second save writes nothing.
        QVERIFY(!f.session->currentProvisionHasBeenChanged());
        const QByteArray saved = f.fileBytes();
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::AlreadyExists);
        QCOMPARE(f.fileBytes(), saved);

        const auto doc = xml::Document::parseFile(f.collectionPath());
        const Element container = doc->root().firstChild(u"provisionContainer"_s);
        // The save also gives system[1] a non-empty termID of its own.
        QVERIFY(!xml::findByFieldPath(container.firstChild(u"provision"_s), u"./systems/system[1]"_s)
                     .attribute(u"termID"_s)
                     .isEmpty());
    }

    // A file that cannot be read as a collection is shown as empty, reported, and never overwritten.
    void unreadableFileIsNeverOverwritten_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not well-formed") << QByteArray("<provisionCollection><provisionContainer>");
        QTest::newRow("foreign root") << QByteArray("<?xml version='1.0'?>\n<html><body>notes</body></html>");
    }
    void unreadableFileIsNeverOverwritten()
    {
        QFETCH(QByteArray, content);
        Fixture f;
        QVERIFY(test::writeAll(f.collectionPath(), content));
        f.session->readConfig();
        // Loading succeeds but shows an empty collection and reports one error.
        QVERIFY(f.session->loadFileToGUI(f.collectionPath()));
        QCOMPARE(f.editor.countText, u"of 0"_s);
        QCOMPARE(f.editor.errors.size(), 1);
        f.typeSystem(u"cable"_s);
        // Saving, restoring and deleting hidden provisions each fail with an error, bringing the
        // count to 4, and the file keeps its bytes.
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Failed);
        f.session->restoreHidden();
        f.session->deleteHidden();
        QCOMPARE(f.fileBytes(), content);
        QCOMPARE(f.editor.errors.size(), 4);
        // The save error names the collection file.
        QVERIFY2(f.editor.errors.at(1).contains(u"provisions.xml"_s), qPrintable(f.editor.errors.at(1)));
        // The typed provision is still in the editor.
        QCOMPARE(f.at(u"./systems/system[1]/subject/subject"_s).text(), u"cable"_s);
    }

    void loadFromTypedPlainText()
    {
        Fixture f;
        f.makeProvisions(3);
        f.session->setChosenNumberProvisions(u"1"_s);
        // Plain text finds the stored provision with the same hash and shows it, here provision 2.
        f.session->loadProvisionFromString(u"Cable 2 has screen."_s);
        QCOMPARE(f.editor.number, u"2"_s);
        f.session->loadProvisionFromString(u"cable2   HAS screen"_s); // the hash ignores case and spaces
        QCOMPARE(f.editor.number, u"2"_s);
        // Text that matches no stored provision leaves the shown provision as it is.
        f.session->loadProvisionFromString(u"Cable 9 has screen."_s);
        QCOMPARE(f.editor.number, u"2"_s);
    }

    void legacyLayoutIsRewrittenOnSave()
    {
        Fixture f;
        QVERIFY(test::writeAll(
            f.collectionPath(),
            "<?xml version='1.0' encoding='UTF-8'?>\n<savedProvisions><savedProvision doc=\"D1\" chapter=\"4\">"
            "<provision GUID=\"g1\"><systems><system><subject><pre>the</pre><subject termID=\"\">door</subject>"
            "</subject><predicate termID=\"\">is</predicate><object><object termID=\"\">shut</object></object>"
            "</system></systems></provision></savedProvision></savedProvisions>"));
        f.session->readConfig();
        QVERIFY(f.session->loadFileToGUI(f.collectionPath()));
        QCOMPARE(f.editor.countText, u"of 1"_s);
        // The editor's references come from the old doc and chapter attributes; the other two are
        // empty.
        QCOMPARE(f.editor.refs, (QStringList{u"D1"_s, u"4"_s, QString(), QString()}));
        QCOMPARE(f.editor.lang, u"en"_s); // no metadata: English
        f.at(u"./systems/system/object/object"_s).setText(u"locked"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        const QByteArray bytes = f.fileBytes();
        // On save, the old root and savedProvision are replaced by the current layout, pre becomes
        // particle, and the doc and chapter attributes are kept.
        QVERIFY(bytes.contains("<provisionCollection><provisionContainer"));
        QVERIFY(bytes.contains("<particle>the</particle>"));
        QVERIFY(!bytes.contains("savedProvision"));
        QVERIFY(bytes.contains("doc=\"D1\" chapter=\"4\""));
    }

    void exportsFromTheSession()
    {
        Fixture f;
        // Without an open file, both exports return empty strings, report one error each and open
        // no dialog.
        QVERIFY(f.session->exportHTML(collection::ExportKind::PlainText).isEmpty()); // no file open
        QVERIFY(f.session->exportReqIf().isEmpty());
        QCOMPARE(f.editor.errors.size(), 2);
        QVERIFY(f.editor.dialog.isEmpty());

        f.makeProvisions(2);
        f.session->setChosenNumberProvisions(u"2"_s);
        // The edit is not saved explicitly; the export saves it first, without a question, as
        // questions stays 0 and the exported text contains it.
        f.typeSystem(u"cable 2 edited"_s); // saved without asking before the export
        const QString url = f.session->exportHTML(collection::ExportKind::PlainText);
        QCOMPARE(f.opened, std::vector<QString>{url});
        QVERIFY(url.startsWith(u"file://"_s + f.dir.filePath(u"export/"_s)));
        QVERIFY(url.endsWith(u"_vorlex_plaintext.txt"_s));
        QCOMPARE(f.editor.questions, 0);
        const QByteArray text = test::readAll(QUrl(url).toLocalFile());
        // The plain-text export writes one sentence per visible provision, each ending in CRLF.
        QCOMPARE(text, QByteArray("Cable 1 has screen.\r\nCable 2 edited has screen.\r\n"));
        QVERIFY(f.session->exportHTML(collection::ExportKind::Html).endsWith(u"_vorlex_table.html"_s));

        // An empty answer from the save dialog cancels the ReqIF export, which then returns an
        // empty string.
        f.editor.saveAnswer = QString(); // cancelled
        QVERIFY(f.session->exportReqIf().isEmpty());
        // The dialog gets the collection folder, the proposed file name, the title and the filter
        // text, in that order.
        QCOMPARE(f.editor.dialog, (QStringList{f.dir.path(), u"provisions.reqif"_s, u"Export ReqIF File"_s,
                                               u"ReqIF files (*.reqif)|all files (*.*)"_s}));
        f.editor.saveAnswer = f.dir.filePath(u"out.reqif"_s);
        QCOMPARE(f.session->exportReqIf(), f.editor.saveAnswer);
        const auto reqif = xml::Document::parseFile(f.editor.saveAnswer);
        QVERIFY(reqif);
        QCOMPARE(reqif->root().iter(u"SPEC-OBJECT"_s).size(), std::size_t(2));
        // Neither the cancelled nor the completed ReqIF export added an error.
        QCOMPARE(f.editor.errors.size(), 2);
    }

    // "Add provision" of the source panel passes its own metadata element: the container is appended, the
    // metadata is taken as it is (no time, no fields from the editor).
    void saveWithGivenMetadataAppends()
    {
        Fixture f;
        f.makeProvisions(2);
        f.session->setChosenNumberProvisions(u"1"_s);
        // The metadata comes from createMetaDataElement, with its doc and unstructured text set
        // here, and replaces the editor's metadata.
        xml::Document metadata = xml::Document::fromElement(collection::createMetaDataElement());
        metadata.root().setAttribute(u"doc"_s, u"ISO 12100"_s);
        metadata.root().firstChild(u"unstructuredElement"_s).setText(u"The guard shall be closed."_s);
        f.session->newProvisionButtonPressed();
        QCOMPARE(f.session->saveProvisionXMLToFile(metadata.root()), Session::SaveOutcome::Saved);
        QCOMPARE(f.editor.number, u"3"_s);
        QCOMPARE(f.editor.countText, u"of 3"_s);
        const auto doc = xml::Document::parseFile(f.collectionPath());
        const Element stored = doc->root().children(u"provisionContainer"_s).at(2).firstChild(u"metadata"_s);
        QCOMPARE(stored.attribute(u"doc"_s), u"ISO 12100"_s);
        // The given metadata is stored as it is, so it has no lastChangeDate.
        QCOMPARE(stored.attribute(u"lastChangeDate"_s), QString());
        QCOMPARE(stored.firstChild(u"unstructuredElement"_s).text(), u"The guard shall be closed."_s);
        QCOMPARE(f.editor.refs.at(0), u"ISO 12100"_s); // loaded back into the editor
    }

    // A new provision has no metadata element until something asks for one (the first classification
    // click): then the editor keeps that element, the save stores what was written into it, and starting
    // another new provision drops it again.
    void metadataElementMadeOnDemand()
    {
        Fixture f;
        f.makeProvisions(1);
        f.session->newProvisionButtonPressed();
        QVERIFY(f.session->metadataElement().isNull());
        // Only the first call creates the element; the next call returns the same one.
        const Element metadata = f.session->ensureMetadataElement();
        QVERIFY(!metadata.isNull());
        QCOMPARE(f.session->metadataElement(), metadata);
        QCOMPARE(f.session->ensureMetadataElement(), metadata); // the same element, not a new one
        // The created element already contains class and type children.
        QVERIFY(!metadata.firstChild(u"class"_s).isNull());
        metadata.firstChild(u"type"_s).setAttribute(u"activity"_s, u"1"_s);

        f.typeSystem(u"cable 2"_s);
        QCOMPARE(f.session->saveProvisionXMLToFile(), Session::SaveOutcome::Saved);
        const auto doc = xml::Document::parseFile(f.collectionPath());
        const Element stored = doc->root().children(u"provisionContainer"_s).at(1).firstChild(u"metadata"_s);
        QCOMPARE(stored.firstChild(u"type"_s).attribute(u"activity"_s), u"1"_s);

        f.session->newProvisionButtonPressed();
        // Starting another new provision resets the element, so the next call would create a fresh
        // one.
        QVERIFY(f.session->metadataElement().isNull());
    }

    // "New" writes an empty collection and remembers it; opening a file elsewhere updates config.ini.
    void newAndOpenRememberTheFile()
    {
        Fixture f;
        f.makeProvisions(2);
        const QString other = f.dir.filePath(u"sub"_s);
        QVERIFY(QDir().mkpath(other));
        const QString fresh = other + u"/fresh.xml"_s;
        QVERIFY(f.session->newFile(fresh));
        // New writes an empty collection with a self-closing root.
        QCOMPARE(test::readAll(fresh), QByteArray("<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />"));
        QCOMPARE(f.editor.countText, u"of 0"_s);
        QCOMPARE(f.editor.number, QString());
        QCOMPARE(f.session->fileName(), std::optional<QString>(fresh));
        QCOMPARE(f.session->workingFile(), std::optional<QString>(fresh));
        // The label shows the path with backslashes.
        QVERIFY(f.editor.label.endsWith(u"sub\\fresh.xml"_s));
        QString error;
        auto config = collection::readConfigFile(f.configPath(), collection::Config::defaults(f.dir.path()), &error);
        QVERIFY(config);
        QCOMPARE(config->collectionPath(), fresh);

        // Opening a file that does not exist fails and keeps the current file.
        QVERIFY(!f.session->openFile(f.dir.filePath(u"missing.xml"_s)));
        QCOMPARE(f.session->fileName(), std::optional<QString>(fresh));
        QVERIFY(f.session->openFile(f.collectionPath()));
        QCOMPARE(f.editor.countText, u"of 2"_s);
        QCOMPARE(f.editor.number, u"1"_s);
        // A successful open writes the opened path to the config file, as New did before.
        config = collection::readConfigFile(f.configPath(), collection::Config::defaults(f.dir.path()), &error);
        QCOMPARE(config->collectionPath(), f.collectionPath());
    }

    void navigateNumberArithmetic_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("expected");
        // Increment past the last number wraps to 1.
        QTest::newRow("wrap up") << 3 << "increment" << 3 << 1;
        // Decrement below 1 wraps to the length.
        QTest::newRow("wrap down") << 1 << "decrement" << 3 << 3;
        QTest::newRow("a number") << 1 << "2" << 3 << 2;
        // A number beyond the length gives 1.
        QTest::newRow("beyond") << 1 << "7" << 3 << 1;
        // An empty list still gives 1 on increment.
        QTest::newRow("empty list") << 0 << "increment" << 0 << 1;
        // A number of 0 gives the length, the same as decrement from 1.
        QTest::newRow("zero") << 2 << "0" << 3 << 3;
    }
    void navigateNumberArithmetic()
    {
        QFETCH(int, current);
        QFETCH(QString, action);
        QFETCH(int, length);
        QFETCH(int, expected);
        QCOMPARE(collection::navigateNumber(current, navigationAction(action), length), expected);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "test_session.moc"
