// Field widgets and triple line groups, driven with real key and focus events: the tidy-up on leaving a field,
// swap-tag marking with Control and "+" or "-", the one-shot handler's rules, the rows the groups report and
// the operator target of a main-subject group, the plain-text group and the tooltip window.
#include "ui/field_widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;
using ui::EntryField;
using ui::SharedTarget;
using ui::TargetPair;
using ui::tk::TextVariable;
using ui::tk::WriteOrigin;

// Lets QVariant hold a WriteOrigin, so the origin argument that QSignalSpy records from
// TextVariable::changed can be read back with value<WriteOrigin>().
Q_DECLARE_METATYPE(ui::tk::WriteOrigin)

namespace {

// A window with one entry field bound to a variable and targeted at xPath, and a second entry to move the
// focus to.
struct FieldFixture
{
    // Parent of both entries through the layout, so they are deleted together with the window when
    // the fixture goes out of scope.
    QWidget window;
    // The field reads and writes its text through this variable, so the tests check both the
    // widget's text and the variable's value.
    TextVariable variable{u"GUI_triple000"_s};
    // Shared, not copied: a test can change target->xPath after construction, as
    // retargetingIsSeenByMarking does, and the field sees the change through the same pair object.
    SharedTarget target;
    EntryField *field = nullptr;
    QLineEdit *other = nullptr;

    // The 4 is the pair's working level, the member systemsGroupRowsAndOperatorTarget reads back
    // as workingLevel.
    explicit FieldFixture(const QString &xPath) : target(std::make_shared<TargetPair>(TargetPair{xPath, 4}))
    {
        auto *layout = new QVBoxLayout(&window);
        field = new EntryField(&variable, target, &window);
        other = new QLineEdit(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        // Focus changes and key events need a shown window; tests call exposed() before the first
        // setFocus or key click.
        window.show();
    }
    // Returns false if the window is not exposed within QTest's default timeout, so each test
    // wraps it in QVERIFY.
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }
};

// A predicate field marks only the selection; the subject path marks the whole text, as the
// swapTags rows show.
const QString predicatePath = u"./systems/system/predicate"_s;
const QString subjectPath = u"./systems/system/subject/subject"_s;

} // namespace

class TestFieldWidgets : public QObject
{
    Q_OBJECT

private slots:
    void leavingTidiesText_data();
    void leavingTidiesText();
    void swapTags_data();
    void swapTags();
    void otherKeyDisarmsAndInsertsNothing();
    void withoutSelectionTheKeyIsTyped();
    void armedFieldTakesShortcuts();
    void retargetingIsSeenByMarking();
    void systemsGroupRowsAndOperatorTarget_data();
    void systemsGroupRowsAndOperatorTarget();
    void performancesGroupRows();
    void resultGroupIsWritableOnlyWhenEmpty();
    void toolTipClearsItself();
};

// Tidy-up traced on the first row: the leading comma and trailing full stop go, the double space
// becomes one, giving "valve body". A full stop between words stays, and one tab stays while a run
// of tabs becomes one space.
void TestFieldWidgets::leavingTidiesText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("punctuation and a double space") << u" , valve  body ."_s << u"valve body"_s;
    QTest::newRow("colons") << u"valve:"_s << u"valve"_s;
    QTest::newRow("inner full stop stays") << u"a . b"_s << u"a . b"_s;
    QTest::newRow("runs of tabs") << u"a\t\tb"_s << u"a b"_s;
    QTest::newRow("only punctuation") << u". , :"_s << QString();
    QTest::newRow("a single tab is no run") << u"a\tb"_s << u"a\tb"_s;
    QTest::newRow("nothing to do") << u"valve"_s << u"valve"_s;
}

void TestFieldWidgets::leavingTidiesText()
{
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    FieldFixture f(subjectPath);
    QVERIFY(f.exposed());
    f.field->setFocus();
    if (typed.contains(u'\t')) // a typed tab would move the focus
        f.variable.set(typed, WriteOrigin::User);
    else
        QTest::keyClicks(f.field, typed);
    // Before the field loses focus nothing is tidied: the variable holds exactly what was typed.
    QCOMPARE(f.variable.value(), typed);
    // Created after typing, so it counts only the write made by the tidy-up on leaving the field.
    QSignalSpy changed(&f.variable, &TextVariable::changed);
    f.other->setFocus();
    // QTRY because the focus change reaches the field through the event loop, not at once.
    QTRY_VERIFY(!f.field->hasFocus());
    QCOMPARE(f.field->text(), expected);
    QCOMPARE(f.variable.value(), expected);
    // A changed text is written back once, with origin User; text the tidy-up leaves alone is not
    // written again, so no signal is sent.
    if (expected != typed) {
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(1).value<WriteOrigin>(), WriteOrigin::User);
    } else {
        QCOMPARE(changed.count(), 0);
    }
}

// Rows traced: "shall be tested" with selection 6,2 covers "be", so Control+Plus then M gives
// "shall \m+be\m+ tested". In "a  b  c" the selection 3,1 is "b", and the double spaces around it
// come out single.
void TestFieldWidgets::swapTags_data()
{
    QTest::addColumn<QString>("xPath");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionLength");
    QTest::addColumn<int>("sign"); // Qt::Key_Plus or Qt::Key_Minus
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("predicate: the selection is marked")
        << predicatePath << u"shall be tested"_s << 6 << 2 << int(Qt::Key_Plus) << int(Qt::Key_M)
        << u"shall \\m+be\\m+ tested"_s;
    QTest::newRow("subject: the whole text, wherever the selection")
        << subjectPath << u"valve body"_s << 6 << 4 << int(Qt::Key_Minus) << int(Qt::Key_O) << u"\\o-valve body\\o-"_s;
    QTest::newRow("main subject: p stays p")
        << subjectPath << u"valve"_s << 0 << 2 << int(Qt::Key_Plus) << int(Qt::Key_P) << u"\\p+valve\\p+"_s;
    QTest::newRow("property window term: p becomes pt")
        << u"./subject"_s << u"valve"_s << 0 << 2 << int(Qt::Key_Plus) << int(Qt::Key_P) << u"\\pt+valve\\pt+"_s;
    QTest::newRow("plus gives no letter")
        << predicatePath << u"is tested"_s << 0 << 2 << int(Qt::Key_Plus) << int(Qt::Key_Plus) << u"\\+is\\+ tested"_s;
    QTest::newRow("minus gives no letter") << predicatePath << u"is tested"_s << 3 << 6 << int(Qt::Key_Minus)
                                           << int(Qt::Key_Minus) << u"is \\-tested\\-"_s;
    QTest::newRow("s in a predicate") << predicatePath << u"a  b  c"_s << 3 << 1 << int(Qt::Key_Plus) << int(Qt::Key_S)
                                      << u"a \\s+b\\s+ c"_s;
}

void TestFieldWidgets::swapTags()
{
    QFETCH(QString, xPath);
    QFETCH(QString, text);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionLength);
    QFETCH(int, sign);
    QFETCH(int, key);
    QFETCH(QString, expected);
    FieldFixture f(xPath);
    QVERIFY(f.exposed());
    f.field->setFocus();
    f.variable.set(text, WriteOrigin::Program);
    f.field->setSelection(selectionStart, selectionLength);
    // Taken after setSelection. After marking, the cursor must stay there, or move to the end of
    // the text if that is shorter.
    const int cursor = f.field->cursorPosition();
    // Control with the sign only arms the field; the text is checked unchanged until the letter
    // key arrives.
    QTest::keyClick(f.field, Qt::Key(sign), Qt::ControlModifier);
    QVERIFY(f.field->swapTagArmed());
    QCOMPARE(f.field->text(), text);
    QTest::keyClick(f.field, Qt::Key(key));
    QVERIFY(!f.field->swapTagArmed());
    QCOMPARE(f.field->text(), expected);
    QCOMPARE(f.variable.value(), expected);
    QCOMPARE(f.field->cursorPosition(), std::min(cursor, int(expected.size())));
}

// An unknown key after arming disarms the field and is swallowed. It inserts nothing and sends no
// changed signal, and the next key Y is typed as usual.
void TestFieldWidgets::otherKeyDisarmsAndInsertsNothing()
{
    FieldFixture f(predicatePath);
    QVERIFY(f.exposed());
    f.field->setFocus();
    f.variable.set(u"shall be tested"_s, WriteOrigin::Program);
    f.field->setSelection(6, 2);
    QSignalSpy changed(&f.variable, &TextVariable::changed);
    QTest::keyClick(f.field, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(f.field, Qt::Key_X);
    QCOMPARE(f.field->text(), u"shall be tested"_s);
    QVERIFY(!f.field->swapTagArmed());
    QCOMPARE(changed.count(), 0);
    // Moves the cursor to the end without selecting, so the Y that follows is appended rather than
    // replacing "be".
    f.field->end(false);
    QTest::keyClick(f.field, Qt::Key_Y);
    QCOMPARE(f.field->text(), u"shall be testedy"_s);
}

// With no selection Control+Plus does not arm the field, so the M that follows is ordinary typing.
void TestFieldWidgets::withoutSelectionTheKeyIsTyped()
{
    FieldFixture f(predicatePath);
    QVERIFY(f.exposed());
    f.field->setFocus();
    f.variable.set(u"test"_s, WriteOrigin::Program);
    f.field->end(false);
    QTest::keyClick(f.field, Qt::Key_Plus, Qt::ControlModifier);
    QVERIFY(!f.field->swapTagArmed());
    QTest::keyClick(f.field, Qt::Key_M);
    QCOMPARE(f.field->text(), u"testm"_s);
}

// An armed field keeps the letter key to itself: the window action bound to M must not trigger,
// and the key becomes the tag letter instead.
void TestFieldWidgets::armedFieldTakesShortcuts()
{
    FieldFixture f(predicatePath);
    auto *action = new QAction(&f.window);
    action->setShortcut(QKeySequence(Qt::Key_M));
    f.window.addAction(action);
    QSignalSpy triggered(action, &QAction::triggered);
    QVERIFY(f.exposed());
    f.field->setFocus();
    f.variable.set(u"shall be tested"_s, WriteOrigin::Program);
    f.field->setSelection(6, 2);
    QTest::keyClick(f.field, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(f.field, Qt::Key_M);
    QCOMPARE(triggered.count(), 0);
    QCOMPARE(f.field->text(), u"shall \\m+be\\m+ tested"_s);
}

void TestFieldWidgets::retargetingIsSeenByMarking()
{
    // A predicate field moved to a subject term (a nested structure) marks the whole text.
    FieldFixture f(predicatePath);
    QVERIFY(f.exposed());
    f.field->setFocus();
    f.variable.set(u"valve body"_s, WriteOrigin::Program);
    // Changed after the field was built and before the key presses; marking reads the path at key
    // time and treats it as a subject, so the whole text is wrapped.
    f.target->xPath = u"./systems/system[2]/subject/subject"_s;
    f.field->setSelection(0, 5);
    QTest::keyClick(f.field, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(f.field, Qt::Key_S);
    QCOMPARE(f.field->text(), u"\\s+valve body\\s+"_s);
}

// With three paths the fourth row, the operator, gets an empty path at level 0. With a fourth path
// that row uses that very pair.
void TestFieldWidgets::systemsGroupRowsAndOperatorTarget_data()
{
    QTest::addColumn<QStringList>("paths");
    QTest::addColumn<QString>("operatorPath");
    QTest::newRow("three pairs, the last an object")
        << QStringList{subjectPath, predicatePath, u"./systems/system/object/object"_s} << QString();
    QTest::newRow("four pairs, the last an internalLink")
        << QStringList{subjectPath, predicatePath, u"./systems/system/object/object"_s, u"./systems/internalLink"_s}
        << u"./systems/internalLink"_s;
}

void TestFieldWidgets::systemsGroupRowsAndOperatorTarget()
{
    QFETCH(QStringList, paths);
    QFETCH(QString, operatorPath);
    QWidget window;
    auto *grid = new QGridLayout(&window);
    TextVariable op(u"op"_s);
    std::vector<std::unique_ptr<TextVariable>> vars;
    QList<TextVariable *> fields;
    // Owned by vars; fields holds only raw pointers, which the group receives and the rows hand
    // back.
    for (int i = 0; i < 3; ++i) {
        vars.push_back(std::make_unique<TextVariable>(u"f%1"_s.arg(i)));
        fields.append(vars.back().get());
    }
    QList<SharedTarget> targets;
    for (const QString &p : paths)
        targets.append(std::make_shared<TargetPair>(TargetPair{p, 4}));
    ui::Systems_Group group(&window, grid, 0, 0, u"Main subject(s)"_s, &op, fields, targets, model::Language::French);

    const ui::FieldRows rows = group.rows();
    QCOMPARE(rows.size(), std::size_t(4));
    QCOMPARE(rows[3].target->xPath, operatorPath);
    QCOMPARE(rows[3].target->workingLevel, operatorPath.isEmpty() ? 0 : 4);
    if (!operatorPath.isEmpty())
        QCOMPARE(rows[3].target.get(), targets.last().get()); // the same pair object
    // Row 3 is the operator row; its widget is the group's drop-down and its variable is not
    // checked here.
    QCOMPARE(rows[3].widget, static_cast<QWidget *>(group.operatorDropDown()));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(rows[std::size_t(i)].variable, fields.at(i));
        QCOMPARE(rows[std::size_t(i)].target.get(), targets.at(i).get());
    }
    // Subject and object have "T" and "P", the predicate "ↈ".
    QCOMPARE(rows[0].firstButton->text(), u"T"_s);
    QCOMPARE(rows[0].secondButton->text(), u"P"_s);
    QCOMPARE(rows[1].firstButton->text(), u"\u2188"_s);
    QVERIFY(!rows[1].secondButton);
    QCOMPARE(rows[2].secondButton->text(), u"P"_s);
    QCOMPARE(rows[1].firstButton->accessibleName(), u"Link triple to the term database"_s);
    QCOMPARE(rows[0].widget->accessibleName(), u"Subject"_s);
    QCOMPARE(rows[0].widget->accessibleDescription(), u"Main subject triple"_s);
    QCOMPARE(group.controls().up->accessibleName(), u"Move triple up"_s);
}

void TestFieldWidgets::performancesGroupRows()
{
    QWidget window;
    auto *grid = new QGridLayout(&window);
    TextVariable op(u"op"_s);
    std::vector<std::unique_ptr<TextVariable>> vars;
    QList<TextVariable *> fields;
    for (int i = 0; i < 4; ++i) {
        vars.push_back(std::make_unique<TextVariable>(u"f%1"_s.arg(i)));
        fields.append(vars.back().get());
    }
    QList<SharedTarget> targets;
    // Six targets for four field variables: row 0 is the mainverb pair, not the modalverb one, and
    // row 4, the operator row, is the internalLink pair.
    for (const char16_t *p :
         {u"./actionPerformances/modalverb", u"./actionPerformances/actionPerformance/mainverb", u"./a/subject/subject",
          u"./a/predicate", u"./a/object/object", u"./actionPerformances/internalLink"})
        targets.append(std::make_shared<TargetPair>(TargetPair{QString::fromUtf16(p), 5}));
    ui::Performances_Group group(&window, grid, 0, 0, u"Main verb(s) and object(s)"_s, &op, fields, targets,
                                 model::Language::German);
    const ui::FieldRows rows = group.rows();
    QCOMPARE(rows.size(), std::size_t(5));
    QCOMPARE(rows[0].target->xPath, u"./actionPerformances/actionPerformance/mainverb"_s);
    QCOMPARE(rows[0].firstButton->text(), u"\u2188"_s);
    QCOMPARE(rows[1].firstButton->text(), u"T"_s);
    QCOMPARE(rows[4].target->xPath, u"./actionPerformances/internalLink"_s);
    // The performances tree has five columns, the first hidden and the second 163 wide.
    QCOMPARE(group.controls().tree->columnCount(), 5);
    QVERIFY(group.controls().tree->isColumnHidden(0));
    QCOMPARE(group.controls().tree->columnWidth(1), 163);
    QCOMPARE(group.line()->conditionsButton()->text(), u"Condition(s)"_s);
    // The operator list is the one of the language the group was built in, not the program's start language.
    QCOMPARE(group.operatorDropDown()->items(), model::logicalOperators(model::Language::German));
}

// A plain-text group with no rendering stays writable; once it shows segments or unstructured text
// it becomes read-only.
void TestFieldWidgets::resultGroupIsWritableOnlyWhenEmpty()
{
    ui::Result_Group group(u"Plain text"_s, 104, nullptr);
    group.showRendering({}, QString());
    QVERIFY(!group.textField()->isReadOnly());
    // Segments are pairs of a style and a text, joined without separators: "The cable" and "."
    // give "The cable.".
    group.showRendering({{0, u"The cable"_s}, {model::ColorSegment::noStyle, u"."_s}}, QString());
    QVERIFY(group.textField()->isReadOnly());
    QCOMPARE(group.textField()->toPlainText(), u"The cable."_s);
    // With no segments the second argument is shown instead, and the field stays read-only.
    group.showRendering({}, u"unstructured"_s);
    QVERIFY(group.textField()->isReadOnly());
    QCOMPARE(group.textField()->toPlainText(), u"unstructured"_s);
}

void TestFieldWidgets::toolTipClearsItself()
{
    // The third argument chooses automatic clearing; this tip has none and is used to check that
    // it outlives the other.
    QPointer<ui::ToolTip> kept = new ui::ToolTip(u"x"_s, QPoint(0, 0), false, nullptr);
    QPointer<ui::ToolTip> tip = new ui::ToolTip(u"/a/b\n/a/c"_s, QPoint(100, 50), true, nullptr);
    QVERIFY(tip->isVisible());
    // The tip is shown 8 pixels right of and below the point it is given: 100,50 gives 108,58.
    QCOMPARE(tip->pos(), QPoint(108, 58));
    QVERIFY(tip->windowFlags() & Qt::FramelessWindowHint);
    // The self-clearing tip deletes itself within three seconds, which sets the QPointer to null.
    QTRY_VERIFY_WITH_TIMEOUT(tip.isNull(), 3000);
    // The one without automatic clearing outlives it until it is cleared.
    QVERIFY(!kept.isNull());
    // Clearing deletes this tip as well; QTRY because the deletion may happen later in the event
    // loop.
    kept->clear_tip();
    QTRY_VERIFY(kept.isNull());
}

// QTEST_MAIN rather than the GUI-less variant, since these tests create and show widgets.
QTEST_MAIN(TestFieldWidgets)
#include "test_field_widgets.moc"
