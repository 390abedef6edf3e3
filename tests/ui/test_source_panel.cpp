// The source panel in the main window with real widgets: Control+key transfers of the selected sentence text
// into the fields, the modal verb and the first condition (and the views that follow), the tooltip of element
// paths, sentence navigation, "Add metadata", "Add provision", "Add complete file" (also cancelled) and loading
// documents with config.ini. A temporary program folder, a small NISO STS document, dialogs answered by a script.
#include "model/colors.h"
#include "support/test_support.h"
#include "ui/metadata_panels.h"
#include "ui/provision_view.h"
#include "ui/source_panel.h"
#include "ui_test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

// Four records: sentences 1-3 of section 4.1, the table of 4.2 (English, "ISO 9999").
const QString sentence1 = u"Before maintenance, the valve, housing shall."_s;
// The third record of the document; the tests that show sentence 3 expect it as the unstructured
// text of the containers they add, and its words "The pump" and "the valve" serve as selections.
const QString sentence3 = u"The pump shall stop when the valve is open."_s;

// The NISO STS document that Started writes into config.ini, so the panel has it loaded at start;
// loadingKeepsConfigUnlessRecords also picks it in the load dialog.
QString documentPath()
{
    return test::fixturePath(u"nisosts/valve_transfer.xml"_s);
}

// The main window on a collection of the given provisions (none: no file), with the document loaded at start.
struct Started
{
    test::ProgramFolder folder;
    std::unique_ptr<test::Window> window;
    QString collection;

    // With provisions > 0 a collection of that many provisions is written first; with 0 no file
    // exists, though config.ini still names the path. With document false the config names no
    // document, so the panel starts on number 0.
    explicit Started(int provisions, bool document = true)
    {
        QVERIFY(folder.createDatabases());
        collection = folder.filePath(u"provisions.xml"_s);
        // Provision i gets the main subject "cable i" and no unstructured text, so containers() of
        // a fresh collection of two reads " | cable 1", " | cable 2".
        if (provisions > 0) {
            QList<test::ProvisionSpec> specs;
            for (int i = 1; i <= provisions; ++i)
                specs.append(test::provisionOf(u"cable %1"_s.arg(i)));
            QVERIFY(test::writeCollection(collection, specs));
        }
        QVERIFY(folder.writeConfig(collection, document ? documentPath() : QString()));
        window = std::make_unique<test::Window>(folder);
        QVERIFY(window->start());
    }
    ui::GUI &gui() { return window->gui(); }
    ui::SourcePanel *panel() { return gui().sourcePanel(); }
    ui::SentenceTextArea *area() { return panel()->sentenceText(); }
    test::ScriptedDialogs &dialogs() { return window->dialogs(); }
    QByteArray bytes() const { return test::readAll(collection); }
    // The navigation label of the collection, such as "of 2" for two provisions.
    QString count() { return gui().navigation()->countLabel()->text(); }
    QString number() { return gui().navigation()->numberEntry()->text(); }
    QString field(int i) { return gui().fieldVariable(i)->value(); }
    // Reads the session's structure in memory, not the file, so it sees a transfer before any
    // save. "(none)" marks a missing element; an element that exists but holds no text gives an
    // empty string.
    QString at(const QString &fieldPath)
    {
        const xml::Element e = xml::findByFieldPath(gui().session().xmlStructure(), fieldPath);
        return e.isNull() ? u"(none)"_s : e.text();
    }
    QString xmlView() { return gui().xmlView()->toPlainText(); }
    QString plainText() { return gui().plainTextGroup()->textField()->toPlainText(); }

    // Shows sentence n and selects the first occurrence of text in it.
    bool select(int n, const QString &text)
    {
        panel()->setChosenNumber(QString::number(n));
        const qsizetype start = area()->toPlainText().indexOf(text);
        if (start < 0)
            return false;
        QTextCursor cursor = area()->textCursor();
        cursor.setPosition(int(start));
        cursor.setPosition(int(start + text.size()), QTextCursor::KeepAnchor);
        area()->setTextCursor(cursor);
        area()->setFocus();
        return area()->selection() == text;
    }
    // The Control+key arms a transfer; key() then sends the second key of the combination, which
    // chooses the target field.
    void control(Qt::Key key) { QTest::keyClick(area(), key, Qt::ControlModifier); }
    void key(Qt::Key key) { QTest::keyClick(area(), key); }

    // The containers of the file as "unstructured text | main subject", in file order.
    QStringList containers() const
    {
        QStringList found;
        const auto doc = xml::Document::parseFile(collection);
        if (!doc)
            return {u"unreadable"_s};
        for (const xml::Element &c : doc->root().children(u"provisionContainer"_s)) {
            const xml::Element u = c.firstChild(u"metadata"_s).firstChild(u"unstructuredElement"_s);
            const xml::Element s =
                xml::findByFieldPath(c.firstChild(u"provision"_s), u"./systems/system[1]/subject/subject"_s);
            found.append((u.isNull() ? QString() : u.text()) + u" | "_s + (s.isNull() ? QString() : s.text()));
        }
        return found;
    }
};

} // namespace

// Each slot builds its own Started, so every test begins with a fresh program folder, config and
// window.
class TestSourcePanel : public QObject
{
    Q_OBJECT

private slots:
    void subjectPredicateTransferAppends();
    void objectThenOtherKeyChangesNothing();
    void eachCombinationReachesItsField_data();
    void eachCombinationReachesItsField();
    void modalVerbByLanguage_data();
    void modalVerbByLanguage();
    void firstConditionAppend();
    void tooltipShowsPathsAndClosesOnLeave();
    void sentenceNavigationNeverAsks();
    void addMetadataToTheShownProvision();
    void addProvisionTwice();
    void addButtonsWithoutSentenceDoNothing();
    void addCompleteFileTwice();
    void cancelledAddCompleteFileWritesNothing();
    void loadingKeepsConfigUnlessRecords_data();
    void loadingKeepsConfigUnlessRecords();
};

void TestSourcePanel::subjectPredicateTransferAppends()
{
    Started s(1);
    s.gui().newProvision();
    QCOMPARE(s.panel()->navigation()->numberEntry()->text(), u"1"_s);
    QCOMPARE(s.area()->toPlainText(), sentence1);

    // A subject first, so that the plain text has a triple to show.
    QVERIFY(s.select(1, u"maintenance,"_s));
    // Control+S then S sends the selection to field 0. The selection "maintenance," arrives as
    // "maintenance", without its comma.
    s.control(Qt::Key_S);
    s.key(Qt::Key_S);
    QCOMPARE(s.field(0), u"maintenance"_s);
    // Matching without the first letter leaves the case of that letter in the plain text open.
    QVERIFY(s.plainText().contains(u"aintenance"_s));
    QVERIFY(!s.plainText().contains(u"the valve"_s));

    // The leading space and the trailing comma of " the valve," are dropped, giving "the valve" in
    // field 1.
    QVERIFY(s.select(1, u" the valve,"_s));
    s.control(Qt::Key_S);
    // Between the two keys the transfer is armed and no field has changed yet.
    QVERIFY(s.area()->transferArmed());
    QCOMPARE(s.field(1), QString()); // nothing before the second key
    s.key(Qt::Key_P);
    QVERIFY(!s.area()->transferArmed());
    QCOMPARE(s.field(1), u"the valve"_s);
    const auto *predicate = qobject_cast<QLineEdit *>(s.gui().fieldTable().at(1).widget);
    QVERIFY(predicate);
    QCOMPARE(predicate->text(), u"the valve"_s);
    // The provision and its views follow, as after typing.
    QCOMPARE(s.at(u"./systems/system[1]/predicate"_s), u"the valve"_s);
    QVERIFY(s.xmlView().contains(u"<predicate termID=\"\">the valve</predicate>"_s));
    QVERIFY(s.plainText().contains(u"the valve"_s));

    // A second transfer appends after one space; the shifted key is the same key.
    QVERIFY(s.select(1, u"housing"_s));
    s.control(Qt::Key_S);
    // A press of Shift alone must leave the transfer armed; Shift+P then acts as P and appends
    // "housing" after one space.
    QTest::keyClick(s.area(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(s.area(), Qt::Key_P, Qt::ShiftModifier);
    QCOMPARE(s.field(1), u"the valve housing"_s);
    QCOMPARE(s.at(u"./systems/system[1]/predicate"_s), u"the valve housing"_s);
    QVERIFY(s.plainText().contains(u"the valve housing"_s));
    QVERIFY(s.xmlView().contains(u"<predicate termID=\"\">the valve housing</predicate>"_s));
    // Control+S and Control+O belong to the sentence area, not to the menus (no dialog, no save).
    QVERIFY(s.dialogs().calls.isEmpty());
    QCOMPARE(s.containers().size(), 1);
    // The transfers copy the words; the sentence shown stays whole.
    QCOMPARE(s.area()->toPlainText(), sentence1);
}

void TestSourcePanel::objectThenOtherKeyChangesNothing()
{
    Started s(1);
    s.gui().newProvision();
    QVERIFY(s.select(1, u"the valve"_s));
    const QString xmlBefore = s.xmlView();
    QStringList before;
    // Every field and the XML view are recorded first, so the check after the unknown second key
    // covers the whole editor.
    for (int i = 0; i < ui::GUI::fieldCount; ++i)
        before.append(s.field(i));
    s.control(Qt::Key_O);
    QVERIFY(s.area()->transferArmed());
    // X is no target after O, so the armed transfer is dropped without a write.
    s.key(Qt::Key_X);
    QVERIFY(!s.area()->transferArmed());
    QStringList after;
    for (int i = 0; i < ui::GUI::fieldCount; ++i)
        after.append(s.field(i));
    QCOMPARE(after, before);
    QCOMPARE(s.xmlView(), xmlBefore);
    QCOMPARE(s.area()->toPlainText(), sentence1);
    QVERIFY(s.dialogs().calls.isEmpty()); // Control+O did not open a file
    // The handler is gone: the next P transfers nothing either.
    s.key(Qt::Key_P);
    QCOMPARE(s.xmlView(), xmlBefore);
    // Outside the sentence area Control+O is File > "Open" again.
    s.gui().navigation()->numberEntry()->setFocus();
    QTest::keyClick(s.gui().navigation()->numberEntry(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(s.dialogs().kinds(), QStringList{u"open"_s});
}

void TestSourcePanel::eachCombinationReachesItsField_data()
{
    // Each row gives the Control+key, the second key (0 when the first alone chooses the field),
    // the field index and the element path it must fill.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second"); // 0: none
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("fieldPath");
    QTest::newRow("S S") << int(Qt::Key_S) << int(Qt::Key_S) << 0 << u"./systems/system[1]/subject/subject"_s;
    QTest::newRow("S O") << int(Qt::Key_S) << int(Qt::Key_O) << 2 << u"./systems/system[1]/object/object"_s;
    QTest::newRow("O S") << int(Qt::Key_O) << int(Qt::Key_S) << 6
                         << u"./actionPerformances/actionPerformance[1]/performance/subject/subject"_s;
    QTest::newRow("O P") << int(Qt::Key_O) << int(Qt::Key_P) << 7
                         << u"./actionPerformances/actionPerformance[1]/performance/predicate"_s;
    QTest::newRow("O O") << int(Qt::Key_O) << int(Qt::Key_O) << 8
                         << u"./actionPerformances/actionPerformance[1]/performance/object/object"_s;
    QTest::newRow("M") << int(Qt::Key_M) << 0 << 5 << u"./actionPerformances/actionPerformance[1]/mainverb"_s;
}

void TestSourcePanel::eachCombinationReachesItsField()
{
    QFETCH(int, first);
    QFETCH(int, second);
    QFETCH(int, field);
    QFETCH(QString, fieldPath);
    Started s(1);
    s.gui().newProvision();
    // The selection ends with a space; the field and the element receive "The pump" without it.
    QVERIFY(s.select(3, u"The pump "_s));
    s.control(Qt::Key(first));
    if (second != 0)
        s.key(Qt::Key(second));
    QCOMPARE(s.field(field), u"The pump"_s);
    QCOMPARE(s.at(fieldPath), u"The pump"_s);
    // Only the chosen field changes: a transfer fills one field and no other.
    for (int i = 0; i < ui::GUI::fieldCount; ++i) {
        if (i != field)
            QCOMPARE(s.field(i), QString());
    }
}

void TestSourcePanel::modalVerbByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    // English accepts "shall" from the sentence; with German the same selection leaves field 4,
    // the drop-down and the modalverb element empty.
    QTest::newRow("English") << u"en"_s << u"shall"_s;
    QTest::newRow("German") << u"de"_s << QString();
}

void TestSourcePanel::modalVerbByLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, expected);
    Started s(1);
    s.gui().newProvision();
    s.gui().metadataGroup()->setLanguage(language);
    // The selection includes the full stop; the expected value "shall" is without it.
    QVERIFY(s.select(1, u"shall."_s));
    s.control(Qt::Key_B);
    QCOMPARE(s.field(4), expected);
    QCOMPARE(s.gui().modalVerbDropDown()->value(), expected);
    QCOMPARE(s.at(u"./actionPerformances/modalverb"_s), expected);
    QVERIFY(s.dialogs().calls.isEmpty());
}

void TestSourcePanel::firstConditionAppend()
{
    Started s(1);
    s.gui().newProvision();
    // The button's face before the transfer, to show that the colour changes and is not salmon
    // from the start.
    const QColor face = s.gui().addConditionsButton()->palette().color(QPalette::Button);
    QVERIFY(s.select(3, u"The pump"_s));
    // Control+D fills the first condition's subject, not a field of the main window.
    s.control(Qt::Key_D);
    QCOMPARE(s.at(u"./conditions/condition[1]/subject/subject"_s), u"The pump"_s);
    // The term has text and no link: the button turns salmon.
    QCOMPARE(s.gui().addConditionsButton()->palette().color(QPalette::Button),
             ui::tk::toQColor(model::colors::salmon1));
    QVERIFY(s.gui().addConditionsButton()->palette().color(QPalette::Button) != face);
    QVERIFY(s.xmlView().contains(u"The pump"_s));
    QVERIFY(s.plainText().contains(u"The pump"_s));
    // No field of the main window changed, and a second append goes after one space.
    for (int i = 0; i < ui::GUI::fieldCount; ++i)
        QCOMPARE(s.field(i), QString());
    // The second append goes after one space into the same subject; condition[2] gives an empty
    // string, not "(none)", so it exists with no text and received nothing.
    QVERIFY(s.select(3, u" the valve "_s));
    s.control(Qt::Key_D);
    QCOMPARE(s.at(u"./conditions/condition[1]/subject/subject"_s), u"The pump the valve"_s);
    QCOMPARE(s.at(u"./conditions/condition[2]/subject/subject"_s), QString());
}

void TestSourcePanel::tooltipShowsPathsAndClosesOnLeave()
{
    Started s(1);
    // A synthetic enter event at (5, 5) of the sentence area, its global position mapped from that
    // local point.
    auto enter = [&s] {
        const QPointF local(5, 5);
        QEnterEvent event(local, local, s.area()->mapToGlobal(local));
        QApplication::sendEvent(s.area(), &event);
    };
    auto leave = [&s] {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(s.area(), &event);
    };
    // The tooltip shows the path of the element that sentence 1 came from.
    enter();
    QVERIFY(s.panel()->toolTip());
    QVERIFY(s.panel()->toolTip()->isVisible());
    const QList<QLabel *> labels = s.panel()->toolTip()->findChildren<QLabel *>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), u"/standard/body/sec/sec[1]/p[1]"_s);
    leave();
    // QTRY_VERIFY processes events while it polls, so a tooltip that is removed or hidden later
    // still passes.
    QTRY_VERIFY(!s.panel()->toolTip() || !s.panel()->toolTip()->isVisible());

    // A record joined from several elements shows one path per line.
    xml::Document records =
        xml::Document::parseMemory("<originalElementsCollection><originalElement originalElements=\"/a/p[1]#/a/p[2]\">"
                                   "Joined.</originalElement></originalElementsCollection>",
                                   u"mem"_s)
            .value();
    QVERIFY(s.panel()->loadNisoSentencesToGUI(std::move(records), u"joined.xml"_s, 1));
    enter();
    QCOMPARE(s.panel()->toolTip()->findChildren<QLabel *>().first()->text(), u"/a/p[1]\n/a/p[2]"_s);
    leave();

    // With the chosen number "0" the mouse shows nothing.
    s.panel()->setChosenNumber(u"0"_s);
    enter();
    QVERIFY(!s.panel()->toolTip() || !s.panel()->toolTip()->isVisible());
}

void TestSourcePanel::sentenceNavigationNeverAsks()
{
    Started s(2);
    // The provision in the editor is changed; stepping through sentences is no reason to ask.
    s.gui().fieldVariable(0)->set(u"changed"_s, ui::tk::WriteOrigin::User);
    ui::NavigationGroup *navigation = s.panel()->navigation();
    // Previous from the first record wraps to the last, number 4, and next from 4 wraps back to 1:
    // the four records form a ring.
    QTest::mouseClick(navigation->previousButton(), Qt::LeftButton);
    QCOMPARE(navigation->numberEntry()->text(), u"4"_s);
    QCOMPARE(s.area()->toPlainText(), u"Table 1 Closing times"_s);
    QTest::mouseClick(navigation->nextButton(), Qt::LeftButton);
    QCOMPARE(navigation->numberEntry()->text(), u"1"_s);
    QTest::mouseClick(navigation->nextButton(), Qt::LeftButton);
    QCOMPARE(navigation->numberEntry()->text(), u"2"_s);
    QCOMPARE(navigation->countLabel()->text(), u"of 4"_s);
    QVERIFY(navigation->pathLabel()->text().endsWith(u"valve_transfer.xml"_s));
    QVERIFY(s.dialogs().calls.isEmpty());
    QCOMPARE(s.field(0), u"changed"_s);
}

void TestSourcePanel::addMetadataToTheShownProvision()
{
    Started s(2);
    // Shows provision 2, then sentence 3 in the panel, so "Add metadata" must write the metadata
    // of sentence 3 into container 2.
    s.gui().provisionNumberEntered(u"2"_s);
    s.panel()->setChosenNumber(u"3"_s);
    QTest::mouseClick(s.panel()->addMetadataButton(), Qt::LeftButton);
    // Container 2 takes the sentence as its unstructured text and keeps its subject "cable 2";
    // container 1 is untouched.
    QCOMPARE(s.containers(), (QStringList{u" | cable 1"_s, sentence3 + u" | cable 2"_s}));
    QCOMPARE(s.count(), u"of 2"_s);
    QCOMPARE(s.number(), u"2"_s);
    QCOMPARE(s.gui().metadataGroup()->language(), u"en"_s);
    // Document, section and position fields come from the record of sentence 3.
    QCOMPARE(s.gui().metadataGroup()->referenceFields(), (QStringList{u"ISO 9999"_s, u"4.1"_s, u"2"_s, u"1"_s}));
    QCOMPARE(s.field(0), u"cable 2"_s);
    QVERIFY(s.gui().unstructuredCheckbox()->isEnabled());
    QVERIFY(s.dialogs().calls.isEmpty());
}

void TestSourcePanel::addProvisionTwice()
{
    Started s(1);
    // Each click appends a new container with the shown sentence and an empty structure, even for
    // the same sentence, and the editor moves to the new last provision.
    QTest::mouseClick(s.panel()->addProvisionButton(), Qt::LeftButton);
    QTest::mouseClick(s.panel()->addProvisionButton(), Qt::LeftButton);
    QCOMPARE(s.containers(), (QStringList{u" | cable 1"_s, sentence1 + u" | "_s, sentence1 + u" | "_s}));
    QCOMPARE(s.count(), u"of 3"_s);
    QCOMPARE(s.number(), u"3"_s);
    QCOMPARE(s.gui().metadataGroup()->referenceFields(), (QStringList{u"ISO 9999"_s, u"4.1"_s, u"1"_s, u"1"_s}));
    // The structure is empty, so the plain text shows the sentence.
    QCOMPARE(s.plainText(), sentence1);
    QVERIFY(s.dialogs().calls.isEmpty());

    // A changed provision is asked about first; "No" leaves the file's provision as it was.
    s.gui().provisionNumberEntered(u"1"_s);
    s.gui().fieldVariable(0)->set(u"cable 1 changed"_s, ui::tk::WriteOrigin::User);
    s.dialogs().yesNoAnswers = {false};
    s.panel()->setChosenNumber(u"3"_s);
    QTest::mouseClick(s.panel()->addProvisionButton(), Qt::LeftButton);
    QCOMPARE(s.dialogs().kinds(), QStringList{u"yesno"_s});
    QCOMPARE(s.containers().size(), 4);
    QCOMPARE(s.containers().first(), u" | cable 1"_s);
    QCOMPARE(s.containers().last(), sentence3 + u" | "_s);
}

void TestSourcePanel::addButtonsWithoutSentenceDoNothing()
{
    // With no document the number is 0, and all three add buttons must leave the file byte for
    // byte as it was.
    Started s(1, false);
    QCOMPARE(s.panel()->navigation()->numberEntry()->text(), u"0"_s);
    const QByteArray before = s.bytes();
    for (QAbstractButton *b :
         {s.panel()->addMetadataButton(), s.panel()->addProvisionButton(), s.panel()->addCompleteFileButton()})
        QTest::mouseClick(b, Qt::LeftButton);
    QCOMPARE(s.bytes(), before);
    QVERIFY(s.dialogs().calls.isEmpty());
    QCOMPARE(s.count(), u"of 1"_s);

    // Without a collection file "Add complete file" does nothing either.
    Started none(0);
    QVERIFY(!none.gui().session().fileName());
    QTest::mouseClick(none.panel()->addCompleteFileButton(), Qt::LeftButton);
    QVERIFY(!QFileInfo::exists(none.collection));
    QVERIFY(none.dialogs().calls.isEmpty());
}

void TestSourcePanel::addCompleteFileTwice()
{
    Started s(1);
    s.gui().provisionNumberEntered(u"1"_s);
    // Each click appends all four records: 1 + 4 = 5, then 9, then 13 with the third; the shown
    // number stays 1.
    QTest::mouseClick(s.panel()->addCompleteFileButton(), Qt::LeftButton);
    QCOMPARE(s.count(), u"of 5"_s);
    QCOMPARE(s.number(), u"1"_s);
    QTest::mouseClick(s.panel()->addCompleteFileButton(), Qt::LeftButton);
    QCOMPARE(s.count(), u"of 9"_s);
    const QStringList four{sentence1 + u" | "_s, u"be closed by the operator. | "_s, sentence3 + u" | "_s,
                           u"Table 1 Closing times | "_s};
    QCOMPARE(s.containers(), QStringList{u" | cable 1"_s} + four + four);
    QVERIFY(s.dialogs().calls.isEmpty());
    // No progress dialog stays behind.
    for (QProgressDialog *d : s.window->topLevel().findChildren<QProgressDialog *>())
        QVERIFY(!d->isVisible());

    // A changed provision is asked about first: loading the file again would replace it.
    s.gui().fieldVariable(0)->set(u"cable 1 changed"_s, ui::tk::WriteOrigin::User);
    s.dialogs().yesNoAnswers = {true};
    QTest::mouseClick(s.panel()->addCompleteFileButton(), Qt::LeftButton);
    QCOMPARE(s.dialogs().kinds(), QStringList{u"yesno"_s});
    QCOMPARE(s.count(), u"of 13"_s);
    QCOMPARE(s.containers().first(), u" | cable 1 changed"_s);
}

void TestSourcePanel::cancelledAddCompleteFileWritesNothing()
{
    Started s(2);
    const QByteArray before = s.bytes();
    int clicks = 0;
    // Presses "Cancel" of the progress dialog as soon as it is up (the import lets events through).
    std::function<void()> pressCancel = [&] {
        for (QProgressDialog *d : s.window->topLevel().findChildren<QProgressDialog *>()) {
            for (QPushButton *b : d->findChildren<QPushButton *>()) {
                if (d->isVisible() && b->text() == u"Cancel") {
                    QTest::mouseClick(b, Qt::LeftButton);
                    ++clicks;
                    return;
                }
            }
        }
        QTimer::singleShot(0, pressCancel);
    };
    QTimer::singleShot(0, pressCancel);
    QTest::mouseClick(s.panel()->addCompleteFileButton(), Qt::LeftButton);
    // Exactly one press, and the file unchanged: a cancelled import writes none of its records.
    QCOMPARE(clicks, 1);
    QCOMPARE(s.bytes(), before);
    QCOMPARE(s.count(), u"of 2"_s);
    QVERIFY(s.dialogs().calls.isEmpty());
    // The next one, not cancelled, adds.
    QTest::mouseClick(s.panel()->addCompleteFileButton(), Qt::LeftButton);
    // The import that is not cancelled adds the four records: 2 + 4 = 6.
    QCOMPARE(s.count(), u"of 6"_s);
}

void TestSourcePanel::loadingKeepsConfigUnlessRecords_data()
{
    // Both bad documents, one without records and one that is not well-formed, must end with the
    // same label.
    QTest::addColumn<QByteArray>("content"); // the document loaded after the good one
    QTest::addColumn<QString>("label");
    QTest::newRow("no records") << QByteArray("<standard><body/></standard>") << u"file read error"_s;
    QTest::newRow("not XML") << QByteArray("<standard><body><sec><p>Cut") << u"file read error"_s;
}

void TestSourcePanel::loadingKeepsConfigUnlessRecords()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, label);
    Started s(1, false);
    const QString config = s.folder.filePath(u"config.ini"_s);
    const QByteArray initial = test::readAll(config);

    // Cancelling the dialog, or naming a file that does not exist, changes nothing.
    s.dialogs().fileAnswers = {QString(), s.folder.filePath(u"missing.xml"_s)};
    QTest::mouseClick(s.panel()->loadFileButton(), Qt::LeftButton);
    QTest::mouseClick(s.panel()->loadFileButton(), Qt::LeftButton);
    QCOMPARE(test::readAll(config), initial);
    QCOMPARE(s.panel()->navigation()->pathLabel()->text(), u"No file loaded"_s);

    s.dialogs().fileAnswers = {documentPath()};
    QTest::mouseClick(s.panel()->loadFileButton(), Qt::LeftButton);
    QCOMPARE(s.panel()->sentenceCount(), 4);
    QCOMPARE(s.area()->toPlainText(), sentence1);
    const QByteArray remembered = test::readAll(config);
    // A good load records the document in config.ini by its bare file name.
    QVERIFY(remembered.contains("lastnisoxmlfile = valve_transfer.xml\n"));

    const QString bad = s.folder.filePath(u"bad.xml"_s);
    QVERIFY(test::writeAll(bad, content));
    s.dialogs().fileAnswers = {bad};
    QTest::mouseClick(s.panel()->loadFileButton(), Qt::LeftButton);
    // A failed load keeps the remembered document in config.ini, although the panel now shows the
    // error label and no sentences.
    QCOMPARE(test::readAll(config), remembered);
    QCOMPARE(s.panel()->navigation()->pathLabel()->text(), label);
    QCOMPARE(s.panel()->sentenceCount(), 0);
    // The next dialog starts in the folder of the document remembered.
    s.dialogs().fileAnswers = {QString()};
    QTest::mouseClick(s.panel()->loadFileButton(), Qt::LeftButton);
    // The last dialog call's text holds the folder of the remembered document, the good one, not
    // of bad.xml.
    QCOMPARE(s.dialogs().calls.last().text, QFileInfo(documentPath()).absolutePath());
    QCOMPARE(s.dialogs().calls.last().title, u"Select NISO STS XML file"_s);
}

// The test class is declared in this .cpp, so its moc output is included here.
QTEST_MAIN(TestSourcePanel)
#include "test_source_panel.moc"
