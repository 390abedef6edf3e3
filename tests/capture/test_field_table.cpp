// Field tables of the capture windows: every standard target addresses an element of the window's own empty
// tree, rows have the widgets and buttons of their kind, the property window's six fields sit on seven
// targets, variable names carry the field number, and the window path joins with exactly one slash.
#include "capture/field_table.h"

#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

// Registers WindowKind with the meta-type system so that QTest::addColumn<WindowKind> and QFETCH
// can hold it in the data table; the other enums in this file go through int columns instead.
Q_DECLARE_METATYPE(vorlex::capture::WindowKind)

class TestFieldTable : public QObject
{
    Q_OBJECT

private slots:
    // Gives one row per window kind. A row holds the field and target counts, the root tag of the
    // empty tree, one digit per field for the row entry count, the subject position and the first
    // operator group packed into one '|'-joined string.
    void windowKinds_data()
    {
        QTest::addColumn<WindowKind>("kind");
        QTest::addColumn<QString>("tagName");
        QTest::addColumn<int>("fields");
        QTest::addColumn<int>("targets");
        QTest::addColumn<QString>("rootTag");
        QTest::addColumn<QString>("entryCounts"); // one digit per field: 3, 4 or 5
        QTest::addColumn<int>("subjectPosition");
        QTest::addColumn<QString>("operatorGroup"); // group|member|link|field

        // The main window has ten fields over ten targets, so its count string has ten digits. Its
        // operator group is "./systems" with member "system", and field 3 is the operator field;
        // the fourth digit, 3, is that field's entry count.
        QTest::newRow("main") << WindowKind::Main << u"subject"_s << 10 << 10 << u"provision"_s << u"5453345453"_s << 0
                              << u"./systems|system|internalLink|3"_s;
        // The condition window has thirteen fields and thirteen targets, and its operator field is
        // 12, the last one, whose digit is again 3. Its subject position is 1, unlike the 0 of the
        // main and triple windows.
        QTest::newRow("condition") << WindowKind::Condition << u"subject"_s << 13 << 13 << u"conditions"_s
                                   << u"3545354535453"_s << 1 << u".|condition|internalLink|12"_s;
        // The two triple forms differ only in tag and root: the nested triple uses "object" for
        // both, while the list uses "subject". Both have the operator field at 3.
        QTest::newRow("nested triple") << WindowKind::NestedTriple << u"object"_s << 4 << 4 << u"object"_s << u"5453"_s
                                       << 0 << u".|triple|internalLink|3"_s;
        QTest::newRow("triple list") << WindowKind::TripleList << u"subject"_s << 4 << 4 << u"subject"_s << u"5453"_s
                                     << 0 << u".|triple|internalLink|3"_s;
        // The property window is the only row with fewer fields than targets (six against seven).
        // Every field has entry count 3, the subject position is 6 and the operator field is 4.
        QTest::newRow("properties") << WindowKind::Property << u"object"_s << 6 << 7 << u"object"_s << u"333333"_s << 6
                                    << u".|property|internalLink|4"_s;
    }
    void windowKinds()
    {
        QFETCH(WindowKind, kind);
        QFETCH(QString, tagName);
        QFETCH(int, fields);
        QFETCH(int, targets);
        QFETCH(QString, rootTag);
        QFETCH(QString, entryCounts);
        QFETCH(int, subjectPosition);
        QFETCH(QString, operatorGroup);

        // The fields and targets come from one windowSpec call. The later checks read spec.fields
        // through FieldSpec::standardIndex into spec.standardTargets, so the two lists must stay
        // in step.
        const WindowSpec spec = windowSpec(kind, tagName);
        QCOMPARE(int(spec.fields.size()), fields);
        QCOMPARE(spec.standardTargets.size(), targets);
        QCOMPARE(spec.subjectPositionInElement, subjectPosition);
        // Every kind wires its buttons except the property window.
        QCOMPARE(spec.wiresButtons, kind != WindowKind::Property);
        // Builds the digit string from rowEntryCount in screen order. This works only while every
        // count is a single digit, and the data comment allows just 3, 4 or 5.
        QString counts;
        for (const FieldSpec &f : spec.fields)
            counts += QString::number(rowEntryCount(f.kind));
        QCOMPARE(counts, entryCounts);
        // Only the main window registers a second operator group, and only the first group is
        // compared with the data column.
        QCOMPARE(int(spec.operatorGroups.size()), kind == WindowKind::Main ? 2 : 1);
        const OperatorGroupRegistration &g = spec.operatorGroups.front();
        // Joins the XPath, member tag, operator tag and field number with '|' so that one string
        // column can carry the whole registration. For example, the condition row gives
        // ".|condition|internalLink|12".
        QCOMPARE(QStringList({g.groupXPath, g.memberTag, g.operatorTag, QString::number(g.field)}).join(u'|'),
                 operatorGroup);
        // The group's field number is also an index into spec.fields, and that field must be shown
        // as a drop-down.
        QCOMPARE(widgetOf(spec.fields.at(std::size_t(g.field)).kind), FieldWidget::DropDown);

        // Every standard target but the relation of the two triple forms addresses an element of the window's empty
        // tree, and its first working-level steps the field element: the slot for the subject and object fields.
        const xml::Document tree = xml::Document::fromElement(createEmptyWorkingTree(kind, tagName));
        // The empty tree's root tag comes from the kind and, for the two triple forms and the
        // property window, from the tag name passed in: "object" or "subject".
        QCOMPARE(tree.root().tag(), rootTag);
        for (const FieldSpec &f : spec.fields) {
            const TargetPair &target = spec.standardTargets.at(f.standardIndex);
            // An empty target is allowed only for the operator field of the nested triple;
            // reaching this branch for any other kind or field fails the test.
            if (target.isEmpty()) {
                QCOMPARE(kind, WindowKind::NestedTriple);
                QCOMPARE(f.kind, FieldKind::Operator);
                continue;
            }
            // This label goes into the QVERIFY2 failure messages below, naming the field kind as a
            // number and the path that did not resolve.
            const QString label = u"%1 at %2"_s.arg(int(f.kind)).arg(target.xPath);
            // A list of one triple has no link yet; the relation addresses the links once there are two.
            if (kind == WindowKind::TripleList && f.kind == FieldKind::Operator) {
                // The triple list's operator target must not yet resolve in its empty tree, so
                // this check fails if the empty list ever gains a link.
                QVERIFY(xml::findByFieldPath(tree.root(), target.xPath).isNull());
                continue;
            }
            QVERIFY2(!xml::findByFieldPath(tree.root(), target.xPath).isNull(), qPrintable(label));
            // fieldElementXPath cuts the target back to its working level, and that shorter path
            // must also resolve in the empty tree.
            const xml::Element fieldElement = xml::findByFieldPath(tree.root(), fieldElementXPath(target));
            QVERIFY2(!fieldElement.isNull(), qPrintable(label));
            if (f.kind == FieldKind::Subject || f.kind == FieldKind::Object)
                QCOMPARE(fieldElement.tag(), f.kind == FieldKind::Subject ? u"subject"_s : u"object"_s);
        }
    }

    // The property window's six fields in screen order over its seven targets.
    void propertyWindowIndexMap()
    {
        // The tag name "object" matches the properties row of windowKinds.
        const WindowSpec spec = windowSpec(WindowKind::Property, u"object"_s);
        // Collects each field's target path in screen order, resolved through standardIndex rather
        // than by the field's position.
        QStringList fieldTargets;
        for (const FieldSpec &f : spec.fields)
            fieldTargets.append(spec.standardTargets.at(f.standardIndex).xPath);
        QCOMPARE(fieldTargets, QStringList({u"./particle"_s, u"./property[1]"_s, u"./property[2]"_s, u"./property[3]"_s,
                                            u"./internalLink"_s, u"./object"_s}));
        // The fifth field's target is standard target 4, so the field order and the target order
        // agree there.
        QCOMPARE(spec.standardTargets.at(4).xPath, u"./internalLink"_s);
    }

    // A name is the window name, "_triple" and the field number padded to three digits: field 12
    // gives "012" and field 7 gives "007".
    void variableNames_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("name");
        QTest::newRow("first") << u"gui"_s << 0 << u"gui_triple000"_s;
        QTest::newRow("condition operator") << u"conditions"_s << 12 << u"conditions_triple012"_s;
        // The digits at the end of "window42" must not be read as the field number; the name
        // parses back to 7.
        QTest::newRow("window name ending in digits") << u"window42"_s << 7 << u"window42_triple007"_s;
    }
    void variableNames()
    {
        QFETCH(QString, window);
        QFETCH(int, field);
        QFETCH(QString, name);
        // Checks a round trip: fieldNumberOfVariable must return the number that fieldVariableName
        // wrote.
        QCOMPARE(fieldVariableName(window, field), name);
        QCOMPARE(fieldNumberOfVariable(name), std::optional<int>(field));
    }
    // None of these names ends in a run of three digits after "_triple", and each must give
    // std::nullopt rather than a partial number.
    void variableNumberOfOtherNames()
    {
        QCOMPARE(fieldNumberOfVariable(u"ab"_s), std::nullopt);
        QCOMPARE(fieldNumberOfVariable(u"gui_triple01x"_s), std::nullopt);
        QCOMPARE(fieldNumberOfVariable(u"x-12"_s), std::nullopt);
    }

    // The enum values go into int columns, so FieldButtons and ButtonOperation need no
    // Q_DECLARE_METATYPE; wiring() casts them back.
    void wiring_data()
    {
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        const int tp = int(FieldButtons::TripleAndProperties);
        const int link = int(FieldButtons::TermLink);
        const int none = int(ButtonOperation::None);
        // For a subject field with triple and property buttons, the first button opens the triple
        // window and the second opens the properties window.
        QTest::newRow("subject") << tp << u"./systems/system/subject/subject"_s
                                 << int(ButtonOperation::OpenTripleWindow)
                                 << int(ButtonOperation::OpenPropertiesWindow);
        // The object slot of the second triple in a list is wired the same way as a subject slot.
        QTest::newRow("object of a list")
            << tp << u"./triple[2]/object/object"_s << int(ButtonOperation::OpenTripleWindow)
            << int(ButtonOperation::OpenPropertiesWindow);
        // Term-link fields wire only their first button, to the terminology window; the second
        // gets None.
        QTest::newRow("predicate") << link << u"./condition[2]/predicate"_s
                                   << int(ButtonOperation::OpenTerminologyWindow) << none;
        QTest::newRow("main verb") << link << u"./actionPerformances/actionPerformance/mainverb"_s
                                   << int(ButtonOperation::OpenTerminologyWindow) << none;
        // A subject field retargeted onto something else before the wiring gets no command.
        QTest::newRow("subject on a predicate") << tp << u"./subject/predicate"_s << none << none;
        // With no buttons, both lookups give None, whatever the target.
        QTest::newRow("no buttons") << int(FieldButtons::None) << u"./subject"_s << none << none;
    }
    void wiring()
    {
        QFETCH(int, buttons);
        QFETCH(QString, target);
        QFETCH(int, first);
        QFETCH(int, second);
        // Each button is asked for separately through wiredOperation, and the results are cast to
        // int to match the data columns.
        QCOMPARE(int(wiredOperation(FieldButtons(buttons), target, FieldButton::First)), first);
        QCOMPARE(int(wiredOperation(FieldButtons(buttons), target, FieldButton::Second)), second);
    }

    // Each row joins an opener's window path with a path relative to the window's own tree, and
    // the result must hold exactly one slash at the join.
    void childWindowPath_data()
    {
        QTest::addColumn<QString>("opener");
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("expected");
        // This is an absolute path into a collection, used as the opener in most rows.
        const QString main = u"/provisionCollection/provisionContainer[2]/provision"_s;
        QTest::newRow("conditions") << main << u"./conditions"_s << main + u"/conditions"_s;
        QTest::newRow("nested slot") << main << u"./systems/system[1]/subject"_s
                                     << main + u"/systems/system[1]/subject"_s;
        // The opener's trailing slash is not doubled: main + "/" joined with "./conditions" gives
        // main + "/conditions".
        QTest::newRow("opener ending in a slash") << main + u"/"_s << u"./conditions"_s << main + u"/conditions"_s;
        // A work path written as "/conditions" or "conditions" joins the same way as
        // "./conditions".
        QTest::newRow("sub-path without the dot") << main << u"/conditions"_s << main + u"/conditions"_s;
        QTest::newRow("sub-path without dot or slash") << main << u"conditions"_s << main + u"/conditions"_s;
        // A work path of just "." gives the opener unchanged, with no trailing slash.
        QTest::newRow("the root itself") << main << u"."_s << main;
        // Paths chain: the opener is itself a sub-window path, and the new steps are appended
        // after it.
        QTest::newRow("sub-window of a sub-window") << main + u"/systems/system[1]/subject"_s << u"./triple[2]/object"_s
                                                    << main + u"/systems/system[1]/subject/triple[2]/object"_s;
        // With an empty opener, the result still starts with a single slash.
        QTest::newRow("no window path yet") << QString() << u"./conditions"_s << u"/conditions"_s;
    }
    void childWindowPath()
    {
        QFETCH(QString, opener);
        QFETCH(QString, work);
        QFETCH(QString, expected);
        QCOMPARE(childWindowXPath(opener, work), expected);
    }

    // The level counts the leading "." as a step. For "./systems/system/subject/subject", level 4
    // keeps ".", "systems", "system" and "subject", giving "./systems/system/subject".
    void fieldElementPath_data()
    {
        QTest::addColumn<QString>("xPath");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("expected");
        QTest::newRow("main subject") << u"./systems/system/subject/subject"_s << 4 << u"./systems/system/subject"_s;
        // Only the first level steps count, however deep the target has been moved: the triple
        // steps after them are dropped.
        QTest::newRow("moved deeper") << u"./systems/system[1]/subject/triple[1]/subject/subject"_s << 4
                                      << u"./systems/system[1]/subject"_s;
        // The main verb path has four steps, so level 5 is beyond its end and the path comes back
        // whole.
        QTest::newRow("main verb, level beyond the steps") << u"./actionPerformances/actionPerformance/mainverb"_s << 5
                                                           << u"./actionPerformances/actionPerformance/mainverb"_s;
        QTest::newRow("empty") << QString() << 0 << QString();
    }
    void fieldElementPath()
    {
        QFETCH(QString, xPath);
        QFETCH(int, level);
        QFETCH(QString, expected);
        // Builds the target pair in place from the path and the level; the empty row checks that
        // an empty path at level 0 stays empty.
        QCOMPARE(fieldElementXPath({xPath, level}), expected);
    }
};

// Runs the slots with a QCoreApplication and no GUI. The .moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFieldTable)
#include "test_field_table.moc"
