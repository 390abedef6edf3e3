// The triple list of a nested-triple window as a model: the switch from one nested triple to a list of triples
// when a second one is added or prepared, the way back while one row remains during a removal, and the
// identifiers the triples carry through both. Real element trees from the builders.
#include "capture/tree_group.h"
#include "tree_group_script.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

namespace {

QString listTargets(int n)
{
    const QString m = u"./triple["_s + QString::number(n) + u']';
    return m + u"/subject/subject " + m + u"/predicate " + m + u"/object/object";
}

const QString nestedTargets = u"./subject/subject ./predicate ./object/object"_s;

QString termIDAt(xml::Element root, const QString &xPath)
{
    const xml::Element e = xml::findByFieldPath(root, xPath);
    return e.isNull() ? u"<none>"_s : e.attribute(u"termID"_s, u"<absent>"_s);
}

} // namespace

class TestTreeGroupNested : public QObject
{
    Q_OBJECT

private slots:
    // Each row: the actions, then the root's children, the rows, the fields' targets and the relation target.
    void operations_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("signature");
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QString>("targets");
        QTest::addColumn<QString>("relation");
        const QString link = u"./internalLink"_s;

        QTest::newRow("add in nested-triple form records the triple, the form stays")
            << u"type 1 has; add"_s << u"subject predicate(has) object"_s << u"1:,has,"_s << nestedTargets << QString();
        QTest::newRow("copy in nested-triple form: a list, and the new row is member 2")
            << u"type 0 pump; type 1 has; add; add"_s << u"[has] / [has]"_s << u"1:pump,has, 2:pump,has,"_s
            << listTargets(2) << link;
        QTest::newRow("the copy is what the fields edit afterwards")
            << u"type 1 has; add; add; type 1 feeds"_s << u"[has] / [feeds]"_s << u"1:,has, 2:,feeds,"_s
            << listTargets(2) << link;
        QTest::newRow("clear with one row: a list with an empty second triple")
            << u"type 1 has; add; clear"_s << u"[has] / []"_s << u"1:,has,"_s << listTargets(2) << link;
        QTest::newRow("clear without rows: nothing inserted, the nested targets")
            << u"clear"_s << u"subject predicate() object"_s << QString() << nestedTargets << QString();
        QTest::newRow("remove down to one row ends in list form with an empty second triple")
            << u"type 1 has; add; add; type 1 feeds; remove"_s << u"[has] / []"_s << u"1:,has,"_s << listTargets(1)
            << link;
        QTest::newRow("remove the first of two keeps the second as the list's first")
            << u"type 1 has; add; add; type 1 feeds; select 0; remove"_s << u"[feeds] / []"_s << u"1:,feeds,"_s
            << listTargets(1) << link;
        QTest::newRow("remove the only row in nested-triple form empties the triple")
            << u"type 1 has; add; remove"_s << u"subject predicate() object"_s << QString() << nestedTargets
            << QString();
        QTest::newRow("remove the first of three") << u"type 1 a; add; add; type 1 b; add; type 1 c; select 0; remove"_s
                                                   << u"[b] / [c] / []"_s << u"1:,b, 2:,c,"_s << listTargets(1) << link;
        QTest::newRow("move the second triple up")
            << u"type 1 a; add; add; type 1 b; up"_s << u"[b] / [a]"_s << u"1:,b, 2:,a,"_s << listTargets(1) << link;
        QTest::newRow("move down at the end does nothing")
            << u"type 1 a; add; add; type 1 b; down"_s << u"[a] / [b]"_s << u"1:,a, 2:,b,"_s << listTargets(2) << link;
    }
    void operations()
    {
        QFETCH(QString, script);
        QFETCH(QString, signature);
        QFETCH(QString, rows);
        QFETCH(QString, targets);
        QFETCH(QString, relation);
        test::TreeGroupWindow window(TreeGroupKind::NestedTriples);
        QCOMPARE(window.run(script), QString());
        QCOMPARE(window.signature(), signature);
        QCOMPARE(window.rowsText(), rows);
        QCOMPARE(window.targetsText(), targets);
        QCOMPARE(window.relationTarget().xPath, relation);
        QCOMPARE(window.group().hasTripleList(), signature.startsWith(u'['));
        QCOMPARE(window.group().workingLevel(), signature.startsWith(u'[') ? 3 : 2);
    }

    // The first triple takes over the root's identifier; a copy starts without any.
    void identifiersThroughTheFormSwitches()
    {
        test::TreeGroupWindow window(TreeGroupKind::NestedTriples, u"object"_s);
        window.root().setAttribute(u"termID"_s, u"r1"_s);
        xml::findByFieldPath(window.root(), u"./predicate"_s).setAttribute(u"termID"_s, u"log1"_s);
        QCOMPARE(window.run(u"type 1 has; add; add"_s), QString());
        QCOMPARE(window.root().tag(), u"object"_s);
        QCOMPARE(termIDAt(window.root(), u"."_s), QString());
        QCOMPARE(termIDAt(window.root(), u"./triple[1]"_s), u"r1"_s);
        QCOMPARE(termIDAt(window.root(), u"./triple[1]/predicate"_s), u"log1"_s);
        QCOMPARE(termIDAt(window.root(), u"./triple[2]"_s), QString());
        QCOMPARE(termIDAt(window.root(), u"./triple[2]/predicate"_s), QString());

        // Down to one row and back to a list: the remaining triple keeps its identifier.
        QCOMPARE(window.run(u"remove"_s), QString());
        QCOMPARE(termIDAt(window.root(), u"./triple[1]"_s), u"r1"_s);
        QCOMPARE(termIDAt(window.root(), u"./triple[1]/predicate"_s), u"log1"_s);
        QCOMPARE(termIDAt(window.root(), u"./triple[2]"_s), QString());
        QCOMPARE(termIDAt(window.root(), u"."_s), QString());
    }

    // "clear triple" on one nested triple: the root becomes a list of that triple, which takes the root's
    // identifier, and an empty second one.
    void clearTurnsTheRootIntoAList()
    {
        test::TreeGroupWindow window(TreeGroupKind::NestedTriples);
        window.root().setAttribute(u"termID"_s, u"r1"_s);
        QCOMPARE(window.run(u"type 0 pump; type 1 has; add; clear"_s), QString());
        QCOMPARE(window.signature(), u"[has] / []"_s);
        QCOMPARE(termIDAt(window.root(), u"."_s), QString());
        QCOMPARE(termIDAt(window.root(), u"./triple[1]"_s), u"r1"_s);
        QCOMPARE(termIDAt(window.root(), u"./triple[2]"_s), QString());
        QCOMPARE(window.root().child(2).childCount(), 3); // subject slot, predicate, object slot
        QCOMPARE(window.entries(), (QStringList{QString(), QString(), QString()}));
        // Typing the second triple and clicking the first records it as a row.
        QCOMPARE(window.run(u"type 1 feeds; select 0"_s), QString());
        QCOMPARE(window.rowsText(), u"1:pump,has, 2:,feeds,"_s);
        QCOMPARE(window.targetsText(), listTargets(1));
    }
};

QTEST_GUILESS_MAIN(TestTreeGroupNested)
#include "test_tree_group_nested.moc"
