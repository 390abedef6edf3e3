// The main window's two triple lists bound to their tree groups: rows of a loaded provision, add/copy, typing
// into a copied member, moving and removing, with the selection reaching the fields from the event queue and
// the items keeping their identity. Real widgets on a temporary program folder with a collection written by
// the program's own session.
#include "ui/field_widgets.h"
#include "ui_test_support.h"
#include "xml/field_path.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;
using test::rowTexts;

namespace {

struct Started : test::StartedWindow
{
    Started() : StartedWindow({test::provisionOf(u"cable"_s)}) {}
    QString textAt(const QString &xPath)
    {
        const xml::Element e = xml::findByFieldPath(gui().session().xmlStructure(), xPath);
        return e.isNull() ? u"<none>"_s : e.text();
    }
};

void typeInto(QLineEdit *entry, const QString &text)
{
    entry->setFocus();
    entry->selectAll();
    QTest::keyClicks(entry, text);
}

} // namespace

class TestTreeGroupView : public QObject
{
    Q_OBJECT

private slots:
    void copyTypeMoveRemoveMainSubjects()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const ui::TripleListControls &c = gui.systemsGroup()->controls();
        QLineEdit *subject = gui.systemsGroup()->line()->field(0)->entry();
        QVERIFY(c.tree->isEnabled());
        QTRY_COMPARE(rowTexts(c.tree), QStringList{u"cable|has|screen"_s});
        QTRY_VERIFY(c.tree->topLevelItem(0)->isSelected());

        // The selected row is copied into the second member; the fields then edit the copy.
        QTest::mouseClick(c.add, Qt::LeftButton);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"cable|has|screen"_s, u"cable|has|screen"_s}));
        QTRY_COMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[2]/subject/subject"_s);
        typeInto(subject, u"pump"_s);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"cable|has|screen"_s, u"pump|has|screen"_s}));
        QCOMPARE(s.textAt(u"./systems/system[1]/subject/subject"_s), u"cable"_s);
        QCOMPARE(s.textAt(u"./systems/system[2]/subject/subject"_s), u"pump"_s);

        // Up: the same item moves, stays selected, and no selection change is seen on the way.
        QTreeWidgetItem *moved = c.tree->topLevelItem(1);
        QSignalSpy selectionSignals(c.tree, &QTreeWidget::itemSelectionChanged);
        QTest::mouseClick(c.up, Qt::LeftButton);
        QCOMPARE(c.tree->topLevelItem(0), moved);
        QVERIFY(moved->isSelected());
        QCOMPARE(selectionSignals.count(), 0);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"pump|has|screen"_s, u"cable|has|screen"_s}));
        QCOMPARE(s.textAt(u"./systems/system[1]/subject/subject"_s), u"pump"_s);
        QCOMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[1]/subject/subject"_s);

        // Remove: the member and its separator go; the fields are prepared for a new member, then the
        // remaining row is selected and shown.
        QTest::mouseClick(c.remove, Qt::LeftButton);
        QCOMPARE(rowTexts(c.tree), QStringList{u"cable|has|screen"_s});
        QCOMPARE(s.textAt(u"./systems/system[1]/subject/subject"_s), u"cable"_s);
        QTRY_COMPARE(subject->text(), u"cable"_s);
        QCOMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[1]/subject/subject"_s);
    }

    // A click on a row changes the fields only once the event queue runs, after the click's own handling.
    void selectionArrivesFromTheEventQueue()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const ui::TripleListControls &c = gui.systemsGroup()->controls();
        QLineEdit *subject = gui.systemsGroup()->line()->field(0)->entry();
        QTRY_COMPARE(c.tree->topLevelItemCount(), 1);
        QTest::mouseClick(c.add, Qt::LeftButton);
        QTRY_COMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[2]/subject/subject"_s);
        typeInto(subject, u"pump"_s);

        const QRect first = c.tree->visualItemRect(c.tree->topLevelItem(0));
        QTest::mouseClick(c.tree->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(subject->text(), u"pump"_s);
        QTRY_COMPARE(subject->text(), u"cable"_s);
        QCOMPARE(gui.fieldTable().at(0).target->xPath, u"./systems/system[1]/subject/subject"_s);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"cable|has|screen"_s, u"pump|has|screen"_s}));
    }

    void performancesAddCopyAndClear()
    {
        Started s;
        ui::GUI &gui = s.gui();
        const ui::TripleListControls &c = gui.performancesGroup()->controls();
        QLineEdit *mainVerb = gui.performancesGroup()->line()->mainVerb()->entry();
        QTRY_COMPARE(c.tree->topLevelItemCount(), 0);
        typeInto(mainVerb, u"check"_s);
        QTest::mouseClick(c.add, Qt::LeftButton);
        QCOMPARE(rowTexts(c.tree), QStringList{u"check|||"_s});
        QTest::mouseClick(c.add, Qt::LeftButton);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"check|||"_s, u"check|||"_s}));
        QCOMPARE(s.textAt(u"./actionPerformances/actionPerformance[2]/mainverb"_s), u"check"_s);

        QTest::mouseClick(c.clear, Qt::LeftButton);
        QVERIFY(c.tree->selectedItems().isEmpty());
        QTRY_COMPARE(mainVerb->text(), QString());
        QCOMPARE(gui.fieldTable().at(5).target->xPath, u"./actionPerformances/actionPerformance[3]/mainverb"_s);
        typeInto(mainVerb, u"seal"_s);
        QCOMPARE(s.textAt(u"./actionPerformances/actionPerformance[3]/mainverb"_s), u"seal"_s);
        QCOMPARE(rowTexts(c.tree), (QStringList{u"check|||"_s, u"check|||"_s}));
    }
};

QTEST_MAIN(TestTreeGroupView)
#include "test_tree_group_view.moc"
