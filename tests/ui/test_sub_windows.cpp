// The condition, nested-triple and property windows opened from the main window with real clicks: typing in
// them, closing them with Return, Escape and the window's close button (every way keeps the edits), and the
// main window's XML view, plain text, field colours and triple list afterwards; a nested-triple window opened
// from a nested-triple window; the warning before a nested structure is replaced by properties, answered both
// ways. A sub-window waits in its own event loop, so each test scripts what happens inside it before it clicks.
#include "capture/capture_model.h"
#include "collection/session.h"
#include "model/builders.h"
#include "ui/field_widgets.h"
#include "ui/main_window.h"
#include "ui/provision_view.h"
#include "ui/sub_windows.h"
#include "ui_test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

struct Started : test::StartedWindow
{
    explicit Started(const std::function<void(xml::Element provision)> &edit = {})
        : StartedWindow({test::provisionOf(u"pump"_s)}, edit)
    {}
    QString xmlView() { return gui().xmlView()->toPlainText(); }
    QString plainText() { return gui().plainTextGroup()->textField()->toPlainText(); }
    QAbstractButton *button(int field, bool second)
    {
        const ui::FieldRow &row = gui().fieldTable().at(std::size_t(field));
        return second ? row.secondButton : row.firstButton;
    }
};

ui::EntryField *entryOf(const ui::FieldRows &rows, int field)
{
    return qobject_cast<ui::EntryField *>(rows.at(std::size_t(field)).widget);
}

// Types text into an entry as the user does: focus, select all, keys, leave.
void type(QLineEdit *entry, const QString &text)
{
    QVERIFY(entry);
    entry->setFocus();
    entry->selectAll();
    if (text.isEmpty())
        QTest::keyClick(entry, Qt::Key_Delete);
    QTest::keyClicks(entry, text);
}

QString childTags(xml::Element element)
{
    QStringList tags;
    for (const xml::Element &c : element.children())
        tags.append(c.tag());
    return tags.join(u' ');
}

QColor textColor(QWidget *w)
{
    return w->palette().color(QPalette::Text);
}

enum class Close
{
    Return,
    Escape,
    CloseButton,
    Ok,
};

// Closes a sub-window the given way: a key in its first field, the window system's close request, or "OK".
void closeWindow(ui::SubCaptureWindow *window, Close how)
{
    QWidget *first = window->fieldTable().front().widget;
    switch (how) {
    case Close::Return:
        QTest::keyClick(first, Qt::Key_Return);
        break;
    case Close::Escape:
        QTest::keyClick(first, Qt::Key_Escape);
        break;
    case Close::CloseButton: {
        // What the window system sends when its close button is pressed.
        QCloseEvent event;
        QApplication::sendEvent(window->windowHandle(), &event);
        break;
    }
    case Close::Ok:
        QTest::mouseClick(window->okButton(), Qt::LeftButton);
        break;
    }
}

// Runs script inside the next sub-window to open (from the event loop it waits in); when the script failed or
// left the window open, the window is closed so the test does not hang.
void inside(ui::GUI &gui, std::function<void(ui::SubCaptureWindow *)> script)
{
    QTimer::singleShot(0, &gui, [&gui, script = std::move(script)] {
        ui::SubCaptureWindow *window = gui.subWindows().innermost();
        QVERIFY2(window, "no sub-window open");
        script(window);
        if (window->isRunning() && (QTest::currentTestFailed() || !window->isHidden()))
            window->close();
    });
}

} // namespace

class TestSubWindows : public QObject
{
    Q_OBJECT

private slots:
    // "T" on the main subject: the window shows the term, the typed triple is nested under it whichever way the
    // window is closed, the field turns blue, and the triple list holds the nested triple before any save.
    void nestedTripleFromTheMainWindow_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("Return") << int(Close::Return);
        QTest::newRow("Escape") << int(Close::Escape);
        QTest::newRow("close button") << int(Close::CloseButton);
        QTest::newRow("OK") << int(Close::Ok);
    }
    void nestedTripleFromTheMainWindow()
    {
        QFETCH(int, how);
        Started s;
        ui::GUI &gui = s.gui();
        QString title;
        QString windowXml;
        inside(gui, [&](ui::SubCaptureWindow *w) {
            title = w->windowTitle();
            QCOMPARE(QApplication::activeModalWidget(), w);
            QCOMPARE(w->fieldVariable(0)->value(), u"pump"_s);
            type(entryOf(w->fieldTable(), 1), u"has"_s);
            type(entryOf(w->fieldTable(), 2), u"inlet"_s);
            windowXml = w->xmlView()->toPlainText();
            QCOMPARE(w->plainTextGroup()->textField()->toPlainText(), u"Pump has inlet."_s);
            QVERIFY(test::controlsWithoutAccessibleName(w).isEmpty());
            closeWindow(w, Close(how));
        });
        QTest::mouseClick(s.button(0, false), Qt::LeftButton);
        QCOMPARE(title, u"Subject - capturing of additional triple(s)"_s);
        QVERIFY(windowXml.contains(u"<predicate termID=\"\">has</predicate>"_s));
        QVERIFY(gui.subWindows().openWindows().isEmpty());

        QCOMPARE(childTags(xml::findByFieldPath(s.tree(), u"./systems/system/subject"_s)),
                 u"subject predicate object"_s);
        QVERIFY(s.xmlView().contains(u"<predicate termID=\"\">has</predicate>"_s));
        QCOMPARE(s.plainText(), u"Pump has inlet has screen."_s);
        QCOMPARE(gui.captureModel().fieldText(0), u"pump"_s);
        QCOMPARE(textColor(gui.fieldTable().at(0).widget), QColor(Qt::blue));
        QCOMPARE(gui.captureModel().target(0)->xPath, u"./systems/system[1]/subject/subject/subject"_s);
        // The triple list and the identifiers are already those a save computes.
        const model::TripleList beforeSave = s.window->workspace().tripleList();
        const QString xmlBeforeSave = s.xmlView();
        gui.saveProvision();
        QCOMPARE(s.window->dialogs().unexpected, 0);
        QCOMPARE(s.window->workspace().tripleList().size(), beforeSave.size());
        QVERIFY(s.window->workspace().tripleList() == beforeSave);
        QCOMPARE(s.xmlView(), xmlBeforeSave);

        // A double-click on the blue field opens the window again, with what it holds.
        QString predicate;
        inside(gui, [&](ui::SubCaptureWindow *w) {
            // The tree's first row fills the triple's fields from the event queue.
            QTRY_COMPARE(w->fieldVariable(1)->value(), u"has"_s);
            predicate = w->fieldVariable(1)->value();
            closeWindow(w, Close::Escape);
        });
        QTest::mouseDClick(gui.fieldTable().at(0).widget, Qt::LeftButton);
        QCOMPARE(predicate, u"has"_s);
    }

    // A nested-triple window opened from a nested-triple window: the inner one is modal over the outer one,
    // which is modal again after it closed; both splices land in the provision.
    void twoLevelsDeep()
    {
        Started s;
        ui::GUI &gui = s.gui();
        QWidget *modalInside = nullptr;
        QWidget *modalAfter = nullptr;
        QString innerTitle;
        inside(gui, [&](ui::SubCaptureWindow *outer) {
            type(entryOf(outer->fieldTable(), 1), u"has"_s);
            type(entryOf(outer->fieldTable(), 2), u"inlet"_s);
            inside(gui, [&](ui::SubCaptureWindow *inner) {
                innerTitle = inner->windowTitle();
                modalInside = QApplication::activeModalWidget();
                QCOMPARE(inner->opener(), outer);
                QCOMPARE(gui.subWindows().openWindows().size(), 2);
                type(entryOf(inner->fieldTable(), 1), u"for"_s);
                type(entryOf(inner->fieldTable(), 2), u"water"_s);
                closeWindow(inner, Close::Return);
            });
            QTest::mouseClick(outer->fieldTable().at(2).firstButton, Qt::LeftButton);
            modalAfter = QApplication::activeModalWidget();
            QCOMPARE(textColor(outer->fieldTable().at(2).widget), QColor(Qt::blue));
            QVERIFY(outer->xmlView()->toPlainText().contains(u"water"_s));
            closeWindow(outer, Close::Return);
        });
        QTest::mouseClick(s.button(0, false), Qt::LeftButton);
        QCOMPARE(innerTitle, u"Object - capturing of additional triple(s)"_s);
        QVERIFY(modalInside && modalInside != modalAfter);
        QVERIFY(modalAfter);
        QCOMPARE(childTags(xml::findByFieldPath(s.tree(), u"./systems/system/subject/object"_s)),
                 u"subject predicate object"_s);
        QCOMPARE(s.plainText(), u"Pump has inlet for water has screen."_s);
        QVERIFY(gui.subWindows().openWindows().isEmpty());
    }

    // "P" on an object: the proposal from the words, edited, closed with Escape; the field shows the term in green.
    void propertiesOfTheObject()
    {
        Started s;
        ui::GUI &gui = s.gui();
        type(qobject_cast<QLineEdit *>(gui.fieldTable().at(2).widget), u"the large red fire engine"_s);
        QStringList shown;
        QString title;
        inside(gui, [&](ui::SubCaptureWindow *w) {
            title = w->windowTitle();
            for (int f = 0; f < 6; ++f)
                shown.append(w->fieldVariable(f)->value());
            type(entryOf(w->fieldTable(), 3), u"old"_s);
            QVERIFY(test::controlsWithoutAccessibleName(w).isEmpty());
            closeWindow(w, Close::Escape);
        });
        QTest::mouseClick(s.button(2, true), Qt::LeftButton);
        QCOMPARE(title, u"Object - properties"_s);
        QCOMPARE(shown, (QStringList{u"the"_s, u"large"_s, u"red"_s, u"fire"_s, QString(), u"engine"_s}));
        const xml::Element object = xml::findByFieldPath(s.tree(), u"./systems/system/object"_s);
        QCOMPARE(childTags(object), u"particle property internalLink property internalLink property object"_s);
        QCOMPARE(object.allText(u" "_s).simplified(), u"the large , red old engine"_s);
        QCOMPARE(gui.captureModel().fieldText(2), u"engine"_s);
        QCOMPARE(textColor(gui.fieldTable().at(2).widget), QColor(Qt::green));
        QVERIFY(s.xmlView().contains(u"<property termID=\"\">old</property>"_s));
        QVERIFY2(s.plainText().contains(u"the large, red old engine"_s), qPrintable(s.plainText()));
    }

    // "P" on a nested triple or a triple list asks first: Cancel changes nothing, OK gives a property group
    // whose term is the former head subject.
    void warningBeforeProperties_data()
    {
        QTest::addColumn<bool>("list");
        QTest::addColumn<bool>("proceed");
        QTest::newRow("nested triple, Cancel") << false << false;
        QTest::newRow("nested triple, OK") << false << true;
        QTest::newRow("triple list, Cancel") << true << false;
        QTest::newRow("triple list, OK") << true << true;
    }
    void warningBeforeProperties()
    {
        QFETCH(bool, list);
        QFETCH(bool, proceed);
        Started s([list](xml::Element provision) {
            xml::Element slot = xml::findByFieldPath(provision, u"./systems/system/subject"_s);
            while (slot.childCount() > 0)
                slot.remove(slot.child(0));
            const auto triple = [](const QString &subject, const QString &tag) {
                xml::OwnedElement t = model::System(model::createEmptySubjectOrObjectXML(u"subject"_s),
                                                    model::TermElement(u"has"_s, QString(), u"predicate"_s),
                                                    model::createEmptySubjectOrObjectXML(u"object"_s))
                                          .getXML();
                t.get().setTag(tag);
                xml::findByFieldPath(t.get(), u"./subject/subject"_s).setText(subject);
                return t;
            };
            if (list) {
                slot.append(triple(u"pump"_s, u"triple"_s));
                slot.append(xml::OwnedElement::create(u"internalLink"_s));
                slot.append(triple(u"valve"_s, u"triple"_s));
            } else {
                xml::OwnedElement t = triple(u"pump"_s, u"subject"_s);
                for (const xml::Element &c : t.get().children())
                    slot.append(c.copy());
            }
        });
        ui::GUI &gui = s.gui();
        QCOMPARE(gui.captureModel().fieldText(0), u"pump"_s);
        QCOMPARE(textColor(gui.fieldTable().at(0).widget), QColor(Qt::blue));
        const QString before = s.xmlView();
        s.window->dialogs().okCancelAnswers = {proceed};
        QString term;
        bool opened = false;
        if (proceed) {
            inside(gui, [&](ui::SubCaptureWindow *w) {
                opened = true;
                term = w->fieldVariable(5)->value();
                closeWindow(w, Close::Return);
            });
        }
        QTest::mouseClick(s.button(0, true), Qt::LeftButton);
        const QList<test::ScriptedDialogs::Call> asked = s.window->dialogs().callsOf(u"okcancel"_s);
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().title, u"Proceeding deletes triple structure!"_s);
        QVERIFY(asked.first().text.contains(u"the whole triple structure will be deleted"_s));
        QCOMPARE(s.window->dialogs().unexpected, 0);
        QCOMPARE(opened, proceed);
        const xml::Element slot = xml::findByFieldPath(s.tree(), u"./systems/system/subject"_s);
        if (!proceed) {
            QCOMPARE(s.xmlView(), before);
            QCOMPARE(childTags(slot), list ? u"triple internalLink triple"_s : u"subject predicate object"_s);
            return;
        }
        QCOMPARE(term, u"pump"_s);
        QCOMPARE(childTags(slot), u"particle property internalLink property internalLink property subject"_s);
        QCOMPARE(slot.allText(u" "_s).simplified(), u"pump"_s);
        QCOMPARE(gui.captureModel().fieldText(0), u"pump"_s);
        QCOMPARE(textColor(gui.fieldTable().at(0).widget), QColor(Qt::black));
    }

    // "Add/edit condition(s)", typed and closed with the close button; "Remove condition(s)" empties them; the
    // action performance's "Condition(s)" adds its own group after main verb and performance.
    void conditions()
    {
        Started s;
        ui::GUI &gui = s.gui();
        QString title;
        inside(gui, [&](ui::SubCaptureWindow *w) {
            title = w->windowTitle();
            auto *window = qobject_cast<ui::Condition_Window *>(w);
            QVERIFY(window);
            ui::tk::DropDown *relation = window->conditionsGroup()->line(0)->relation();
            relation->setFocus();
            QTest::keyClick(relation, Qt::Key_Down);
            type(entryOf(w->fieldTable(), 1), u"pressure"_s);
            type(entryOf(w->fieldTable(), 2), u"exceeds"_s);
            type(entryOf(w->fieldTable(), 3), u"limit"_s);
            QVERIFY(test::controlsWithoutAccessibleName(w).isEmpty());
            closeWindow(w, Close::CloseButton);
        });
        QTest::mouseClick(gui.addConditionsButton(), Qt::LeftButton);
        QCOMPARE(title, u"Capturing of condition(s)"_s);
        const QString conditional = gui.session()
                                        .xmlStructure()
                                        .firstChild(u"conditions"_s)
                                        .firstChild(u"condition"_s)
                                        .firstChild(u"externalLink"_s)
                                        .text();
        QVERIFY(!conditional.isEmpty());
        QVERIFY2(s.plainText().startsWith(conditional.left(1).toUpper() + conditional.mid(1) +
                                          u" pressure exceeds limit pump has screen"_s),
                 qPrintable(s.plainText()));
        QVERIFY(s.xmlView().contains(u"<predicate termID=\"\">exceeds</predicate>"_s));
        QCOMPARE(childTags(s.tree()), u"conditions systems actionPerformances"_s);
        const QColor unlinked = gui.addConditionsButton()->palette().color(QPalette::Button);
        QVERIFY(unlinked != QApplication::palette().color(QPalette::Button));

        QTest::mouseClick(gui.removeConditionsButton(), Qt::LeftButton);
        QVERIFY(!s.xmlView().contains(u"exceeds"_s));
        QCOMPARE(gui.addConditionsButton()->palette().color(QPalette::Button),
                 QApplication::palette().color(QPalette::Button));

        QAbstractButton *performance = gui.performancesGroup()->line()->conditionsButton();
        inside(gui, [](ui::SubCaptureWindow *w) { closeWindow(w, Close::Return); });
        QTest::mouseClick(performance, Qt::LeftButton);
        QCOMPARE(childTags(xml::findByFieldPath(s.tree(), u"./actionPerformances/actionPerformance"_s)),
                 u"mainverb performance conditions"_s);
        QCOMPARE(performance->palette().color(QPalette::Button), QApplication::palette().color(QPalette::Button));
    }

    // Every kind opened, edited and closed many times over (run under the sanitizer build for leaks and
    // use-after-free); the provision ends as expected.
    void openEditCloseRepeatedly()
    {
        Started s;
        ui::GUI &gui = s.gui();
        for (int round = 0; round < 5; ++round) {
            const QString word = u"w%1"_s.arg(round);
            inside(gui, [&](ui::SubCaptureWindow *w) {
                type(entryOf(w->fieldTable(), 1), word);
                closeWindow(w, Close(round % 3));
            });
            QTest::mouseClick(gui.addConditionsButton(), Qt::LeftButton);
            inside(gui, [&](ui::SubCaptureWindow *w) {
                type(entryOf(w->fieldTable(), 1), word);
                inside(gui, [&](ui::SubCaptureWindow *inner) {
                    type(entryOf(inner->fieldTable(), 1), word);
                    closeWindow(inner, Close((round + 1) % 3));
                });
                QTest::mouseClick(w->fieldTable().at(2).secondButton, Qt::LeftButton);
                closeWindow(w, Close(round % 3));
            });
            QTest::mouseClick(s.button(0, false), Qt::LeftButton);
            inside(gui, [&](ui::SubCaptureWindow *w) {
                type(entryOf(w->fieldTable(), 1), word);
                closeWindow(w, Close((round + 2) % 3));
            });
            QTest::mouseClick(s.button(2, true), Qt::LeftButton);
            QVERIFY(gui.subWindows().openWindows().isEmpty());
        }
        QVERIFY2(s.plainText().contains(u"w4"_s), qPrintable(s.plainText()));
        QCOMPARE(childTags(xml::findByFieldPath(s.tree(), u"./systems/system/subject"_s)),
                 u"subject predicate object"_s);
        QCOMPARE(xml::findByFieldPath(s.tree(), u"./systems/system/object/property"_s).text(), u"w4"_s);
    }
};

QTEST_MAIN(TestSubWindows)
#include "test_sub_windows.moc"
