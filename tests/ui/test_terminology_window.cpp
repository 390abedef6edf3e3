// The terminology window's widgets bound to its form, driven with real key presses and clicks under the
// offscreen platform, on a real term database.
#include "support/term_db_fixture.h"

#include "ui/terminology_window.h"
#include "ui_test_support.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vorlex;
using namespace vorlex::terminology;
using vorlex::test::TermDbFixture;
using namespace Qt::StringLiterals;

namespace {

const QString windowPath = u"/provisionCollection/provisionContainer[2]/provision/systems/system/subject/subject"_s;

// Builds a TermOpening whose two text fields both carry the element's text. With no termId the
// element opens unlinked. Passing a Log id such as "log-1" opens it linked to that logged term,
// and the status bar then offers to keep that term.
TermOpening opening(const QString &text, const QString &termId = QString())
{
    return {TerminologyPlace{windowPath, u"./systems/system/subject/subject"_s, u"g2"_s, u"/home/a/pumps.xml"_s, {}},
            text, text, termId};
}

// Seeds one term, 't-valve' (a noun), and one Log row 'log-1' that points at it. The Log row
// carries the same group 'g2' and file path that opening() puts in its place. After this call
// Terms and Log each hold one row, and the tests compare their counts against that.
void arrangeValve(TermDbFixture &f)
{
    f.rows(u"INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun')"_s);
    f.rows(u"INSERT INTO Log VALUES ('log-1', 2460000.5, 't-valve', 'Terms', 'valve', 'the valve', 'add', '/x', "
           u"'g2', '/home/a/pumps.xml')"_s);
}

// Member order matters. The fixture is built first because words opens from f.dir and the window
// takes raw pointers to f.db and words. Members are destroyed in reverse order, so the window goes
// before the databases it points at.
struct Setup
{
    TermDbFixture f;
    std::unique_ptr<WordClassDatabase> words = vorlex::test::openSeededWordClasses(f.dir);
    ui::TerminologyWindow window{f.db.get(), words.get(), nullptr};
};

} // namespace

class TestTerminologyWindow : public QObject
{
    Q_OBJECT

private slots:
    // Checks the window as first shown for unlinked text. It has four frames in this order, a
    // read-only element text, the type "term", and the global check, unit and OK all disabled.
    void layoutShowsTheFramesAndAReadOnlyElementText()
    {
        Setup s;
        s.window.openForTerm(opening(u"The valves"_s));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QCOMPARE(s.window.windowTitle(), u"Terminology"_s);
        QStringList frames;
        for (const QGroupBox *box : s.window.findChildren<QGroupBox *>())
            frames.append(box->title());
        QCOMPARE(frames,
                 (QStringList{u"Original element"_s, u"Terminology search"_s, u"Reference"_s, u"Range/Value"_s}));
        QVERIFY(s.window.elementText()->isReadOnly());
        QCOMPARE(s.window.elementText()->text(), u"The valves"_s);
        QCOMPARE(s.window.elementType()->value(), u"term"_s);
        // Function words are matched exactly: the capitalised article stays.
        QCOMPARE(s.window.neutralTerm()->text(), u"The valves"_s);
        QVERIFY(!s.window.globalCheck()->isEnabled());
        QVERIFY(!s.window.unit()->isEnabled());
        QVERIFY(!s.window.okButton()->isEnabled());
        QCOMPARE(s.window.statusBar()->frameShadow(), QFrame::Sunken);
        // Every control must carry an accessible name, and any that lack one are listed in the
        // failure message.
        const QStringList missing = test::controlsWithoutAccessibleName(&s.window);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));
    }

    // A linked opening fills the search with the logged term and both word classes with its class
    // "noun", so OK is enabled at once. Accepting returns the same Log id and writes no new Log
    // row, so the count stays at 1.
    void linkedFieldKeepsItsTermOnOk()
    {
        Setup s;
        arrangeValve(s.f);
        s.window.openForTerm(opening(u"the valve"_s, u"log-1"_s));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QCOMPARE(s.window.search()->value(), u"valve"_s);
        QCOMPARE(s.window.newWordClass()->value(), u"noun"_s);
        QCOMPARE(s.window.foundWordClass()->value(), u"noun"_s);
        QCOMPARE(s.window.statusBar()->text(), u"Keep the existing term \"valve\"."_s);
        QVERIFY(s.window.okButton()->isEnabled());
        QTest::mouseClick(s.window.okButton(), Qt::LeftButton);
        QCOMPARE(s.window.result(), int(QDialog::Accepted));
        QCOMPARE(s.window.closingResult().id, std::optional<QString>(u"log-1"_s));
        QCOMPARE(s.f.count(u"Log"_s), 1);
    }

    // "relief valve" has no term yet, and typing a word class is what enables OK. Accepting adds
    // one Terms row and one Log row, taking each count from 1 to 2.
    void typedWordClassAndOkWriteANewTerm()
    {
        Setup s;
        arrangeValve(s.f);
        s.window.openForTerm(opening(u"relief valve"_s));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QVERIFY(s.window.newWordClass()->isEnabled());
        // Focus goes to the field first so that the typed keys arrive as they would from a user.
        s.window.newWordClass()->lineEdit()->setFocus();
        QTest::keyClicks(s.window.newWordClass()->lineEdit(), u"noun"_s);
        QCOMPARE(s.window.statusBar()->text(), u"\"relief valve\" will be added to DB"_s);
        QVERIFY(s.window.okButton()->isEnabled());
        QTest::mouseClick(s.window.okButton(), Qt::LeftButton);
        QCOMPARE(s.window.result(), int(QDialog::Accepted));
        QCOMPARE(s.f.count(u"Terms"_s), 2);
        QCOMPARE(s.f.count(u"Log"_s), 2);
    }

    // Each key is run as its own case against the same setup.
    void returnAndEscapeCloseWithoutWriting_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }

    // OK is enabled, yet Return in the word-class field closes the window just as Escape does,
    // without writing. The result is Rejected, no id is returned, and both counts stay at 1.
    void returnAndEscapeCloseWithoutWriting()
    {
        QFETCH(int, key);
        Setup s;
        arrangeValve(s.f);
        s.window.openForTerm(opening(u"relief valve"_s));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.window.newWordClass()->lineEdit()->setFocus();
        QTest::keyClicks(s.window.newWordClass()->lineEdit(), u"noun"_s);
        QVERIFY(s.window.okButton()->isEnabled());
        QTest::keyClick(s.window.newWordClass()->lineEdit(), Qt::Key(key));
        // Closing is polled rather than checked once, in case it completes later through the event
        // loop.
        QTRY_VERIFY(!s.window.isVisible());
        QCOMPARE(s.window.result(), int(QDialog::Rejected));
        QCOMPARE(s.window.closingResult().id, std::nullopt);
        QCOMPARE(s.f.count(u"Terms"_s), 1);
        QCOMPARE(s.f.count(u"Log"_s), 1);
    }

    // Two terms share the name "valve" but differ in word class, so the search list shows
    // identical texts. The shown class must come from the picked position: index 0 gives "noun"
    // and index 1 gives "verb".
    void neutralTermTypedAndSearchPickedByPosition()
    {
        Setup s;
        s.f.rows(u"INSERT INTO Terms VALUES ('t-v1', 'valve', 'noun'), ('t-v2', 'valve', 'verb')"_s);
        s.window.openForTerm(opening(u"gasket"_s));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        s.window.neutralTerm()->setFocus();
        // Selecting all first makes the typed text replace "gasket" instead of being appended to
        // it.
        s.window.neutralTerm()->selectAll();
        QTest::keyClicks(s.window.neutralTerm(), u"valve"_s);
        QCOMPARE(s.window.search()->items(), (QStringList{u"valve"_s, u"valve"_s}));
        QCOMPARE(s.window.foundWordClass()->value(), u"noun"_s);
        s.window.search()->activated(1);
        QCOMPARE(s.window.form().fields().selectedEntry, std::optional<int>(1));
        QCOMPARE(s.window.foundWordClass()->value(), u"verb"_s);
        QCOMPARE(s.window.statusBar()->text(), u"Use the found term \"valve\"."_s);
        QTest::mouseClick(s.window.okButton(), Qt::LeftButton);
        // The Log row written on OK names 't-v2', so the position picked in the list is what
        // reaches the database.
        QCOMPARE(s.f.rows(u"SELECT ITEM_UUID FROM Log"_s).first().value(0).toString(), u"t-v2"_s);
    }

    // Thousands of hits, one with a very long name: the list holds every one, the window is as wide as without
    // hits, and the second of two equal names is picked through the popup by its position.
    void manyHitsKeepTheWidthAndPickByPosition()
    {
        // A recursive CTE inserts 3000 terms, "valve 1" through "valve 3000". With the three rows
        // below, that makes the 3003 hits counted later.
        Setup s;
        s.f.rows(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                 u"INSERT INTO Terms SELECT 't-' || i, 'valve ' || i, 'noun' FROM n"_s);
        // The long name is "valve " followed by 200 'w' characters, bound through the placeholder.
        s.f.rows(u"INSERT INTO Terms VALUES ('t-v1', 'valve', 'noun'), ('t-v2', 'valve', 'verb'), ('t-long', ?, "
                 u"'noun')"_s,
                 QVariantList{QString(u"valve "_s + QString(200, u'w'))});
        // A second window opened on text with no matching term gives the reference width.
        ui::TerminologyWindow empty{s.f.db.get(), s.words.get(), nullptr};
        empty.openForTerm(opening(u"gasket"_s));
        empty.show();
        QVERIFY(QTest::qWaitForWindowExposed(&empty));
        s.window.openForTerm(opening(u"valve"_s));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        QCOMPARE(s.window.search()->count(), 3003);
        // The two exact "valve" matches come before the numbered ones.
        QCOMPARE(s.window.search()->items().mid(0, 2), (QStringList{u"valve"_s, u"valve"_s}));
        QCOMPARE(s.window.width(), empty.width());
        QCOMPARE(s.window.foundWordClass()->value(), u"noun"_s);

        ui::tk::DropDown *search = s.window.search();
        // The popup opens with row 0 current. Down then Return picks row 1, the second "valve",
        // which cannot be told apart from row 0 by its text.
        search->showPopup();
        QAbstractItemView *list = search->view();
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->currentIndex().row(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(s.window.form().fields().selectedEntry, std::optional<int>(1));
        QCOMPARE(s.window.foundWordClass()->value(), u"verb"_s);
        QCOMPARE(search->value(), u"valve"_s);
    }

    // Choosing the "reference" type is what enables the global check. Ticking it disables the
    // neutral term, and OK then writes one Ref row.
    void tickingGlobalAfterKeepWritesTheReference()
    {
        Setup s;
        arrangeValve(s.f);
        s.window.openForTerm(opening(u"the valve"_s, u"log-1"_s));
        s.window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&s.window));
        // The type is activated by the index of its text, as a user pick would be, so the window's
        // handlers run.
        s.window.elementType()->activated(s.window.elementType()->findText(u"reference"_s));
        QVERIFY(s.window.globalCheck()->isEnabled());
        QTest::mouseClick(s.window.globalCheck(), Qt::LeftButton);
        QCOMPARE(s.window.statusBar()->text(), u"A global reference to \"the valve\" will be added."_s);
        QVERIFY(!s.window.neutralTerm()->isEnabled());
        QTest::mouseClick(s.window.okButton(), Qt::LeftButton);
        QCOMPARE(s.window.result(), int(QDialog::Accepted));
        QCOMPARE(s.f.count(u"Ref"_s), 1);
    }
};

QTEST_MAIN(TestTerminologyWindow)
#include "test_terminology_window.moc"
