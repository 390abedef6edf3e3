// Undo and redo inside the sub-windows with real key presses and clicks: each sub-window has its own history
// (Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on the window itself), which the main window's never sees; a sub-window opened
// from a sub-window is one step in its opener, and the whole session one step in the main window, two levels
// deep, byte for byte; the triple list of the nested-triple window; a term link is a named step wherever it was
// made; and undo after "clear triple" gives back the row that was current (redo the blank member the fields
// pointed at).
#include "capture/capture_model.h"
#include "collection/session.h"
#include "ui/field_widgets.h"
#include "ui/main_window.h"
#include "ui/provision_view.h"
#include "ui/sub_windows.h"
#include "ui/terminology_window.h"
#include "ui/undo_binding.h"
#include "ui_test_support.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>

#include <functional>

using namespace vorlex;
using namespace Qt::StringLiterals;
using test::rowTexts;

namespace {

struct Started : test::StartedWindow
{
    explicit Started(const QList<test::ProvisionSpec> &provisions = {test::provisionOf(u"pump"_s)})
        : StartedWindow(provisions)
    {
        QTRY_VERIFY(gui().systemsGroup()->controls().tree->topLevelItemCount() > 0);
        QCoreApplication::processEvents();
    }
    QUndoStack &mainStack() { return gui().undo().stack(); }
    QLineEdit *entry(int field) { return qobject_cast<QLineEdit *>(gui().fieldTable().at(std::size_t(field)).widget); }
    QAbstractButton *tripleButton(int field) { return gui().fieldTable().at(std::size_t(field)).firstButton; }
};

QByteArray treeOf(ui::SubCaptureWindow *w)
{
    return xml::elementToFileForm(w->captureModel().workingTree());
}

QLineEdit *entryOf(ui::SubCaptureWindow *w, int field)
{
    return qobject_cast<QLineEdit *>(w->fieldTable().at(std::size_t(field)).widget);
}

// Types text into an entry as the user does: focus, select all, keys.
void type(QLineEdit *entry, const QString &text)
{
    QVERIFY(entry);
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

// Ctrl+Z and its kin, pressed in a widget, then the selection the restore queued.
void press(QWidget *where, QKeyCombination keys)
{
    // Shortcuts reach the active window only; the window system activates a window again when the one over it
    // closed.
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == where->window(), 3000);
    QTest::keyClick(where, keys.key(), keys.keyboardModifiers());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
const QKeyCombination undoKey(Qt::ControlModifier, Qt::Key_Z);
const QKeyCombination redoKey(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
const QKeyCombination redoKeyY(Qt::ControlModifier, Qt::Key_Y);

// Runs script inside the next sub-window to open (from the event loop it waits in); when the script failed or
// left the window open, the window is closed so the test does not hang.
void inside(ui::GUI &gui, std::function<void(ui::SubCaptureWindow *)> script)
{
    QTimer::singleShot(0, &gui, [&gui, script = std::move(script)] {
        ui::SubCaptureWindow *window = gui.subWindows().innermost();
        QVERIFY2(window, "no sub-window open");
        // The window system activates a window shown; its shortcuts work from then on.
        QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == window, 3000);
        script(window);
        if (window->isRunning())
            window->close();
    });
}

// The positions of the selected rows.
QList<int> selectedRows(QTreeWidget *tree)
{
    QList<int> rows;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->isSelected())
            rows.append(i);
    }
    return rows;
}

void clickRow(QTreeWidget *tree, int row)
{
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(row)).center());
    QCoreApplication::processEvents();
}

// Links the element of an entry through the terminology window (a new term, word class "noun", OK).
bool linkThroughTerminologyWindow(QWidget *window, QLineEdit *entry)
{
    QTest::mouseDClick(entry, Qt::LeftButton, {}, entry->rect().center());
    auto *terms = window->findChild<ui::TerminologyWindow *>();
    if (!terms || !QTest::qWaitForWindowExposed(terms))
        return false;
    terms->newWordClass()->lineEdit()->setFocus();
    QTest::keyClicks(terms->newWordClass()->lineEdit(), u"noun"_s);
    if (!terms->okButton()->isEnabled())
        return false;
    QTest::mouseClick(terms->okButton(), Qt::LeftButton);
    const bool closed = QTest::qWaitFor([window] {
        const auto *open = window->findChild<ui::TerminologyWindow *>();
        return !open || !open->isVisible();
    });
    // What the window system does when a dialog closes (the offscreen platform leaves no window active).
    window->activateWindow();
    return closed;
}

} // namespace

class TestSubWindowUndo : public QObject
{
    Q_OBJECT

private slots:
    // The nested-triple window's own Undo and Redo: on the window with its shortcuts, enabled only with a step,
    // typing "valve" is one step; Ctrl+Z in the window undoes it there and the main window's history and
    // provision stay as they were, also when the window has nothing to undo. A swap-tag mark is a step of its
    // own, and typing after it is again typing. Closed, the session is one step in the main window.
    void typingInASubWindowUndoesOnlyThere()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const int mainSteps = s.mainStack().count();
        const QByteArray mainBefore = s.state();
        inside(gui, [&](ui::SubCaptureWindow *w) {
            ui::UndoBinding *undo = w->undo();
            QVERIFY(undo);
            QVERIFY(w->actions().contains(undo->undoAction()));
            QVERIFY(w->actions().contains(undo->redoAction()));
            QCOMPARE(undo->undoAction()->shortcutContext(), Qt::WindowShortcut);
            QCOMPARE(undo->undoAction()->shortcut(), QKeySequence(u"Ctrl+Z"_s));
            QCOMPARE(undo->redoAction()->shortcuts(),
                     (QList<QKeySequence>{QKeySequence(u"Ctrl+Shift+Z"_s), QKeySequence(u"Ctrl+Y"_s)}));
            QVERIFY(!undo->undoAction()->isEnabled());
            QVERIFY(!undo->redoAction()->isEnabled());
            QCOMPARE(QApplication::activeWindow(), w);

            QLineEdit *predicate = entryOf(w, 1);
            const QByteArray opened = treeOf(w);
            // Nothing to undo here: the key reaches neither the field nor the main window.
            predicate->setFocus();
            press(predicate, undoKey);
            QCOMPARE(treeOf(w), opened);
            QCOMPARE(s.mainStack().count(), mainSteps);

            type(predicate, u"valve"_s);
            const QByteArray typed = treeOf(w);
            QCOMPARE(undo->stack().count(), 1);
            QCOMPARE(undo->undoAction()->text(), u"Undo typing in Predicate"_s);
            const QString xmlTyped = w->xmlView()->toPlainText();
            QVERIFY(xmlTyped.contains(u"valve"_s));

            press(predicate, undoKey);
            QCOMPARE(treeOf(w), opened);
            QCOMPARE(predicate->text(), QString());
            QVERIFY(!w->xmlView()->toPlainText().contains(u"valve"_s));
            QCOMPARE(undo->redoAction()->text(), u"Redo typing in Predicate"_s);
            QCOMPARE(s.mainStack().count(), mainSteps);
            QCOMPARE(s.state(), mainBefore);

            press(predicate, redoKey);
            QCOMPARE(treeOf(w), typed);
            QCOMPARE(predicate->text(), u"valve"_s);
            QCOMPARE(w->xmlView()->toPlainText(), xmlTyped);
            press(predicate, undoKey);
            press(predicate, redoKeyY);
            QCOMPARE(treeOf(w), typed);
            QCOMPARE(s.mainStack().count(), mainSteps);
            QCOMPARE(s.state(), mainBefore);

            // Control with "+" over the selection, then "s": a swap-tag mark; typing after it is a new step.
            predicate->setFocus();
            predicate->selectAll();
            QTest::keyClick(predicate, Qt::Key_Plus, Qt::ControlModifier);
            QTest::keyClick(predicate, Qt::Key_S);
            QCOMPARE(undo->undoAction()->text(), u"Undo swap-tag mark in Predicate"_s);
            const QByteArray marked = treeOf(w);
            QVERIFY(marked != typed);
            QTest::keyClick(predicate, Qt::Key_End);
            QTest::keyClicks(predicate, u"s"_s);
            QCOMPARE(undo->stack().count(), 3);
            QCOMPARE(undo->undoAction()->text(), u"Undo typing in Predicate"_s);
            press(predicate, undoKey);
            QCOMPARE(treeOf(w), marked);
            press(predicate, undoKey);
            QCOMPARE(treeOf(w), typed);
            press(predicate, redoKey);
            press(predicate, redoKey);
            type(entryOf(w, 2), u"seat"_s);
        });
        QTest::mouseClick(s.tripleButton(0), Qt::LeftButton);
        QVERIFY(gui.subWindows().openWindows().isEmpty());
        QVERIFY(s.state().contains("valve"));
        QCOMPARE(s.mainStack().count(), mainSteps + 1);
        QCOMPARE(gui.undo().undoAction()->text(), u"Undo Subject - capturing of additional triple(s)"_s);
        s.entry(1)->setFocus();
        press(s.entry(1), undoKey);
        QCOMPARE(s.state(), mainBefore);
    }

    // A window opened from a sub-window (a nested triple from the condition window or from a nested-triple
    // window) is one step in its opener, undone and redone there byte for byte; the outer window's session is
    // one step in the main window, whose undo and redo give back the provision byte for byte, with its views.
    void twoLevelsDeep_data()
    {
        QTest::addColumn<bool>("conditions");
        QTest::addColumn<QString>("outerStep");
        QTest::newRow("condition window, nested triple") << true << u"Undo Capturing of condition(s)"_s;
        QTest::newRow("nested triple, nested triple") << false << u"Undo Subject - capturing of additional triple(s)"_s;
    }
    void twoLevelsDeep()
    {
        QFETCH(bool, conditions);
        QFETCH(QString, outerStep);
        Started s;
        ui::GUI &gui = s.gui();
        const int mainSteps = s.mainStack().count();
        const QByteArray mainBefore = s.state();
        const QString xmlBefore = gui.xmlView()->toPlainText();
        const QString plainBefore = gui.plainTextGroup()->textField()->toPlainText();
        // Condition window: subject, predicate, object are fields 1-3; nested-triple window: 0-2.
        const int subject = conditions ? 1 : 0;
        int innerSteps = -1;
        inside(gui, [&](ui::SubCaptureWindow *outer) {
            if (conditions)
                type(entryOf(outer, subject), u"pressure"_s);
            type(entryOf(outer, subject + 1), u"has"_s);
            type(entryOf(outer, subject + 2), u"inlet"_s);
            const int outerSteps = outer->undo()->stack().count();
            QCOMPARE(outerSteps, conditions ? 3 : 2);
            const QByteArray outerBefore = treeOf(outer);
            inside(gui, [&](ui::SubCaptureWindow *inner) {
                QCOMPARE(inner->opener(), outer);
                type(entryOf(inner, 1), u"for"_s);
                type(entryOf(inner, 2), u"water"_s);
                innerSteps = inner->undo()->stack().count();
                press(entryOf(inner, 2), undoKey);
                QCOMPARE(entryOf(inner, 2)->text(), QString());
                press(entryOf(inner, 2), redoKey);
                // Neither opener saw the keys.
                QCOMPARE(outer->undo()->stack().count(), outerSteps);
                QCOMPARE(outer->undo()->stack().index(), outerSteps);
                QCOMPARE(treeOf(outer), outerBefore);
                QCOMPARE(s.mainStack().count(), mainSteps);
                QTest::keyClick(entryOf(inner, 2), Qt::Key_Return);
            });
            QTest::mouseClick(outer->fieldTable().at(std::size_t(subject + 2)).firstButton, Qt::LeftButton);
            QVERIFY(treeOf(outer).contains("water"));
            const QByteArray outerAfter = treeOf(outer);
            const QString outerXml = outer->xmlView()->toPlainText();
            QCOMPARE(outer->undo()->stack().count(), outerSteps + 1);
            QCOMPARE(outer->undo()->undoAction()->text(), u"Undo Object - capturing of additional triple(s)"_s);
            QLineEdit *object = entryOf(outer, subject + 2);
            object->setFocus();
            press(object, undoKey);
            QCOMPARE(treeOf(outer), outerBefore);
            QCOMPARE(object->text(), u"inlet"_s);
            QCOMPARE(object->palette().color(QPalette::Text), QColor(Qt::black));
            press(object, redoKey);
            QCOMPARE(treeOf(outer), outerAfter);
            QCOMPARE(outer->xmlView()->toPlainText(), outerXml);
            QCOMPARE(object->palette().color(QPalette::Text), QColor(Qt::blue));
            QCOMPARE(s.mainStack().count(), mainSteps);
            QTest::keyClick(object, Qt::Key_Return);
        });
        if (conditions)
            QTest::mouseClick(gui.addConditionsButton(), Qt::LeftButton);
        else
            QTest::mouseClick(s.tripleButton(0), Qt::LeftButton);
        QVERIFY(gui.subWindows().openWindows().isEmpty());
        QCOMPARE(innerSteps, 2);

        const QByteArray mainAfter = s.state();
        QVERIFY(mainAfter.contains("water"));
        const QString xmlAfter = gui.xmlView()->toPlainText();
        const QString plainAfter = gui.plainTextGroup()->textField()->toPlainText();
        QVERIFY2(plainAfter.contains(u"inlet for water"_s), qPrintable(plainAfter));
        QCOMPARE(s.mainStack().count(), mainSteps + 1);
        QCOMPARE(gui.undo().undoAction()->text(), outerStep);

        s.entry(1)->setFocus();
        press(s.entry(1), undoKey);
        QCOMPARE(s.state(), mainBefore);
        QCOMPARE(gui.xmlView()->toPlainText(), xmlBefore);
        QCOMPARE(gui.plainTextGroup()->textField()->toPlainText(), plainBefore);
        press(s.entry(1), redoKey);
        QCOMPARE(s.state(), mainAfter);
        QCOMPARE(gui.xmlView()->toPlainText(), xmlAfter);
        QCOMPARE(gui.plainTextGroup()->textField()->toPlainText(), plainAfter);
        press(s.entry(1), undoKey);
        press(s.entry(1), redoKeyY);
        QCOMPARE(s.state(), mainAfter);
    }

    // The nested-triple window's triple list: add/copy (which switches to the list form), typing, clear and
    // remove are steps there; undone one by one the window's tree is byte for byte the one before each step,
    // with the rows and the selected row of that moment, and redone the one after.
    void tripleListOperationsInTheNestedTripleWindow()
    {
        Started s;
        ui::GUI &gui = s.gui();
        inside(gui, [&](ui::SubCaptureWindow *w) {
            auto *window = qobject_cast<ui::Triple_Window_Treeview *>(w);
            QVERIFY(window);
            const ui::TripleListControls &c = window->tripleGroup()->controls();
            ui::UndoBinding *undo = w->undo();
            std::vector<QByteArray> states{treeOf(w)};
            std::vector<QStringList> rows{rowTexts(c.tree)};
            std::vector<QList<int>> selections{selectedRows(c.tree)};
            QStringList names;
            const auto step = [&] {
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                states.push_back(treeOf(w));
                rows.push_back(rowTexts(c.tree));
                selections.push_back(selectedRows(c.tree));
                names.append(undo->undoAction()->text());
            };
            type(entryOf(w, 1), u"has"_s);
            step();
            // The window was opened on a plain term: the triple has no row until "add/copy" records it (no step,
            // the tree stays), then copies it and turns to the list form.
            QCOMPARE(rows.back(), QStringList());
            QTest::mouseClick(c.add, Qt::LeftButton);
            QCoreApplication::processEvents();
            rows.back() = rowTexts(c.tree);
            selections.back() = selectedRows(c.tree);
            QCOMPARE(rows.back(), QStringList{u"pump|has|"_s});
            QCOMPARE(undo->stack().count(), 1);
            QTest::mouseClick(c.add, Qt::LeftButton);
            step();
            type(entryOf(w, 2), u"outlet"_s);
            step();
            clickRow(c.tree, 0);
            QTRY_COMPARE(entryOf(w, 2)->text(), QString());
            selections.back() = selectedRows(c.tree);
            QTest::mouseClick(c.clear, Qt::LeftButton);
            step();
            type(entryOf(w, 0), u"motor"_s);
            step();
            clickRow(c.tree, 1);
            QTRY_COMPARE(entryOf(w, 2)->text(), u"outlet"_s);
            rows.back() = rowTexts(c.tree);
            selections.back() = selectedRows(c.tree);
            QTest::mouseClick(c.remove, Qt::LeftButton);
            step();

            QCOMPARE(names,
                     (QStringList{u"Undo typing in Predicate"_s, u"Undo add triple"_s, u"Undo typing in Object"_s,
                                  u"Undo clear triple"_s, u"Undo typing in Subject"_s, u"Undo remove triple"_s}));
            QCOMPARE(undo->stack().count(), names.size());
            QCOMPARE(rows[3], (QStringList{u"pump|has|"_s, u"pump|has|outlet"_s}));
            QCOMPARE(selections[4], QList<int>());

            c.tree->setFocus();
            for (int i = int(states.size()) - 2; i >= 0; --i) {
                press(c.tree, undoKey);
                QCOMPARE(treeOf(w), states[std::size_t(i)]);
                QTRY_COMPARE(rowTexts(c.tree), rows[std::size_t(i)]);
                QTRY_COMPARE(selectedRows(c.tree), selections[std::size_t(i)]);
            }
            QVERIFY(!undo->undoAction()->isEnabled());
            for (std::size_t i = 1; i < states.size(); ++i) {
                press(c.tree, i % 2 ? redoKey : redoKeyY);
                QCOMPARE(treeOf(w), states[i]);
                QTRY_COMPARE(rowTexts(c.tree), rows[i]);
                QTRY_COMPARE(selectedRows(c.tree), selections[i]);
            }
            QVERIFY(!undo->redoAction()->isEnabled());
        });
        QTest::mouseClick(s.tripleButton(0), Qt::LeftButton);
        QCOMPARE(gui.undo().undoAction()->text(), u"Undo Subject - capturing of additional triple(s)"_s);
    }

    // Undo of "clear triple" in the main window gives back the row that was current, its fields and their
    // targets, so typing edits that member again; redo gives back the blank member the fields pointed at, without
    // a row, so typing fills that member.
    void undoOfClearGivesBackTheCurrentRow()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const ui::TripleListControls &c = gui.systemsGroup()->controls();
        QTest::mouseClick(c.add, Qt::LeftButton);
        QCoreApplication::processEvents();
        type(s.entry(0), u"valve"_s);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"pump|has|screen"_s, u"valve|has|screen"_s}));
        clickRow(c.tree, 0);
        QTRY_COMPARE(s.entry(0)->text(), u"pump"_s);
        const QByteArray beforeClear = s.state();
        QTest::mouseClick(c.clear, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(gui.undo().undoAction()->text(), u"Undo clear triple"_s);
        QCOMPARE(selectedRows(c.tree), QList<int>());
        QCOMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[3]/subject/subject"_s);
        const QByteArray afterClear = s.state();

        s.entry(1)->setFocus();
        press(s.entry(1), undoKey);
        QCOMPARE(s.state(), beforeClear);
        QTRY_COMPARE(selectedRows(c.tree), QList<int>{0});
        QTRY_COMPARE(s.entry(0)->text(), u"pump"_s);
        QCOMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[1]/subject/subject"_s);

        press(s.entry(1), redoKey);
        QCOMPARE(s.state(), afterClear);
        QTRY_COMPARE(selectedRows(c.tree), QList<int>());
        QCOMPARE(s.entry(0)->text(), QString());
        QCOMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[3]/subject/subject"_s);
        type(s.entry(0), u"motor"_s);
        QCOMPARE(xml::findByFieldPath(gui.session().xmlStructure(), u"./systems/system[3]/subject/subject"_s).text(),
                 u"motor"_s);
        QCOMPARE(xml::findByFieldPath(gui.session().xmlStructure(), u"./systems/system[1]/subject/subject"_s).text(),
                 u"pump"_s);

        // Undo of the typing and of the clear: the first row is current again and typing edits it.
        press(s.entry(0), undoKey);
        press(s.entry(0), undoKey);
        QCOMPARE(s.state(), beforeClear);
        QTRY_COMPARE(selectedRows(c.tree), QList<int>{0});
        type(s.entry(0), u"fan"_s);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"fan|has|screen"_s, u"valve|has|screen"_s}));
    }

    // A term link made through the terminology window is a step named after the field, saying the database
    // rows stay, in the window where it was made: the main window and a sub-window (where the main window, which
    // holds the same element, takes the link as part of the sub-window's step).
    void termLinkIsANamedStep()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const int mainSteps = s.mainStack().count();
        QVERIFY(linkThroughTerminologyWindow(&s.window->topLevel(), s.entry(1)));
        QCOMPARE(s.mainStack().count(), mainSteps + 1);
        QCOMPARE(gui.undo().undoAction()->text(), u"Undo term link in Predicate (database rows stay)"_s);
        const QString linked =
            xml::findByFieldPath(gui.session().xmlStructure(), u"./systems/system/predicate"_s).attribute(u"termID"_s);
        QVERIFY(!linked.isEmpty());
        press(s.entry(1), undoKey);
        QCOMPARE(
            xml::findByFieldPath(gui.session().xmlStructure(), u"./systems/system/predicate"_s).attribute(u"termID"_s),
            QString());
        press(s.entry(1), redoKey);

        const QByteArray mainBefore = s.state();
        QString subWindowStep;
        QByteArray beforeLink;
        QByteArray afterLink;
        inside(gui, [&](ui::SubCaptureWindow *w) {
            type(entryOf(w, 1), u"has"_s);
            beforeLink = treeOf(w);
            QVERIFY(linkThroughTerminologyWindow(w, entryOf(w, 1)));
            afterLink = treeOf(w);
            QVERIFY(afterLink != beforeLink);
            subWindowStep = w->undo()->undoAction()->text();
            QCOMPARE(w->undo()->stack().count(), 2);
            press(entryOf(w, 1), undoKey);
            QCOMPARE(treeOf(w), beforeLink);
            press(entryOf(w, 1), redoKey);
            QCOMPARE(treeOf(w), afterLink);
            QCOMPARE(s.mainStack().count(), mainSteps + 1);
        });
        QTest::mouseClick(s.tripleButton(0), Qt::LeftButton);
        QCOMPARE(subWindowStep, u"Undo term link in Predicate (database rows stay)"_s);
        QCOMPARE(s.mainStack().count(), mainSteps + 2);
        QCOMPARE(gui.undo().undoAction()->text(), u"Undo Subject - capturing of additional triple(s)"_s);
        press(s.entry(1), undoKey);
        QCOMPARE(s.state(), mainBefore);
    }
};

QTEST_MAIN(TestSubWindowUndo)
#include "test_sub_window_undo.moc"
