// The bulk helpers give what the one-element calls give: every path equals libxml2's node path, every joined
// text equals allText(), and records built by sharing copies write the same bytes as appendCopy/setAttribute.
#include "parse_fixture.h"
#include "xml/bulk.h"
#include "xml/document.h"
#include "xml/serializer.h"

#include <QTest>

using namespace vorlex::xml;

namespace {

using vorlex::xml::test::parse;

// A 95-character name of repeated 'n'. The "names longer than a step buffer" row uses it once
// unprefixed and once with the a: prefix, so both kinds of path step get a long name.
const QByteArray longName(95, 'n');

} // namespace

class TestBulk : public QObject
{
    Q_OBJECT

private slots:
    // Each row is one document, and the test visits every element in it. The rows cover several
    // cases: same-name siblings, which get numbered steps, and single names, which do not. They
    // also cover default namespaces, which node paths write as * steps counted over all siblings,
    // and one prefix bound to two URIs in turn. Byte-order-mark characters sit at the edges of
    // text pieces, and CDATA sits next to empty elements.
    void pathsAndTextsMatchElementCalls_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("repeated and single names")
            << QByteArray("<r><sec><p>a</p><p>b<i>c</i>d</p><list><item><p/></item></list></sec><sec/><x/></r>");
        QTest::newRow("default namespace counts every sibling") << QByteArray(
            "<r><d xmlns=\"urn:d\"><p/><q/><p/></d><only xmlns=\"urn:d\"/><m><p/><p xmlns=\"urn:d\"/><p/></m></r>");
        QTest::newRow("one prefix, two namespaces")
            << QByteArray("<r xmlns:a=\"urn:one\"><a:x/><a:x xmlns:a=\"urn:two\"/><x/><a:y/></r>");
        QTest::newRow("default-namespace root") << QByteArray("<r xmlns=\"urn:d\"><p/><p/></r>");
        QTest::newRow("names longer than a step buffer")
            << QByteArray("<r xmlns:a=\"urn:a\"><" + longName + "><p/><p/></" + longName + "><a:" + longName +
                          "><p/></a:" + longName + "></r>");
        QTest::newRow("byte-order marks at the start of pieces")
            << QByteArray("<r><b>&#xFEFF;s<i>&#xFEFF;&#xFEFF;in</i>&#xFEFF;</b><c><i>&#xFEFF;</i>x</c></r>");
        QTest::newRow("CDATA and empty elements")
            << QByteArray("<r><c><![CDATA[cd]]> and <e/><![CDATA[x]]></c><e/></r>");
    }
    void pathsAndTextsMatchElementCalls()
    {
        QFETCH(QByteArray, xml);
        const Document doc = parse(xml);
        // One cache serves the whole walk in document order, so later elements reuse paths cached
        // for their ancestors; each result must still equal libxml2's own nodePath().
        NodePathCache paths;
        for (const Element &e : doc.root().iter()) {
            QCOMPARE(paths.path(e), e.nodePath());
            const QString joined = allTextJoined(e, ' ');
            const QString expected = e.allText(QStringLiteral(" "));
            QCOMPARE(joined, expected);
            // Equal text is not enough: an element without any text must give a null string from
            // both calls, not an empty one.
            QCOMPARE(joined.isNull(), expected.isNull());
        }
    }

    void sharedCopiesWriteLikeCopies_data()
    {
        // The rows cover plain attributes (one with an empty value, one with a character
        // reference), a namespaced attribute, and xml:lang from the predefined xml namespace.
        QTest::addColumn<QByteArray>("source");
        QTest::newRow("plain") << QByteArray(
            "<s><e a=\"0\" b=\"\" c=\"a value longer than eight bytes\" d=\"&#233;\"/></s>");
        QTest::newRow("namespaced attribute") << QByteArray("<s xmlns:p=\"urn:p\"><e p:a=\"1\" b=\"2\"/></s>");
        QTest::newRow("xml:lang") << QByteArray("<s><e xml:lang=\"de\" b=\"2\"/></s>");
    }
    // A chain of records, each copied from the one before and given other values, written both ways.
    void sharedCopiesWriteLikeCopies()
    {
        QFETCH(QByteArray, source);
        const Document from = parse(source);
        const Element e = from.root().firstChild();
        // Empty values in between: a bulk-built empty value has no text node, and a value set after it must
        // bring one back.
        const QStringList values = {QStringLiteral("1"),
                                    QString(),
                                    QStringLiteral("a value longer than eight bytes"),
                                    QStringLiteral(""),
                                    QStringLiteral("\u00fc\u00df \u20ac"),
                                    QStringLiteral("ctrl\u0001char"),
                                    QString()};
        // expected is built only with the one-element calls. shared uses a name dictionary and the
        // bulk calls, and both documents must serialize to the same bytes.
        Document expected = Document::withRoot(QStringLiteral("out"));
        Document shared = Document::withRoot(QStringLiteral("out"));
        shared.useNameDictionary();
        Element expectedLast = expected.root().appendCopy(e);
        Element sharedLast = appendAttributeCopy(shared.root(), e);
        for (const QString &value : values) {
            // Each step copies the record made in the step before, so later bulk copies start from
            // records that were themselves bulk-made.
            expectedLast = expected.root().appendCopy(expectedLast);
            expectedLast.setAttribute(QStringLiteral("b"), value);
            // "added" is not in the source, so each step sets one existing attribute and one new
            // one.
            expectedLast.setAttribute(QStringLiteral("added"), value);
            sharedLast = appendAttributeCopy(shared.root(), sharedLast);
            setSharedAttribute(sharedLast, QStringLiteral("b"), value);
            setSharedAttribute(sharedLast, QStringLiteral("added"), value);
        }
        QCOMPARE(toFileForm(shared), toFileForm(expected));
        for (Element a = shared.root().firstChild(), b = expected.root().firstChild(); a && b;
             a = a.nextSibling(), b = b.nextSibling()) {
            // Equal bytes do not show whether an empty value reads back as present. This
            // record-by-record check compares the attribute lists and the optional result for
            // "added".
            QCOMPARE(a.attributes(), b.attributes());
            QCOMPARE(a.attributeIfPresent(QStringLiteral("added")), b.attributeIfPresent(QStringLiteral("added")));
        }
        // Taken out, a record owns its strings and outlives the document (a sanitizer run checks the frees).
        OwnedElement taken = shared.root().take(shared.root().childCount() - 3);
        // Assigning an empty Document destroys the shared document and its name dictionary, yet
        // the taken record must still read its value.
        shared = Document();
        QCOMPARE(taken.get().attribute(QStringLiteral("b")), values.at(values.size() - 3));
    }

    void reorderChildren_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<bool>("done");
        // The first two rows must reorder; a list that repeats a child or leaves one out must be
        // refused.
        QTest::newRow("permutation") << QList<int>{2, 0, 1} << true;
        QTest::newRow("same order") << QList<int>{0, 1, 2} << true;
        QTest::newRow("repeated child") << QList<int>{0, 0, 1} << false;
        QTest::newRow("child missing") << QList<int>{0, 1} << false;
    }
    void reorderChildren()
    {
        QFETCH(QList<int>, order);
        QFETCH(bool, done);
        Document doc = parse("<r><a/><b/><c/></r>");
        const std::vector<Element> children = doc.root().children();
        std::vector<Element> wanted;
        for (int i : order)
            wanted.push_back(children.at(size_t(i)));
        QCOMPARE(vorlex::xml::reorderChildren(doc.root(), wanted), done);
        QByteArray names;
        for (const Element &c : doc.root().children())
            names += c.tag().toLatin1();
        // A refused call leaves "abc" in place. Otherwise the names follow the order; for example
        // {2, 0, 1} gives "cab".
        QByteArray expected = "abc";
        if (done) {
            expected.clear();
            for (int i : order)
                expected += "abc"[i];
        }
        QCOMPARE(names, expected);
    }

    void reorderLeavesMixedContentAlone()
    {
        // The text between a and b is a's tail. Reordering is refused here, so a stays first and
        // keeps "text".
        Document doc = parse("<r><a/>text<b/></r>");
        const std::vector<Element> children = doc.root().children();
        QVERIFY(!vorlex::xml::reorderChildren(doc.root(), {children.at(1), children.at(0)}));
        QCOMPARE(doc.root().child(0).tag(), QStringLiteral("a"));
        QCOMPARE(doc.root().child(0).tail(), QStringLiteral("text"));
    }
};

QTEST_GUILESS_MAIN(TestBulk)
#include "test_bulk.moc"
