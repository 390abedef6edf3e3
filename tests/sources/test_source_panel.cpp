// The source panel's rules: display texts, key-combination transfers, condition append, metadata attachment.
#include "sources/nisosts_parser.h"
#include "sources/source_panel.h"
#include "support/test_support.h"

#include <QTest>

#include <map>

using namespace Qt::StringLiterals;
using namespace vorlex;
using namespace vorlex::sources;

namespace {

xml::Document parse(const QByteArray &data)
{
    auto doc = xml::Document::parseMemory(data, u"mem"_s);
    return doc ? std::move(*doc) : xml::Document();
}

} // namespace

class TestSourcePanel : public QObject
{
    Q_OBJECT

private slots:
    void displayText_data();
    void displayText();
    void displayTextOfParsedTables();
    void keyTransfer_data();
    void keyTransfer();
    void transferAppendsToField();
    void keyHandling();
    void appendToFirstCondition();
    void attachRecord();
    void panelTexts();
};

void TestSourcePanel::displayText_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("isTable");
    QTest::newRow("sentence") << QByteArray("<originalElement chapter=\"1\">The pump shall stop.</originalElement>")
                              << u"The pump shall stop."_s << false;
    QTest::newRow("table with caption")
        << QByteArray("<originalElement><table-wrap id=\"t\"><label>Table 3</label><caption><title>Limits</title>"
                      "</caption><table/></table-wrap></originalElement>")
        << u"Table 3 Limits"_s << true;
    QTest::newRow("table without caption title")
        << QByteArray("<originalElement><table-wrap><label>Table 4</label><table/></table-wrap></originalElement>")
        << u"Table 4 "_s << true;
    QTest::newRow("table without label")
        << QByteArray("<originalElement><table-wrap><caption><title>T</title></caption></table-wrap></originalElement>")
        << u" T"_s << true;
}

void TestSourcePanel::displayText()
{
    QFETCH(QByteArray, record);
    QFETCH(QString, expected);
    QFETCH(bool, isTable);
    const xml::Document doc = parse(record);
    QVERIFY(!doc.isNull());
    QCOMPARE(getTextFromNisoOriginalElement(doc.root()), expected);
    QCOMPARE(getNisoTableTitle(doc.root()).has_value(), isTable);
}

void TestSourcePanel::displayTextOfParsedTables()
{
    const auto doc = parseNisoFile(test::fixturePath(u"nisosts/tables.xml"_s));
    QVERIFY(doc);
    QStringList shown;
    for (const xml::Element &r : doc->root().children())
        shown.append(getTextFromNisoOriginalElement(r));
    QCOMPARE(shown, (QStringList{u"Table X Outside every section"_s, u"See Table 1."_s, u"Table 1 Limit values"_s,
                                 u"Table 2 "_s}));
}

void TestSourcePanel::keyTransfer_data()
{
    QTest::addColumn<QChar>("first");
    QTest::addColumn<QString>("second"); // empty: no second key
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("field"); // -2: nothing happens
    QTest::addColumn<QString>("content");
    const QString none;
    QTest::newRow("S then P") << QChar(u'S') << u"P"_s << u"  the valve,"_s << 1 << u"the valve"_s;
    QTest::newRow("s then s, lower case") << QChar(u's') << u"s"_s << u"valve"_s << 0 << u"valve"_s;
    QTest::newRow("S then O") << QChar(u'S') << u"O"_s << u"valve"_s << 2 << u"valve"_s;
    QTest::newRow("O then S") << QChar(u'O') << u"S"_s << u"seal."_s << 6 << u"seal"_s;
    QTest::newRow("O then P") << QChar(u'o') << u"p"_s << u"; seals;"_s << 7 << u"seals"_s;
    QTest::newRow("O then O") << QChar(u'O') << u"O"_s << u"ring"_s << 8 << u"ring"_s;
    QTest::newRow("O then X changes nothing") << QChar(u'O') << u"X"_s << u"ring"_s << -2 << none;
    QTest::newRow("S without second key") << QChar(u'S') << none << u"ring"_s << -2 << none;
    QTest::newRow("M") << QChar(u'M') << none << u"close."_s << 5 << u"close"_s;
    QTest::newRow("B with modal verb") << QChar(u'b') << none << u"shall."_s << 4 << u"shall"_s;
    QTest::newRow("B with other text") << QChar(u'B') << none << u"soll."_s << -2 << none;
    QTest::newRow("D") << QChar(u'D') << none << u"the pump"_s << -1 << u"the pump"_s;
    QTest::newRow("other key") << QChar(u'X') << none << u"the pump"_s << -2 << none;
}

void TestSourcePanel::keyTransfer()
{
    QFETCH(QChar, first);
    QFETCH(QString, second);
    QFETCH(QString, selection);
    QFETCH(int, field);
    QFETCH(QString, content);
    const QStringList englishModalVerbs = {u"shall"_s, u"should"_s, u"may"_s, u"can"_s};
    const std::optional<QChar> secondKey = second.isEmpty() ? std::nullopt : std::optional<QChar>(second.at(0));
    const auto result =
        getFirstKeyCombination(first, secondKey, selection, englishModalVerbs, [](int) { return QString(); });
    if (field == -2) {
        QVERIFY(!result);
        return;
    }
    QVERIFY(result);
    QCOMPARE(result->field, field);
    QCOMPARE(result->content, content);
}

void TestSourcePanel::transferAppendsToField()
{
    std::map<int, QString> fields;
    auto contentOf = [&fields](int f) { return fields[f]; };
    auto first = getFirstKeyCombination(u'S', QChar(u'P'), u"  the valve,"_s, {}, contentOf);
    QVERIFY(first);
    fields[first->field] = first->content;
    auto second = getFirstKeyCombination(u'S', QChar(u'P'), u"housing"_s, {}, contentOf);
    QVERIFY(second);
    QCOMPARE(second->field, 1);
    QCOMPARE(second->content, u"the valve housing"_s);
    // A German modal verb table does not know "shall".
    QVERIFY(!getFirstKeyCombination(u'B', std::nullopt, u"shall."_s, {u"muss"_s, u"soll"_s}, contentOf));

    QCOMPARE(updateWidgetKeystroke(u"   "_s, u", x ."_s), u"x"_s);
    QCOMPARE(updateWidgetKeystroke(u" a "_s, u"b"_s), u"a b"_s);
    QCOMPARE(trimTransferPunctuation(u" ,.;x; y.,; "_s), u"x; y"_s);
}

void TestSourcePanel::keyHandling()
{
    QVERIFY(transferNeedsSecondKey(u's') && transferNeedsSecondKey(u'O'));
    QVERIFY(!transferNeedsSecondKey(u'M') && !transferNeedsSecondKey(u'D'));
    QVERIFY(transferConsumesFirstKey(u'm') && transferConsumesFirstKey(u'B'));
    QVERIFY(!transferConsumesFirstKey(u'S') && !transferConsumesFirstKey(u'D') && !transferConsumesFirstKey(u'X'));
}

void TestSourcePanel::appendToFirstCondition()
{
    xml::Document doc = parse("<provision><systems><system><subject><subject>x</subject></subject></system></systems>"
                              "<conditions><condition><externalLink/><subject><subject>  </subject><property/>"
                              "</subject><predicate/></condition><condition><subject><subject/></subject>"
                              "</condition></conditions></provision>");
    QVERIFY(!doc.isNull());
    const xml::Element provision = doc.root();
    QVERIFY(appendStringToCondition(provision, u"  the pump "_s));
    auto target = [&provision] {
        return provision.firstChild(u"conditions"_s).child(0).firstChild(u"subject"_s).firstChild(u"subject"_s);
    };
    QCOMPARE(target().text(), u"the pump"_s);
    QVERIFY(appendStringToCondition(provision, u"housing"_s));
    QCOMPARE(target().text(), u"the pump housing"_s);
    QVERIFY(!appendStringToCondition(provision, u"   "_s));
    QCOMPARE(target().text(), u"the pump housing"_s);
    // The systems' subject is never touched.
    QCOMPARE(provision.firstChild(u"systems"_s).child(0).child(0).child(0).text(), u"x"_s);

    xml::Document bare = parse("<provision><systems/></provision>");
    QVERIFY(!appendStringToCondition(bare.root(), u"x"_s));
}

void TestSourcePanel::attachRecord()
{
    xml::Document doc = parse("<metadata lastChangeDate=\"\" language=\"\"><class/><originalElement/>"
                              "<unstructuredElement>old</unstructuredElement><function/></metadata>");
    xml::Document records = parse("<c><originalElement language=\"de\" docRef=\"DIN 1\" chapter=\"5\" "
                                  "paragraphNr=\"2\" sentenceNr=\"3\">Der Satz.</originalElement></c>");
    QVERIFY(!doc.isNull() && !records.isNull());
    const xml::Element record = records.root().child(0);
    attachRecordToMetadata(doc.root(), record);
    QStringList tags;
    for (const xml::Element &c : doc.root().children())
        tags.append(c.tag());
    QCOMPARE(tags, (QStringList{u"class"_s, u"function"_s, u"originalElement"_s, u"unstructuredElement"_s}));
    const xml::Element copy = doc.root().firstChild(u"originalElement"_s);
    QCOMPARE(copy.text(), u"Der Satz."_s);
    QCOMPARE(copy.attribute(u"docRef"_s), u"DIN 1"_s);
    QCOMPARE(doc.root().firstChild(u"unstructuredElement"_s).text(), u"Der Satz."_s);
    QCOMPARE(records.root().childCount(), 1); // the record itself stays where it was

    const RecordMetadataFields fields = metadataFieldsFromRecord(record);
    QCOMPARE(fields.language, u"de"_s);
    QCOMPARE(fields.doc, u"DIN 1"_s);
    QCOMPARE(fields.chapter, u"5"_s);
    QCOMPARE(fields.paragraph, u"2"_s);
    QCOMPARE(fields.sentence, u"3"_s);
}

void TestSourcePanel::panelTexts()
{
    const QString forty = u"/home/analyst/standards/din/en/13849.xml"_s;
    QCOMPARE(forty.size(), 40);
    QCOMPARE(shortenedNisoPath(forty), u"..."_s + forty.right(34));
    const QString thirtySeven = forty.right(37);
    QCOMPARE(shortenedNisoPath(thirtySeven), thirtySeven);

    xml::Document doc = parse("<originalElement originalElements=\"/a/b[1]#/a/list\"/>");
    QCOMPARE(nisoToolTipText(doc.root()), u"/a/b[1]\n/a/list"_s);

    QCOMPARE(chosenSentenceNumber(u"12"_s), 12);
    QCOMPARE(chosenSentenceNumber(u"x"_s), 1);
    QCOMPARE(chosenSentenceNumber(u"0"_s), 0);
}

QTEST_GUILESS_MAIN(TestSourcePanel)
#include "test_source_panel.moc"
