// The triple lists of the main window (main subjects, action performances) as a model: rows, members and the
// group element after each user action, including lists whose first member is blank; the text element of
// nested structures; the order of the signals a view binds to. Real provision trees from the builders.
#include "capture/tree_group.h"
#include "model/builders.h"
#include "tree_group_script.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QSignalSpy>
#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vorlex::capture::TreeGroupKind)

namespace {

// Member paths of the first two systems, to which the fixed tests splice in slots and set
// attributes.
const QString s1 = u"./systems/system[1]"_s;
const QString s2 = u"./systems/system[2]"_s;

// Expected targets text for member n: three space-separated paths for subject, predicate and
// object; for n = 2 the first is "./systems/system[2]/subject/subject".
QString systemTargets(int n)
{
    const QString m = u"./systems/system["_s + QString::number(n) + u']';
    return m + u"/subject/subject " + m + u"/predicate " + m + u"/object/object";
}

// Expected targets text for performance n: four paths, first the main verb, then the subject,
// predicate and object of its performance triple, matching fields 0 to 3.
QString performanceTargets(int n)
{
    const QString m = u"./actionPerformances/actionPerformance["_s + QString::number(n) + u']';
    return m + u"/mainverb " + m + u"/performance/subject/subject " + m + u"/performance/predicate " + m +
           u"/performance/object/object";
}

// A subject slot holding a list of two nested triples.
xml::OwnedElement tripleListSlot()
{
    // Two triples separated by an internalLink, so each triple is addressed as triple[1] and
    // triple[2] inside the slot.
    const auto doc = xml::Document::parseMemory(
        "<subject><triple termID=\"\"><subject><subject termID=\"\">inner</subject></subject>"
        "<predicate termID=\"\">ip</predicate><object><object termID=\"\"/></object></triple><internalLink/>"
        "<triple termID=\"\"><subject><subject termID=\"\">second</subject></subject>"
        "<predicate termID=\"\"/><object><object termID=\"\"/></object></triple></subject>",
        u"slot"_s);
    // The root is copied into an OwnedElement because doc is destroyed when the function returns.
    return doc->root().copy();
}

// The path must resolve to an existing element; its parent then swaps in the replacement at the
// same place.
void replaceElement(xml::Element root, const QString &xPath, xml::OwnedElement replacement)
{
    xml::Element old = xml::findByFieldPath(root, xPath);
    old.parent().replace(old, std::move(replacement));
}

} // namespace

class TestTreeGroup : public QObject
{
    Q_OBJECT

private slots:
    // A slot holding a nested structure is shown by the first subject or object with text in it.
    void loadResolvesNestedStructures_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("xPath");
        QTest::addColumn<QString>("text");
        QTest::addColumn<quint32>("foreground");
        // The expected foreground encodes how the first field was resolved: black for a plain
        // term, green when an article is present, blue for text found inside a nested structure.
        const quint32 black = model::colors::black.rgb;
        // An empty particle and a property holding only a space still leave the slot a plain term.
        QTest::newRow("plain term") << u"<subject><particle/><property termID=\"\"> </property>"
                                       "<subject termID=\"\">pump</subject></subject>"_s
                                    << s1 + u"/subject/subject" << u"pump"_s << black;
        QTest::newRow("article") << u"<subject><particle>the</particle><subject termID=\"\">pump</subject></subject>"_s
                                 << s1 + u"/subject/subject" << u"pump"_s << model::colors::green.rgb;
        // The nested subject has no text, so the row falls through to the nested object's "valve"
        // and its path.
        QTest::newRow("nested triple with an empty subject: the nested object")
            << u"<subject><subject><subject termID=\"\"/></subject><predicate termID=\"\">has</predicate>"
               "<object><object termID=\"\">valve</object></object></subject>"_s
            << s1 + u"/subject/object/object" << u"valve"_s << model::colors::blue.rgb;
        // With two triples in the list the row's path names triple[1]; the member stays system[1].
        QTest::newRow("triple list: numbered among the triples")
            << u"<subject><triple><subject><subject>inner</subject></subject></triple><internalLink/><triple/>"
               "</subject>"_s
            << s1 + u"/subject/triple[1]/subject/subject" << u"inner"_s << model::colors::blue.rgb;
        // With a single triple the step carries no position.
        QTest::newRow("a single triple in a list: no number")
            << u"<subject><triple><subject><subject>inner</subject></subject></triple></subject>"_s
            << s1 + u"/subject/triple/subject/subject" << u"inner"_s << model::colors::blue.rgb;
    }
    void loadResolvesNestedStructures()
    {
        QFETCH(QString, slot);
        QFETCH(QString, xPath);
        QFETCH(QString, text);
        QFETCH(quint32, foreground);
        test::TreeGroupWindow window(TreeGroupKind::MainSubjects);
        const auto doc = xml::Document::parseMemory(slot.toUtf8(), u"slot"_s);
        QVERIFY(doc);
        // The custom slot replaces system[1]'s subject before load, so load sees it as it would in
        // a file.
        replaceElement(window.root(), s1 + u"/subject", doc->root().copy());
        QCOMPARE(window.run(u"load"_s), QString());
        QCOMPARE(window.group().rowCount(), 1);
        // The row's first xPath is the resolved text element, not the slot itself.
        QCOMPARE(window.group().rows().first().xPaths.first(), xPath);
        QCOMPARE(window.entries().first(), text);
        // selectItem takes the current entries and returns one fill per field, or nothing when no
        // row can be acted on.
        const std::optional<QList<TreeFieldFill>> fills = window.group().selectItem(window.entries());
        QVERIFY(fills);
        QCOMPARE(fills->first().foreground.rgb, foreground);
        // The first field's target follows the resolved element too.
        QCOMPARE(window.targetsText().section(u' ', 0, 0), xPath);
    }

    // Each row: the actions, then the group element, the rows and the fields' targets afterwards.
    void operations_data()
    {
        QTest::addColumn<TreeGroupKind>("kind");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("targets");
        const auto S = TreeGroupKind::MainSubjects;
        const auto AP = TreeGroupKind::ActionPerformances;
        // Fields 0, 1 and 2 are subject, predicate and object in the main-subject group.
        const QString typed = u"type 0 pump; type 1 has; type 2 inlet"_s;

        // Typing already wrote into member 1, so add only records it as row 1; the fields keep
        // targeting member 1.
        QTest::newRow("add records the typed member, changing no element")
            << S << typed + u"; add" << u"[has] / [] / []"_s << u"1:pump,has,inlet"_s << systemTargets(1);
        // With no rows the targets carry no positions and still address the first system.
        QTest::newRow("add with nothing typed does nothing")
            << S << u"add"_s << u"[] / [] / []"_s << QString()
            << u"./systems/system/subject/subject "
               "./systems/system/predicate ./systems/system/object/object"_s;
        // The second add copies row 1 into the empty member 2, and the fields then edit member 2,
        // so "feeds" changes only the copy.
        QTest::newRow("copy replaces the empty second member and the fields edit the copy")
            << S << typed + u"; add; add; type 1 feeds" << u"[has] / [feeds] / []"_s
            << u"1:pump,has,inlet 2:pump,feeds,inlet"_s << systemTargets(2);
        // Clear appends an empty member 3 after the existing rows and points the fields at it
        // without adding a row.
        QTest::newRow("clear with two rows: an empty third member between separators")
            << S << typed + u"; add; add; clear" << u"[has] / [has] / [] / []"_s
            << u"1:pump,has,inlet 2:pump,has,inlet"_s << systemTargets(3);
        // The pending entry "valve, opens" becomes row 2 before select moves the fields to member
        // 1.
        QTest::newRow("typed after clear, clicking a row records it first")
            << S << typed + u"; add; clear; type 0 valve; type 1 opens; select 0" << u"[has] / [opens] / [] / []"_s
            << u"1:pump,has,inlet 2:valve,opens,"_s << systemTargets(1);
        // Remove acts on the current row, which after load is row 0; the members behind close up
        // and are renumbered.
        QTest::newRow("remove the first of three: the next row is first")
            << S
            << u"set ./systems/system[1]/predicate p1; set ./systems/system[2]/predicate p2; "
               "set ./systems/system[3]/predicate p3; load; remove"_s
            << u"[p2] / [p3] / []"_s << u"1:,p2, 2:,p3,"_s << systemTargets(1);
        // After removing row 1 the current row becomes the one before it, member 1.
        QTest::newRow("remove the middle row selects the one before")
            << S
            << u"set ./systems/system[1]/predicate p1; set ./systems/system[2]/predicate p2; "
               "set ./systems/system[3]/predicate p3; load; select 1; remove"_s
            << u"[p1] / [p3] / []"_s << u"1:,p1, 2:,p3,"_s << systemTargets(1);
        // The selection moves with its row, so the fields follow p1 to member 2.
        QTest::newRow("move down swaps members and separators follow")
            << S << u"set ./systems/system[1]/predicate p1; set ./systems/system[2]/predicate p2; load; down"_s
            << u"[p2] / [p1] / []"_s << u"1:,p2, 2:,p1,"_s << systemTargets(2);
        QTest::newRow("move up at the top does nothing")
            << S << u"set ./systems/system[1]/predicate p1; set ./systems/system[2]/predicate p2; load; up"_s
            << u"[p1] / [p2] / []"_s << u"1:,p1, 2:,p2,"_s << systemTargets(1);
        // The internalLink text "and" keeps its place before the last filled member while the two
        // members swap.
        QTest::newRow("the operator word stays before the last filled member after a move")
            << S
            << u"set ./systems/system[1]/predicate p1; set ./systems/system[2]/predicate p2; "
               "set ./systems/internalLink[1] and; load; down"_s
            << u"[p2] /and [p1] / []"_s << u"1:,p2, 2:,p1,"_s << systemTargets(2);

        // Three filled members; select names rows by index and the first index given becomes the
        // current row, whose member the targets then show.
        const QString three = u"set ./systems/system[1]/predicate p1; set ./systems/system[2]/predicate p2; "
                              "set ./systems/system[3]/predicate p3; load"_s;
        QTest::newRow("remove two selected rows")
            << S << three + u"; select 0,2; remove" << u"[p2] / []"_s << u"1:,p2,"_s << systemTargets(1);
        // Rows 0 and 1 move together below p3, so the current row p1 ends up in member 2.
        QTest::newRow("two selected rows move down as a block")
            << S << three + u"; select 0,1; down" << u"[p3] /, [p1] / [p2]"_s << u"1:,p3, 2:,p1, 3:,p2,"_s
            << systemTargets(2);
        // Since row 0 is already at the top, the whole block stays put; the current row is row 1,
        // member 2.
        QTest::newRow("a block at the top does not move up")
            << S << three + u"; select 1,0; up" << u"[p1] / [p2] / [p3]"_s << u"1:,p1, 2:,p2, 3:,p3,"_s
            << systemTargets(2);

        // A file keeps its first two systems even when blank: the first row then stands for member 2.
        const QString blankFirst =
            u"set ./systems/system[2]/predicate p2; set ./systems/system[3]/predicate p3; load"_s;
        // Row numbers come from the members themselves, so the first row is "2" and member 1 stays
        // blank.
        QTest::newRow("blank first system: rows carry their member numbers")
            << S << blankFirst << u"[] / [p2] / [p3]"_s << u"2:,p2, 3:,p3,"_s << systemTargets(2);
        QTest::newRow("blank first system: typing edits member 2")
            << S << blankFirst + u"; type 0 pump" << u"[] / [p2] / [p3]"_s << u"2:pump,p2, 3:,p3,"_s
            << systemTargets(2);
        // Removing the first row deletes member 2 and leaves blank member 1 in place; p3 moves up
        // into member 2.
        QTest::newRow("blank first system: remove takes member 2, not member 1")
            << S << blankFirst + u"; remove" << u"[] / [p3] / []"_s << u"2:,p3,"_s << systemTargets(2);
        // The copy of the current row is placed after member 3, as member 4.
        QTest::newRow("blank first system: copy goes behind the last row, member 3 stays")
            << S << blankFirst + u"; add" << u"[] / [p2] / [p3] / [p2]"_s << u"2:,p2, 3:,p3, 4:,p2,"_s
            << systemTargets(4);
        QTest::newRow("blank first system: move down swaps members 2 and 3")
            << S << blankFirst + u"; down" << u"[] / [p3] / [p2]"_s << u"2:,p3, 3:,p2,"_s << systemTargets(3);
        QTest::newRow("blank first system: move up swaps members 3 and 2")
            << S << blankFirst + u"; select 1; up" << u"[] / [p3] / [p2]"_s << u"2:,p3, 3:,p2,"_s << systemTargets(2);
        // Clear prepares member 4, after the last row, not the first blank member.
        QTest::newRow("blank first system: clear prepares member 4")
            << S << blankFirst + u"; clear" << u"[] / [p2] / [p3] / []"_s << u"2:,p2, 3:,p3,"_s << systemTargets(4);
        // Member 2 is blank; moving p1 down swaps it with p3, and the blank ends up in member 1
        // with the rows on members 2 and 3.
        QTest::newRow("blank between filled: move jumps over the blank member")
            << S << u"set ./systems/system[1]/predicate p1; set ./systems/system[3]/predicate p3; load; down"_s
            << u"[] / [p3] / [p1]"_s << u"2:,p3, 3:,p1,"_s << systemTargets(3);

        // Fields for performances are 0 main verb, 1 subject, 2 predicate and 3 object; the
        // signature starts with "mv".
        const QString aps = u"set ./actionPerformances/actionPerformance[1]/mainverb m1; "
                            "set ./actionPerformances/actionPerformance[2]/mainverb m2; "
                            "set ./actionPerformances/actionPerformance[3]/mainverb m3; load"_s;
        // Moving row 2 up swaps m3 with m2, and the fields follow to member 2.
        QTest::newRow("performances: move the last of three up")
            << AP << aps + u"; select 2; up" << u"mv [m1] /, [m3] / [m2]"_s << u"1:m1,,, 2:m3,,, 3:m2,,,"_s
            << performanceTargets(2);
        QTest::newRow("performances: move the first down") << AP << aps + u"; down" << u"mv [m2] /, [m1] / [m3]"_s
                                                           << u"1:m2,,, 2:m1,,, 3:m3,,,"_s << performanceTargets(2);
        QTest::newRow("performances: remove the first keeps the modal verb")
            << AP << aps + u"; remove" << u"mv [m2] / [m3] / []"_s << u"1:m2,,, 2:m3,,,"_s << performanceTargets(1);
        // Removing the only row leaves no rows but keeps an empty member 1 for the fields.
        QTest::newRow("performances: remove the only row, then an empty member first")
            << AP << u"set ./actionPerformances/actionPerformance[1]/mainverb m1; load; remove"_s
            << u"mv [] / [] / []"_s << QString() << performanceTargets(1);
        // Field 3 is the performance object; the copy carries both typed fields into member 2.
        QTest::newRow("performances: add and copy")
            << AP << u"type 0 runs; type 3 water; add; add"_s << u"mv [runs] / [runs] / []"_s
            << u"1:runs,,,water 2:runs,,,water"_s << performanceTargets(2);
        QTest::newRow("performances: clear with three rows appends a fourth member")
            << AP << aps + u"; clear" << u"mv [m1] /, [m2] / [m3] / []"_s << u"1:m1,,, 2:m2,,, 3:m3,,,"_s
            << performanceTargets(4);
    }
    void operations()
    {
        QFETCH(TreeGroupKind, kind);
        QFETCH(QString, script);
        QFETCH(QString, signature);
        QFETCH(QString, rows);
        QFETCH(QString, targets);
        // Each test builds a fresh window, so no state leaks between data rows.
        test::TreeGroupWindow window(kind);
        QCOMPARE(window.run(script), QString());
        QCOMPARE(window.signature(), signature);
        QCOMPARE(window.rowsText(), rows);
        QCOMPARE(window.targetsText(), targets);
    }

    void copyKeepsTermIDsInTheMainWindow()
    {
        test::TreeGroupWindow window(TreeGroupKind::MainSubjects);
        // The term ID sits only on member 1's predicate; the second add must copy it with the
        // text.
        xml::findByFieldPath(window.root(), s1 + u"/predicate").setAttribute(u"termID"_s, u"log1"_s);
        QCOMPARE(window.run(u"type 1 has; add; add"_s), QString());
        QCOMPARE(xml::findByFieldPath(window.root(), s2 + u"/predicate").attribute(u"termID"_s), u"log1"_s);
    }

    // Rows address members by number; an inner list's own numbers are not member numbers.
    void renumberingKeepsInnerTriplePositions()
    {
        test::TreeGroupWindow window(TreeGroupKind::MainSubjects);
        // Member 2's subject becomes a triple list before load, so its row resolves to the inner
        // triple[1].
        replaceElement(window.root(), s2 + u"/subject", tripleListSlot());
        QCOMPARE(window.run(u"set ./systems/system[1]/predicate p1; load"_s), QString());
        QCOMPARE(window.group().rows().at(1).xPaths.first(), QString(s2 + u"/subject/triple[1]/subject/subject"));
        // Remove takes member 1 (the current row), and member 2 becomes member 1.
        QCOMPARE(window.run(u"remove; select 0"_s), QString());
        // Only the member position is renumbered; the inner triple[1] is kept rather than
        // renumbered.
        QCOMPARE(window.group().rows().at(0).xPaths.first(), QString(s1 + u"/subject/triple[1]/subject/subject"));
        QCOMPARE(window.entries().first(), u"inner"_s);
        const std::optional<QList<TreeFieldFill>> fills = window.group().selectItem(window.entries());
        QVERIFY(fills);
        QCOMPARE(fills->at(0).foreground, model::colors::blue);
        // Field 0 is blue because it is resolved inside the nested list, and field 1 is black as a
        // plain term.
        QCOMPARE(fills->at(1).foreground, model::colors::black);
    }

    void selectionFillsTextsTargetsAndTermLinks()
    {
        test::TreeGroupWindow window(TreeGroupKind::MainSubjects);
        xml::Element subject = xml::findByFieldPath(window.root(), s2 + u"/subject");
        // Child 0 of the subject slot is set to an article, "the", which the fills should show in
        // green.
        subject.child(0).setText(u"the"_s);
        xml::findByFieldPath(window.root(), s2 + u"/predicate").setAttribute(u"termID"_s, u"log7"_s);
        QCOMPARE(window.run(u"set ./systems/system[1]/predicate p1; set ./systems/system[2]/subject/subject pump; "
                            "set ./systems/system[2]/predicate has; load"_s),
                 QString());
        // Selecting by row id rather than index; the current row and targets must then follow to
        // member 2.
        window.group().setSelectedRows({window.group().rows().at(1).id});
        const std::optional<QList<TreeFieldFill>> fills = window.group().selectItem(window.entries());
        QVERIFY(fills);
        QCOMPARE(fills->size(), 3);
        // Each fill carries text, colour and the element's termID, here empty for the subject and
        // "log7" for the predicate.
        QCOMPARE(fills->at(0), (TreeFieldFill{u"pump"_s, model::colors::green, u""_s, false}));
        QCOMPARE(fills->at(1), (TreeFieldFill{u"has"_s, model::colors::black, u"log7"_s, false}));
        QCOMPARE(window.targetsText(), systemTargets(2));
        QCOMPARE(window.group().currentRow(), window.group().rows().at(1).id);
    }

    void nothingToActOn()
    {
        test::TreeGroupWindow window(TreeGroupKind::MainSubjects);
        // After deselect there is no current row, so the calls below must all be no-ops.
        QCOMPARE(window.run(u"set ./systems/system[1]/predicate p1; load; deselect"_s), QString());
        QSignalSpy changes(&window.group(), &TreeGroup::structureChanged);
        window.group().removeItem();
        window.group().moveItem(1);
        // No selection yields no fills, and no structureChanged is emitted.
        QVERIFY(!window.group().selectItem(window.entries()));
        QCOMPARE(changes.count(), 0);
        QCOMPARE(window.signature(), u"[p1] / [] / []"_s);
        QCOMPARE(window.group().rowCount(), 1);
    }

    // A view mirrors the model on its signals; whatever it reads then must already be whole.
    void signalsComeAfterTheOperation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("selectionSignals");
        QTest::newRow("move") << u"down"_s << 0;
        QTest::newRow("remove") << u"remove"_s << 1;
        QTest::newRow("copy") << u"add"_s << 1;
        QTest::newRow("clear") << u"clear"_s << 1;
    }
    void signalsComeAfterTheOperation()
    {
        QFETCH(QString, action);
        QFETCH(int, selectionSignals);
        test::TreeGroupWindow window(TreeGroupKind::MainSubjects);
        // The blank-first layout makes rows map to members 2 and 3, so a premature signal would
        // expose stale member numbers.
        QCOMPARE(window.run(u"set ./systems/system[2]/predicate p2; set ./systems/system[3]/predicate p3; load"_s),
                 QString());
        QStringList seen;
        // Each signal is recorded with rowsDisagreeWithTree's text, which the test expects empty,
        // so a well-timed record ends with ':'.
        const auto check = [&](const char *name) {
            seen.append(QLatin1String(name) + u':' + window.rowsDisagreeWithTree());
        };
        connect(&window.group(), &TreeGroup::rowsChanged, this, [&] { check("rows"); });
        connect(&window.group(), &TreeGroup::selectionChanged, this, [&] { check("selection"); });
        connect(&window.group(), &TreeGroup::structureChanged, this, [&] { check("structure"); });
        // The ids are captured before the action, to check afterwards that a moved row keeps its
        // id.
        const QList<quint64> idsBefore = [&] {
            QList<quint64> ids;
            for (const TreeRow &r : window.group().rows())
                ids.append(r.id);
            return ids;
        }();
        const QString error = window.run(action);
        QCOMPARE(error, QString());
        for (const QString &s : std::as_const(seen))
            QVERIFY2(s.endsWith(u':'), qPrintable(s));
        // Move emits no selectionChanged, while remove, copy and clear each emit exactly one.
        QCOMPARE(seen.filter(u"selection:"_s).size(), selectionSignals);
        if (action == u"down") {
            // The row keeps its identity and its selection.
            QCOMPARE(window.group().rows().at(1).id, idsBefore.at(0));
            QCOMPARE(window.group().selectedRows(), QList<quint64>{idsBefore.at(0)});
            QCOMPARE(seen.filter(u"rows:"_s).size(), 1);
        }
    }
};

QTEST_GUILESS_MAIN(TestTreeGroup)
#include "test_tree_group.moc"
