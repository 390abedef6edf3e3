// Pruning of empty structure and the operator rule, on provision trees parsed from the empty-provision
// fixture and on small inline groups.
#include "model/pruning.h"

#include "provision_fixture.h"
#include "support/test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;

namespace {

using test::emptyProvision;
using test::fill;
using test::parse;

// Child tags of an element, with the text of each child that has one: "condition internalLink" or
// "property(x) subject(y)".
QString shape(xml::Element e)
{
    // Leaf children show their text in parentheses, and children with children of their own show
    // only their tag. An empty leaf also shows only its tag, so
    // "<property>red</property><object><x/></object>" reads "property(red) object".
    QStringList parts;
    for (const xml::Element &c : e.children()) {
        const QString t = c.childCount() == 0 ? c.text() : QString();
        parts << (t.isEmpty() ? c.tag() : c.tag() + u'(' + t + u')');
    }
    return parts.join(u' ');
}

QString shapeAt(xml::Element root, const QString &path)
{
    const xml::Element e = xml::findByFieldPath(root, path);
    return e.isNull() ? u"<none>"_qs : shape(e);
}

// This is the shape of an untouched slot of the empty-provision fixture, up to its head term. The
// trailing space lets a check append the head term, as in fullSlot + "object(C)".
const QString fullSlot = u"particle property internalLink property internalLink property "_qs;

} // namespace

class TestPruning : public QObject
{
    Q_OBJECT

private slots:
    void provisionConditions_data();
    void provisionConditions();
    void conditionsOfActionPerformance();
    void systems_data();
    void systems();
    void conditionsTree_data();
    void conditionsTree();
    void nestedSlotAsymmetry();
    void properties();
    void deleteEmptyTriplesLeavesActionPerformances();
    void operatorGroup_data();
    void operatorGroup();
    void operatorGroupMissing();
};

void TestPruning::provisionConditions_data()
{
    // fills are field-path assignments applied to the fixture. conditions is the expected shape of
    // the conditions group, and firstConditionSubject is the expected shape of the first
    // condition's subject slot.
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QString>("firstConditionSubject");

    QTest::newRow("all empty: the group goes") << QStringList{} << u"<none>"_qs << u"<none>"_qs;
    // A removed last member leaves its link; the link before the filled member and the first go.
    QTest::newRow("only the second filled") << QStringList{u"./conditions/condition[2]/subject/subject=A"_qs}
                                            << u"condition internalLink"_qs << u"property subject(A)"_qs;
    // The filled link "und" stays between the two filled conditions. The blank link that stood
    // before the removed third condition stays too.
    QTest::newRow("first and second filled, links kept when filled")
        << QStringList{u"./conditions/condition[1]/subject/subject=A"_qs, u"./conditions/condition[2]/predicate=B"_qs,
                       u"./conditions/internalLink[1]=und"_qs}
        << u"condition internalLink(und) condition internalLink"_qs << u"property subject(A)"_qs;
    // Only positions 0 to 4 of a slot are tested: the third property and the head term stay.
    QTest::newRow("slot positions 0-4 only") << QStringList{u"./conditions/condition[1]/externalLink=wenn"_qs,
                                                            u"./conditions/condition[1]/subject/property[2]=x"_qs}
                                             << u"condition internalLink"_qs << u"property(x) property subject"_qs;
}

void TestPruning::provisionConditions()
{
    QFETCH(QStringList, fills);
    QFETCH(QString, conditions);
    QFETCH(QString, firstConditionSubject);
    xml::Document doc = emptyProvision();
    // The fills must succeed, or the expected shapes would describe an unfilled tree.
    QVERIFY(fill(doc.root(), fills));
    model::deleteEmptyConditionsFromProvision(doc.root());
    QCOMPARE(shapeAt(doc.root(), u"./conditions"_qs), conditions);
    QCOMPARE(shapeAt(doc.root(), u"./conditions/condition[1]/subject"_qs), firstConditionSubject);
    // Systems are not touched by this function.
    QCOMPARE(shapeAt(doc.root(), u"./systems"_qs), u"system internalLink system internalLink system"_qs);
}

void TestPruning::conditionsOfActionPerformance()
{
    xml::Document doc = emptyProvision();
    const xml::Document source = emptyProvision();
    // Give the first and third action performance their own conditions, filled in the third only.
    const xml::Element ap1 = xml::findByFieldPath(doc.root(), u"./actionPerformances/actionPerformance[1]"_qs);
    const xml::Element ap3 = xml::findByFieldPath(doc.root(), u"./actionPerformances/actionPerformance[3]"_qs);
    // The appended groups are copies taken from a separate fixture document, so the conditions
    // group of doc itself stays as the fixture built it.
    xml::Element(ap1).append(xml::findByFieldPath(source.root(), u"./conditions"_qs).copy());
    xml::Element(ap3).append(xml::findByFieldPath(source.root(), u"./conditions"_qs).copy());
    QVERIFY(fill(doc.root(), {u"./actionPerformances/actionPerformance[3]/conditions/condition[1]/predicate=p"_qs}));

    // One call prunes both the provision's conditions and those nested in action performances.
    model::deleteEmptyConditionsFromProvision(doc.root());
    QCOMPARE(shapeAt(doc.root(), u"./conditions"_qs), u"<none>"_qs);
    // The all-empty conditions of the first performance are removed as a whole, leaving its main
    // verb and performance. The third performance keeps its filled condition plus one link, as at
    // provision level.
    QCOMPARE(shape(ap1), u"mainverb performance"_qs);
    QCOMPARE(shapeAt(doc.root(), u"./actionPerformances/actionPerformance[3]/conditions"_qs),
             u"condition internalLink"_qs);
}

void TestPruning::systems_data()
{
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QString>("systems");
    QTest::addColumn<QString>("firstSystemObject");

    QTest::newRow("all empty") << QStringList{} << u""_qs << u"<none>"_qs;
    // In the systems, a removed last member takes its blank link with it.
    QTest::newRow("first two filled") << QStringList{u"./systems/system[1]/subject/subject=A"_qs,
                                                     u"./systems/system[2]/subject/subject=B"_qs,
                                                     u"./systems/internalLink[1]=and"_qs}
                                      << u"system internalLink(and) system"_qs << u"property object"_qs;
    // Both blank links go along with the empty second system, leaving two adjacent systems.
    QTest::newRow("first and third filled")
        << QStringList{u"./systems/system[1]/subject/subject=A"_qs, u"./systems/system[3]/subject/subject=C"_qs}
        << u"system system"_qs << u"property object"_qs;
    // In the object slot, the empty first property and the blank second link are removed. The
    // particle "the", the filled link "x" and "red" stay. The third property, at position 5, is
    // never tested, so it stays although empty.
    QTest::newRow("filled properties stay")
        << QStringList{u"./systems/system[1]/object/particle=the"_qs, u"./systems/system[1]/object/property[2]=red"_qs,
                       u"./systems/system[1]/object/internalLink[1]=x"_qs}
        << u"system"_qs << u"particle(the) internalLink(x) property(red) property object"_qs;
}

void TestPruning::systems()
{
    QFETCH(QStringList, fills);
    QFETCH(QString, systems);
    QFETCH(QString, firstSystemObject);
    xml::Document doc = emptyProvision();
    QVERIFY(fill(doc.root(), fills));
    // deleteEmptySystems returns the element it was given.
    QCOMPARE(model::deleteEmptySystems(doc.root()), doc.root());
    QCOMPARE(shapeAt(doc.root(), u"./systems"_qs), systems);
    QCOMPARE(shapeAt(doc.root(), u"./systems/system[1]/object"_qs), firstSystemObject);
    // Conditions are not touched by this function.
    QCOMPARE(shapeAt(doc.root(), u"./conditions"_qs), u"condition internalLink condition internalLink condition"_qs);
}

void TestPruning::conditionsTree_data()
{
    // Here the conditions group is pruned on its own, as its window edits it, and the paths start
    // at condition.
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QString>("conditions");
    QTest::addColumn<QString>("firstConditionObject");

    // No link survives beside the remaining condition, unlike in the provision-level walk. The
    // object slot keeps only its third property and its head term.
    QTest::newRow("only the second filled")
        << QStringList{u"./condition[2]/subject/subject=A"_qs} << u"condition"_qs << u"property object"_qs;
    QTest::newRow("first filled") << QStringList{u"./condition[1]/object/object=A"_qs} << u"condition"_qs
                                  << u"property object(A)"_qs;
}

void TestPruning::conditionsTree()
{
    QFETCH(QStringList, fills);
    QFETCH(QString, conditions);
    QFETCH(QString, firstConditionObject);
    xml::Document provision = emptyProvision();
    // A copy of the fixture's conditions group becomes the root of its own document, so
    // deleteEmptyConditions receives the group itself.
    xml::Document doc = xml::Document::fromElement(xml::findByFieldPath(provision.root(), u"./conditions"_qs).copy());
    QVERIFY(fill(doc.root(), fills));
    model::deleteEmptyConditions(doc.root());
    QCOMPARE(shape(doc.root()), conditions);
    QCOMPARE(shapeAt(doc.root(), u"./condition[1]/object"_qs), firstConditionObject);
}

// A subject slot in nested-triple form has only three children. Each walk reacts differently to the
// missing positions 3 and 4: the provision's conditions stop at once, the conditions window skips those
// positions, the systems skip single tests.
void TestPruning::nestedSlotAsymmetry()
{
    const QByteArray nestedSubject =
        "<subject><subject><particle/><property termID=\"\"/><subject termID=\"\">A</subject></subject>"
        "<predicate termID=\"\"/><object><object termID=\"\">B</object></object></subject>";
    // Builds a provision in which the member at memberPath has its subject slot replaced by the
    // nested-triple form and its object head set to "C".
    auto build = [&](const QString &memberPath) {
        xml::Document doc = emptyProvision();
        const xml::Element member = xml::findByFieldPath(doc.root(), memberPath);
        const xml::Document nested = parse(nestedSubject);
        xml::Element(member).replace(xml::findByFieldPath(doc.root(), memberPath + u"/subject"), nested.root().copy());
        fill(doc.root(), {memberPath + u"/object/object=C"});
        return doc;
    };

    xml::Document provision = build(u"./conditions/condition[1]"_qs);
    model::deleteEmptyConditionsFromProvision(provision.root());
    // The provision-level walk leaves the nested subject untouched. It does not reach the object
    // slot either, which keeps every empty position.
    QCOMPARE(shapeAt(provision.root(), u"./conditions/condition[1]/subject"_qs), u"subject predicate object"_qs);
    QCOMPARE(shapeAt(provision.root(), u"./conditions/condition[1]/object"_qs), fullSlot + u"object(C)");

    xml::Document window = build(u"./conditions/condition[1]"_qs);
    const xml::Element conditions = xml::findByFieldPath(window.root(), u"./conditions"_qs);
    model::deleteEmptyConditions(conditions);
    // The conditions window removes the empty predicate of the nested subject. In the object slot
    // it removes positions 0 to 2 but keeps positions 3 and 4.
    QCOMPARE(shapeAt(conditions, u"./condition[1]/subject"_qs), u"subject object"_qs);
    QCOMPARE(shapeAt(conditions, u"./condition[1]/object"_qs), u"property internalLink property object(C)"_qs);

    xml::Document systems = build(u"./systems/system[1]"_qs);
    model::deleteEmptySystems(systems.root());
    // The systems walk also removes the empty predicate, and it prunes the object slot down to its
    // third property and head term.
    QCOMPARE(shapeAt(systems.root(), u"./systems/system[1]/subject"_qs), u"subject object"_qs);
    QCOMPARE(shapeAt(systems.root(), u"./systems/system[1]/object"_qs), u"property object(C)"_qs);
}

void TestPruning::properties()
{
    // In the subject, the single-space property and "red" stay, while the empty particle, both
    // links and the empty third property go. In the object, blank links between triples go, but
    // the empty triples and the link "and" stay.
    const xml::Document doc =
        parse("<system><subject><particle/><property termID=\"\"> </property><internalLink></internalLink>"
              "<property termID=\"\">red</property><internalLink/><property termID=\"\"/>"
              "<subject termID=\"\"/></subject><predicate/>"
              "<object><triple><subject><particle>a</particle><property/><subject>x</subject></subject>"
              "<predicate/><object/></triple><internalLink/><triple/><internalLink>and</internalLink>"
              "<triple/></object></system>");
    QVERIFY(!doc.isNull());
    model::deleteEmptyProperties(doc.root());
    // A single space survives; the empty head term is no particle, property or link and stays.
    QCOMPARE(shapeAt(doc.root(), u"./subject"_qs), u"property( ) property(red) subject"_qs);
    QCOMPARE(shapeAt(doc.root(), u"./object"_qs), u"triple triple internalLink(and) triple"_qs);
    // Pruning also reaches the subject slot inside the first nested triple, where the empty
    // property is removed.
    QCOMPARE(shapeAt(doc.root(), u"./object/triple[1]/subject"_qs), u"particle(a) subject(x)"_qs);

    // The root itself is not pruned.
    const xml::Document slot = parse("<subject><particle/><property/><subject>x</subject></subject>");
    // Direct children of the element passed in are not removed, so this slot keeps its empty
    // particle and property.
    model::deleteEmptyProperties(slot.root());
    QCOMPARE(shape(slot.root()), u"particle property subject(x)"_qs);
}

void TestPruning::deleteEmptyTriplesLeavesActionPerformances()
{
    xml::Document doc = emptyProvision();
    QVERIFY(fill(doc.root(), {u"./systems/system[1]/subject/subject=A"_qs}));
    // With only one system filled, the empty conditions group is removed, along with the other
    // systems and their links.
    model::deleteEmptyTriples(doc.root());
    QCOMPARE(shape(doc.root()), u"systems actionPerformances"_qs);
    QCOMPARE(shapeAt(doc.root(), u"./systems"_qs), u"system"_qs);
    // Action performances are left as they are, including the empty slots inside their
    // performances.
    QCOMPARE(shapeAt(doc.root(), u"./actionPerformances"_qs),
             u"modalverb actionPerformance internalLink actionPerformance internalLink actionPerformance"_qs);
    QCOMPARE(shapeAt(doc.root(), u"./actionPerformances/actionPerformance[2]/performance/subject"_qs),
             fullSlot + u"subject");
}

void TestPruning::operatorGroup_data()
{
    // Each row gives a document, the path of a group, the member tag, the operator to set, and the
    // expected texts of the group's links joined by "|".
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("groupPath");
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("links");

    const QByteArray threeFilled = "<p><systems><system>a</system><internalLink>x</internalLink><system>b</system>"
                                   "<internalLink>x</internalLink><system>c</system></systems></p>";
    // With three filled members, every link but the last becomes "," and the last becomes the
    // operator.
    QTest::newRow("three filled") << threeFilled << u"./systems"_qs << u"system"_qs << u"or"_qs << u",|or"_qs;
    // An empty operator leaves the last link empty, while the earlier link still becomes ",".
    QTest::newRow("operator cleared") << threeFilled << u"./systems"_qs << u"system"_qs << u""_qs << u",|"_qs;
    // The third member holds only a space and counts as blank. So only the link between the two
    // filled members takes the operator, and the stored "or" is cleared.
    QTest::newRow("first two filled")
        << QByteArray("<p><systems><system>a</system><internalLink/><system>b</system><internalLink>or</internalLink>"
                      "<system> </system></systems></p>")
        << u"./systems"_qs << u"system"_qs << u"and"_qs << u"and|"_qs;
    // The walk stops at the empty second member: at most one filled member counts.
    QTest::newRow("first and third filled")
        << QByteArray("<p><systems><system>a</system><internalLink>and</internalLink><system/>"
                      "<internalLink/><system>c</system></systems></p>")
        << u"./systems"_qs << u"system"_qs << u"and"_qs << u"|"_qs;
    // With no filled member, all links are cleared.
    QTest::newRow("none filled") << QByteArray("<p><systems><system/><internalLink>,</internalLink><system/>"
                                               "<internalLink>or</internalLink><system/></systems></p>")
                                 << u"./systems"_qs << u"system"_qs << u"or"_qs << u"|"_qs;
    // Four filled triples give two commas, with the operator on the last link.
    QTest::newRow("four triples in a list")
        << QByteArray("<object><triple>a</triple><internalLink/><triple>b</triple><internalLink/><triple>c</triple>"
                      "<internalLink/><triple>d</triple></object>")
        << u"."_qs << u"triple"_qs << u"and/or"_qs << u",|,|and/or"_qs;
    // A single space is blank for this rule.
    QTest::newRow("property of one space")
        << QByteArray("<subject><particle/><property>rot</property><internalLink/><property> </property>"
                      "<internalLink/><property>blau</property><subject>Ball</subject></subject>")
        << u"."_qs << u"property"_qs << u"und"_qs << u"|"_qs;
    // The group path can lead anywhere, here to the conditions nested in an action performance.
    QTest::newRow("conditions of an action performance")
        << QByteArray("<provision><actionPerformances><actionPerformance><conditions><condition>a</condition>"
                      "<internalLink/><condition>b</condition><internalLink/><condition>c</condition>"
                      "</conditions></actionPerformance></actionPerformances></provision>")
        << u"./actionPerformances/actionPerformance[1]/conditions"_qs << u"condition"_qs << u"ou"_qs << u",|ou"_qs;
}

void TestPruning::operatorGroup()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, groupPath);
    QFETCH(QString, member);
    QFETCH(QString, op);
    QFETCH(QString, links);
    const xml::Document doc = parse(xml);
    QVERIFY(!doc.isNull());
    // The call returns true here, as each row's group path resolves.
    QVERIFY(model::updateLogicalOperatorGroup(doc.root(), groupPath, member, u"internalLink"_qs, op));
    // "." names the root itself, which is taken directly instead of through findByFieldPath.
    const xml::Element group = groupPath == u"."_qs ? doc.root() : xml::findByFieldPath(doc.root(), groupPath);
    QStringList texts;
    for (const xml::Element &l : group.children(u"internalLink"_qs))
        texts << l.text();
    QCOMPARE(texts.join(u'|'), links);
}

// A group path that resolves to nothing makes the call return false.
void TestPruning::operatorGroupMissing()
{
    const xml::Document doc = parse("<provision/>");
    QVERIFY(
        !model::updateLogicalOperatorGroup(doc.root(), u"./systems"_qs, u"system"_qs, u"internalLink"_qs, u"and"_qs));
}

QTEST_GUILESS_MAIN(TestPruning)
#include "test_pruning.moc"
