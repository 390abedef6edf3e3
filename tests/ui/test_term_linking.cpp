// Term linking from the main window with real widgets and a real term database in a temporary program folder:
// a double-click on a field opens the terminology window preset from the field's element, OK links and
// recolours the field (and the element in every other open capture window), typing recolours without changing
// the link, Escape writes nothing, a blue field goes to the sub-window hook, and "ↈ" opens triple mode while
// the main window goes on.
#include "capture/capture_model.h"
#include "capture/field_table.h"
#include "capture/target_pair.h"
#include "collection/session.h"
#include "terminology/sqlite_db.h"
#include "ui/field_widgets.h"
#include "ui/main_window.h"
#include "ui/sub_windows.h"
#include "ui/term_linking.h"
#include "ui/terminology_window.h"
#include "ui/undo_binding.h"
#include "ui_test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

// A program folder with databases and one saved provision "The valves / has / 10 mm"; edit changes it in the
// file before the window starts.
const QString subjectPath = u"./systems/system/subject/subject"_s;
const QString subjectSlotPath = u"./systems/system/subject"_s;

test::ProvisionSpec valvesProvision()
{
    test::ProvisionSpec spec = test::provisionOf(u"The valves"_s);
    spec.object = u"10 mm"_s;
    return spec;
}

struct Started : test::StartedWindow
{
    explicit Started(const std::function<void(xml::Element provision)> &edit = {})
        : StartedWindow({valvesProvision()}, edit)
    {}
    ui::EntryField *entry(int field)
    {
        return qobject_cast<ui::EntryField *>(gui().fieldTable().at(std::size_t(field)).widget);
    }
    QColor background(int field) { return entry(field)->palette().color(QPalette::Base); }
    QString termId(const QString &path) { return xml::findByFieldPath(tree(), path).attribute(u"termID"_s); }
    qint64 rowCount(const QString &table)
    {
        auto db = terminology::SqliteConnection::open(folder.filePath(u"termDB/term.db"_s));
        if (!db)
            return -1;
        const auto rows = db->query(u"SELECT count(*) FROM "_s + table, {}, terminology::SqliteConnection::Keep::Once);
        return rows && !rows->isEmpty() ? rows->first().value(0).toLongLong() : -1;
    }
    // Double-clicks the field's entry and waits for the terminology window.
    ui::TerminologyWindow *doubleClick(int field)
    {
        QTest::mouseDClick(entry(field), Qt::LeftButton, {}, entry(field)->rect().center());
        ui::TerminologyWindow *w = gui().termLinking().termWindow();
        if (w && !QTest::qWaitForWindowExposed(w))
            return nullptr;
        return w;
    }
    // A double-click on the subject, a new noun, OK: the subject's termID afterwards, empty when the window did not
    // open, OK was not enabled or the window did not close.
    QString linkSubjectAsNewNoun()
    {
        ui::TerminologyWindow *w = doubleClick(0);
        if (!w)
            return {};
        w->newWordClass()->lineEdit()->setFocus();
        QTest::keyClicks(w->newWordClass()->lineEdit(), u"noun"_s);
        if (!w->okButton()->isEnabled())
            return {};
        QTest::mouseClick(w->okButton(), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return !gui().termLinking().termWindow(); }))
            return {};
        return termId(subjectPath);
    }
};

// The main subject "red The valves": a property group of linked words, so that it has an identifier and its own
// triple-list entry; the system's other words are linked too, so the system has one as well.
void makeLinkedPropertyGroup(xml::Element provision)
{
    xml::Element slot = xml::findByFieldPath(provision, subjectSlotPath);
    xml::Element red = xml::findByFieldPath(slot, u"./property[1]"_s);
    red.setText(u"red"_s);
    red.setAttribute(u"termID"_s, u"log-red"_s);
    xml::findByFieldPath(slot, u"./subject"_s).setAttribute(u"termID"_s, u"log-valves"_s);
    xml::findByFieldPath(provision, u"./systems/system/predicate"_s).setAttribute(u"termID"_s, u"log-has"_s);
    xml::findByFieldPath(provision, u"./systems/system/object/object"_s).setAttribute(u"termID"_s, u"log-10mm"_s);
}

std::optional<model::TripleListEntry> listEntry(const model::TripleList &list, const QString &id)
{
    for (const model::TripleListEntry &e : list) {
        if (e.tripleId == id)
            return e;
    }
    return std::nullopt;
}

// Runs check inside the property window of the main subject, opened by its "P" button, and closes the window
// afterwards; false when the window did not open or check did not run to its end.
bool inPropertyWindow(Started &s, const std::function<bool(ui::Property_Window &)> &check)
{
    bool finished = false;
    const QMetaObject::Connection c = QObject::connect(
        &s.gui().subWindows(), &ui::SubWindows::windowOpened, &s.gui(), [&](ui::SubCaptureWindow *window) {
            QTimer::singleShot(0, window, [&finished, &check, window] {
                if (auto *properties = qobject_cast<ui::Property_Window *>(window))
                    finished = check(*properties);
                window->close();
            });
        });
    QTest::mouseClick(s.gui().fieldTable().at(0).secondButton, Qt::LeftButton);
    QObject::disconnect(c);
    return finished;
}

} // namespace

class TestTermLinking : public QObject
{
    Q_OBJECT

private slots:
    // An unlinked text without digits opens with element type "term", one with a digit without a type.
    void doubleClickPresetsTheElementType_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::newRow("The valves") << 0 << u"The valves"_s << u"term"_s;
        QTest::newRow("10 mm") << 2 << u"10 mm"_s << QString();
    }

    void doubleClickPresetsTheElementType()
    {
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, type);
        Started s;
        ui::TerminologyWindow *w = s.doubleClick(field);
        QVERIFY(w);
        QVERIFY(w->isModal());
        QCOMPARE(w->elementText()->text(), text);
        QCOMPARE(w->elementType()->value(), type);
        QCOMPARE(w->form().mode(), terminology::WindowMode::Term);
        QCOMPARE(w->form().place().nestedXPath, s.gui().captureModel().target(field)->xPath);
        QCOMPARE(w->form().place().document, s.folder.filePath(u"provisions.xml"_s));
        QCOMPARE(w->form().place().provisionGuid, s.gui().session().provisionGUID());
        w->reject();
    }

    // OK links the field at once; typing recolours it but keeps the link; deleting the character restores it.
    void okLinksAndTypingRecolours()
    {
        Started s;
        // Text under an empty termID is not linked.
        QCOMPARE(s.background(0), ui::tk::color("salmon1"));
        const QString id = s.linkSubjectAsNewNoun();
        QVERIFY(!id.isEmpty());
        auto db = terminology::SqliteConnection::open(s.folder.filePath(u"termDB/term.db"_s));
        QVERIFY(db);
        const auto log = db->query(u"SELECT COMPLETE_ELEMENT FROM Log WHERE UUID = ?"_s, {id},
                                   terminology::SqliteConnection::Keep::Once);
        QVERIFY(log && log->size() == 1);
        QCOMPARE(log->first().value(0).toString(), u"The valves"_s);
        QCOMPARE(s.background(0), ui::tk::color("DarkOliveGreen1"));
        // The XML view shows the link.
        QVERIFY(s.gui().captureModel().resultViews().xml.contains(id));

        s.entry(0)->setFocus();
        QTest::keyClick(s.entry(0), Qt::Key_End);
        QTest::keyClicks(s.entry(0), u"s"_s);
        QCOMPARE(s.background(0), ui::tk::color("salmon1"));
        QCOMPARE(s.termId(subjectPath), id);
        QTest::keyClick(s.entry(0), Qt::Key_Backspace);
        QCOMPARE(s.background(0), ui::tk::color("DarkOliveGreen1"));
        s.entry(0)->selectAll();
        QTest::keyClick(s.entry(0), Qt::Key_Delete);
        QCOMPARE(s.background(0), ui::tk::color("white"));
        QCOMPARE(s.termId(subjectPath), id);
    }

    // A link is one undo step: undo takes it off the field (the colour follows), redo puts it back.
    void linkIsAnUndoStep()
    {
        Started s;
        const QString id = s.linkSubjectAsNewNoun();
        QVERIFY(!id.isEmpty());
        QVERIFY(s.gui().undo().undoAction()->isEnabled());
        s.gui().undo().undoAction()->trigger();
        QCOMPARE(s.termId(subjectPath), QString());
        QCOMPARE(s.background(0), ui::tk::color("salmon1"));
        s.gui().undo().redoAction()->trigger();
        QCOMPARE(s.termId(subjectPath), id);
        QCOMPARE(s.background(0), ui::tk::color("DarkOliveGreen1"));
    }

    // Return and Escape close without writing; an unlinked element stays without link.
    void closingWithoutOkWritesNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Return") << int(Qt::Key_Return);
    }

    void closingWithoutOkWritesNothing()
    {
        QFETCH(int, key);
        Started s;
        const qint64 terms = s.rowCount(u"Terms"_s);
        const qint64 logs = s.rowCount(u"Log"_s);
        ui::TerminologyWindow *w = s.doubleClick(0);
        QVERIFY(w);
        w->newWordClass()->lineEdit()->setFocus();
        QTest::keyClicks(w->newWordClass()->lineEdit(), u"noun"_s);
        QVERIFY(w->okButton()->isEnabled());
        QTest::keyClick(w->newWordClass()->lineEdit(), Qt::Key(key));
        QTRY_VERIFY(!s.gui().termLinking().termWindow());
        QCOMPARE(s.rowCount(u"Terms"_s), terms);
        QCOMPARE(s.rowCount(u"Log"_s), logs);
        QCOMPARE(s.termId(subjectPath), QString());
        QCOMPARE(s.background(0), ui::tk::color("salmon1"));
    }

    // A linked field keeps its link when the window is closed without OK; a second double-click finds it.
    void linkedFieldKeepsItsLinkOnEscape()
    {
        Started s;
        const QString id = s.linkSubjectAsNewNoun();
        QVERIFY(!id.isEmpty());

        ui::TerminologyWindow *w = s.doubleClick(0);
        QVERIFY(w);
        QVERIFY(w->form().linkedAtOpening());
        QCOMPARE(w->statusBar()->text(), u"Keep the existing term \"The valves\"."_s);
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_VERIFY(!s.gui().termLinking().termWindow());
        QCOMPARE(s.termId(subjectPath), id);
        QCOMPARE(s.background(0), ui::tk::color("DarkOliveGreen1"));
    }

    // The link reaches another open capture window that holds the same element (a sub-window's copy of the
    // slot), which recolours from a fresh cache.
    void linkReachesOtherOpenWindows()
    {
        Started s;
        ui::GUI &gui = s.gui();
        // A property window on the main subject's slot, as its opener sets it up: a copy of the slot, the window
        // path from the field's slot path.
        capture::CaptureModel sub(capture::WindowKind::Property, u"sub"_s, u"subject"_s);
        const QString slotPath = capture::fieldElementXPath(*gui.captureModel().target(0));
        sub.setOwnWorkingTree(xml::Document::fromElement(xml::findByFieldPath(s.tree(), slotPath).copy()));
        sub.setWindowXPathFromOpener(gui.captureModel(), slotPath);
        capture::CaptureSources sources;
        sources.termDatabase = [&s] { return s.window->workspace().termDatabase(); };
        sub.setSources(sources);
        QWidget subWindow;
        ui::TermLinking subLinking(sub, {}, subWindow, {}, &gui.termLinkWindows());
        QCOMPARE(gui.termLinkWindows().members().size(), std::size_t(2));

        const QString id = s.linkSubjectAsNewNoun();
        QVERIFY(!id.isEmpty());
        QCOMPARE(xml::findByFieldPath(sub.workingTree(), u"./subject"_s).attribute(u"termID"_s), id);
        QCOMPARE(sub.termLinkCache().completeElement(id), std::optional<QString>(u"The valves"_s));
    }

    // The performance line's "Condition(s)" button follows the member the fields show: salmon1 for a member whose
    // conditions hold an unlinked word, the button face for one without conditions.
    void performanceConditionsButtonFollowsTheSelectedMember()
    {
        Started s([](xml::Element provision) {
            const std::vector<xml::Element> members =
                xml::findByFieldPath(provision, u"./actionPerformances"_s).children(u"actionPerformance"_s);
            QCOMPARE(members.size(), std::size_t(2));
            members[0].firstChild(u"mainverb"_s).setText(u"open"_s);
            members[1].firstChild(u"mainverb"_s).setText(u"close"_s);
            xml::Element second = members[1];
            xml::Element conditions = second.append(provision.firstChild(u"conditions"_s).copy());
            xml::findByFieldPath(conditions, u"./condition/predicate"_s).setText(u"exceeds"_s);
        });
        ui::GUI &gui = s.gui();
        QAbstractButton *button = gui.performancesGroup()->line()->conditionsButton();
        const ui::TripleListControls &c = gui.performancesGroup()->controls();
        QTRY_COMPARE(c.tree->topLevelItemCount(), 2);
        QTRY_VERIFY(c.tree->topLevelItem(0)->isSelected());
        const QColor face = button->palette().color(QPalette::Button);
        QVERIFY(face != ui::tk::color("salmon1"));

        QTest::mouseClick(c.tree->viewport(), Qt::LeftButton, {},
                          c.tree->visualItemRect(c.tree->topLevelItem(1)).center());
        QTRY_COMPARE(s.entry(5)->text(), u"close"_s);
        QCOMPARE(button->palette().color(QPalette::Button), ui::tk::color("salmon1"));
        QTest::mouseClick(c.tree->viewport(), Qt::LeftButton, {},
                          c.tree->visualItemRect(c.tree->topLevelItem(0)).center());
        QTRY_COMPARE(s.entry(5)->text(), u"open"_s);
        QCOMPARE(button->palette().color(QPalette::Button), face);
    }

    // A blue field (a slot holding a nested triple) opens the nested-triple window, never the terminology window.
    void blueFieldOpensTheNestedTripleWindow()
    {
        Started s([](xml::Element provision) { test::nestTripleInSubject(provision, u"pump"_s, u"drives"_s); });
        QCOMPARE(s.entry(0)->palette().color(QPalette::Text), ui::tk::color("blue"));
        QStringList opened;
        bool termWindowWhileOpen = false;
        QObject::connect(&s.gui().subWindows(), &ui::SubWindows::windowOpened, &s.gui(),
                         [&](ui::SubCaptureWindow *window) {
                             opened.append(window->windowTitle());
                             termWindowWhileOpen = s.gui().termLinking().termWindow() != nullptr;
                             QTimer::singleShot(0, window, &QWidget::close);
                         });
        QTest::mouseDClick(s.entry(0), Qt::LeftButton, {}, s.entry(0)->rect().center());
        QCOMPARE(opened, QStringList{u"Subject - capturing of additional triple(s)"_s});
        QVERIFY(!termWindowWhileOpen);
        QVERIFY(!s.gui().termLinking().termWindow());
        // The object field is a plain term field.
        QVERIFY(s.doubleClick(2));
        s.gui().termLinking().termWindow()->reject();
    }

    // "ↈ" of the main verb opens triple mode for the saved provision's main triple; the main window is not
    // blocked meanwhile.
    void tripleButtonOpensTripleModeWithoutBlocking()
    {
        Started s([](xml::Element provision) {
            // The main triple is made of linked terms.
            xml::Element verb = xml::findByFieldPath(provision, u"./actionPerformances/actionPerformance/mainverb"_s);
            verb.setText(u"close"_s);
            verb.setAttribute(u"termID"_s, u"log-close"_s);
            xml::findByFieldPath(provision, u"./systems/system/subject/subject"_s)
                .setAttribute(u"termID"_s, u"log-valves"_s);
        });
        ui::GUI &gui = s.gui();
        const QString guid = gui.session().provisionGUID();
        QString tripleText;
        for (const model::TripleListEntry &e : s.window->workspace().tripleList()) {
            if (e.tripleId == guid)
                tripleText = e.tripleText;
        }
        QCOMPARE(tripleText, u"The valves close"_s);
        QAbstractButton *link = gui.fieldTable().at(5).firstButton;
        QVERIFY(link);
        QVERIFY(link->isEnabled());
        QCOMPARE(test::accessibleName(link), u"Link triple to the term database"_s);
        QTest::mouseClick(link, Qt::LeftButton);
        QCOMPARE(gui.termLinking().tripleWindows().size(), 1);
        ui::TerminologyWindow *w = gui.termLinking().tripleWindows().first();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QVERIFY(!w->isModal());
        QVERIFY(!gui.termLinking().termWindow());
        QCOMPARE(w->form().mode(), terminology::WindowMode::Triple);
        QCOMPARE(w->elementText()->text(), tripleText);
        QVERIFY(!w->elementText()->isEnabled());
        QCOMPARE(w->elementType()->value(), u"triple"_s);
        QVERIFY(!w->elementType()->isEnabled());
        QVERIFY(w->localSearchCheck()->isChecked());
        QVERIFY(!w->localSearchCheck()->isEnabled());
        QCOMPARE(w->form().dbID(), std::optional<QString>(guid));
        QCOMPARE(w->extractedTerm()->text(), tripleText);
        QVERIFY(!w->extractedTerm()->isEnabled());

        // The main window takes input while the triple window is open.
        QVERIFY(!QApplication::activeModalWidget());
        s.entry(2)->setFocus();
        QTest::keyClick(s.entry(2), Qt::Key_End);
        QTest::keyClicks(s.entry(2), u"s"_s);
        QCOMPARE(xml::findByFieldPath(s.tree(), u"./systems/system/object/object"_s).text(), u"10 mms"_s);
        QVERIFY(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
        QTRY_COMPARE(gui.termLinking().tripleWindows().size(), 0);
    }

    // The property window's "ↈ" opens triple mode for the whole group: the group's triple-list text, its
    // identifier as the source of the relation. The property window goes on meanwhile; OK writes both triples,
    // the relation and its log row, and the group keeps its identifier (a relation links no element).
    void propertyGroupButtonRelatesTheGroup()
    {
        Started s(makeLinkedPropertyGroup);
        const QString groupId = s.termId(subjectSlotPath);
        const QString systemId = s.termId(u"./systems/system"_s);
        QVERIFY(!groupId.isEmpty());
        QVERIFY(!systemId.isEmpty());
        const auto group = listEntry(s.window->workspace().tripleList(), groupId);
        const auto system = listEntry(s.window->workspace().tripleList(), systemId);
        QVERIFY(group && system);
        QCOMPARE(group->tripleText, u"red The valves"_s);
        QCOMPARE(s.entry(0)->palette().color(QPalette::Text), ui::tk::color("green"));
        const qint64 logs = s.rowCount(u"Log"_s);

        const bool ran = inPropertyWindow(s, [&](ui::Property_Window &properties) {
            QAbstractButton *link = properties.termLinkButton();
            [&] {
                QVERIFY(link->isEnabled());
                QCOMPARE(test::accessibleName(link), u"Link property group to the term database"_s);
            }();
            QTest::mouseClick(link, Qt::LeftButton);
            const QList<ui::TerminologyWindow *> open = properties.termLinking()->tripleWindows();
            if (open.size() != 1 || !QTest::qWaitForWindowExposed(open.first()))
                return false;
            ui::TerminologyWindow *w = open.first();
            bool checked = false;
            [&] {
                QVERIFY(!w->isModal());
                QCOMPARE(w->form().mode(), terminology::WindowMode::Triple);
                QCOMPARE(w->form().dbID(), std::optional<QString>(groupId));
                QCOMPARE(w->form().place().nestedXPath, u"./subject"_s);
                QCOMPARE(w->elementText()->text(), group->tripleText);
                QVERIFY(!w->elementText()->isEnabled());
                QCOMPARE(w->elementType()->value(), u"triple"_s);
                QVERIFY(!w->elementType()->isEnabled());
                QVERIFY(w->localSearchCheck()->isChecked());
                QVERIFY(!w->localSearchCheck()->isEnabled());

                // The property window takes input while the terminology window is open.
                QVERIFY(!QApplication::activeModalWidget() || QApplication::activeModalWidget() == &properties);
                auto *property2 = qobject_cast<ui::EntryField *>(properties.fieldTable().at(2).widget);
                property2->setFocus();
                QTest::keyClicks(property2, u"big"_s);
                QCOMPARE(properties.captureModel().fieldText(2), u"big"_s);
                QTest::keyClick(property2, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(property2, Qt::Key_Delete);
                QCOMPARE(properties.captureModel().fieldText(2), QString());

                // The system's triple, picked by its position in the list, and "refers to".
                const model::TripleList &offered = w->form().relevantTriples();
                const auto at = std::find_if(offered.cbegin(), offered.cend(),
                                             [&](const model::TripleListEntry &e) { return e.tripleId == systemId; });
                QVERIFY(at != offered.cend());
                emit w->search()->activated(int(at - offered.cbegin()));
                w->relation()->lineEdit()->setFocus();
                QTest::keyClicks(w->relation()->lineEdit(), u"refers to"_s);
                QCOMPARE(w->form().termStatus(), std::optional(terminology::TermStatus::NewRelation));
                QVERIFY(w->okButton()->isEnabled());
                QTest::mouseClick(w->okButton(), Qt::LeftButton);
                QTRY_VERIFY(properties.termLinking()->tripleWindows().isEmpty());
                QVERIFY(properties.isVisible());
                checked = true;
            }();
            return checked;
        });
        QVERIFY(ran);

        auto db = terminology::SqliteConnection::open(s.folder.filePath(u"termDB/term.db"_s));
        QVERIFY(db);
        const auto relations = db->query(u"SELECT UUID_1, RELATION, UUID_2 FROM Relations"_s, {},
                                         terminology::SqliteConnection::Keep::Once);
        QVERIFY(relations && relations->size() == 1);
        QCOMPARE(relations->first().value(0).toString(), groupId);
        QCOMPARE(relations->first().value(1).toString(), u"refers to"_s);
        QCOMPARE(relations->first().value(2).toString(), systemId);
        const auto triples = db->query(u"SELECT UUID, TRIPLE_STRING FROM Triples ORDER BY TRIPLE_STRING"_s, {},
                                       terminology::SqliteConnection::Keep::Once);
        QVERIFY(triples && triples->size() == 2);
        QCOMPARE(triples->at(0).value(1).toString(), group->tripleText);
        QCOMPARE(triples->at(1).value(0).toString(), systemId);
        // Each triple's log row (in triple-list order), then the relation's.
        const auto log = db->query(u"SELECT USED_TABLE, ITEM_UUID FROM Log ORDER BY rowid"_s, {},
                                   terminology::SqliteConnection::Keep::Once);
        QVERIFY(log && log->size() == logs + 3);
        QStringList written;
        for (qsizetype i = logs; i < log->size(); ++i)
            written.append(log->at(i).value(0).toString() + u' ' + log->at(i).value(1).toString());
        const model::TripleList &list = s.window->workspace().tripleList();
        const bool groupFirst =
            std::find(list.cbegin(), list.cend(), *group) < std::find(list.cbegin(), list.cend(), *system);
        const QString relationId = db->query(u"SELECT UUID FROM Relations"_s)->first().value(0).toString();
        QCOMPARE(written,
                 (QStringList{u"Triples "_s + (groupFirst ? groupId : systemId),
                              u"Triples "_s + (groupFirst ? systemId : groupId), u"Relations "_s + relationId}));
        QCOMPARE(s.rowCount(u"Terms"_s), 0);
        // No element took a link: the group keeps its identifier and its words their log IDs.
        QCOMPARE(s.termId(subjectSlotPath), groupId);
        QCOMPARE(s.termId(subjectPath), u"log-valves"_s);
        QCOMPARE(s.entry(0)->palette().color(QPalette::Text), ui::tk::color("green"));
    }

    // Closing the property window takes its open terminology window with it, unwritten.
    void closingThePropertyWindowClosesItsTripleWindow()
    {
        Started s(makeLinkedPropertyGroup);
        const qint64 logs = s.rowCount(u"Log"_s);
        QPointer<ui::TerminologyWindow> left;
        const bool ran = inPropertyWindow(s, [&](ui::Property_Window &properties) {
            QTest::mouseClick(properties.termLinkButton(), Qt::LeftButton);
            if (properties.termLinking()->tripleWindows().size() != 1)
                return false;
            left = properties.termLinking()->tripleWindows().first();
            return true;
        });
        QVERIFY(ran);
        QTRY_VERIFY(!left);
        QCOMPARE(s.rowCount(u"Log"_s), logs);
        QCOMPARE(s.rowCount(u"Relations"_s), 0);
    }

    // A property window opened on a plain term gives the new group a fresh identifier that no triple-list entry
    // has yet: "ↈ" opens nothing.
    void propertyGroupButtonWithoutListedGroupOpensNothing()
    {
        Started s;
        QString newId;
        int opened = -1;
        const bool ran = inPropertyWindow(s, [&](ui::Property_Window &properties) {
            newId = properties.captureModel().workingTree().attribute(u"termID"_s);
            if (!properties.termLinkButton()->isEnabled())
                return false;
            QTest::mouseClick(properties.termLinkButton(), Qt::LeftButton);
            opened = int(properties.termLinking()->tripleWindows().size());
            return true;
        });
        QVERIFY(ran);
        QVERIFY(!newId.isEmpty());
        QCOMPARE(opened, 0);
    }

    // A predicate whose triple is not in the triple list (or has no identifier yet) opens nothing.
    void tripleButtonWithoutListedTripleOpensNothing()
    {
        Started s;
        QTest::mouseClick(s.gui().fieldTable().at(1).firstButton, Qt::LeftButton);
        QCOMPARE(s.gui().termLinking().tripleWindows().size(), 0);
        xml::findByFieldPath(s.tree(), u"./systems/system"_s).setAttribute(u"termID"_s, u"unknown-triple"_s);
        QTest::mouseClick(s.gui().fieldTable().at(1).firstButton, Qt::LeftButton);
        QCOMPARE(s.gui().termLinking().tripleWindows().size(), 0);
    }
};

QTEST_MAIN(TestTermLinking)
#include "test_term_linking.moc"
