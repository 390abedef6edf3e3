// The source panel's rules: display texts, metadata attachment, label and tooltip texts.
#include "sources/nisosts_parser.h"
#include "sources/source_panel.h"
#include "support/test_support.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace vorlex;
using namespace vorlex::sources;

namespace {

// Parses the bytes as an XML document named "mem". A failed parse gives a default-constructed
// Document instead of an empty optional, so each caller holds a Document either way.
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
    void attachRecord();
    void panelTexts();
};

// Each row pairs one originalElement record with the text shown for it and whether it counts as a
// table. Table text is the label and the caption title joined by one space. The space stays when
// either side is missing, which gives "Table 4 " and " T".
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
    // A record counts as a table when getNisoTableTitle gives a value; the sentence row expects
    // none.
    QCOMPARE(getNisoTableTitle(doc.root()).has_value(), isTable);
}

void TestSourcePanel::displayTextOfParsedTables()
{
    const auto doc = parseNisoFile(test::fixturePath(u"nisosts/tables.xml"_s));
    QVERIFY(doc);
    QStringList shown;
    // Each top-level record of the parsed fixture goes through the same display rule, in document
    // order. A sentence that only mentions a table keeps its own text, and a table without a
    // caption title keeps the trailing space.
    for (const xml::Element &r : doc->root().children())
        shown.append(getTextFromNisoOriginalElement(r));
    QCOMPARE(shown, (QStringList{u"Table X Outside every section"_s, u"See Table 1."_s, u"Table 1 Limit values"_s,
                                 u"Table 2 "_s}));
}

void TestSourcePanel::attachRecord()
{
    xml::Document doc = parse("<metadata lastChangeDate=\"\" language=\"\"><class/><originalElement/>"
                              "<unstructuredElement>old</unstructuredElement><function/></metadata>");
    xml::Document records = parse("<c><originalElement language=\"de\" docRef=\"DIN 1\" chapter=\"5\" "
                                  "paragraphNr=\"2\" sentenceNr=\"3\">Der Satz.</originalElement></c>");
    QVERIFY(!doc.isNull() && !records.isNull());
    const xml::Element record = records.root().child(0);
    // The metadata starts as class, originalElement, unstructuredElement, function, and the
    // unstructuredElement holds "old".
    attachRecordToMetadata(doc.root(), record);
    QStringList tags;
    for (const xml::Element &c : doc.root().children())
        tags.append(c.tag());
    // After the attach, originalElement and unstructuredElement follow function and each still
    // appears once.
    QCOMPARE(tags, (QStringList{u"class"_s, u"function"_s, u"originalElement"_s, u"unstructuredElement"_s}));
    const xml::Element copy = doc.root().firstChild(u"originalElement"_s);
    QCOMPARE(copy.text(), u"Der Satz."_s);
    QCOMPARE(copy.attribute(u"docRef"_s), u"DIN 1"_s);
    // The old text "old" is replaced by the record's text.
    QCOMPARE(doc.root().firstChild(u"unstructuredElement"_s).text(), u"Der Satz."_s);
    QCOMPARE(records.root().childCount(), 1); // the record itself stays where it was

    // The five fields come from the record's language, docRef, chapter, paragraphNr and sentenceNr
    // attributes, read as strings.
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
    // The 40-character path becomes "..." plus its last 34 characters, 37 in all. A path of
    // exactly 37 characters is shown whole.
    QCOMPARE(shortenedNisoPath(forty), u"..."_s + forty.right(34));
    const QString thirtySeven = forty.right(37);
    QCOMPARE(shortenedNisoPath(thirtySeven), thirtySeven);

    // The originalElements attribute holds paths separated by '#'; the tooltip shows one path per
    // line.
    xml::Document doc = parse("<originalElement originalElements=\"/a/b[1]#/a/list\"/>");
    QCOMPARE(nisoToolTipText(doc.root()), u"/a/b[1]\n/a/list"_s);

    // A numeric string gives its value, 0 included; text that is not a number gives 1.
    QCOMPARE(chosenSentenceNumber(u"12"_s), 12);
    QCOMPARE(chosenSentenceNumber(u"x"_s), 1);
    QCOMPARE(chosenSentenceNumber(u"0"_s), 0);
}

QTEST_GUILESS_MAIN(TestSourcePanel)
#include "test_source_panel.moc"
