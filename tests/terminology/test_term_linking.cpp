// Term-link cache, link validity and the term-link backgrounds over real element trees and a real database.
#include "support/term_db_fixture.h"

#include "terminology/term_linking.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::terminology;
using vorlex::test::TermDbFixture;

namespace {

xml::Document parse(const char *text)
{
    // parseMemory returns an optional-like result whose empty state means the text did not parse.
    auto doc = xml::Document::parseMemory(QByteArray(text), QStringLiteral("tree"));
    // A failed parse yields a default Document, so each test can check isNull instead of
    // dereferencing an empty result.
    return doc ? std::move(*doc) : xml::Document();
}

// A system whose subject slot holds a head term and two properties; only the head term is linked.
const char *systemXml = "<system termID=\"\">"
                        "<subject termID=\"comp-1\"><subject termID=\"log-valve\">valve</subject>"
                        "<property termID=\"\">   </property><property termID=\"\"></property></subject>"
                        "<predicate termID=\"log-shall\"> shall open </predicate>"
                        "<object termID=\"\">in time</object></system>";

// The colour table's name of a background, so that failures print names.
QString nameOf(model::Color color)
{
    // The string_view need not end in a NUL, so its size is passed explicitly when converting.
    const std::string_view name = model::colorName(color);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Three Log rows are stored. 'log-red' has no element in systemXml, so a cache refreshed from that
// tree never picks it up.
void arrange(TermDbFixture &f)
{
    f.rows(QStringLiteral(
        "INSERT INTO Log (UUID, COMPLETE_ELEMENT) VALUES ('log-valve', 'valve'), ('log-shall', 'shall open'),"
        " ('log-red', 'red')"));
}

} // namespace

class TestTermLinking : public QObject
{
    Q_OBJECT

private slots:
    void cacheHoldsTheStoredTextsOfTheTreesLogIds()
    {
        TermDbFixture f;
        arrange(f);
        xml::Document doc = parse(systemXml);
        QVERIFY(!doc.isNull());
        // Ids come out in document order. The empty termIDs of system, the properties and object
        // are skipped, giving three ids.
        QCOMPARE(collectTermIds(doc.root()),
                 (QStringList{QStringLiteral("comp-1"), QStringLiteral("log-valve"), QStringLiteral("log-shall")}));
        TermLinkCache cache;
        QVERIFY(cache.refresh(f.db.get(), doc.root()));
        // Only two pairs result: comp-1 is in the tree but has no Log row, and log-red has a Log
        // row but is not in the tree.
        QCOMPARE(cache.pairs().size(), size_t(2));
        QCOMPARE(cache.completeElement(QStringLiteral("log-valve")), std::optional<QString>(QStringLiteral("valve")));
        // A tree id without a stored COMPLETE_ELEMENT gives an empty optional rather than an empty
        // string.
        QVERIFY(!cache.completeElement(QStringLiteral("comp-1")));

        // Without a database the cache is empty and nothing counts as linked.
        QVERIFY(!cache.refresh(nullptr, doc.root()));
        // A refresh that fails still drops the pairs of the earlier successful refresh.
        QVERIFY(cache.pairs().empty());
        // The subject's text still reads "valve", but with the cache emptied the link cannot
        // match.
        QVERIFY(
            !checkXMLElementWithTermDB(cache, xml::findByFieldPath(doc.root(), QStringLiteral("./subject/subject"))));
    }

    void validityComparesTheTrimmedText()
    {
        // The cache is built straight from pairs, so no database is involved in these checks.
        const TermLinkCache cache({{QStringLiteral("log-valve"), QStringLiteral("valve")},
                                   {QStringLiteral("log-shall"), QStringLiteral("shall open")}});
        xml::Document doc = parse(systemXml);
        const xml::Element root = doc.root();
        QVERIFY(checkXMLElementWithTermDB(cache, xml::findByFieldPath(root, QStringLiteral("./subject/subject"))));
        // The predicate's text " shall open " matches the stored "shall open" only after trimming.
        QVERIFY(checkXMLElementWithTermDB(cache, xml::findByFieldPath(root, QStringLiteral("./predicate"))));
        QVERIFY(
            !checkXMLElementWithTermDB(cache, xml::findByFieldPath(root, QStringLiteral("./object")))); // empty termID
        // Blank properties do not count; the object has text but no link.
        QVERIFY(allSubelementsAreDefined(cache, xml::findByFieldPath(root, QStringLiteral("./subject"))));
        // Here the root fails because its object holds "in time" with an empty termID. The subject
        // slot passes since both of its properties are blank.
        QVERIFY(!allSubelementsAreDefined(cache, root));

        // Editing the linked text by one character makes the link lapse although termID still holds it.
        xml::findByFieldPath(root, QStringLiteral("./subject/subject")).setText(QStringLiteral("valves"));
        // "valves" differs from the cached "valve", so the comparison fails even though the termID
        // is unchanged.
        QVERIFY(!checkXMLElementWithTermDB(cache, xml::findByFieldPath(root, QStringLiteral("./subject/subject"))));
    }

    // The expected colours follow from the rows. Text that is empty after trimming gives white
    // whatever the id. Linked text with no filled unlinked property gives DarkOliveGreen1.
    // Anything else with text gives salmon1.
    void backgrounds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fillProperty"); // text put into the first property of the slot
        QTest::addColumn<QString>("expected");
        QTest::newRow("linked, no filled property") << "log-valve"
                                                    << "valve"
                                                    << ""
                                                    << "DarkOliveGreen1";
        QTest::newRow("linked, outer spaces") << "log-valve"
                                              << "  valve "
                                              << ""
                                              << "DarkOliveGreen1";
        // The property gets text but keeps its empty termID. The linked head term therefore still
        // turns salmon1.
        QTest::newRow("linked, unlinked filled property") << "log-valve"
                                                          << "valve"
                                                          << "red"
                                                          << "salmon1";
        QTest::newRow("edited by one character") << "log-valve"
                                                 << "valves"
                                                 << ""
                                                 << "salmon1";
        // A valid log ID does not help once the text is gone: white, not green.
        QTest::newRow("emptied") << "log-valve"
                                 << ""
                                 << ""
                                 << "white";
        QTest::newRow("only spaces") << "log-valve"
                                     << "   "
                                     << ""
                                     << "white";
        QTest::newRow("no log ID, text") << ""
                                         << "valve"
                                         << ""
                                         << "salmon1";
        QTest::newRow("no log ID, no text") << ""
                                            << ""
                                            << ""
                                            << "white";
        // An id missing from the cache is treated like a wrong text, not like no id.
        QTest::newRow("log ID not in cache") << "log-gone"
                                             << "valve"
                                             << ""
                                             << "salmon1";
    }

    void backgrounds()
    {
        QFETCH(QString, id);
        QFETCH(QString, text);
        QFETCH(QString, fillProperty);
        QFETCH(QString, expected);
        // Only log-valve is cached, so every other id in the rows is unknown.
        const TermLinkCache cache({{QStringLiteral("log-valve"), QStringLiteral("valve")}});
        xml::Document doc = parse(systemXml);
        // The slot is the outer subject, whose property children linkBackground checks for
        // unlinked text.
        const xml::Element slot = xml::findByFieldPath(doc.root(), QStringLiteral("./subject"));
        if (!fillProperty.isEmpty())
            xml::findByFieldPath(slot, QStringLiteral("./property[1]")).setText(fillProperty);
        // Id and text come from the row, not from the tree, so they vary independently of
        // systemXml. The slot supplies only its properties.
        QCOMPARE(nameOf(linkBackground(cache, id, text, slot)), expected);
    }

    void entryBackgroundFromTheElements()
    {
        const TermLinkCache cache({{QStringLiteral("log-valve"), QStringLiteral("valve")},
                                   {QStringLiteral("log-shall"), QStringLiteral("shall open")}});
        xml::Document doc =
            parse("<system><subject termID=\"\"><subject termID=\"log-valve\">valve</subject></subject>"
                  "<predicate termID=\"log-shall\">shall open</predicate><object termID=\"\">pump</object>"
                  "<extra>text without termID</extra><empty termID=\"\"> </empty></system>");
        const xml::Element root = doc.root();
        // Each path is resolved against the root. Passing the same element as entry and slot
        // covers slots that are their own entry.
        auto at = [&root](const char *path) { return xml::findByFieldPath(root, QString::fromLatin1(path)); };
        // The outer subject here has no property children, so the linked inner term alone decides
        // the colour.
        QCOMPARE(nameOf(entryBackground(cache, at("./subject/subject"), at("./subject"))),
                 QStringLiteral("DarkOliveGreen1"));
        QCOMPARE(nameOf(entryBackground(cache, at("./predicate"), at("./predicate"))),
                 QStringLiteral("DarkOliveGreen1"));
        // "pump" has text but an empty termID, which gives salmon1.
        QCOMPARE(nameOf(entryBackground(cache, at("./object"), at("./object"))), QStringLiteral("salmon1"));
        // An element with text but no termID attribute is expected to be white, not salmon1.
        QCOMPARE(nameOf(entryBackground(cache, at("./extra"), at("./extra"))), QStringLiteral("white"));
        QCOMPARE(nameOf(entryBackground(cache, at("./empty"), at("./empty"))), QStringLiteral("white"));
        // A path that matches nothing must still give a colour rather than fail, and that colour
        // is white.
        QCOMPARE(nameOf(entryBackground(cache, at("./missing"), at("./missing"))), QStringLiteral("white"));
    }
};

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TestTermLinking)
#include "test_term_linking.moc"
