// The unstructured-text window and its check button: enabled only for a provision with unstructured text,
// opening and closing with the check button, the window's close button switching the check button off, the
// window following the provision shown (and coming back by itself), and "New" bringing both in line.
#include "ui/main_window.h"
#include "ui/metadata_panels.h"
#include "ui/text_window.h"
#include "ui_test_support.h"

#include <QCheckBox>
#include <QtTest>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

test::ProvisionSpec withText(const QString &subject, const QString &unstructured)
{
    test::ProvisionSpec p = test::provisionOf(subject);
    p.unstructured = unstructured;
    return p;
}

} // namespace

class TestUnstructuredText : public QObject
{
    Q_OBJECT

private slots:
    void windowFollowsTheProvisions();
    void closeButtonSwitchesTheCheckButtonOff();
    void newProvisionUpdatesCheckButton();
};

void TestUnstructuredText::windowFollowsTheProvisions()
{
    test::ProgramFolder folder;
    QVERIFY(folder.createDatabases());
    const QString collection = folder.filePath(u"provisions.xml"_s);
    QVERIFY(test::writeCollection(collection, {withText(u"cable"_s, u"The cable shall have a screen."_s),
                                               withText(u"pump"_s, u"  \t "_s),
                                               withText(u"valve"_s, u"The valve shall close."_s)}));
    QVERIFY(folder.writeConfig(collection));
    test::Window window(folder);
    QVERIFY(window.start());
    ui::GUI &gui = window.gui();
    QCheckBox *check = gui.unstructuredCheckbox();
    QVERIFY(check->isEnabled());
    QVERIFY(!gui.unstructuredTextWindow());

    QTest::mouseClick(check, Qt::LeftButton);
    QPointer<ui::Text_Window> shown = gui.unstructuredTextWindow();
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QCOMPARE(shown->windowTitle(), u"Unstructured provision text"_s);
    QCOMPARE(shown->textArea()->toPlainText(), u"The cable shall have a screen."_s);
    QVERIFY(shown->textArea()->isReadOnly());
    QCOMPARE(shown->minimumSize(), shown->maximumSize());
    // The main window stays usable: the text window is not modal.
    QVERIFY(!shown->isModal());

    // A provision whose text is only white space closes the window and disables the check button, which
    // stays on.
    QTest::mouseClick(gui.navigation()->nextButton(), Qt::LeftButton);
    QTRY_VERIFY(shown.isNull());
    QVERIFY(!check->isEnabled());
    QVERIFY(check->isChecked());

    // The next provision with text opens it again by itself.
    QTest::mouseClick(gui.navigation()->nextButton(), Qt::LeftButton);
    QVERIFY(check->isEnabled());
    QVERIFY(gui.unstructuredTextWindow());
    QCOMPARE(gui.unstructuredTextWindow()->textArea()->toPlainText(), u"The valve shall close."_s);

    // Switching the check button off closes it.
    QPointer<ui::Text_Window> again = gui.unstructuredTextWindow();
    QTest::mouseClick(check, Qt::LeftButton);
    QTRY_VERIFY(again.isNull());
    QVERIFY(window.dialogs().calls.isEmpty());
}

void TestUnstructuredText::closeButtonSwitchesTheCheckButtonOff()
{
    test::ProgramFolder folder;
    QVERIFY(folder.createDatabases());
    const QString collection = folder.filePath(u"provisions.xml"_s);
    QVERIFY(test::writeCollection(collection, {withText(u"cable"_s, u"The cable shall have a screen."_s)}));
    QVERIFY(folder.writeConfig(collection));
    test::Window window(folder);
    QVERIFY(window.start());
    QCheckBox *check = window.gui().unstructuredCheckbox();
    check->setChecked(true);
    QPointer<ui::Text_Window> shown = window.gui().unstructuredTextWindow();
    QVERIFY(shown);
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    shown->close(); // the window manager's close button
    QTRY_VERIFY(shown.isNull());
    QVERIFY(!check->isChecked());
    // The plain-text view of a provision without structure would show the unstructured text; this one has a
    // structure, so it shows the structure.
    QVERIFY(window.gui().plainTextGroup()->textField()->toPlainText().contains(u"able has screen"_s));
}

void TestUnstructuredText::newProvisionUpdatesCheckButton()
{
    test::ProgramFolder folder;
    QVERIFY(folder.createDatabases());
    const QString collection = folder.filePath(u"provisions.xml"_s);
    QVERIFY(test::writeCollection(collection, {withText(u"cable"_s, u"The cable shall have a screen."_s)}));
    QVERIFY(folder.writeConfig(collection));
    test::Window window(folder);
    QVERIFY(window.start());
    ui::GUI &gui = window.gui();
    gui.unstructuredCheckbox()->setChecked(true);
    QPointer<ui::Text_Window> shown = gui.unstructuredTextWindow();
    QVERIFY(shown);
    gui.newProvision();
    QTRY_VERIFY(shown.isNull());
    QVERIFY(!gui.unstructuredCheckbox()->isEnabled());
    QVERIFY(window.dialogs().calls.isEmpty());
    // Closing the main window closes the text window with it.
    QTest::mouseClick(gui.navigation()->nextButton(), Qt::LeftButton);
    QPointer<ui::Text_Window> reopened = gui.unstructuredTextWindow();
    QVERIFY(reopened);
    QCOMPARE(reopened->parentWidget(), &window.topLevel());
}

QTEST_MAIN(TestUnstructuredText)
#include "test_unstructured_text.moc"
