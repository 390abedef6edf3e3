// The shared rules of the capture windows over real element trees: the text element of a nested structure,
// the text colour of subject and object fields, the conditions button, the term-link background from the
// field element, the shape test of loading and bringing an older conditions group into shape.
#include "capture/field_rules.h"

#include "capture/field_table.h"
#include "model/builders.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

namespace {

// A slot in property form: particle, three properties with their links, the head term.
QString slot(const QString &tag, const QString &head, const QString &property = {}, const QString &headId = {})
{
    // Fills %1 to %4 in order from tag, head, property and headId, so property text lands only in
    // the first of the three properties and the other two stay empty. The head term repeats the
    // slot's own tag inside it: slot("subject", "pump") gives an outer subject whose last child is
    // <subject termID="">pump</subject>. The child tags come out in the order that
    // conditionsIntoShape_data lists as slotTags.
    return u"<%1><particle/><property termID=\"\">%3</property><internalLink/><property termID=\"\"/>"
           u"<internalLink/><property termID=\"\"/><%1 termID=\"%4\">%2</%1></%1>"_s.arg(tag, head, property, headId);
}

// A triple body: subject slot, predicate, object slot (each given whole).
QString body(const QString &subject, const QString &predicate, const QString &object)
{
    // Gives bare siblings with no wrapper, so callers can put them inside a system, a triple or a
    // nested subject. The predicate always carries an empty termID.
    return subject + u"<predicate termID=\"\">%1</predicate>"_s.arg(predicate) + object;
}

// A provision whose first system's subject is the given slot XML, the rest empty.
xml::Document provisionWithSubject(const QString &subjectXml)
{
    // Builds two systems joined by an internalLink. The first is the given subject, "has" and an
    // object slot "screen"; the second is pump drives an empty object. Because there is no third
    // system, a path to system[3] addresses nothing.
    const QString systems = u"<systems><system>"_s + subjectXml + u"<predicate termID=\"\">has</predicate>"_s +
                            slot(u"object"_s, u"screen"_s) + u"</system><internalLink/><system>"_s +
                            body(slot(u"subject"_s, u"pump"_s), u"drives"_s, slot(u"object"_s, QString())) +
                            u"</system></systems>"_s;
    // The conditions and actionPerformances groups are empty, so only the systems hold text for
    // the tests that resolve paths.
    const QString text = u"<provision GUID=\"\"><conditions/>"_s + systems + u"<actionPerformances/></provision>"_s;
    // If parsing fails, a default Document is returned, and textElementOfANestedStructure catches
    // that with isNull.
    auto doc = xml::Document::parseMemory(text.toUtf8(), u"provision"_s);
    return doc ? std::move(*doc) : xml::Document();
}

xml::Document parse(const QString &text)
{
    // Returns a default Document when parsing fails; the callers pass its root on without checking
    // it.
    auto doc = xml::Document::parseMemory(text.toUtf8(), u"test"_s);
    return doc ? std::move(*doc) : xml::Document();
}

// The tags of an element's children, joined with spaces.
QString childTags(xml::Element e)
{
    // An element without children gives an empty string. The result is compared whole, so order
    // and duplicates both count.
    QStringList tags;
    for (const xml::Element &c : e.children())
        tags.append(c.tag());
    return tags.join(u' ');
}

} // namespace

// Each _data slot declares columns and rows with QTest, and the slot of the same name without the
// suffix runs once per row, reading the row's values through QFETCH.
class TestFieldRules : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down the rules. Paths to a predicate, a main verb, a property, an article or a
    // plain slot's head come back unchanged. A slot holding a nested triple or a list of triples
    // resolves to the first head term with text. Nothing to point at, a missing system or an empty
    // path gives no result.
    void textElementOfANestedStructure_data()
    {
        QTest::addColumn<QString>("subject"); // the first system's subject slot
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected"); // "absent" for none

        // A plain term slot, for rows where only the base path matters and the subject's shape
        // does not.
        const QString plain = slot(u"subject"_s, u"pump"_s);
        QTest::newRow("predicate stays") << plain << u"./systems/system[2]/predicate"_s
                                         << u"./systems/system[2]/predicate"_s;
        QTest::newRow("main verb stays") << plain << u"./actionPerformances/actionPerformance/mainverb"_s
                                         << u"./actionPerformances/actionPerformance/mainverb"_s;
        QTest::newRow("property stays") << plain << u"./property[2]"_s << u"./property[2]"_s;
        QTest::newRow("term in property form")
            << plain << u"./systems/system/subject/subject"_s << u"./systems/system/subject/subject"_s;
        QTest::newRow("second member keeps its position")
            << plain << u"./systems/system[2]/subject/subject"_s << u"./systems/system[2]/subject/subject"_s;
        // Nested subject "pump" has text, so the base path gains one more subject step and points
        // at the nested triple's subject head.
        QTest::newRow("nested triple") << u"<subject>"_s +
                                              body(slot(u"subject"_s, u"pump"_s), u"has"_s,
                                                   slot(u"object"_s, u"inlet"_s)) +
                                              u"</subject>"_s
                                       << u"./systems/system[1]/subject/subject"_s
                                       << u"./systems/system[1]/subject/subject/subject"_s;
        // With the nested subject empty, resolution moves on to the object and ends at its head
        // term "inlet".
        QTest::newRow("nested triple with an empty subject and a filled object")
            << u"<subject>"_s + body(slot(u"subject"_s, QString()), u"has"_s, slot(u"object"_s, u"inlet"_s)) +
                   u"</subject>"_s
            << u"./systems/system[1]/subject/subject"_s << u"./systems/system[1]/subject/object/object"_s;
        // The first triple already has subject text "valve", so it is chosen and addressed as
        // triple[1] because the list has more than one member.
        QTest::newRow("list of nested triples")
            << u"<subject><triple>"_s + body(slot(u"subject"_s, u"valve"_s), u"has"_s, slot(u"object"_s, u"seat"_s)) +
                   u"</triple><internalLink/><triple>"_s +
                   body(slot(u"subject"_s, u"pump"_s), u"has"_s, slot(u"object"_s, QString())) +
                   u"</triple></subject>"_s
            << u"./systems/system[1]/subject/subject"_s << u"./systems/system[1]/subject/triple[1]/subject/subject"_s;
        // The index counts triple elements only, so the internalLink between them does not shift
        // the second member to position 3.
        QTest::newRow("list whose first member has no subject text")
            << u"<subject><triple>"_s + body(slot(u"subject"_s, QString()), u"has"_s, slot(u"object"_s, QString())) +
                   u"</triple><internalLink/><triple>"_s +
                   body(slot(u"subject"_s, u"pump"_s), u"is"_s, slot(u"object"_s, QString())) + u"</triple></subject>"_s
            << u"./systems/system[1]/subject/subject"_s << u"./systems/system[1]/subject/triple[2]/subject/subject"_s;
        // With a single triple, the path names triple without an index.
        QTest::newRow("a list of one has no position")
            << u"<subject><triple>"_s + body(slot(u"subject"_s, u"valve"_s), u"has"_s, slot(u"object"_s, QString())) +
                   u"</triple></subject>"_s
            << u"./systems/system[1]/subject/subject"_s << u"./systems/system[1]/subject/triple/subject/subject"_s;
        QTest::newRow("empty slot: its head") << slot(u"subject"_s, QString()) << u"./systems/system/subject/subject"_s
                                              << u"./systems/system/subject/subject"_s;
        // Subject, predicate and object are all empty here, so the result is absent.
        QTest::newRow("list without text has no text element")
            << u"<subject><triple>"_s + body(slot(u"subject"_s, QString()), QString(), slot(u"object"_s, QString())) +
                   u"</triple></subject>"_s
            << u"./systems/system[1]/subject/subject"_s << u"absent"_s;
        // Unlike the list in the row above, a nested triple without any text still resolves to its
        // subject's head term.
        QTest::newRow("nested triple without text: down to its subject's term")
            << u"<subject>"_s + body(slot(u"subject"_s, QString()), QString(), slot(u"object"_s, QString())) +
                   u"</subject>"_s
            << u"./systems/system[1]/subject/subject"_s << u"./systems/system[1]/subject/subject/subject"_s;
        QTest::newRow("the article stays the article")
            << u"<subject><particle>the</particle><subject termID=\"\">pump</subject></subject>"_s
            << u"./systems/system[1]/subject/particle"_s << u"./systems/system[1]/subject/particle"_s;
        // provisionWithSubject builds only two systems, so system[3] resolves to nothing.
        QTest::newRow("no slot") << plain << u"./systems/system[3]/subject/subject"_s << u"absent"_s;
        QTest::newRow("empty path") << plain << QString() << u"absent"_s;
    }
    void textElementOfANestedStructure()
    {
        QFETCH(QString, subject);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        const xml::Document provision = provisionWithSubject(subject);
        QVERIFY(!provision.isNull());
        // The result is optional; "absent" stands in for an empty result only in the comparison.
        const std::optional<QString> result = createNestedXPath_triple(base, provision.root());
        QCOMPARE(result.value_or(u"absent"_s), expected);
        // Only a changed path is looked up in the tree. An unchanged base such as ./property[2]
        // does not have to address anything in this provision, whose root has no property child.
        if (result && *result != base)
            QVERIFY(!xml::findByFieldPath(provision.root(), *result).isNull());
    }

    // A slot given as "." (a window whose root is the slot) gives a path from the root.
    void textElementBelowTheRoot()
    {
        const xml::Document tree =
            parse(u"<subject>"_s + body(slot(u"subject"_s, QString()), u"has"_s, slot(u"object"_s, u"inlet"_s)) +
                  u"</subject>"_s);
        // The tree's root is the slot itself, so the result is relative to that root. Its nested
        // subject is empty and its object is "inlet", which gives ./object/object with no
        // ./subject prefix.
        QCOMPARE(createNestedXPath_triple(u"./subject"_s, tree.root()), std::optional<QString>(u"./object/object"_s));
    }

    // The rows show how entryForeground colours a field. A term alone gives no colour. A filled
    // property or article gives green, but a property holding only spaces counts as empty. A
    // nested triple or triple list with any text gives blue, even when only the predicate is
    // filled.
    void foreground_data()
    {
        QTest::addColumn<QString>("slotXml");
        QTest::addColumn<QString>("expected"); // "blue", "green" or "stays"
        QTest::newRow("term only") << slot(u"subject"_s, u"pump"_s) << u"stays"_s;
        QTest::newRow("property") << slot(u"subject"_s, u"pump"_s, u"red"_s) << u"green"_s;
        QTest::newRow("article") << u"<subject><particle>the</particle><subject termID=\"\">pump</subject></subject>"_s
                                 << u"green"_s;
        QTest::newRow("property of spaces") << slot(u"subject"_s, u"pump"_s, u"  "_s) << u"stays"_s;
        QTest::newRow("nested triple") << u"<subject>"_s +
                                              body(slot(u"subject"_s, QString()), u"has"_s,
                                                   slot(u"object"_s, QString())) +
                                              u"</subject>"_s
                                       << u"blue"_s;
        QTest::newRow("empty nested triple")
            << u"<subject>"_s + body(slot(u"subject"_s, QString()), QString(), slot(u"object"_s, QString())) +
                   u"</subject>"_s
            << u"stays"_s;
        QTest::newRow("triple list") << u"<subject><triple>"_s +
                                            body(slot(u"subject"_s, u"a"_s), QString(), slot(u"object"_s, QString())) +
                                            u"</triple></subject>"_s
                                     << u"blue"_s;
    }
    void foreground()
    {
        QFETCH(QString, slotXml);
        QFETCH(QString, expected);
        const xml::Document tree = parse(slotXml);
        const std::optional<model::Color> color = entryForeground(tree.root());
        // Any colour other than blue or green maps to "other", so an unexpected colour fails the
        // comparison instead of passing as one of the expected names.
        const QString name = !color                           ? u"stays"_s
                             : *color == model::colors::blue  ? u"blue"_s
                             : *color == model::colors::green ? u"green"_s
                                                              : u"other"_s;
        QCOMPARE(name, expected);
    }

    // The rows cover the three button colours. With no predicate text the default holds whatever
    // the termID says. Text without a link, or a link whose cached text differs, gives salmon1. A
    // link whose cached text matches gives DarkOliveGreen1.
    void conditionsButton_data()
    {
        QTest::addColumn<QString>("predicate");
        QTest::addColumn<QString>("predicateId");
        QTest::addColumn<QString>("expected"); // "default", "salmon1", "DarkOliveGreen1"
        QTest::newRow("no text, nothing linked") << QString() << QString() << u"default"_s;
        QTest::newRow("no text, a stale link") << QString() << u"log9"_s << u"default"_s;
        QTest::newRow("unlinked term") << u"is open"_s << QString() << u"salmon1"_s;
        QTest::newRow("link of another text") << u"is closed"_s << u"log1"_s << u"salmon1"_s;
        QTest::newRow("linked") << u"is open"_s << u"log1"_s << u"DarkOliveGreen1"_s;
    }
    void conditionsButton()
    {
        QFETCH(QString, predicate);
        QFETCH(QString, predicateId);
        QFETCH(QString, expected);
        // The empty condition XML is wrapped into a Document so that findByFieldPath can address
        // elements from its root.
        xml::Document conditions = xml::Document::fromElement(model::createEmptyConditionXML().getXML());
        // The second condition's predicate is the one field the rows change; every other field
        // keeps its empty content.
        xml::Element p = xml::findByFieldPath(conditions.root(), u"./condition[2]/predicate"_s);
        p.setText(predicate);
        p.setAttribute(u"termID"_s, predicateId);
        // The cache knows one link only: log1 with text "is open". An id such as log9 that is not
        // in the cache shows how a stale link is handled.
        const terminology::TermLinkCache cache({{u"log1"_s, u"is open"_s}});
        const model::Color color = conditionsButtonColor(cache, conditions.root());
        const QString name = color.isDefaultButton()                   ? u"default"_s
                             : color == model::colors::salmon1         ? u"salmon1"_s
                             : color == model::colors::darkOliveGreen1 ? u"DarkOliveGreen1"_s
                                                                       : u"other"_s;
        QCOMPARE(name, expected);
        // A null element gives the default button colour.
        QVERIFY(conditionsButtonColor(cache, xml::Element()).isDefaultButton());
    }

    // The term-link background of a subject field covers its slot: the head's own link is not enough when a
    // filled property of the slot is not linked.
    void linkBackgroundFromTheFieldElement_data()
    {
        // The head is always "valve". Its link matches only under log1, and a filled property
        // always carries an empty termID, so any filled property makes the slot unlinked.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("headId");
        QTest::addColumn<QString>("expected");
        QTest::newRow("linked, no property") << QString() << u"log1"_s << u"DarkOliveGreen1"_s;
        QTest::newRow("linked head, unlinked property") << u"red"_s << u"log1"_s << u"salmon1"_s;
        QTest::newRow("unlinked head") << QString() << QString() << u"salmon1"_s;
        QTest::newRow("link of another text") << QString() << u"log2"_s << u"salmon1"_s;
    }
    void linkBackgroundFromTheFieldElement()
    {
        QFETCH(QString, property);
        QFETCH(QString, headId);
        QFETCH(QString, expected);
        const xml::Document provision = provisionWithSubject(slot(u"subject"_s, u"valve"_s, property, headId));
        // log2 is cached as "pump", so a head "valve" with termID log2 counts as a link of another
        // text.
        const terminology::TermLinkCache cache({{u"log1"_s, u"valve"_s}, {u"log2"_s, u"pump"_s}});
        const auto color = fieldLinkBackground(cache, provision.root(), {u"./systems/system[1]/subject/subject"_s, 4});
        // A subject field always yields a background here; a missing value would fail before the
        // colour is compared.
        QVERIFY(color);
        QCOMPARE(*color == model::colors::salmon1           ? u"salmon1"_s
                 : *color == model::colors::darkOliveGreen1 ? u"DarkOliveGreen1"_s
                                                            : u"other"_s,
                 expected);
        // The predicate field has no slot: its own link decides; an element without termID gives none.
        QCOMPARE(fieldLinkBackground(cache, provision.root(), {u"./systems/system[1]/predicate"_s, 4}),
                 std::optional<model::Color>(model::colors::salmon1));
        // The predicate's termID is present but empty, which gives salmon1. The internalLink has
        // no termID attribute at all, so there is no background.
        QCOMPARE(fieldLinkBackground(cache, provision.root(), {u"./systems/internalLink"_s, 4}), std::nullopt);
    }

    // Checks a structure against the standard targets of the nested-triple window. The rows that
    // hold use full subject, predicate and object; the row without a predicate fails.
    void shapeTest_data()
    {
        QTest::addColumn<QString>("structure");
        QTest::addColumn<bool>("holds");
        QTest::newRow("nested triple") << u"<subject>"_s +
                                              body(slot(u"subject"_s, u"a"_s), u"b"_s, slot(u"object"_s, u"c"_s)) +
                                              u"</subject>"_s
                                       << true;
        QTest::newRow("nested slots in place of terms")
            << u"<subject><subject>"_s + body(slot(u"subject"_s, u"a"_s), u"b"_s, slot(u"object"_s, u"c"_s)) +
                   u"</subject><predicate termID=\"\">is</predicate>"_s + slot(u"object"_s, u"d"_s) + u"</subject>"_s
            << true;
        // A list of triples standing in the inner subject's place still satisfies the targets.
        QTest::newRow("a list in the subject counts")
            << u"<subject><subject><triple>"_s + body(slot(u"subject"_s, u"a"_s), u"b"_s, slot(u"object"_s, u"c"_s)) +
                   u"</triple></subject><predicate termID=\"\">is</predicate>"_s + slot(u"object"_s, u"d"_s) +
                   u"</subject>"_s
            << true;
        QTest::newRow("no predicate") << u"<subject>"_s + slot(u"subject"_s, u"a"_s) + slot(u"object"_s, u"c"_s) +
                                             u"</subject>"_s
                                      << false;
    }
    void shapeTest()
    {
        QFETCH(QString, structure);
        QFETCH(bool, holds);
        const xml::Document tree = parse(structure);
        // The targets come from windowSpec, so a change there changes which of these rows hold.
        QCOMPARE(structureHoldsTargets(tree.root(), windowSpec(WindowKind::NestedTriple).standardTargets), holds);
    }

    // Older and hand-edited conditions groups: the child-tag sequence after bringing them into shape.
    void conditionsIntoShape_data()
    {
        // Each row gives the expected child tags of the group, of its first condition and of that
        // condition's subject, and whether the call reports a change.
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("groupTags");
        QTest::addColumn<QString>("firstConditionTags");
        QTest::addColumn<QString>("firstSubjectTags");
        QTest::addColumn<bool>("changed");

        // The child tags of a shaped condition: link word, subject, predicate, object.
        const QString full = u"externalLink subject predicate object"_s;
        // Matches the layout produced by slot(), which a shaped condition's subject takes unless
        // it held bare text.
        const QString slotTags = u"particle property internalLink property internalLink property subject"_s;
        const QString condition = u"<condition><externalLink>if</externalLink>"_s +
                                  body(slot(u"subject"_s, u"door"_s), u"is"_s, slot(u"object"_s, u"open"_s)) +
                                  u"</condition>"_s;
        // A lone condition is padded to three conditions joined by internalLinks, and the call
        // reports a change.
        QTest::newRow("one condition") << u"<conditions>"_s + condition + u"</conditions>"_s
                                       << u"condition internalLink condition internalLink condition"_s << full
                                       << slotTags << true;
        QTest::newRow("two conditions without a link")
            << u"<conditions>"_s + condition + condition + u"</conditions>"_s
            << u"condition internalLink condition internalLink condition"_s << full << slotTags << true;
        QTest::newRow("empty group") << u"<conditions/>"_s
                                     << u"condition internalLink condition internalLink condition"_s << full << slotTags
                                     << true;
        // A condition with neither its link word nor its predicate gains both, and its child tags
        // match those of a full condition.
        QTest::newRow("condition without its link word and predicate")
            << u"<conditions><condition>"_s + slot(u"subject"_s, u"door"_s) + slot(u"object"_s, u"open"_s) +
                   u"</condition><internalLink/>"_s + condition + u"<internalLink/>"_s + condition + u"</conditions>"_s
            << u"condition internalLink condition internalLink condition"_s << full << slotTags << true;
        // A subject that held bare text ends up with a single head subject child instead of the
        // full slot layout.
        QTest::newRow("slot holding bare text")
            << u"<conditions><condition><externalLink>if</externalLink><subject>door</subject>"_s
               u"<predicate termID=\"\">is</predicate><object>open</object></condition></conditions>"_s
            << u"condition internalLink condition internalLink condition"_s << full << u"subject"_s << true;
        QTest::newRow("already in shape")
            << u"<conditions>"_s + condition + u"<internalLink/>"_s + condition + u"<internalLink/>"_s + condition +
                   u"</conditions>"_s
            << u"condition internalLink condition internalLink condition"_s << full << slotTags << false;
        // A group with more than three conditions keeps them all and reports no change, so the
        // padding only ever adds.
        QTest::newRow("four conditions stay four")
            << u"<conditions>"_s + condition + u"<internalLink/>"_s + condition + u"<internalLink/>"_s + condition +
                   u"<internalLink/>"_s + condition + u"</conditions>"_s
            << u"condition internalLink condition internalLink condition internalLink condition"_s << full << slotTags
            << false;
    }
    void conditionsIntoShape()
    {
        QFETCH(QString, group);
        QFETCH(QString, groupTags);
        QFETCH(QString, firstConditionTags);
        QFETCH(QString, firstSubjectTags);
        QFETCH(bool, changed);
        xml::Document tree = parse(group);
        // simplified() removes whitespace differences, so the later comparison shows that shaping
        // neither drops nor duplicates any text, and padded conditions add none.
        const QString textBefore = tree.root().allText(u" "_s).simplified();
        QCOMPARE(bringConditionsIntoShape(tree.root()), changed);
        QCOMPARE(childTags(tree.root()), groupTags);
        // child(0) is the first condition after shaping, whatever order the group had before.
        QCOMPARE(childTags(tree.root().child(0)), firstConditionTags);
        QCOMPARE(childTags(tree.root().child(0).firstChild(u"subject"_s)), firstSubjectTags);
        // Nothing is lost, and the condition window's targets all address something now.
        QCOMPARE(tree.root().allText(u" "_s).simplified(), textBefore);
        // After shaping, every standard target of the condition window addresses something in the
        // group.
        QVERIFY(structureHoldsTargets(tree.root(), windowSpec(WindowKind::Condition).standardTargets));
        // A second call finds nothing to change, which keeps shaping idempotent.
        QVERIFY(!bringConditionsIntoShape(tree.root()));
    }
    void bareSlotTextBecomesTheHeadTerm()
    {
        xml::Document tree = parse(u"<conditions><condition><externalLink>if</externalLink><subject>door</subject>"_s
                                   u"<predicate termID=\"\">is</predicate><object>open</object></condition>"_s
                                   u"</conditions>"_s);
        // The return value is covered by conditionsIntoShape; here only the moved text matters.
        bringConditionsIntoShape(tree.root());
        const xml::Element head = xml::findByFieldPath(tree.root(), u"./condition[1]/subject/subject"_s);
        QCOMPARE(head.text(), u"door"_s);
        // Passing "absent" as the default and getting an empty string back shows that termID
        // exists on the new head with an empty value.
        QCOMPARE(head.attribute(u"termID"_s, u"absent"_s), QString());
        // The slot's text() comes back empty while its head holds "door", so the word was moved
        // into the head rather than left on the slot.
        QVERIFY(xml::findByFieldPath(tree.root(), u"./condition[1]/subject"_s).text().isEmpty());
        QCOMPARE(xml::findByFieldPath(tree.root(), u"./condition[1]/object/object"_s).text(), u"open"_s);
    }
};

// Runs every private slot without a GUI application. The moc include that follows is needed
// because a Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestFieldRules)
#include "test_field_rules.moc"
