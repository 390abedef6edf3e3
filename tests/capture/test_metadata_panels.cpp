// The texts of the metadata panels: the date and file-name forms, the read-only fields from a metadata
// element with and without a source record, the reference lists, and the grid places of panels and buttons.
#include "capture/metadata_panels.h"

#include "collection/collection_file.h"
#include "xml/document.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

// Registers GridCell for the data columns of gridCells; QCOMPARE in that test also needs GridCell
// to support ==.
Q_DECLARE_METATYPE(vorlex::capture::GridCell)

namespace {

// A field's text, or "(kept)" when the field keeps what it shows.
QStringList shown(const QList<std::optional<QString>> &texts)
{
    // Replaces each nullopt with "(kept)", so that the expected rows can be plain QStringLists
    // that tell a kept field from an empty one.
    QStringList result;
    for (const std::optional<QString> &text : texts)
        result << text.value_or(u"(kept)"_s);
    return result;
}

xml::Document parse(const QString &text)
{
    // The text is parsed from its UTF-8 bytes. A failed parse gives a null Document, which the
    // tests then catch with isNull().
    std::optional<xml::Document> doc = xml::Document::parseMemory(text.toUtf8(), u"metadata"_s);
    return doc ? std::move(*doc) : xml::Document();
}

// A metadata element as a source import leaves it.
const QString withSourceRecord =
    u"<metadata lastChangeDate=\"2021-07-05T11:26:36.127948\" language=\"en\" doc=\"ISO 12100\">"
    "<class declarative=\"0\" governing=\"1\"/>"
    "<originalElement filePath=\"C:/docs/std.xml\" dateCreated=\"2021-07-01T08:00:00\" language=\"en\" "
    "docType=\"IS\" docDate=\"2021-05-11\" docTitleEn=\"Safety of machinery\" docTitleFr=\"S\u00e9curit\u00e9\" "
    "docTitleDe=\"\" type=\"p\" specificUse=\"requirement\" secId=\"sec_4\" secTitle=\"Guards\" pId=\"p_12\" "
    "externalRef=\"ISO 13857#IEC 60204-1\" internalRef=\"sec_5\" "
    "originalElements=\"/standard/body/sec[4]/p[2]#/standard/body/sec[4]/p[3]\">The guard shall be closed."
    "</originalElement><unstructuredElement>The guard shall be closed.</unstructuredElement></metadata>"_s;

} // namespace

class TestMetadataPanels : public QObject
{
    Q_OBJECT

private slots:
    // Each row maps a date text to its display form "dd.MM.yyyy, hh:mm:ss", with missing time
    // parts filled with zeros. Any text the rows do not accept comes back unchanged. For example,
    // "2021-07-05T11:26:36.127948" gives "05.07.2021, 11:26:36".
    void displayDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("last change with microseconds") << u"2021-07-05T11:26:36.127948"_s << u"05.07.2021, 11:26:36"_s;
        QTest::newRow("date only") << u"2021-05-11"_s << u"11.05.2021, 00:00:00"_s;
        // Fractions of three digits are dropped just as six are; the seconds shown stay 36.
        QTest::newRow("milliseconds") << u"2021-07-05T11:26:36.127"_s << u"05.07.2021, 11:26:36"_s;
        QTest::newRow("space separator, minutes") << u"2021-07-05 11:26"_s << u"05.07.2021, 11:26:00"_s;
        QTest::newRow("hours only") << u"2021-07-05T09"_s << u"05.07.2021, 09:00:00"_s;
        // Any single character may separate the date and the time; here 'x' does as well as 'T' or
        // a space.
        QTest::newRow("any one separator") << u"2021-07-05x11:26:36"_s << u"05.07.2021, 11:26:36"_s;
        // Offsets are not applied: "+02:00" is ignored and 11:26:36 is shown as written.
        QTest::newRow("offset: the time as written") << u"2021-07-05T11:26:36+02:00"_s << u"05.07.2021, 11:26:36"_s;
        QTest::newRow("offset after fractions") << u"2021-07-05T11:26:36.127948-05:30"_s << u"05.07.2021, 11:26:36"_s;
        // An offset may carry seconds ("+01:00:30"), and the minutes-only time still gets ":00"
        // seconds.
        QTest::newRow("offset with seconds") << u"2021-07-05T11:26+01:00:30"_s << u"05.07.2021, 11:26:00"_s;
        // A trailing Z is accepted and ignored like an offset.
        QTest::newRow("Z") << u"2021-07-05T11:26:36Z"_s << u"05.07.2021, 11:26:36"_s;
        QTest::newRow("leap day") << u"2024-02-29"_s << u"29.02.2024, 00:00:00"_s;
        // The year is always shown as four digits, so year 1 appears as "0001".
        QTest::newRow("first year") << u"0001-01-01"_s << u"01.01.0001, 00:00:00"_s;

        // Shown unchanged.
        QTest::newRow("not a date") << u"IS"_s << u"IS"_s;
        // An empty text comes back as an empty string.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("day first") << u"05.07.2021"_s << u"05.07.2021"_s;
        QTest::newRow("basic form") << u"20210705"_s << u"20210705"_s;
        QTest::newRow("two-digit year") << u"21-07-05"_s << u"21-07-05"_s;
        QTest::newRow("separator without time") << u"2021-07-05T"_s << u"2021-07-05T"_s;
        // Two fraction digits are not accepted, unlike three and six, so the whole text is left as
        // it is.
        QTest::newRow("two fraction digits") << u"2021-07-05T11:26:36.12"_s << u"2021-07-05T11:26:36.12"_s;
        QTest::newRow("fraction without seconds") << u"2021-07-05T11:26.127"_s << u"2021-07-05T11:26.127"_s;
        QTest::newRow("trailing text") << u"2021-07-05 by hand"_s << u"2021-07-05 by hand"_s;
        // Dates that do not exist in the calendar, such as February 30 or February 29 outside a
        // leap year, are left unchanged.
        QTest::newRow("February 30") << u"2021-02-30"_s << u"2021-02-30"_s;
        QTest::newRow("not a leap year") << u"2023-02-29"_s << u"2023-02-29"_s;
        QTest::newRow("month 13") << u"2021-13-01"_s << u"2021-13-01"_s;
        // Hour 24 and second 60 are out of range, and the text stays as written.
        QTest::newRow("hour 24") << u"2021-07-05T24:00:00"_s << u"2021-07-05T24:00:00"_s;
        QTest::newRow("second 60") << u"2021-07-05T23:59:60"_s << u"2021-07-05T23:59:60"_s;
        QTest::newRow("offset hour 24") << u"2021-07-05T11:26:36+24:00"_s << u"2021-07-05T11:26:36+24:00"_s;
        // An offset must carry minutes; "+02" alone leaves the text unchanged.
        QTest::newRow("offset without minutes") << u"2021-07-05T11:26:36+02"_s << u"2021-07-05T11:26:36+02"_s;
        QTest::newRow("year 0") << u"0000-01-01"_s << u"0000-01-01"_s;
        // Only ASCII digits are accepted; full-width digits leave the text as it is.
        QTest::newRow("full-width digits")
            << u"\uff12\uff10\uff12\uff11-07-05"_s << u"\uff12\uff10\uff12\uff11-07-05"_s;
        // A trailing line break is not trimmed, so the text fails to parse and comes back
        // unchanged.
        QTest::newRow("line break after") << u"2021-07-05\n"_s << u"2021-07-05\n"_s;
    }
    void displayDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(vorlex::capture::displayDate(text), expected);
    }

    // The display name is the part after the last '/'. A backslash is not treated as a separator,
    // and a path ending in '/' gives an empty name.
    void fileNameForDisplay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Windows path written with slashes") << u"C:/docs/std.xml"_s << u"std.xml"_s;
        QTest::newRow("Unix path") << u"/home/a/iso 12100.xml"_s << u"iso 12100.xml"_s;
        QTest::newRow("no folder") << u"std.xml"_s << u"std.xml"_s;
        QTest::newRow("backslashes are not folders here") << u"C:\\docs\\std.xml"_s << u"C:\\docs\\std.xml"_s;
        QTest::newRow("ends with a slash") << u"/docs/"_s << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void fileNameForDisplay()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(vorlex::capture::fileNameForDisplay(path), expected);
    }

    // The document texts follow the nine panel rows: last change, file name, date created,
    // document type, document date, language and the three titles. The sentence texts follow the
    // five rows: type, use, section id, section title and paragraph id.
    void panelTexts_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QStringList>("documentTexts");
        QTest::addColumn<QStringList>("sentenceTexts");

        // Here filePath is cut to "std.xml", both dates go through displayDate, and the empty
        // docTitleDe gives an empty string, not "(kept)".
        QTest::newRow("with source record")
            << withSourceRecord
            << QStringList{u"05.07.2021, 11:26:36"_s,
                           u"std.xml"_s,
                           u"01.07.2021, 08:00:00"_s,
                           u"IS"_s,
                           u"11.05.2021, 00:00:00"_s,
                           u"en"_s,
                           u"Safety of machinery"_s,
                           u"S\u00e9curit\u00e9"_s,
                           QString()}
            << QStringList{u"p"_s, u"requirement"_s, u"sec_4"_s, u"Guards"_s, u"p_12"_s};
        // Entered by hand: an empty source record. Only the date of the last change shows.
        QTest::newRow("empty source record")
            << u"<metadata lastChangeDate=\"2021-07-05T11:26:36\"><originalElement/></metadata>"_s
            << QStringList{u"05.07.2021, 11:26:36"_s,
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString(),
                           QString()}
            << QStringList{QString(), QString(), QString(), QString(), QString()};
        // No source element at all (an older file): those fields keep what they show.
        QTest::newRow("no source element")
            << u"<metadata lastChangeDate=\"not saved yet\"/>"_s
            << QStringList{u"not saved yet"_s, u"(kept)"_s, u"(kept)"_s, u"(kept)"_s, u"(kept)"_s,
                           u"(kept)"_s,        u"(kept)"_s, u"(kept)"_s, u"(kept)"_s}
            << QStringList{u"(kept)"_s, u"(kept)"_s, u"(kept)"_s, u"(kept)"_s, u"(kept)"_s};
        // A missing lastChangeDate gives an empty string, while filePath is still read from the
        // source record.
        QTest::newRow("no lastChangeDate attribute")
            << u"<metadata><originalElement filePath=\"std.xml\"/></metadata>"_s
            << QStringList{QString(), u"std.xml"_s, QString(), QString(), QString(),
                           QString(), QString(),    QString(), QString()}
            << QStringList{QString(), QString(), QString(), QString(), QString()};
    }
    // The same parsed element feeds both panels, and each yields one optional text per row.
    void panelTexts()
    {
        QFETCH(QString, metadata);
        QFETCH(QStringList, documentTexts);
        QFETCH(QStringList, sentenceTexts);
        const xml::Document doc = parse(metadata);
        QVERIFY(!doc.isNull());
        QCOMPARE(shown(metadataPanelTexts(doc.root(), documentMetadataPanel())), documentTexts);
        QCOMPARE(shown(metadataPanelTexts(doc.root(), sentenceMetadataPanel())), sentenceTexts);
    }

    void noMetadataKeepsEveryField()
    {
        // A null metadata element gives nullopt for every row, so every field keeps what it shows,
        // and an empty reference list.
        for (const std::optional<QString> &text : metadataPanelTexts(xml::Element(), documentMetadataPanel()))
            QVERIFY(!text);
        QVERIFY(listDataFromMetadataElement(xml::Element(), u"externalRef"_s).isEmpty());
    }

    void panelLayouts()
    {
        QCOMPARE(documentMetadataPanel().title, u"Document metadata (NISOSTS)"_s);
        // Nine rows at three lines per column make three columns; the sentence panel's five rows
        // at two lines per column make three columns as well.
        QCOMPARE(documentMetadataPanel().rows.size(), 9);
        QCOMPARE(documentMetadataPanel().linesPerColumn, 3);
        QCOMPARE(sentenceMetadataPanel().title, u"Provision metadata (NISOSTS)"_s);
        QCOMPARE(sentenceMetadataPanel().rows.size(), 5);
        QCOMPARE(sentenceMetadataPanel().linesPerColumn, 2);
        // Every attribute a panel shows is one the source record or the metadata element carries.
        const QStringList recordAttributes{u"filePath"_s, u"dateCreated"_s, u"docType"_s,    u"docDate"_s,
                                           u"language"_s, u"docTitleEn"_s,  u"docTitleFr"_s, u"docTitleDe"_s,
                                           u"type"_s,     u"specificUse"_s, u"secId"_s,      u"secTitle"_s,
                                           u"pId"_s};
        for (const MetadataPanelLayout *panel : {&documentMetadataPanel(), &sentenceMetadataPanel()}) {
            for (const MetadataPanelRow &row : panel->rows) {
                // Only the last change date is read from the metadata element itself ("."). Every
                // other row names one of the source record's attributes.
                if (row.elementPath == u".")
                    QCOMPARE(row.attribute, u"lastChangeDate"_s);
                else
                    QVERIFY2(recordAttributes.contains(row.attribute), qPrintable(row.attribute));
            }
        }
    }

    // The reference row writes into the metadata attributes the file has, in their written order.
    void referenceFieldsMatchTheMetadataAttributes()
    {
        // The reference fields must write to the metadata element's attributes in the order the
        // file creates them. lastChangeDate comes first and is not a reference field.
        const xml::OwnedElement metadata = collection::createMetaDataElement();
        QStringList fileAttributes;
        for (const auto &attribute : metadata.get().attributes())
            fileAttributes << attribute.first;
        QStringList fieldAttributes{u"lastChangeDate"_s};
        for (const ReferenceField &field : referenceFields())
            fieldAttributes << field.attribute;
        QCOMPARE(fieldAttributes, fileAttributes);
        QCOMPARE(referenceFields().first().caption, u"Lang.: "_s);
        // The language choices are offered in the order en, fr, de.
        QCOMPARE(languageChoices(), (QStringList{u"en"_s, u"fr"_s, u"de"_s}));
    }

    void referenceLists_data()
    {
        QTest::addColumn<QString>("metadata");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QStringList>("expected");

        // The value is split at '#': the two parts of externalRef become two items, and
        // internalRef with no '#' becomes one.
        QTest::newRow("two external references")
            << withSourceRecord << u"externalRef"_s << QStringList{u"ISO 13857"_s, u"IEC 60204-1"_s};
        QTest::newRow("one internal reference") << withSourceRecord << u"internalRef"_s << QStringList{u"sec_5"_s};
        QTest::newRow("element paths") << withSourceRecord << u"originalElements"_s
                                       << QStringList{u"/standard/body/sec[4]/p[2]"_s, u"/standard/body/sec[4]/p[3]"_s};
        // A source record without the attribute gives an empty list.
        QTest::newRow("no source record")
            << u"<metadata><originalElement/></metadata>"_s << u"externalRef"_s << QStringList();
        // An empty value gives no items at all, not one empty item.
        QTest::newRow("empty value gives no item")
            << u"<metadata><originalElement externalRef=\"\"/></metadata>"_s << u"externalRef"_s << QStringList();
        // Empty parts between separators are kept: "a##b" splits into "a", an empty string and
        // "b".
        QTest::newRow("empty parts are items") << u"<metadata><originalElement internalRef=\"a##b\"/></metadata>"_s
                                               << u"internalRef"_s << QStringList{u"a"_s, QString(), u"b"_s};
        // The first element at any depth below the metadata element, in document order.
        QTest::newRow("deeper and first in order")
            << u"<metadata internalRef=\"own\"><originalElement><table-wrap internalRef=\"t1\"><td internalRef=\"t2\"/>"
               "</table-wrap></originalElement><unstructuredElement internalRef=\"late\"/></metadata>"_s
            << u"internalRef"_s << QStringList{u"t1"_s};
    }
    void referenceLists()
    {
        QFETCH(QString, metadata);
        QFETCH(QString, attribute);
        QFETCH(QStringList, expected);
        const xml::Document doc = parse(metadata);
        QVERIFY(!doc.isNull());
        // Each row compares the whole list, so both the order and the empty items count.
        QCOMPARE(listDataFromMetadataElement(doc.root(), attribute), expected);
    }

    void referenceListCaptions()
    {
        QStringList captions;
        QStringList attributes;
        for (const ReferenceList &list : vorlex::capture::referenceLists()) {
            captions << list.caption;
            attributes << list.attribute;
        }
        // The three lists appear in this order, with their captions and attributes matched by
        // position.
        QCOMPARE(captions, (QStringList{u"Ext. Ref.: "_s, u"Int. Ref.: "_s, u"XPath El.: "_s}));
        QCOMPARE(attributes, (QStringList{u"externalRef"_s, u"internalRef"_s, u"originalElements"_s}));
    }

    // With index i and n per group, every row here fits panel cell (i mod n, 2·(i div n)), where
    // the caption and field take two grid columns, and button cell (i div n, i mod n). For
    // example, i = 8 and n = 3 give (2, 4) and (2, 2).
    void gridCells_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("perGroup");
        QTest::addColumn<GridCell>("panelCell");
        QTest::addColumn<GridCell>("buttonCell");

        // Panels fill columns (caption and field take two grid columns); buttons fill lines.
        QTest::newRow("first") << 0 << 3 << GridCell{0, 0} << GridCell{0, 0};
        QTest::newRow("third of three") << 2 << 3 << GridCell{2, 0} << GridCell{0, 2};
        QTest::newRow("fourth of three") << 3 << 3 << GridCell{0, 2} << GridCell{1, 0};
        QTest::newRow("ninth document row") << 8 << 3 << GridCell{2, 4} << GridCell{2, 2};
        QTest::newRow("fifth sentence row") << 4 << 2 << GridCell{0, 4} << GridCell{2, 0};
        QTest::newRow("sixth type button") << 5 << 5 << GridCell{0, 2} << GridCell{1, 0};
        QTest::newRow("eleventh function button") << 10 << 7 << GridCell{3, 2} << GridCell{1, 3};
    }
    void gridCells()
    {
        QFETCH(int, index);
        QFETCH(int, perGroup);
        QFETCH(GridCell, panelCell);
        QFETCH(GridCell, buttonCell);
        // The same index and group size are given to both helpers, so each row checks the panel
        // cell and the button cell together.
        QCOMPARE(metadataPanelCell(index, perGroup), panelCell);
        QCOMPARE(checkButtonCell(index, perGroup), buttonCell);
    }
};

// Runs the slots without a GUI; the .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(TestMetadataPanels)
#include "test_metadata_panels.moc"
