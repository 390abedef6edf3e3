// Attribute-content text, file-element plain text and the colour-tagged rendering, on trees parsed from text.
#include "model/plain_text.h"

#include "ids_fixture.h"
#include "xml/serializer.h"

#include <QTest>

using namespace vorlex;
using model::ColorSegment;
using test::ids::parseXml;

namespace {

// Flattens segments into "style:text" pairs joined by "|". For example, a style-3 segment "Cable"
// followed by a style -1 segment "." reads "3:Cable|-1:.". An empty vector yields an empty string,
// which is what the rows expecting no segments compare against.
QString describe(const std::vector<ColorSegment> &segments)
{
    QStringList parts;
    for (const ColorSegment &s : segments)
        parts << QString::number(s.style) + u':' + s.text;
    return parts.join(u'|');
}

// A container with one provision whose only text is the head subject of its first system.
QString container(const QString &headText, const QString &unstructured, bool withUnstructured = true)
{
    xml::Document p = test::ids::provision({u"./systems/system[1]/subject/subject=" + headText}, u"g"_qs);
    // Leaving the element out entirely, rather than writing it empty, lets the data rows tell an
    // absent unstructured text from an empty one. In both cases the structured text must win.
    const QString u =
        withUnstructured ? u"<unstructuredElement>" + unstructured + u"</unstructuredElement>" : QString();
    // The provision is serialized to its file form and spliced in as text after the metadata, so
    // the whole container is parsed once as a single document.
    return u"<provisionContainer><metadata>" + u + u"</metadata>" +
           QString::fromUtf8(xml::elementToFileForm(p.root())) + u"</provisionContainer>";
}

} // namespace

// Each _data slot supplies rows to the slot of the same name without the suffix, and QTest runs
// that slot once per row.
class TestPlainText : public QObject
{
    Q_OBJECT

private slots:
    void attributeContent();
    void fileElementText_data();
    void fileElementText();
    void stylePatterns_data();
    void stylePatterns();
    void colourTable();
    void segments_data();
    void segments();
    void resultViewsRemoveMarksAndPrune();
    void resultViewsOfSubWindowTree();
};

void TestPlainText::attributeContent()
{
    // Pieces are joined in document order with no separator, and each element's text comes before
    // its attribute values. So metadata gives "en" and "5", class gives "1" and "0",
    // originalElement gives "Text " then "s", bold gives "bold", provision gives "g", and x gives
    // "  a b " then "t1". The y element adds nothing, because its text is only spaces and its
    // termID is empty.
    const xml::Document doc = parseXml(
        u"<provisionContainer SHA256Hash=\"h1\" SHA256HashPlainText=\"h2\">"
        "<metadata lastChangeDate=\"2021-07-05T11:26:36\" language=\"en\" doc=\"\" chapter=\"5\">"
        "<class declarative=\"1\" governing=\"0\"/><unstructuredElement>   </unstructuredElement>"
        "<originalElement sentenceHash=\"s\">Text <bold>bold</bold> tail</originalElement></metadata>"
        "<provision GUID=\"g\"><x termID=\"t1\">  a b </x><y termID=\"\">   </y></provision></provisionContainer>"_qs);
    // Own texts only (no tails), unchanged; spaces-only texts and empty values skipped; hashes and date left out.
    QCOMPARE(model::getPlainTextFromXMLAttributesContent(doc.root()), u"en510Text sboldg  a b t1"_qs);
    // A null element yields an empty string.
    QCOMPARE(model::getPlainTextFromXMLAttributesContent(xml::Element()), QString());
}

void TestPlainText::fileElementText_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("expected");
    // "Abcdefg." has 8 characters: not greater than 0.8 x 10, so the unstructured text wins.
    QTest::newRow("8 against 10") << container(u"abcdefg"_qs, u"0123456789"_qs) << u"0123456789"_qs;
    // "Abcdefgh." has 9 characters, which is greater than 0.8 x 10 = 8, so the structured text is
    // chosen, with a raised first letter and a full stop.
    QTest::newRow("9 against 10") << container(u"abcdefgh"_qs, u"0123456789"_qs) << u"Abcdefgh."_qs;
    // Characters are code points: ten astral letters are ten characters.
    QTest::newRow("astral unstructured text")
        << container(u"abcdefgh"_qs, QStringLiteral(u"\U00010400").repeated(10)) << u"Abcdefgh."_qs;
    // An empty head subject leaves the structured text empty, so the typed unstructured text is
    // returned unchanged.
    QTest::newRow("empty structure") << container(QString(), u"typed text"_qs) << u"typed text"_qs;
    // Without an unstructured element the structured text is used, however short it is.
    QTest::newRow("no unstructured text") << container(u"abc"_qs, QString(), false) << u"Abc."_qs;
    QTest::newRow("empty unstructured element") << container(u"abc"_qs, QString()) << u"Abc."_qs;
    // The replace reaches every empty predicate of the fixture, so the expected sentence has one
    // "has" per predicate, nine here. The row also shows that a bare provision root, without a
    // container, is accepted.
    QTest::newRow("bare provision") << test::ids::emptyProvisionXml().replace(
                                           u"<predicate termID=\"\"/>"_qs, u"<predicate termID=\"\">has</predicate>"_qs)
                                    << u"Has has has has has has has has has."_qs;
    // With no provision, the unstructured text is returned as stored: no capital first letter and
    // no full stop are added.
    QTest::newRow("container without provision")
        << u"<provisionContainer><metadata><unstructuredElement>only</unstructuredElement></metadata></provisionContainer>"_qs
        << u"only"_qs;
}

void TestPlainText::fileElementText()
{
    QFETCH(QString, tree);
    QFETCH(QString, expected);
    const xml::Document doc = parseXml(tree);
    QVERIFY(!doc.isNull());
    // Both entry points must give the same text on every row.
    QCOMPARE(model::getPlainTextFromXML(doc.root()), expected);
    QCOMPARE(model::getPlainTextFromFileElement(doc.root()), expected);
}

void TestPlainText::stylePatterns_data()
{
    // Each row maps a field path to the colour style number the patterns assign; -1 means that no
    // pattern matched.
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("style");
    QTest::newRow("0") << u"./conditions/condition[2]/externalLink"_qs << 0;
    // The [n] index step is optional: a path without it matches the same pattern as one with it.
    QTest::newRow("0 single") << u"./conditions/condition/externalLink"_qs << 0;
    QTest::newRow("1 subject") << u"./conditions/condition[1]/subject/property[2]"_qs << 1;
    QTest::newRow("1 predicate") << u"./conditions/condition/predicate[2]"_qs << 1;
    QTest::newRow("1 object") << u"./conditions/condition[3]/object/object"_qs << 1;
    // A link between conditions takes style 2, unlike a link inside one condition, which the last
    // row shows gets no style.
    QTest::newRow("2") << u"./conditions/internalLink[2]"_qs << 2;
    QTest::newRow("3") << u"./systems/system[2]/subject/triple[1]/predicate"_qs << 3;
    QTest::newRow("4") << u"./systems/internalLink"_qs << 4;
    // The modal verb takes 5 at group level, 6 inside a performance and 7 directly under the root.
    // The main verb likewise takes 8 in an action performance and 9 at the root.
    QTest::newRow("5") << u"./actionPerformances/modalverb"_qs << 5;
    QTest::newRow("6") << u"./actionPerformances/actionPerformance[1]/performance/modalverb"_qs << 6;
    QTest::newRow("7") << u"./modalverb"_qs << 7;
    QTest::newRow("8") << u"./actionPerformances/actionPerformance[3]/mainverb"_qs << 8;
    QTest::newRow("9") << u"./mainverb"_qs << 9;
    // The triple parts of a performance take 10 to 12, and a main verb inside the performance
    // takes 13.
    QTest::newRow("10") << u"./actionPerformances/actionPerformance/performance/subject/subject"_qs << 10;
    QTest::newRow("11") << u"./actionPerformances/actionPerformance[2]/performance/predicate"_qs << 11;
    QTest::newRow("12") << u"./actionPerformances/actionPerformance[1]/performance/object/property[1]"_qs << 12;
    QTest::newRow("13") << u"./actionPerformances/actionPerformance[1]/performance/mainverb"_qs << 13;
    QTest::newRow("14") << u"./actionPerformances/internalLink[1]"_qs << 14;
    // Conditions nested in an action performance take 15 to 17, apart from the provision's own
    // conditions, which take 0 to 2.
    QTest::newRow("15") << u"./actionPerformances/actionPerformance[1]/conditions/condition[2]/externalLink"_qs << 15;
    QTest::newRow("16") << u"./actionPerformances/actionPerformance/conditions/condition/object/object"_qs << 16;
    QTest::newRow("17") << u"./actionPerformances/actionPerformance[2]/conditions/internalLink"_qs << 17;
    // Tag names in a path are matched without regard to case.
    QTest::newRow("case is ignored") << u"./SYSTEMS/System[1]/subject"_qs << 3;
    // Paths are relative to the provision, so naming the provision as the first step matches
    // nothing.
    QTest::newRow("provision root step") << u"./provision/systems/system"_qs << -1;
    QTest::newRow("group element itself") << u"./systems"_qs << -1;
    // A path rooted at a subject, as in a sub-window tree, matches no pattern.
    QTest::newRow("sub-window root") << u"./subject/subject"_qs << -1;
    QTest::newRow("link of a condition") << u"./conditions/condition[1]/internalLink"_qs << -1;
}

void TestPlainText::stylePatterns()
{
    QFETCH(QString, path);
    QFETCH(int, style);
    QCOMPARE(model::colorTagStyleForPath(path), style);
}

void TestPlainText::colourTable()
{
    // The table has exactly 18 entries, and each entry's number equals its index, so a style
    // number from 0 to 17 selects its own entry.
    QCOMPARE(model::colorTagStyles.size(), size_t(18));
    for (int i = 0; i < 18; ++i)
        QCOMPARE(model::colorTagStyles[size_t(i)].number, i);
    QCOMPARE(QLatin1String(model::colorTagStyles[0].colorName), QLatin1String("deepskyblue"));
    QCOMPARE(model::colorTagStyles[0].rgb, 0x00BFFFu);
    QCOMPARE(QLatin1String(model::colorTagStyles[3].colorName), QLatin1String("lightcoral"));
    QCOMPARE(QLatin1String(model::colorTagStyles[4].colorName), QLatin1String("brown"));
    QCOMPARE(QLatin1String(model::colorTagStyles[8].colorName), QLatin1String("darkslateblue"));
    QCOMPARE(QLatin1String(model::colorTagStyles[14].colorName), QLatin1String("forestgreen"));
    QCOMPARE(model::colorTagStyles[12].rgb, 0x32CD32u);
    QCOMPARE(QLatin1String(model::colorTagFontFamily), QLatin1String("Tahoma"));
    QCOMPARE(model::colorTagFontPointSize, 10);
}

void TestPlainText::segments_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<QString>("expected");
    // The first segment gets a capital first letter and each later segment a leading space. A
    // final "." segment with style -1 closes the sentence.
    QTest::newRow("single system")
        << u"<provision><systems><system><subject><subject>cable</subject></subject><predicate>has</predicate>"
           "<object><object>screen</object></object></system></systems></provision>"_qs
        << u"3:Cable|3: has|3: screen|-1:."_qs;
    // The comma link attaches without a leading space, while the word link "and" gets one. The
    // trailing space stored in "plug " is kept as is.
    QTest::newRow("comma attaches to its word")
        << u"<provision><systems><system><subject><subject>cable</subject></subject></system>"
           "<internalLink>,</internalLink><system><subject><subject>plug </subject></subject></system>"
           "<internalLink>and</internalLink><system><subject><subject>socket</subject></subject></system>"
           "</systems></provision>"_qs
        << u"3:Cable|4:,|3: plug |4: and|3: socket|-1:."_qs;
    // Segments follow tree order across all three groups, and empty elements give no segment. So
    // the condition nested in the first action performance (15) comes before the link between
    // performances (14).
    QTest::newRow("all groups")
        << u"<provision><conditions><condition><externalLink>if</externalLink><subject><subject>it</subject>"
           "</subject><predicate>rains</predicate></condition></conditions><systems><system><subject>"
           "<subject>the roof</subject></subject></system></systems><actionPerformances><modalverb>shall"
           "</modalverb><actionPerformance><mainverb>be</mainverb><performance><subject><subject>closed"
           "</subject></subject></performance><conditions><condition><externalLink>when</externalLink>"
           "</condition></conditions></actionPerformance><internalLink>or</internalLink><actionPerformance>"
           "<mainverb>stay</mainverb></actionPerformance></actionPerformances></provision>"_qs
        << u"0:If|1: it|1: rains|3: the roof|5: shall|8: be|10: closed|15: when|14: or|8: stay|-1:."_qs;
    // Raised by the full mapping, "ß" becomes two letters, "SS".
    QTest::newRow("first letter by the full mapping")
        << u"<provision><systems><system><subject><subject>\u00dfa</subject></subject></system></systems></provision>"_qs
        << u"3:SSa|-1:."_qs;
    // Verbs sitting directly under the provision take the root styles 7 and 9.
    QTest::newRow("moved verbs") << u"<provision><modalverb>doit</modalverb><mainverb>fermer</mainverb></provision>"_qs
                                 << u"7:Doit|9: fermer|-1:."_qs;
    // A tree not rooted at a provision matches no pattern, so nothing comes out, not even the
    // closing full stop.
    QTest::newRow("nothing matches") << u"<subject><subject>x</subject><predicate>y</predicate></subject>"_qs
                                     << QString();
    // With no text anywhere, no segments are produced.
    QTest::newRow("no text") << test::ids::emptyProvisionXml() << QString();
}

void TestPlainText::segments()
{
    QFETCH(QString, tree);
    QFETCH(QString, expected);
    const xml::Document doc = parseXml(tree);
    QVERIFY(!doc.isNull());
    QCOMPARE(describe(model::colorTaggedSegments(doc.root())), expected);
}

void TestPlainText::resultViewsRemoveMarksAndPrune()
{
    // A mark the reordering acts on moves the predicate behind the object; a mark it leaves alone (part of
    // a subject's text) is removed from the view all the same. The stored tree keeps both.
    const xml::Document p = test::ids::provision({
        u"./conditions/condition[1]/externalLink=wenn"_qs,
        u"./conditions/condition[1]/subject/subject=der \\o+Schalter\\o+|L1"_qs,
        u"./conditions/condition[1]/predicate=\\o+ist\\o+"_qs,
        u"./conditions/condition[1]/object/object=geschlossen"_qs,
        u"./systems/system[1]/subject/subject=die Tür"_qs,
    });
    // The file form before rendering is kept so the check below can show the stored tree is left
    // unchanged.
    const QByteArray before = xml::elementToFileForm(p.root());
    const model::ResultViews views = model::renderResultViews(p.root());
    // "ist" now follows "geschlossen", and the marks around "Schalter" no longer appear in the
    // subject's segment text.
    QCOMPARE(describe(views.segments), u"0:Wenn|1: der Schalter|1: geschlossen|1: ist|3: die Tür|-1:."_qs);
    QCOMPARE(views.plainText, u"Wenn der Schalter geschlossen ist die Tür."_qs);
    QVERIFY(views.hasText);
    QCOMPARE(xml::elementToFileForm(p.root()), before);
    // The empty second and third conditions and systems are gone from the pruned copy.
    QCOMPARE(views.pruned.root().firstChild(u"conditions"_qs).children(u"condition"_qs).size(), size_t(1));
    QCOMPARE(views.pruned.root().firstChild(u"systems"_qs).children(u"system"_qs).size(), size_t(1));

    // A provision with no filled field gives no text, no segments and an empty plain text.
    const model::ResultViews empty = model::renderResultViews(test::ids::provision({}).root());
    QVERIFY(!empty.hasText);
    QVERIFY(empty.segments.empty());
    QCOMPARE(empty.plainText, QString());
}

void TestPlainText::resultViewsOfSubWindowTree()
{
    // A nested-triple window edits a subject: the patterns are anchored at a provision, so only the plain text
    // is shown.
    const xml::Document tree = parseXml(u"<subject>" + test::ids::tripleBodyXml() + u"</subject>");
    // The fill paths are relative to the subject root of this tree.
    QVERIFY(test::ids::fill(tree.root(), {u"./subject/subject=the door"_qs, u"./predicate=is"_qs,
                                          u"./object/property[1]=\\pt-locked\\pt-"_qs}));
    const model::ResultViews views = model::renderResultViews(tree.root());
    // No segments come out because the colour patterns need a provision root. Even so, hasText is
    // set and the plain text is still produced.
    QVERIFY(views.segments.empty());
    QVERIFY(views.hasText);
    // The \pt- marks are stripped, and the sentence gets a capital and a full stop.
    QCOMPARE(views.plainText, u"The door is locked."_qs);
}

// QTEST_GUILESS_MAIN supplies main with a non-GUI application object.
QTEST_GUILESS_MAIN(TestPlainText)
#include "test_plain_text.moc"
