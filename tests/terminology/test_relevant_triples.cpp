// The triples the terminology window offers for a relation, and the window path of an element, which must equal
// the triple list's element path of the same element for the window's own triple to be left out.
#include "model/triple_list.h"
#include "terminology/relevant_triples.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

#include <algorithm>

using namespace vorlex;
using namespace vorlex::terminology;
using namespace Qt::StringLiterals;

namespace {

// The entry's text is "text " plus the id. elementPaths defaults to an empty list, which is the
// case getRelevantTriples resolves through the entry's path instead.
model::TripleListEntry entry(const QString &id, const QString &path, const QStringList &elementPaths = {})
{
    return {id, path, u"text " + id, elementPaths};
}

// Collects tripleIds in list order, so a QCOMPARE against a QStringList checks both which entries
// were kept and their order.
QStringList idsOf(const model::TripleList &list)
{
    QStringList ids;
    for (const auto &e : list)
        ids.append(e.tripleId);
    return ids;
}

// The container step without a position. Tests append "[n]" to give a container its index, or use
// it bare for a file with a single provision.
const QString c = QStringLiteral("/provisionCollection/provisionContainer");

// Two provisions; the second has two systems, so its system steps carry positions.
const char *collectionXml =
    "<provisionCollection>"
    "<provisionContainer><provision GUID=\"g1\"><systems><system>"
    "<subject><subject termID=\"a\">valve</subject></subject><predicate termID=\"b\">shall open</predicate>"
    "<object><object termID=\"\"></object></object></system></systems></provision></provisionContainer>"
    "<provisionContainer><provision GUID=\"g2\"><systems>"
    "<system><subject><subject termID=\"c\">pump</subject></subject><predicate termID=\"d\">shall run</predicate>"
    "<object><object termID=\"\"></object></object></system>"
    "<system><subject><subject termID=\"e\">motor</subject></subject><predicate termID=\"f\">shall stop</predicate>"
    "<object><object termID=\"\"></object></object></system>"
    "</systems></provision></provisionContainer>"
    "</provisionCollection>";

} // namespace

class TestRelevantTriples : public QObject
{
    Q_OBJECT

private slots:
    // The container index comes from the provisionContainer step only. 12 is found even though
    // system[2] follows it. A bare step or an absent step gives no index. A step at the very end
    // is still read (3). provisionContainerX does not count, so the tag has to match in full.
    void containerIndexIsReadFromTheContainerStep_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("index"); // -1: none
        QTest::newRow("indexed") << c + u"[12]/provision/systems/system[2]/subject/subject" << 12;
        QTest::newRow("single provision") << c + u"/provision/systems/system/subject" << -1;
        QTest::newRow("no container") << QStringLiteral("/provision/systems/system") << -1;
        QTest::newRow("container at the end") << c + u"[3]" << 3;
        QTest::newRow("a longer tag is not the step") << QStringLiteral("/x/provisionContainerX[4]/provision") << -1;
    }

    void containerIndexIsReadFromTheContainerStep()
    {
        QFETCH(QString, path);
        QFETCH(int, index);
        // value_or(-1) turns an empty optional into the -1 the data rows use for "none".
        QCOMPARE(containerIndex(path).value_or(-1), index);
    }

    // The window is in container 3, system 2. The expected result keeps the entries for containers
    // 2 and 4 and the other system of container 3. It leaves out "own", whose elementPaths contain
    // the window path, and "slot", whose path is the window path's parent. It also drops
    // containers 1, 5 and 30 and the entry with no container index.
    void neighbouringProvisionsWithoutTheOwnTriple()
    {
        const QString window = c + u"[3]/provision/systems/system[2]/subject/subject";
        const model::TripleList list{
            entry(QStringLiteral("p1"), c + u"[1]/provision"),
            entry(QStringLiteral("p2"), c + u"[2]/provision"),
            entry(QStringLiteral("own"), c + u"[3]/provision/systems/system[2]",
                  {window, c + u"[3]/provision/systems/system[2]/predicate", QString()}),
            entry(QStringLiteral("sibling"), c + u"[3]/provision/systems/system[1]",
                  {c + u"[3]/provision/systems/system[1]/subject/subject", QString(), QString()}),
            // An entry without element paths is the own triple when its path is the window path's parent.
            entry(QStringLiteral("slot"), c + u"[3]/provision/systems/system[2]/subject"),
            entry(QStringLiteral("p4"), c + u"[4]/provision"),
            entry(QStringLiteral("p5"), c + u"[5]/provision"),
            entry(QStringLiteral("nocontainer"), QStringLiteral("/provision/systems/system")),
            entry(QStringLiteral("p30"), c + u"[30]/provision"),
        };
        // The result follows the order of the input list, not the order of container numbers.
        QCOMPARE(idsOf(getRelevantTriples(list, window)), (QStringList{u"p2"_s, u"sibling"_s, u"p4"_s}));
    }

    // Without a container index in the window path, every entry is offered. That includes t1, even
    // though its elementPaths contain the window path, and t3, which lies outside any container.
    void aFileOfOneProvisionOffersEveryTriple()
    {
        const QString window = c + u"/provision/systems/system/subject/subject";
        const model::TripleList list{
            entry(QStringLiteral("t1"), c + u"/provision", {window, QString(), QString()}),
            entry(QStringLiteral("t2"), c + u"/provision/systems/system"),
            entry(QStringLiteral("t3"), QStringLiteral("/elsewhere")),
        };
        QCOMPARE(idsOf(getRelevantTriples(list, window)), (QStringList{u"t1"_s, u"t2"_s, u"t3"_s}));
    }

    void windowPathsAreTheTripleListsElementPaths()
    {
        // The rebuild lists the triples with libxml2 node paths; the window computes the path of the element it
        // was opened for from the capture window's copy of the provision. Both must agree ("system[2]" here, a
        // lone "system" without position in the first provision), or the own triple would be offered.
        auto parsed = xml::Document::parseMemory(QByteArray(collectionXml), QStringLiteral("collection"));
        QVERIFY(parsed);
        model::TripleList list;
        // Builds the triple list from the parsed collection with an empty TermDataList; the list
        // is the reference that the window paths are compared with.
        model::setTripleIDsInPlace(parsed->root(), QString(), model::TermDataList{}, list);
        QVERIFY(!list.empty());

        struct Case
        {
            int container;
            QString subjectPath; // in the capture window's tree
            QString expected;
        };
        // Container 1 has a single system, so its path has no position. Container 2 has two
        // systems, so the second one is system[2]. This is where the two path builders could
        // disagree.
        const QList<Case> cases{
            {1, QStringLiteral("./systems/system/subject/subject"),
             c + u"[1]/provision/systems/system/subject/subject"},
            {2, QStringLiteral("./systems/system[2]/subject/subject"),
             c + u"[2]/provision/systems/system[2]/subject/subject"},
        };
        for (const Case &k : cases) {
            const xml::Element provision = xml::findByFieldPath(
                parsed->root(), u"./provisionContainer[" + QString::number(k.container) + u"]/provision");
            QVERIFY(!provision.isNull());
            // As in the capture window, the element is looked up in a separate document built from
            // a copy of the provision. Its position below the copy's root therefore lacks the
            // container prefix, which elementWindowPath must add.
            xml::Document working = xml::Document::fromElement(provision.copy());
            const xml::Element element = xml::findByFieldPath(working.root(), k.subjectPath);
            QVERIFY(!element.isNull());
            const QString windowPath =
                elementWindowPath(c + u'[' + QString::number(k.container) + u"]/provision", element);
            QCOMPARE(windowPath, k.expected);

            // Looks for the triple whose element paths include the window path. If the two
            // builders disagreed, no entry would match and the QVERIFY2 below would print the
            // path.
            const auto own = std::find_if(list.cbegin(), list.cend(), [&](const model::TripleListEntry &e) {
                return e.elementPaths.contains(windowPath);
            });
            QVERIFY2(own != list.cend(), qPrintable(windowPath));
            const model::TripleList relevant = getRelevantTriples(list, windowPath);
            // The own triple must be dropped while others remain, which shows the filter did not
            // simply empty the list.
            QVERIFY(!idsOf(relevant).contains(own->tripleId));
            QVERIFY(!relevant.empty());
        }
    }

    // The copy's root maps to the window path itself, and its first child appends "/systems". A
    // null Element also falls back to the bare window path.
    void theRootOfTheWindowsTreeIsTheWindowPath()
    {
        auto parsed = xml::Document::parseMemory(QByteArray("<provision><systems/></provision>"), u"p"_s);
        QVERIFY(parsed);
        QCOMPARE(elementWindowPath(u"/w"_s, parsed->root()), u"/w"_s);
        QCOMPARE(elementWindowPath(u"/w"_s, parsed->root().child(0)), u"/w/systems"_s);
        QCOMPARE(elementWindowPath(u"/w"_s, xml::Element()), u"/w"_s);
    }
};

QTEST_GUILESS_MAIN(TestRelevantTriples)
#include "test_relevant_triples.moc"
