// The window's translations of the classic toolkit: drop-downs that show any value and keep it when their
// list changes, variables that tell user edits from program writes, sizes in characters, the colour table,
// the font fallback and the provision list's tab stops.
#include "collection/provision_list.h"
#include "ui/provision_view.h"
#include "ui/tk_idioms.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;
using ui::tk::DropDown;
using ui::tk::TextVariable;
using ui::tk::WriteOrigin;

// Registering the enum lets the spies' recorded arguments be read back with value<WriteOrigin>().
Q_DECLARE_METATYPE(ui::tk::WriteOrigin)

class TestTkIdioms : public QObject
{
    Q_OBJECT

private slots:
    void dropDownShowsAnyProgramValue();
    void listRefreshKeepsValueAndFiresNothing();
    void userPickReachesVariableAsUserEdit();
    void readOnlyDropDownRefusesTyping();
    void editableDropDownHandsOnTyping();
    void entryTellsUserFromProgram();
    void variableFiresOnEveryWrite();
    void sizesInCharacters();
    void colorTable_data();
    void colorTable();
    void tahomaFallsBackToSansSerif();
    void provisionListTabsAlignTexts();
    void xmlViewShowsEveryText_data();
    void xmlViewShowsEveryText();
    void xmlViewKeepsScrollPosition();
};

// A read-only drop-down still shows a program value that is not among its items. "und" appears as
// the current text with index -1. A listed value selects its index, "or" giving 1, and an empty
// string clears the value.
void TestTkIdioms::dropDownShowsAnyProgramValue()
{
    DropDown d(DropDown::Mode::ReadOnly);
    d.setItems({u"and"_s, u"or"_s});
    d.setValue(u"und"_s);
    QCOMPARE(d.value(), u"und"_s);
    QCOMPARE(d.currentText(), u"und"_s);
    QCOMPARE(d.currentIndex(), -1);
    d.setValue(u"or"_s);
    QCOMPARE(d.currentIndex(), 1);
    d.setValue(QString());
    QCOMPARE(d.value(), QString());
}

// In both modes, replacing the items or emptying them keeps the shown value "or" even though it is
// no longer listed. Neither the variable's changed nor userChanged fires. The spies are created
// after the program write, so they count only what the refreshes emit.
void TestTkIdioms::listRefreshKeepsValueAndFiresNothing()
{
    for (DropDown::Mode mode : {DropDown::Mode::ReadOnly, DropDown::Mode::Editable}) {
        DropDown d(mode);
        TextVariable variable(u"op"_s);
        ui::tk::bindDropDown(&d, &variable);
        d.setItems({u"and"_s, u"or"_s});
        variable.set(u"or"_s, WriteOrigin::Program);
        QSignalSpy changed(&variable, &TextVariable::changed);
        QSignalSpy user(&d, &DropDown::userChanged);
        d.setItems({u"et"_s, u"ou"_s}); // a language switch
        QCOMPARE(d.value(), u"or"_s);
        QCOMPARE(d.items(), (QStringList{u"et"_s, u"ou"_s}));
        d.setItems({});
        QCOMPARE(d.value(), u"or"_s);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(user.count(), 0);
        QCOMPARE(variable.value(), u"or"_s);
    }
}

// With no item current, the first Down picks "and". The variable fires changed exactly once, with
// that text and the origin User. A second Down moves both the variable and the drop-down to "or".
void TestTkIdioms::userPickReachesVariableAsUserEdit()
{
    QWidget window;
    auto *d = new DropDown(DropDown::Mode::ReadOnly, &window);
    TextVariable variable(u"op"_s);
    ui::tk::bindDropDown(d, &variable);
    d->setItems({u"and"_s, u"or"_s});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(&variable, &TextVariable::changed);
    d->setFocus();
    QTest::keyClick(d, Qt::Key_Down);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toString(), u"and"_s);
    QCOMPARE(changed.at(0).at(1).value<WriteOrigin>(), WriteOrigin::User);
    QTest::keyClick(d, Qt::Key_Down);
    QCOMPARE(variable.value(), u"or"_s);
    QCOMPARE(d->value(), u"or"_s);
}

// Letters typed into a read-only drop-down leave its value at "and" and emit no userChanged.
void TestTkIdioms::readOnlyDropDownRefusesTyping()
{
    QWidget window;
    auto *d = new DropDown(DropDown::Mode::ReadOnly, &window);
    d->setItems({u"and"_s, u"or"_s});
    d->setValue(u"and"_s);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy user(d, &DropDown::userChanged);
    d->setFocus();
    QTest::keyClicks(d, u"xyz"_s);
    QCOMPARE(d->value(), u"and"_s);
    QCOMPARE(user.count(), 0);
}

// In editable mode, typed text goes straight to the bound variable.
void TestTkIdioms::editableDropDownHandsOnTyping()
{
    QWidget window;
    auto *d = new DropDown(DropDown::Mode::Editable, &window);
    TextVariable variable(u"modal"_s);
    ui::tk::bindDropDown(d, &variable);
    d->setItems({u"shall"_s, u"should"_s});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    d->setFocus();
    QTest::keyClicks(d, u"must"_s);
    QCOMPARE(variable.value(), u"must"_s);
    QCOMPARE(d->count(), 2); // typed text does not become an item
}

// The bound entry shows a Program write. A typed "s" turns "valve" into "valves" as a User write,
// and a Silent write still clears the entry. All three writes fire changed, in order, each tagged
// with its origin.
void TestTkIdioms::entryTellsUserFromProgram()
{
    QWidget window;
    auto *entry = new QLineEdit(&window);
    TextVariable variable(u"field"_s);
    ui::tk::bindEntry(entry, &variable);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy changed(&variable, &TextVariable::changed);

    variable.set(u"valve"_s, WriteOrigin::Program);
    QCOMPARE(entry->text(), u"valve"_s);
    entry->setFocus();
    // Moving to the end without selecting makes the key append rather than replace the text.
    entry->end(false);
    QTest::keyClicks(entry, u"s"_s);
    QCOMPARE(variable.value(), u"valves"_s);
    variable.set(QString(), WriteOrigin::Silent);
    QCOMPARE(entry->text(), QString());

    QCOMPARE(changed.count(), 3);
    QCOMPARE(changed.at(0).at(1).value<WriteOrigin>(), WriteOrigin::Program);
    QCOMPARE(changed.at(1).at(1).value<WriteOrigin>(), WriteOrigin::User);
    QCOMPARE(changed.at(2).at(1).value<WriteOrigin>(), WriteOrigin::Silent);
}

// Writing the same value twice fires twice: the variable does not drop repeated values.
void TestTkIdioms::variableFiresOnEveryWrite()
{
    TextVariable variable(u"v"_s);
    QSignalSpy changed(&variable, &TextVariable::changed);
    variable.set(u"a"_s, WriteOrigin::Program);
    variable.set(u"a"_s, WriteOrigin::Program);
    QCOMPARE(changed.count(), 2);
}

// Widths are characters times the font's average character width, and heights are lines times its
// line spacing.
void TestTkIdioms::sizesInCharacters()
{
    QWidget window;
    QFont font = QApplication::font();
    const int average = QFontMetrics(font).averageCharWidth();
    QCOMPARE(ui::tk::charactersWidth(font, 24), 24 * average);
    QCOMPARE(ui::tk::linesHeight(font, 3), 3 * QFontMetrics(font).lineSpacing());

    auto *narrow = new QLineEdit(&window);
    auto *wide = new QLineEdit(&window);
    ui::tk::setEntryWidthInCharacters(narrow, 4);
    ui::tk::setEntryWidthInCharacters(wide, 24);
    // Comparing two entries cancels any fixed padding: 24 against 4 characters must differ by
    // exactly 20 average widths.
    QCOMPARE(wide->width() - narrow->width(), 20 * average);
    QVERIFY(narrow->width() >= 4 * average);

    auto *text = new QTextEdit(&window);
    ui::tk::setTextAreaSizeInCharacters(text, 57, 35, true);
    // The text area's size is checked only after showing, when its viewport has been laid out.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(text->viewport()->width() >= 57 * QFontMetrics(text->font()).averageCharWidth());
    QVERIFY(text->height() >= 35 * QFontMetrics(text->font()).lineSpacing());
}

// Where X11 and web colours share a name they differ: X11 grey is 190 against the web's 128, and
// X11 green is (0, 255, 0) against the web's (0, 128, 0). "SystemButtonFace" maps to the
// application palette's button colour.
void TestTkIdioms::colorTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("X11 salmon1") << u"salmon1"_s << QColor(255, 140, 105);
    QTest::newRow("X11 DarkOliveGreen1, any case") << u"DarkOliveGreen1"_s << QColor(202, 255, 112);
    QTest::newRow("X11 grey, not the web's") << u"grey"_s << QColor(190, 190, 190);
    QTest::newRow("X11 green, not the web's") << u"green"_s << QColor(0, 255, 0);
    QTest::newRow("orangered") << u"orangered"_s << QColor(255, 69, 0);
    QTest::newRow("darkgoldenrod") << u"darkgoldenrod"_s << QColor(184, 134, 11);
    QTest::newRow("indigo") << u"indigo"_s << QColor(75, 0, 130);
    QTest::newRow("dimgray") << u"dimgray"_s << QColor(105, 105, 105);
    QTest::newRow("button face") << u"SystemButtonFace"_s << QApplication::palette().color(QPalette::Button);
}

void TestTkIdioms::colorTable()
{
    QFETCH(QString, name);
    QFETCH(QColor, expected);
    QVERIFY(ui::tk::hasColor(name));
    QCOMPARE(ui::tk::color(name), expected);
    // Every colour the provision list names is in the table.
    for (const collection::ProvisionListStyle &s : collection::provisionListStyles()) {
        if (*s.colorName != '\0')
            QVERIFY2(ui::tk::hasColor(QString::fromLatin1(s.colorName)), s.colorName);
    }
    QVERIFY(!ui::tk::hasColor(u"no such colour"_s));
}

void TestTkIdioms::tahomaFallsBackToSansSerif()
{
    // The point size is kept either way. The family is Tahoma when installed and otherwise the
    // system's general font family.
    const QFont font = ui::tk::tahomaFont(8);
    QCOMPARE(font.pointSize(), 8);
    if (QFontDatabase::hasFamily(u"Tahoma"_s))
        QCOMPARE(font.family(), u"Tahoma"_s);
    else
        QCOMPARE(font.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

// Each line is a label, two tabs and a text. The texts must start within 2 pixels of one another
// whatever the label's length.
void TestTkIdioms::provisionListTabsAlignTexts()
{
    ui::ProvisionListView view(nullptr);
    view.resize(600, 400);
    view.showSegments({{u"condition"_s, u"Condition:\t\tif wet\n"_s},
                       {u"subject"_s, u"System:\t\tcable\n"_s},
                       {u"predicate"_s, u"Action:\t\tcheck\n"_s},
                       {u"object"_s, u"Performance:\t\tscreen\n"_s}});
    QList<int> columns;
    // A block's length includes its separator, so the loop stops at the empty block that follows
    // the last newline.
    for (QTextBlock block = view.document()->begin(); block.isValid() && block.length() > 1; block = block.next()) {
        // The character after the last tab is where the text begins, counted from the start of the
        // document.
        const int textStart = block.position() + int(block.text().lastIndexOf(u'\t')) + 1;
        columns.append(view.pointOfPosition(textStart).x());
    }
    QCOMPARE(columns.size(), 4);
    for (int x : columns)
        QVERIFY2(std::abs(x - columns.first()) <= 2, qPrintable(u"columns %1"_s.arg(QString::number(x))));
    // There are two tab stops, and the first lies past "Performance:", the longest of the four
    // labels.
    const QFontMetrics metrics(ui::tk::tahomaFont(collection::provisionListFontPointSize));
    const QList<qreal> stops = ui::tk::provisionListTabStops(metrics);
    QCOMPARE(stops.size(), 2);
    QVERIFY(stops.at(0) > metrics.horizontalAdvance(u"Performance:"_s));
}

// Each case shows its texts one after another in the same view. After each step the view's plain
// text must equal that text exactly, whether an edit falls mid-line, repeats letters, changes the
// line count or empties everything.
void TestTkIdioms::xmlViewShowsEveryText_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("first text") << QStringList{u"<a>\n  <b/>\n</a>"_s};
    QTest::newRow("typing in the middle")
        << QStringList{u"<s>\n  <p>va</p>\n</s>"_s, u"<s>\n  <p>val</p>\n</s>"_s, u"<s>\n  <p>valve</p>\n</s>"_s};
    QTest::newRow("deleting back to empty element")
        << QStringList{u"<s>\n  <p>ab</p>\n</s>"_s, u"<s>\n  <p>a</p>\n</s>"_s, u"<s>\n  <p/>\n</s>"_s};
    QTest::newRow("repeated letters") << QStringList{u"aaaa\naaaa"_s, u"aaa\naaaa"_s, u"aaaaa\naaaaa"_s};
    QTest::newRow("lines added and removed")
        << QStringList{u"<s>\n</s>"_s, u"<s>\n  <c/>\n  <c/>\n</s>"_s, u"<s>\n  <c/>\n</s>"_s, u"<s>\n</s>"_s};
    QTest::newRow("everything replaced") << QStringList{u"one"_s, u"two"_s, QString()};
    // U+1D400 and U+1D401 are each two UTF-16 units with the same high surrogate (D835), so these
    // texts differ only in a low surrogate.
    QTest::newRow("surrogate pairs") << QStringList{u"<p>\U0001D400</p>"_s, u"<p>\U0001D401</p>"_s,
                                                    u"<p>\U0001D401\U0001D400</p>"_s};
}

void TestTkIdioms::xmlViewShowsEveryText()
{
    QFETCH(QStringList, texts);
    ui::XmlView view(nullptr);
    for (const QString &text : texts) {
        view.showXml(text);
        QCOMPARE(view.toPlainText(), text);
    }
}

// Scrolled halfway through 200 lines, a one-character edit far down must leave the text correct
// and the scroll position where it was.
void TestTkIdioms::xmlViewKeepsScrollPosition()
{
    ui::XmlView view(nullptr);
    view.resize(300, 200);
    view.show();
    QString text;
    for (int i = 0; i < 200; ++i)
        text += u"  <line n=\"%1\">text</line>\n"_s.arg(i);
    view.showXml(text);
    // Events are processed so that the scroll bar's range is updated before it is read.
    QCoreApplication::processEvents();
    QScrollBar *bar = view.verticalScrollBar();
    QVERIFY(bar->maximum() > 20);
    bar->setValue(bar->maximum() / 2);
    const int before = bar->value();
    text.replace(u"<line n=\"150\">text"_s, u"<line n=\"150\">texts"_s);
    view.showXml(text);
    QCoreApplication::processEvents();
    QCOMPARE(view.toPlainText(), text);
    QCOMPARE(bar->value(), before);
}

QTEST_MAIN(TestTkIdioms)
#include "test_tk_idioms.moc"
