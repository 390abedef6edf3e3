// Undo and redo in the main window with real key presses: typing in one field is one step named after the field;
// every kind of step the window offers, undone with Ctrl+Z and redone with Ctrl+Shift+Z or Ctrl+Y, gives back the
// provision and its metadata byte for byte, with fields, rows and views following; saving and loading start the
// history again. Also: a provision stored without a language opens as unchanged (no recovery file, no question).
#include "capture/undo_history.h"
#include "collection/recovery.h"
#include "support/test_support.h"
#include "ui/field_widgets.h"
#include "ui/metadata_panels.h"
#include "ui/provision_view.h"
#include "ui_test_support.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTreeWidget>
#include <QUndoStack>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;
using test::rowTexts;

namespace {

struct Started : test::StartedWindow
{
    explicit Started(const QList<test::ProvisionSpec> &provisions = {test::provisionOf(u"cable"_s)})
        : StartedWindow(provisions)
    {
        QTRY_VERIFY(gui().systemsGroup()->controls().tree->topLevelItemCount() > 0);
        QCoreApplication::processEvents();
    }
    QLineEdit *entry(int field) { return qobject_cast<QLineEdit *>(gui().fieldTable().at(std::size_t(field)).widget); }
    QAction *undoAction() { return gui().undo().undoAction(); }
    QAction *redoAction() { return gui().undo().redoAction(); }
    QString textAt(const QString &xPath)
    {
        const xml::Element e = xml::findByFieldPath(gui().session().xmlStructure(), xPath);
        return e.isNull() ? u"<none>"_s : e.text();
    }
    // Ctrl+Z and its kin, pressed where the focus is, then the selection queued by the reload.
    void press(QKeyCombination keys)
    {
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : &window->topLevel();
        QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    void undo() { press(QKeyCombination(Qt::ControlModifier, Qt::Key_Z)); }
    void redo() { press(QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)); }
    void redoY() { press(QKeyCombination(Qt::ControlModifier, Qt::Key_Y)); }
};

void typeInto(QLineEdit *entry, const QString &text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

} // namespace

class TestUndo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setEffectEnabled(Qt::UI_AnimateMenu, false); }

    // "valve" typed key by key is one step, named after the field; Ctrl+Z gives back the tree, the field, the row
    // and the views; Ctrl+Shift+Z and Ctrl+Y redo it. The actions sit at the top of the Edit menu.
    void typingInOneFieldIsOneStep()
    {
        Started s;
        ui::GUI &gui = s.gui();
        QCOMPARE(gui.editMenu()->actions().value(0), s.undoAction());
        QCOMPARE(gui.editMenu()->actions().value(1), s.redoAction());
        QVERIFY(!s.undoAction()->isEnabled());
        QVERIFY(!s.redoAction()->isEnabled());
        QCOMPARE(s.undoAction()->shortcut(), QKeySequence(u"Ctrl+Z"_s));
        QCOMPARE(s.redoAction()->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(u"Ctrl+Shift+Z"_s), QKeySequence(u"Ctrl+Y"_s)}));

        const QByteArray before = s.state();
        const QString xmlBefore = gui.xmlView()->toPlainText();
        typeInto(s.entry(1), u"valve"_s);
        QCOMPARE(s.textAt(u"./systems/system/predicate"_s), u"valve"_s);
        const QByteArray after = s.state();
        QCOMPARE(gui.undo().stack().count(), 1);
        QVERIFY(s.undoAction()->isEnabled());
        QCOMPARE(s.undoAction()->text(), u"Undo typing in Predicate"_s);

        s.undo();
        QCOMPARE(s.state(), before);
        QCOMPARE(s.entry(1)->text(), u"has"_s);
        QTRY_COMPARE(rowTexts(gui.systemsGroup()->controls().tree), QStringList{u"cable|has|screen"_s});
        QCOMPARE(gui.xmlView()->toPlainText(), xmlBefore);
        QVERIFY(!s.undoAction()->isEnabled());
        QCOMPARE(s.redoAction()->text(), u"Redo typing in Predicate"_s);
        // The field's own one-line undo does not run: the key went to the window.
        QCOMPARE(s.entry(1)->text(), u"has"_s);

        s.redo();
        QCOMPARE(s.state(), after);
        QTRY_COMPARE(s.entry(1)->text(), u"valve"_s);
        s.undo();
        QCOMPARE(s.state(), before);
        s.redoY();
        QCOMPARE(s.state(), after);
        QVERIFY(gui.plainTextGroup()->textField()->toPlainText().contains(u"valve screen"_s));
        QVERIFY(!s.redoAction()->isEnabled());

        // Typing after an undo drops what could have been redone.
        s.undo();
        typeInto(s.entry(2), u"seat"_s);
        QVERIFY(!s.redoAction()->isEnabled());
        QCOMPARE(s.undoAction()->text(), u"Undo typing in Object"_s);
    }

    // Each kind of step the main window makes now: typing, add/copy, move, swap-tag mark, classification, clear
    // and remove. Undone one by one, the provision and its metadata are byte for byte those before each step, and
    // the current row is the one of that moment; redone, those after it.
    void everyStepUndoesAndRedoesExactly()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const ui::TripleListControls &c = gui.systemsGroup()->controls();
        QTreeWidget *tree = c.tree;
        std::vector<QByteArray> states{s.state()};
        QStringList names;
        std::vector<QStringList> rows{rowTexts(tree)};
        const auto step = [&] {
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            states.push_back(s.state());
            names.append(s.undoAction()->text());
            rows.push_back(rowTexts(tree));
            QVERIFY2(states.back() != states[states.size() - 2], qPrintable(names.last()));
        };

        typeInto(s.entry(0), u"pump"_s);
        step();
        QTest::mouseClick(c.add, Qt::LeftButton);
        step();
        typeInto(s.entry(2), u"valve"_s);
        step();
        QTest::mouseClick(c.up, Qt::LeftButton);
        step();
        // Control with "+" over the selection, then "s": a swap-tag mark.
        QLineEdit *predicate = s.entry(1);
        predicate->setFocus();
        predicate->selectAll();
        QTest::keyClick(predicate, Qt::Key_Plus, Qt::ControlModifier);
        QTest::keyClick(predicate, Qt::Key_S);
        step();
        QCheckBox *classification = gui.classification()->frame(capture::ClassificationFrame::Type)->button(0);
        QTest::mouseClick(classification, Qt::LeftButton);
        step();
        QTest::mouseClick(c.clear, Qt::LeftButton);
        step();
        typeInto(s.entry(0), u"motor"_s);
        step();
        // The first row chosen with the mouse (no step), then removed.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(tree->topLevelItem(0)).center());
        QTRY_COMPARE(s.entry(0)->text(), rowTexts(tree).value(0).section(u'|', 0, 0));
        QCOMPARE(gui.undo().stack().count(), names.size());
        rows.back() = rowTexts(tree);
        QTest::mouseClick(c.remove, Qt::LeftButton);
        step();

        QCOMPARE(names,
                 (QStringList{u"Undo typing in Subject"_s, u"Undo add triple"_s, u"Undo typing in Object"_s,
                              u"Undo move triple"_s, u"Undo swap-tag mark in Predicate"_s, u"Undo classification"_s,
                              u"Undo clear triple"_s, u"Undo typing in Subject"_s, u"Undo remove triple"_s}));
        QCOMPARE(gui.undo().stack().count(), names.size());

        tree->setFocus();
        for (int i = int(states.size()) - 2; i >= 0; --i) {
            s.undo();
            QCOMPARE(s.state(), states[std::size_t(i)]);
            QTRY_COMPARE(rowTexts(tree), rows[std::size_t(i)]);
        }
        QVERIFY(!s.undoAction()->isEnabled());
        QVERIFY(!classification->isChecked());
        for (std::size_t i = 1; i < states.size(); ++i) {
            i % 2 ? s.redo() : s.redoY();
            QCOMPARE(s.state(), states[i]);
            QTRY_COMPARE(rowTexts(tree), rows[i]);
        }
        QVERIFY(classification->isChecked());
        QVERIFY(!s.redoAction()->isEnabled());
    }

    // Undo of a move gives back the order and the row that was current, with its fields.
    void undoOfAMoveSelectsTheRowAgain()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const ui::TripleListControls &c = gui.systemsGroup()->controls();
        QTest::mouseClick(c.add, Qt::LeftButton);
        QCoreApplication::processEvents();
        typeInto(s.entry(0), u"pump"_s);
        QTest::mouseClick(c.up, Qt::LeftButton);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"pump|has|screen"_s, u"cable|has|screen"_s}));
        QCOMPARE(s.undoAction()->text(), u"Undo move triple"_s);
        s.undo();
        QTRY_COMPARE(rowTexts(c.tree), (QStringList{u"cable|has|screen"_s, u"pump|has|screen"_s}));
        QTRY_VERIFY(c.tree->topLevelItem(1)->isSelected());
        QTRY_COMPARE(s.entry(0)->text(), u"pump"_s);
        QCOMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[2]/subject/subject"_s);
        // Typing now edits the second member, as before the move.
        typeInto(s.entry(0), u"motor"_s);
        QCOMPARE(s.textAt(u"./systems/system[2]/subject/subject"_s), u"motor"_s);
        QCOMPARE(s.textAt(u"./systems/system[1]/subject/subject"_s), u"cable"_s);
    }

    // Saving, loading another provision and a new provision start the history again: Ctrl+Z then does nothing.
    void saveAndLoadClearTheHistory()
    {
        Started s({test::provisionOf(u"cable"_s), test::provisionOf(u"pump"_s)});
        ui::GUI &gui = s.gui();
        typeInto(s.entry(1), u"valve"_s);
        QVERIFY(s.undoAction()->isEnabled());
        QTest::keyClick(s.entry(1), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(gui.session().chosenNumberProvisions(), u"1"_s);
        QVERIFY(!s.undoAction()->isEnabled());
        const QByteArray saved = s.state();
        s.undo();
        QCOMPARE(s.state(), saved);
        QCOMPARE(s.textAt(u"./systems/system/predicate"_s), u"valve"_s);

        typeInto(s.entry(1), u"holds"_s);
        QVERIFY(s.undoAction()->isEnabled());
        s.window->dialogs().yesNoAnswers.push_back(false); // do not save "holds"
        gui.nextProvision();
        QCOMPARE(gui.session().chosenNumberProvisions(), u"2"_s);
        QVERIFY(!s.undoAction()->isEnabled());
        QVERIFY(!s.redoAction()->isEnabled());

        typeInto(s.entry(1), u"drives"_s);
        s.window->dialogs().yesNoAnswers.push_back(false);
        gui.newProvision();
        QVERIFY(!s.undoAction()->isEnabled());
        QCOMPARE(s.window->dialogs().unexpected, 0);
    }

    // A provision stored without a language (as the import writes it) shows English; opened and left untouched
    // it is no change: no recovery file, no save question when leaving it, the file unchanged.
    void provisionWithoutLanguageOpensUnchanged()
    {
        test::ProvisionSpec first = test::provisionOf(u"cable"_s);
        first.language.clear();
        test::ProvisionSpec second = test::provisionOf(u"pump"_s);
        second.language.clear();
        Started s({first, second});
        ui::GUI &gui = s.gui();
        const QByteArray file = test::readAll(s.collection);
        QVERIFY(file.contains("language=\"\""));
        QCOMPARE(gui.metadataGroup()->language(), u"en"_s);
        QVERIFY(!gui.session().hasUnsavedChanges());
        QVERIFY(!gui.session().currentProvisionHasBeenChanged());
        gui.updateRecoveryFile();
        QVERIFY(!QFile::exists(gui.recoveryFilePath()));
        gui.nextProvision();
        gui.previousProvision();
        QCOMPARE(s.window->dialogs().kinds(), QStringList());
        QCOMPARE(test::readAll(s.collection), file);

        // An edit is a change, and is saved with the language as stored; another language is a change too.
        typeInto(s.entry(1), u"holds"_s);
        QVERIFY(gui.session().hasUnsavedChanges());
        gui.updateRecoveryFile();
        QVERIFY(QFile::exists(gui.recoveryFilePath()));
        gui.saveProvision();
        QVERIFY(!QFile::exists(gui.recoveryFilePath()));
        QVERIFY(test::readAll(s.collection).contains("language=\"\""));
        gui.metadataGroup()->setLanguage(u"de"_s);
        QVERIFY(gui.session().hasUnsavedChanges());
    }
};

QTEST_MAIN(TestUndo)
#include "test_undo.moc"
