// The main window as a user meets it: menus with their separators and shortcuts, accessible names and tab
// order, the vocabulary switch, the provision list's links, the two views, the classification frames
// writing into the provision, the message boxes, help pages and the ontology controls. Real widgets on a
// temporary program folder with real databases; dialogs answered by a script.
#include "model/vocabularies.h"
#include "ui/metadata_panels.h"
#include "ui/provision_view.h"
#include "ui/source_panel.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

// Returns the menu's entries in order with each separator as "---", so one list comparison checks
// both the labels and where the separators fall. Unlike the menu bar titles, the entry texts keep
// any '&', so an accelerator marker in an entry would fail the exact comparison.
QStringList menuEntries(QMenu *menu)
{
    QStringList entries;
    for (QAction *a : menu->actions())
        entries.append(a->isSeparator() ? u"---"_s : a->text());
    return entries;
}

// A program folder with databases, help pages and a collection of n provisions "cable 1" ... "cable n".
struct Started
{
    // Declared before window, so the folder is built before the window and destroyed after it,
    // following C++ member order.
    test::ProgramFolder folder;
    // Created only at the end of the constructor, after the folder holds databases, program files,
    // a collection and a config that points at it.
    std::unique_ptr<test::Window> window;

    // Steps run in a fixed order: databases, program files, the collection file, the config naming
    // that collection, then the window. With provisions = 0 the collection is written from an
    // empty list, which the tests use for the empty-file cases.
    explicit Started(int provisions = 3)
    {
        QVERIFY(folder.createDatabases());
        QVERIFY(folder.copyProgramFiles());
        const QString collection = folder.filePath(u"provisions.xml"_s);
        QList<test::ProvisionSpec> specs;
        // Numbering starts at 1, so Started(3) writes "cable 1", "cable 2" and "cable 3".
        for (int i = 1; i <= provisions; ++i)
            specs.append(test::provisionOf(u"cable %1"_s.arg(i)));
        QVERIFY(test::writeCollection(collection, specs));
        QVERIFY(folder.writeConfig(collection));
        window = std::make_unique<test::Window>(folder);
        QVERIFY(window->start());
    }
    // Both accessors dereference window, so they are only usable once the constructor has reached
    // make_unique.
    ui::GUI &gui() { return window->gui(); }
    test::ScriptedDialogs &dialogs() { return window->dialogs(); }
};

// Searches all descendants of parent, not only direct children. It returns the first button whose
// text matches exactly, or nullptr when none does.
QAbstractButton *buttonWithText(QWidget *parent, const QString &text)
{
    for (QAbstractButton *b : parent->findChildren<QAbstractButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

// Each slot builds its own Started, so every test runs on a fresh program folder, collection and
// window.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menusInOrder();
    void shortcutsInMenusAndKeys();
    void everyControlHasAnAccessibleName();
    void tabOrderFollowsLayout();
    void languageSwitch();
    void provisionLinkGoesToItsProvision();
    void listLinkWithKeyboard();
    void xmlAndListViews();
    void classificationWritesIntoProvision();
    void infoBoxes();
    void helpPages();
    void ontologyScopeAndEmptyView();
    void layoutSizes();
};

void TestMainWindow::menusInOrder()
{
    // An empty collection is enough, because the menus do not depend on the provisions.
    Started s(0);
    QList<QMenu *> menus;
    QStringList titles;
    for (QAction *a : s.window->topLevel().menuBar()->actions()) {
        // Titles are compared with the '&' mnemonic markers removed, so only the visible wording
        // is checked.
        titles.append(a->text().remove(u'&'));
        // Menus are kept in menu bar order, so indices 0 to 4 below match the five titles checked
        // next.
        menus.append(a->menu());
    }
    QCOMPARE(titles, (QStringList{u"File"_s, u"Edit"_s, u"Provision"_s, u"Export"_s, u"?"_s}));
    QCOMPARE(menuEntries(menus[0]), (QStringList{u"New"_s, u"Open"_s, u"---"_s, u"Exit"_s}));
    QCOMPARE(menuEntries(menus[1]), (QStringList{u"Undo"_s, u"Redo"_s, u"---"_s, u"Restore hidden provisions"_s,
                                                 u"Delete hidden provisions"_s}));
    QCOMPARE(menuEntries(menus[2]), (QStringList{u"New"_s, u"Save"_s, u"Hide"_s}));
    QCOMPARE(menuEntries(menus[3]),
             (QStringList{u"Plain text"_s, u"---"_s, u"HTML"_s, u"ReqIF"_s, u"---"_s, u"RDF"_s}));
    QCOMPARE(menuEntries(menus[4]), (QStringList{u"Help"_s, u"Shortcuts"_s, u"---"_s, u"Info"_s}));
    // Tear-off handles would add an entry to each menu, so every menu must have them off.
    for (QMenu *m : menus)
        QVERIFY(!m->isTearOffEnabled());
}

void TestMainWindow::shortcutsInMenusAndKeys()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    // The action indices rely on the entry order checked in menusInOrder, for example index 1 of
    // the File menu is "Open".
    QCOMPARE(gui.fileMenu()->actions().at(0)->shortcut(), QKeySequence(u"Ctrl+Shift+N"_s));
    QCOMPARE(gui.fileMenu()->actions().at(1)->shortcut(), QKeySequence(u"Ctrl+O"_s));
    QCOMPARE(gui.provisionMenu()->actions().at(0)->shortcut(), QKeySequence(u"Ctrl+N"_s));
    QCOMPARE(gui.provisionMenu()->actions().at(1)->shortcut(), QKeySequence(u"Ctrl+S"_s));
    QCOMPARE(gui.helpMenu()->actions().at(0)->shortcut(), QKeySequence(u"F1"_s));

    // Alt+Right and Alt+Left step through the provisions from anywhere in the window.
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"1"_s);
    // Focus is moved into a reference field first, to show that Alt+arrow works outside the
    // navigation controls.
    gui.metadataGroup()->referenceField(0)->setFocus();
    QTest::keyClick(&s.window->topLevel(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"2"_s);
    // With three provisions, navigation wraps around: 1, Right gives 2, Left gives 1, and Left
    // again gives 3, as the next comparison expects.
    QTest::keyClick(&s.window->topLevel(), Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(&s.window->topLevel(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"3"_s);

    // F1 opens the help page; Ctrl+O asks for a file (cancelled here).
    s.dialogs().fileAnswers = {QString()};
    QTest::keyClick(&s.window->topLevel(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(s.dialogs().callsOf(u"open"_s).size(), 1);
    QTest::keyClick(&s.window->topLevel(), Qt::Key_F1);
    // The folder records each URL handed out for opening, so the help page can be checked without
    // starting a browser.
    QCOMPARE(s.folder.openedUrls.size(), 1);
    QVERIFY(s.folder.openedUrls.first().endsWith(u"/help/Vorlex_Help_en.html"_s));

    // While the sentence area has the focus, Control with a transfer letter is not a menu shortcut.
    gui.sourcePanel()->sentenceText()->setFocus();
    QTest::keyClick(gui.sourcePanel()->sentenceText(), Qt::Key_O, Qt::ControlModifier);
    // The count stays at 1, which shows that Ctrl+O typed in the sentence area never reached the
    // Open action.
    QCOMPARE(s.dialogs().callsOf(u"open"_s).size(), 1);
}

void TestMainWindow::everyControlHasAnAccessibleName()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    // Any controls found without a name are joined into the failure message, so a failing run
    // lists them all.
    const QStringList missing = test::controlsWithoutAccessibleName(&gui);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u", ")));

    // Symbol buttons are named by a word; labels that show values keep their text.
    QCOMPARE(test::accessibleName(gui.navigation()->previousButton()), u"Previous provision"_s);
    QCOMPARE(test::accessibleName(gui.navigation()->nextButton()), u"Next provision"_s);
    // The count label's name carries the value it shows, here "of 3" for three provisions.
    QCOMPARE(gui.navigation()->countLabel()->accessibleName(), u"of 3"_s);
    // The path label is checked against its own text rather than a fixed string, because its text
    // depends on the temporary folder.
    QCOMPARE(gui.navigation()->pathLabel()->accessibleName(), gui.navigation()->pathLabel()->text());
    QCOMPARE(test::accessibleName(gui.fieldTable().at(0).widget), u"Subject"_s);
    QCOMPARE(gui.fieldTable().at(0).widget->accessibleDescription(), u"Main subject triple"_s);
    QCOMPARE(test::accessibleName(gui.fieldTable().at(5).widget), u"Main verb"_s);
    QCOMPARE(test::accessibleName(gui.systemsGroup()->controls().up), u"Move triple up"_s);
    QCOMPARE(test::accessibleName(gui.fieldTable().at(1).firstButton), u"Link triple to the term database"_s);
}

// Only the relative order of the expected widgets is checked. Other widgets may sit between them
// in the focus chain.
void TestMainWindow::tabOrderFollowsLayout()
{
    Started s(1);
    ui::GUI &gui = s.gui();
    // Controls in layout order: left column top to bottom, then the right column.
    const QList<QWidget *> expected{gui.navigation()->previousButton(),
                                    gui.navigation()->numberEntry(),
                                    gui.navigation()->nextButton(),
                                    gui.metadataGroup()->languageDropDown(),
                                    gui.metadataGroup()->referenceField(0),
                                    gui.metadataGroup()->referenceField(3),
                                    gui.documentMetadata()->field(0),
                                    gui.classification()->frame(capture::ClassificationFrame::Class)->button(0),
                                    gui.classification()->frame(capture::ClassificationFrame::Function)->button(10),
                                    gui.fieldTable().at(0).widget,
                                    gui.fieldTable().at(2).widget,
                                    gui.modalVerbDropDown(),
                                    gui.fieldTable().at(5).widget,
                                    gui.fieldTable().at(8).widget,
                                    gui.plainTextGroup()->textField(),
                                    gui.provisionList(),
                                    gui.unstructuredCheckbox(),
                                    gui.viewVowlButton(),
                                    gui.vowlScopeDropDown(),
                                    gui.sourcePanel()->loadFileButton(),
                                    gui.sourcePanel()->sentenceText()};
    QList<QWidget *> chain;
    QWidget *w = &s.window->topLevel();
    // The chain is circular and returns to the top-level window. The 2000-step cap only keeps the
    // loop bounded if the chain never comes back.
    for (int i = 0; i < 2000; ++i) {
        w = w->nextInFocusChain();
        if (w == &s.window->topLevel())
            break;
        chain.append(w);
    }
    int last = -1;
    for (QWidget *e : expected) {
        // A compound control such as a drop-down can pass its focus to an inner widget. That proxy
        // is what appears in the chain, so it is the one looked up.
        QWidget *target = e->focusProxy() ? e->focusProxy() : e;
        // indexOf gives -1 for a widget missing from the chain. Because last starts at -1, such a
        // widget fails the check below.
        const int index = int(chain.indexOf(target));
        // The failure message names the widget out of order by its accessible name.
        QVERIFY2(index > last, qPrintable(test::accessibleName(e)));
        last = index;
    }
}

void TestMainWindow::languageSwitch()
{
    Started s(1);
    ui::GUI &gui = s.gui();
    // Values are written into fields 4 and 3 before the switch, so the test can later show that a
    // language change leaves them unchanged.
    gui.fieldVariable(4)->set(u"shall"_s, ui::tk::WriteOrigin::Program);
    gui.fieldVariable(3)->set(u"and"_s, ui::tk::WriteOrigin::Program);

    // Any typed value other than "fr" and "de" gives the English tables.
    ui::tk::DropDown *language = gui.metadataGroup()->languageDropDown();
    language->setFocus();
    // The current value is selected first so that the typed "x" replaces it instead of being
    // appended.
    language->lineEdit()->selectAll();
    QTest::keyClicks(language, u"x"_s);
    QCOMPARE(s.window->workspace().language(), model::Language::English);
    QCOMPARE(gui.systemsGroup()->operatorDropDown()->items(), model::logicalOperators(model::Language::English));
    QCOMPARE(gui.modalVerbDropDown()->items(), model::modalVerbs(model::Language::English));

    // Choosing "de" from the list (two steps down from "en") switches the lists; the texts in the fields stay.
    QTest::keyClick(language, Qt::Key_Down);
    QTest::keyClick(language, Qt::Key_Down);
    QCOMPARE(language->value(), u"de"_s);
    QCOMPARE(s.window->workspace().language(), model::Language::German);
    // The performances group's drop-down is checked here and the systems group's drop-down above,
    // so both operator lists follow the language.
    QCOMPARE(gui.performancesGroup()->operatorDropDown()->items(), model::logicalOperators(model::Language::German));
    QCOMPARE(gui.modalVerbDropDown()->items(), model::modalVerbs(model::Language::German));
    QCOMPARE(gui.modalVerbDropDown()->value(), u"shall"_s);
    QCOMPARE(gui.systemsGroup()->operatorDropDown()->value(), u"and"_s);
    QCOMPARE(gui.fieldVariable(4)->value(), u"shall"_s);
}

void TestMainWindow::provisionLinkGoesToItsProvision()
{
    // Twelve provisions make the link "Provision #12" end in two digits, so the loop also covers a
    // multi-digit number.
    Started s(12);
    ui::GUI &gui = s.gui();
    ui::ProvisionListView *list = gui.provisionList();
    const QString text = list->document()->toPlainText();
    const QString link = u"Provision #12"_s;
    const int start = int(text.indexOf(link));
    QVERIFY(start >= 0);
    // Every character of the link text is tried in turn. Each one must show the hand cursor and
    // lead to provision 12.
    for (int i = 0; i < link.size(); ++i) {
        // The selection is reset to provision 1 before each click, so reading "12" afterwards
        // proves that this click made the jump.
        gui.session().setChosenNumberProvisions(u"1"_s);
        // The view is scrolled before and after placing the cursor, so the position is inside the
        // viewport when pointOfPosition maps it to a point.
        list->ensureCursorVisible();
        QTextCursor c(list->document());
        c.setPosition(start + i);
        list->setTextCursor(c);
        list->ensureCursorVisible();
        const QPoint point = list->pointOfPosition(start + i);
        QVERIFY2(list->isLinkAt(point), qPrintable(u"character %1"_s.arg(i)));
        QTest::mouseMove(list->viewport(), point);
        // QTRY_COMPARE polls, because the cursor shape may change only after the mouse move event
        // has been processed.
        QTRY_COMPARE(list->viewport()->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(gui.navigation()->numberEntry()->text(), u"12"_s);
    }
    // Off the link the cursor is the text cursor again and a click goes nowhere.
    const int separator = int(text.indexOf(u"cable 12"_s));
    QVERIFY(separator >= 0);
    gui.session().setChosenNumberProvisions(u"1"_s);
    const QPoint off = list->pointOfPosition(separator);
    QVERIFY(!list->isLinkAt(off));
    QTest::mouseMove(list->viewport(), off);
    QTRY_COMPARE(list->viewport()->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, off);
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"1"_s);
    // No dialog of any kind was raised by the clicks, whether on or off the link.
    QVERIFY(s.dialogs().calls.isEmpty());
}

void TestMainWindow::listLinkWithKeyboard()
{
    Started s(3);
    ui::GUI &gui = s.gui();
    ui::ProvisionListView *list = gui.provisionList();
    const int start = int(list->document()->toPlainText().indexOf(u"Provision #3"_s));
    QTextCursor c(list->document());
    // The offset of 2 places the text cursor inside "Provision #3", so Return activates the link
    // under the cursor.
    c.setPosition(start + 2);
    list->setTextCursor(c);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(gui.navigation()->numberEntry()->text(), u"3"_s);
}

void TestMainWindow::xmlAndListViews()
{
    Started s(2);
    ui::GUI &gui = s.gui();
    QVERIFY(!gui.xmlTreeShown());
    QVERIFY(gui.provisionList()->isVisible());
    // The view buttons are found by their visible text, so renaming a button would make this
    // lookup return nullptr.
    QTest::mouseClick(buttonWithText(&gui, u"Current XML tree"_s), Qt::LeftButton);
    QVERIFY(gui.xmlTreeShown());
    QVERIFY(gui.xmlView()->isVisible());
    QVERIFY(!gui.provisionList()->isVisible());
    const QString xml = gui.xmlView()->toPlainText();
    // The XML view shows the serialized provision, starting with the XML declaration followed
    // directly by the provision element.
    QVERIFY(xml.startsWith(u"<?xml version=\"1.0\"?>\n<provision"_s));
    QVERIFY(xml.contains(u"<subject termID=\"\">cable 1</subject>"_s));
    // The view follows the provision shown.
    QTest::mouseClick(gui.navigation()->nextButton(), Qt::LeftButton);
    QVERIFY(gui.xmlView()->toPlainText().contains(u"<subject termID=\"\">cable 2</subject>"_s));
    QTest::mouseClick(buttonWithText(&gui, u"Provision list"_s), Qt::LeftButton);
    QVERIFY(!gui.xmlTreeShown());
    QVERIFY(gui.provisionList()->isVisible());
}

void TestMainWindow::classificationWritesIntoProvision()
{
    Started s(2);
    ui::GUI &gui = s.gui();
    // Button 0 of the modality frame is "requirement", as the attribute check below confirms.
    QTest::mouseClick(gui.classification()->frame(capture::ClassificationFrame::Modality)->button(0),
                      Qt::LeftButton); // requirement
    const xml::Element metadata = gui.session().metadataElement();
    QCOMPARE(metadata.firstChild(u"modality"_s).attribute(u"requirement"_s), u"1"_s);
    // Setting the modality to requirement also writes class "governing" into the metadata,
    // although no class button was clicked.
    QCOMPARE(metadata.firstChild(u"class"_s).attribute(u"governing"_s), u"1"_s);
    QVERIFY(gui.session().currentProvisionHasBeenChanged());
    // Saving stores it; the next load shows it.
    gui.saveProvision();
    QTest::mouseClick(gui.navigation()->nextButton(), Qt::LeftButton);
    QVERIFY(!gui.classification()->frame(capture::ClassificationFrame::Modality)->button(0)->isChecked());
    QTest::mouseClick(gui.navigation()->previousButton(), Qt::LeftButton);
    QVERIFY(gui.classification()->frame(capture::ClassificationFrame::Modality)->button(0)->isChecked());
    // After the provision is reloaded, class button 1 is checked, matching the governing attribute
    // written earlier.
    QVERIFY(gui.classification()->frame(capture::ClassificationFrame::Class)->button(1)->isChecked());
    QCOMPARE(s.dialogs().unexpected, 0);
}

void TestMainWindow::infoBoxes()
{
    Started s(1);
    ui::GUI &gui = s.gui();
    // Index 3 of the "?" menu is Info, because index 2 is the separator.
    gui.helpMenu()->actions().at(3)->trigger();
    QCOMPARE(s.dialogs().calls.size(), 1);
    QCOMPARE(s.dialogs().calls.at(0).kind, u"information"_s);
    QCOMPARE(s.dialogs().calls.at(0).title, u"Info"_s);
    // Only the start of the text is fixed. The build time that follows changes from build to
    // build.
    QVERIFY(s.dialogs().calls.at(0).text.startsWith(u"Vorlex - Olvane v0.9\n\nBuild time: "_s));

    s.dialogs().reset();
    QTest::mouseClick(gui.corsHelpLink(), Qt::LeftButton, {}, gui.corsHelpLink()->rect().center());
    if (s.dialogs().calls.isEmpty()) // a link activated by keyboard where the platform gives no click
        emit gui.corsHelpLink()->linkActivated(u"#help"_s);
    QCOMPARE(s.dialogs().calls.size(), 1);
    QCOMPARE(s.dialogs().calls.at(0).title, u"Browser view of ontology"_s);
    const QString text = s.dialogs().calls.at(0).text;
    // The help text must name the temporary folder and the menu path to the RDF export.
    QVERIFY(text.contains(u"'vowl_tmp'"_s));
    QVERIFY(text.contains(u"Export \u2192 RDF"_s));
    QVERIFY(!text.contains(u"ontolgy"_s));
    QVERIFY(!text.contains(u"about:config"_s));
}

void TestMainWindow::helpPages()
{
    Started s(0);
    ui::GUI &gui = s.gui();
    gui.helpMenu()->actions().at(1)->trigger();
    QCOMPARE(s.folder.openedUrls.size(), 1);
    QVERIFY(s.folder.openedUrls.first().startsWith(u"file://"_s));
    QVERIFY(s.folder.openedUrls.first().endsWith(u"/help/Vorlex_Shortcuts.html"_s));

    // A missing page is reported, not silently ignored.
    QVERIFY(QFile::remove(s.folder.filePath(u"help/Vorlex_Help_en.html"_s)));
    gui.openHelp();
    // After the page is removed, no new URL is opened; the count stays at 1 from the Shortcuts
    // page.
    QCOMPARE(s.folder.openedUrls.size(), 1);
    QCOMPARE(s.dialogs().callsOf(u"warning"_s).size(), 1);
    QVERIFY(s.dialogs().callsOf(u"warning"_s).first().text.contains(u"Vorlex_Help_en.html"_s));
}

void TestMainWindow::ontologyScopeAndEmptyView()
{
    {
        Started s(0);
        QCOMPARE(s.gui().vowlScopeDropDown()->value(), u"current provision"_s);
        QTest::mouseClick(s.gui().viewVowlButton(), Qt::LeftButton);
        QCOMPARE(s.dialogs().calls.size(), 1);
        QCOMPARE(s.dialogs().calls.at(0).title, u"Info"_s);
        QCOMPARE(s.dialogs().calls.at(0).text, u"There are no provisions in the current file."_s);
    }
    Started s(5);
    ui::GUI &gui = s.gui();
    gui.session().setChosenNumberProvisions(u"2"_s);
    // The lambda reads the scope again on every call, so each comparison sees the current
    // drop-down and chosen number.
    auto containers = [&gui] { return gui.vowlScope().root().children(u"provisionContainer"_s); };
    // With provision 2 chosen and the scope on "current provision", exactly one container is
    // produced, holding "cable 2".
    QCOMPARE(containers().size(), std::size_t(1));
    QVERIFY(containers()[0].firstChild(u"provision"_s).allText().contains(u"cable 2"_s));
    // Choosing "complete XML file" from the list takes every provision.
    gui.vowlScopeDropDown()->setFocus();
    QTest::keyClick(gui.vowlScopeDropDown(), Qt::Key_Down);
    QCOMPARE(gui.vowlScopeDropDown()->value(), u"complete XML file"_s);
    QCOMPARE(containers().size(), std::size_t(5));
    QTest::keyClick(gui.vowlScopeDropDown(), Qt::Key_Up);
    QCOMPARE(containers().size(), std::size_t(1));
    // A number that names no provision keeps the previous set.
    gui.session().setChosenNumberProvisions(u"x"_s);
    QCOMPARE(containers().size(), std::size_t(1));
    QVERIFY(containers()[0].firstChild(u"provision"_s).allText().contains(u"cable 2"_s));
}

void TestMainWindow::layoutSizes()
{
    Started s(1);
    ui::GUI &gui = s.gui();
    QMainWindow &top = s.window->topLevel();
    QCOMPARE(top.windowTitle(), u"Vorlex - Olvane v0.9"_s);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(top.minimumSize(), top.maximumSize());
    QVERIFY(top.size().width() >= gui.sizeHint().width());
    QCOMPARE(gui.notebook()->count(), 2);
    QCOMPARE(gui.notebook()->tabText(0).remove(u'&'), u"Level 3"_s);
    QCOMPARE(gui.notebook()->tabText(1).remove(u'&'), u"Level 4"_s);
    // Text areas are measured in characters of their font.
    const int average = QFontMetrics(gui.provisionList()->font()).averageCharWidth();
    // The provision list must be at least 57 average characters of its own 8-point font wide, and
    // the plain text field at least 104.
    QVERIFY(gui.provisionList()->viewport()->width() >= 57 * average);
    QCOMPARE(gui.provisionList()->font().pointSize(), 8);
    const int plainAverage = QFontMetrics(gui.plainTextGroup()->textField()->font()).averageCharWidth();
    QVERIFY(gui.plainTextGroup()->textField()->viewport()->width() >= 104 * plainAverage);
    // Every visible label shows its whole text.
    for (QLabel *label : gui.findChildren<QLabel *>()) {
        // Hidden, empty and rich-text labels are skipped, because measuring the raw text of a
        // rich-text label would count its markup.
        if (!label->isVisible() || label->text().isEmpty() || label->textFormat() == Qt::RichText)
            continue;
        QVERIFY2(label->width() >= QFontMetrics(label->font()).horizontalAdvance(label->text()),
                 qPrintable(label->text()));
    }
}

// QTEST_MAIN creates the application object and runs the private slots in the order they are
// declared.
QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
