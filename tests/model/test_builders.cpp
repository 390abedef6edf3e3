// The builders and the shape of the empty provision, compared with a hand-made fixture byte for byte.
#include "model/builders.h"
#include "model/tags.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include "support/test_support.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::model;

namespace {

// Direct children only, in document order. An element without children gives an empty list, which
// the head-term row relies on.
QStringList childTags(xml::Element e)
{
    QStringList out;
    for (const xml::Element &c : e.children())
        out << c.tag();
    return out;
}

// The expected child order inside a subject or object slot: a particle, three properties separated
// by two internal links, then the head term element, which repeats the slot's own tag.
QStringList slotTags(const QString &head)
{
    return {QStringLiteral("particle"),
            QStringLiteral("property"),
            QStringLiteral("internalLink"),
            QStringLiteral("property"),
            QStringLiteral("internalLink"),
            QStringLiteral("property"),
            head};
}

} // namespace

class TestBuilders : public QObject
{
    Q_OBJECT

private slots:
    // Serializes the built provision with the file writer and compares it with the fixture byte
    // for byte, so a change in element order, attributes or output formatting fails here. The
    // emptiness check makes a missing or unreadable fixture show up as that rather than as a long
    // mismatch.
    void emptyProvisionMatchesFixture()
    {
        const xml::Document doc = xml::Document::fromElement(createEmptyProvision());
        const QByteArray expected = test::readAll(test::fixturePath(QStringLiteral("model/empty_provision.xml")));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(xml::toFileForm(doc), expected);
    }

    // The total of 182 is 1 provision, 60 for the conditions group (1 + 3 conditions of 19 + 2
    // links), 57 for the systems (1 + 3 systems of 18 + 2 links) and 64 for the action
    // performances (1 + modalverb + 3 performances of 20 + 2 links). Each of the nine triple
    // bodies holds 9 termIDs and 4 internal links. That gives 81 + modalverb + 3 mainverbs = 85
    // termIDs, and 36 + 6 group links = 42 links.
    void emptyProvisionCounts()
    {
        const xml::OwnedElement provision = createEmptyProvision();
        const std::vector<xml::Element> all = provision.get().iter();
        QCOMPARE(all.size(), size_t(182));
        int withTermId = 0;
        int links = 0;
        for (const xml::Element &e : all) {
            if (e.hasAttribute(QStringLiteral("termID"))) {
                ++withTermId;
                QCOMPARE(e.attribute(QStringLiteral("termID")), QString());
            }
            links += e.hasTag(tag::internalLink) ? 1 : 0;
            QVERIFY(!e.hasText());
        }
        QCOMPARE(withTermId, 85);
        QCOMPARE(links, 42);
        // The GUID attribute is present but empty, not absent.
        QCOMPARE(provision.get().attributeIfPresent(QStringLiteral("GUID")).value(), QString());
    }

    // Indices 1 to 3 all resolve in these rows, so field-path indices count from one. Picking
    // different indices shows that each repeated condition, system and action performance has the
    // same shape.
    void groupOrder_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("children");

        QTest::newRow("provision") << QStringLiteral(".")
                                   << QStringList{QStringLiteral("conditions"), QStringLiteral("systems"),
                                                  QStringLiteral("actionPerformances")};
        QTest::newRow("conditions") << QStringLiteral("./conditions")
                                    << QStringList{QStringLiteral("condition"), QStringLiteral("internalLink"),
                                                   QStringLiteral("condition"), QStringLiteral("internalLink"),
                                                   QStringLiteral("condition")};
        QTest::newRow("condition") << QStringLiteral("./conditions/condition[2]")
                                   << QStringList{QStringLiteral("externalLink"), QStringLiteral("subject"),
                                                  QStringLiteral("predicate"), QStringLiteral("object")};
        QTest::newRow("condition subject")
            << QStringLiteral("./conditions/condition[1]/subject") << slotTags(QStringLiteral("subject"));
        QTest::newRow("condition object")
            << QStringLiteral("./conditions/condition[3]/object") << slotTags(QStringLiteral("object"));
        QTest::newRow("systems") << QStringLiteral("./systems")
                                 << QStringList{QStringLiteral("system"), QStringLiteral("internalLink"),
                                                QStringLiteral("system"), QStringLiteral("internalLink"),
                                                QStringLiteral("system")};
        QTest::newRow("system") << QStringLiteral("./systems/system[3]")
                                << QStringList{QStringLiteral("subject"), QStringLiteral("predicate"),
                                               QStringLiteral("object")};
        QTest::newRow("action performances")
            << QStringLiteral("./actionPerformances")
            << QStringList{QStringLiteral("modalverb"),    QStringLiteral("actionPerformance"),
                           QStringLiteral("internalLink"), QStringLiteral("actionPerformance"),
                           QStringLiteral("internalLink"), QStringLiteral("actionPerformance")};
        QTest::newRow("action performance") << QStringLiteral("./actionPerformances/actionPerformance[2]")
                                            << QStringList{QStringLiteral("mainverb"), QStringLiteral("performance")};
        QTest::newRow("performance object")
            << QStringLiteral("./actionPerformances/actionPerformance[3]/performance/object")
            << slotTags(QStringLiteral("object"));
        // The inner subject is the head term itself, a leaf, so its child list is empty.
        QTest::newRow("head term has no children")
            << QStringLiteral("./systems/system[2]/subject/subject") << QStringList{};
    }
    void groupOrder()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, children);
        const xml::OwnedElement provision = createEmptyProvision();
        const xml::Element e = xml::findByFieldPath(provision.get(), path);
        QVERIFY(!e.isNull());
        QCOMPARE(childTags(e), children);
    }

    // Term elements are modalverb, mainverb, predicate, property, and a subject or object whose
    // parent has the same tag. The outer slot element with that tag must have no termID. The node
    // path in the failure message names the offending element.
    void termIdsOnlyOnTermElements()
    {
        const xml::OwnedElement provision = createEmptyProvision();
        for (const xml::Element &e : provision.get().iter()) {
            const bool term = e.hasTag(tag::modalverb) || e.hasTag(tag::mainverb) || e.hasTag(tag::predicate) ||
                              e.hasTag(tag::property) ||
                              ((e.hasTag(tag::subject) || e.hasTag(tag::object)) && e.parent().tag() == e.tag());
            QVERIFY2(e.hasAttribute(QStringLiteral("termID")) == term, qPrintable(e.nodePath()));
        }
    }

    // The serialized form is the one slot block that recurs throughout the empty provision.
    void slotBuilder()
    {
        Subject_or_Object_with_Properties slot = createEmptySubjectOrObjectXML(QStringLiteral("object"));
        QCOMPARE(xml::elementToFileForm(slot.element()),
                 QByteArray("<object><particle /><property termID=\"\" /><internalLink /><property termID=\"\" />"
                            "<internalLink /><property termID=\"\" /><object termID=\"\" /></object>"));
        // getXML moves the element out: the builder becomes null and the taken element keeps the
        // tag.
        const xml::OwnedElement taken = slot.getXML();
        QVERIFY(slot.isNull());
        QCOMPARE(taken.get().tag(), QStringLiteral("object"));
    }

    // A default XMLElement leaves its part out entirely. That is why the first system has no
    // object and the all-absent system serializes as an empty system element. A TermElement always
    // writes termID, empty when none is given.
    void buildersWithTextsAndAbsentParts()
    {
        AllSystems systems(
            System(TermElement(QStringLiteral("pump"), QStringLiteral("ab12"), QStringLiteral("subject")),
                   TermElement(QStringLiteral("is"), QString(), QStringLiteral("predicate")), XMLElement()),
            QStringLiteral("and"));
        systems.appendSet(System(XMLElement(), XMLElement(), XMLElement()));
        // The link text "and" appears only because a second set was appended; with one set, the
        // "or" given to the action performances below is not written at all.
        QCOMPARE(xml::elementToFileForm(systems.element()),
                 QByteArray("<systems><system><subject termID=\"ab12\">pump</subject>"
                            "<predicate termID=\"\">is</predicate></system><internalLink>and</internalLink>"
                            "<system /></systems>"));

        // With all three triple parts absent, only the external link with its text remains.
        Condition condition(QStringLiteral("if"), XMLElement(), XMLElement(), XMLElement());
        QCOMPARE(xml::elementToFileForm(condition.element()),
                 QByteArray("<condition><externalLink>if</externalLink></condition>"));

        AllActionPerformances aps(TermElement(QStringLiteral("shall"), QString(), QStringLiteral("modalverb")),
                                  ActionPerformance(TermElement(QString(), QString(), QStringLiteral("mainverb")),
                                                    Performance(XMLElement(), XMLElement(), XMLElement())),
                                  QStringLiteral("or"));
        QCOMPARE(xml::elementToFileForm(aps.element()),
                 QByteArray("<actionPerformances><modalverb termID=\"\">shall</modalverb><actionPerformance>"
                            "<mainverb termID=\"\" /><performance /></actionPerformance></actionPerformances>"));
    }

    // Five children are three conditions with two links between them. The 60 nodes are the group
    // itself plus 3 × 19 per condition plus the 2 links.
    void conditionsBuilder()
    {
        AllConditions conditions = createEmptyConditionXML();
        const xml::Element e = conditions.element();
        QCOMPARE(e.tag(), QStringLiteral("conditions"));
        QCOMPARE(e.childCount(), 5);
        QCOMPARE(e.iter().size(), size_t(60));
        for (const xml::Element &c : e.children(QStringLiteral("condition")))
            QVERIFY(c.firstChild().hasTag(tag::externalLink) && c.firstChild().isBlank());
    }

    // Filling one head term makes the first tree non-blank while the second stays blank, so two
    // calls share no nodes.
    void freshProvisionsAreIndependent()
    {
        xml::OwnedElement a = createEmptyProvision();
        const xml::OwnedElement b = createEmptyProvision();
        // Without an index the path still resolves, reaching the head term of a system's subject
        // slot.
        xml::findByFieldPath(a.get(), QStringLiteral("./systems/system/subject/subject")).setText(QStringLiteral("x"));
        QVERIFY(b.get().isBlank());
        QVERIFY(!a.get().isBlank());
    }
};

QTEST_GUILESS_MAIN(TestBuilders)
#include "test_builders.moc"
