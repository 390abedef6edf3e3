// "Add complete file": every sentence record of a document becomes a provision of the collection file.
#include "collection/collection_file.h"
#include "collection/niso_import.h"
#include "model/plain_text.h"
#include "model/term_data.h"
#include "sources/nisosts_parser.h"
#include "support/progress_log.h"
#include "support/test_seams.h"
#include "support/test_support.h"
#include "xml/serializer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace Qt::StringLiterals;
using namespace vorlex;

namespace {

// A fixed time and GUIDs numbered from 1, as 32 hex digits or, with a prefix, after it (the prefix may need
// escaping).
struct FixedSeams
{
    // Gives every run the same time, so lastChangeDate and the hashes built with it repeat between
    // runs.
    test::FixedClock clock;
    test::SequentialIds ids;

    // Without a prefix the IDs are built at width 32 in base 16, so the third one reads as 30
    // zeros then 03; with a prefix they have no padding and count in base 10, so the first is the
    // prefix followed by 1.
    explicit FixedSeams(model::TimePoint time, const QString &guidPrefix = {})
        : clock(time), ids(guidPrefix, guidPrefix.isEmpty() ? 32 : 0, guidPrefix.isEmpty() ? 16 : 10)
    {}
    // The options point at this object's clock and ID source, so they are valid only while this
    // FixedSeams lives.
    collection::NisoImportOptions options()
    {
        collection::NisoImportOptions options;
        options.clock = &clock;
        options.ids = &ids;
        return options;
    }
    // The change date as the import writes it: local time, no UTC offset, and a fraction only when
    // it is not zero.
    QString lastChangeDate()
    {
        return model::isoLocalTime(clock.now(), model::Fraction::OmitWhenZero, model::UtcOffset::Omit);
    }
};

// A failed parse gives a null Document, which the callers check with isNull before use.
xml::Document parsedFixture(const QString &name)
{
    auto doc = sources::parseNisoFile(test::fixturePath(u"nisosts/"_s + name));
    return doc ? std::move(*doc) : xml::Document();
}

// Only the direct provisionContainer children of the root, in file order.
std::vector<xml::Element> containersOf(const xml::Document &doc)
{
    return doc.root().children(u"provisionContainer"_s);
}

} // namespace

class TestNisoImport : public QObject
{
    Q_OBJECT

private slots:
    void containersFromRecords();
    void importTwiceAppendsTwice();
    void hashIgnoresChangeTime();
    void builderMatchesPlainConstruction_data();
    void builderMatchesPlainConstruction();
    void importWritesWhatTheWholeCollectionWriterWrites_data();
    void importWritesWhatTheWholeCollectionWriterWrites();
    void unreadableCollectionIsNotOverwritten_data();
    void unreadableCollectionIsNotOverwritten();
    void legacyAndEmptyFilesAreExtended();
    void fileChangedAfterTheReadIsCheckedAgain();
    void failureHalfWayKeepsTheOldFile();
    void cancelledImportChangesNothing_data();
    void cancelledImportChangesNothing();
    void progressReachesTotal();
};

void TestNisoImport::containersFromRecords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.xml"_s);
    const xml::Document records = parsedFixture(u"tables.xml"_s);
    QVERIFY(!records.isNull());
    // The non-zero milliseconds make the written time keep a fraction, printed with six digits.
    FixedSeams seams(test::FixedClock::local(QDate(2024, 1, 2), QTime(3, 4, 5, 600)));
    // work.xml does not exist yet; the import creates it.
    const auto result = collection::addAllNisoProvisionToFile(path, records.root(), seams.options());
    QVERIFY2(result.ok, qPrintable(result.error));
    // added counts the new containers, one per record of the fixture.
    QCOMPARE(result.added, 4);

    const auto read = collection::getSavedProvisionsFromFile(path);
    QCOMPARE(read.status, collection::ReadStatus::Ok);
    const auto containers = containersOf(read.collection);
    QCOMPARE(containers.size(), size_t(4));

    // The table record with caption: third in chapter order.
    const xml::Element container = containers.at(2);
    // Only the two hash attributes, in this order.
    QCOMPARE(container.attributes().size(), 2);
    QCOMPARE(container.attributes().at(0).first, u"SHA256Hash"_s);
    QCOMPARE(container.attributes().at(1).first, u"SHA256HashPlainText"_s);
    // child(0) must be the metadata and child(1) the provision.
    const xml::Element metadata = container.child(0);
    QCOMPARE(metadata.tag(), u"metadata"_s);
    // Comparing the whole list checks attribute order as well as values.
    const QList<std::pair<QString, QString>> attributes = {
        {u"lastChangeDate"_s, u"2024-01-02T03:04:05.600000"_s},
        {u"language"_s, u"en"_s},
        {u"doc"_s, u"ISO 2000"_s},
        {u"chapter"_s, u"5"_s},
        {u"paragraph"_s, u"1"_s},
        {u"sentence"_s, u"tab_1"_s},
    };
    QCOMPARE(metadata.attributes(), attributes);
    QStringList children;
    for (const xml::Element &c : metadata.children())
        children.append(c.tag());
    QCOMPARE(children, (QStringList{u"class"_s, u"modality"_s, u"contenttype"_s, u"type"_s, u"function"_s,
                                    u"originalElement"_s, u"unstructuredElement"_s}));
    const xml::Element original = metadata.firstChild(u"originalElement"_s);
    QCOMPARE(original.attribute(u"sentenceNr"_s), u"tab_1"_s);
    QCOMPARE(original.firstChild(u"table-wrap"_s).attribute(u"id"_s), u"tab_1"_s);
    QCOMPARE(metadata.firstChild(u"unstructuredElement"_s).text(), u"Table 1 Limit values"_s);
    const xml::Element provision = container.child(1);
    QCOMPARE(provision.tag(), u"provision"_s);
    // The third record takes the third ID of the sequence.
    QCOMPARE(provision.attribute(u"GUID"_s), u"00000000000000000000000000000003"_s);
    // The empty provision renders to nothing, so the plain text is the unstructured text.
    QCOMPARE(container.attribute(u"SHA256HashPlainText"_s), model::calcSHA256FromString(u"Table 1 Limit values"_s));
}

void TestNisoImport::importTwiceAppendsTwice()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.xml"_s);
    const xml::Document records = parsedFixture(u"joining.xml"_s);
    QVERIFY(!records.isNull());
    const int count = records.root().childCount();
    QCOMPARE(count, 6);
    // Default options carry no fixed clock or ID source, so the GUIDs are checked only for form
    // and uniqueness.
    collection::NisoImportOptions options;
    QVERIFY(collection::addAllNisoProvisionToFile(path, records.root(), options).ok);
    QVERIFY(collection::addAllNisoProvisionToFile(path, records.root(), options).ok);

    const auto read = collection::getSavedProvisionsFromFile(path);
    QCOMPARE(read.status, collection::ReadStatus::Ok);
    const auto containers = containersOf(read.collection);
    QCOMPARE(int(containers.size()), 2 * count);
    QStringList guids;
    // Container i comes from record i mod count: the second import appends the same records again,
    // in the same order, after the first.
    for (int i = 0; i < int(containers.size()); ++i) {
        const xml::Element record = records.root().child(i % count);
        const xml::Element container = containers.at(size_t(i));
        // The plain-text hash of each container is the hash of its record's text, since its
        // provision is empty.
        QCOMPARE(container.attribute(u"SHA256HashPlainText"_s), model::calcSHA256FromString(record.text()));
        QCOMPARE(container.child(0).firstChild(u"unstructuredElement"_s).text(), record.text());
        const QString guid = container.child(1).attribute(u"GUID"_s);
        // Each GUID must be exactly 32 lower-case hex digits.
        static const QRegularExpression hex(u"^[0-9a-f]{32}$"_s);
        QVERIFY2(hex.match(guid).hasMatch(), qPrintable(guid));
        // No GUID may repeat across both imports.
        QVERIFY(!guids.contains(guid));
        guids.append(guid);
    }
}

void TestNisoImport::hashIgnoresChangeTime()
{
    QTemporaryDir dir;
    const xml::Document records = parsedFixture(u"german_abbreviations.xml"_s);
    const xml::Element record = records.root().child(0);
    // Three containers from one record: early and late differ only in time, early and otherGuid
    // only in GUID.
    const auto early = collection::createNisoProvisionContainer(record, u"2020-01-01T01:00:00"_s,
                                                                u"0123456789abcdef0123456789abcdef"_s);
    const auto late = collection::createNisoProvisionContainer(record, u"2025-06-01T09:30:00"_s,
                                                               u"0123456789abcdef0123456789abcdef"_s);
    const auto otherGuid = collection::createNisoProvisionContainer(record, u"2020-01-01T01:00:00"_s,
                                                                    u"fedcba9876543210fedcba9876543210"_s);
    // SHA256Hash ignores the change time but covers the GUID; the plain-text hash depends on
    // neither.
    QCOMPARE(early.get().attribute(u"SHA256Hash"_s), late.get().attribute(u"SHA256Hash"_s));
    QVERIFY(early.get().attribute(u"SHA256Hash"_s) != otherGuid.get().attribute(u"SHA256Hash"_s));
    QCOMPARE(early.get().attribute(u"SHA256HashPlainText"_s), otherGuid.get().attribute(u"SHA256HashPlainText"_s));
}

void TestNisoImport::builderMatchesPlainConstruction_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("sentences") << u"joining.xml"_s;
    QTest::newRow("tables") << u"tables.xml"_s;
    QTest::newRow("terms") << u"terms.xml"_s;
}

void TestNisoImport::builderMatchesPlainConstruction()
{
    QFETCH(QString, fixture);
    const xml::Document records = parsedFixture(fixture);
    QVERIFY(!records.isNull());
    const QString now = u"2024-01-02T03:04:05"_s;
    // One builder is reused for all records, so anything it keeps between calls must leave the
    // output unchanged.
    const collection::NisoContainerBuilder builder;
    int n = 0;
    for (xml::Element record = records.root().firstChild(); record; record = record.nextSibling()) {
        // n in hex, zero-padded to 32 digits, the same form FixedSeams makes without a prefix.
        const QString guid = QStringLiteral("%1").arg(++n, 32, 16, QLatin1Char('0'));
        const auto fast = builder.make(record, now, guid);
        const auto plain = collection::createNisoProvisionContainer(record, now, guid);
        // Compared in file form, so any difference in attributes, their order, namespaces or text
        // shows.
        QCOMPARE(xml::elementToFileForm(fast.get()), xml::elementToFileForm(plain.get()));
    }
}

namespace {

// A table whose copied content holds names the collection writer acts on: a system with a filled triple (the
// rebuild gives it an identifier) and blank conditions past the fifth (the clean-up removes them), and MathML
// in its own namespace.
const QByteArray kTableWithSlotNames = R"(<?xml version="1.0" encoding="UTF-8"?>
<standard xmlns:mml="http://www.w3.org/1998/Math/MathML">
  <front><std-meta><std-ref type="undated">ISO 7</std-ref><content-language>en</content-language></std-meta></front>
  <body><sec id="s1"><label>1</label><title>Odd tables</title>
    <p id="p1">See Table 1.</p>
    <table-wrap id="t1"><label>Table 1</label><caption><title>Slots</title></caption>
      <table><tbody><tr><td><system><subject termID="L-cable-1">cable</subject><predicate termID="L-has-1">has</predicate><object termID="L-screen-1">screen</object></system></td>
      <td><condition/><condition/><condition/><condition/><condition/><condition/><condition> </condition></td>
      <td><mml:math><mml:mi>x</mml:mi></mml:math></td></tr></tbody></table>
    </table-wrap></sec></body>
</standard>
)";

// Rows for the log IDs of the table's system and of the filled collection's first system, letting
// the rebuild give both a term-based identifier.
class RowsSource final : public model::TermDataSource
{
public:
    model::TermDataList termDataList() const override
    {
        return {{u"L-cable-1"_s, u"T-cable"_s, u"cable"_s, QString(), u"noun"_s},
                {u"L-has-1"_s, u"T-has"_s, u"has"_s, QString(), u"verb"_s},
                {u"L-screen-1"_s, u"T-screen"_s, u"screen"_s, QString(), u"noun"_s}};
    }
};

} // namespace

void TestNisoImport::importWritesWhatTheWholeCollectionWriterWrites_data()
{
    QTest::addColumn<QString>("document"); // fixture name, or empty for kTableWithSlotNames
    QTest::addColumn<QByteArray>("collection");
    QTest::addColumn<bool>("withTermData");
    QTest::addColumn<QString>("guidPrefix");
    const QByteArray empty = "<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />";
    // Existing containers that the write rebuilds and cleans: a triple with terms, blank systems past the third.
    const QByteArray filled =
        "<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection xmlns:mml=\"http://www.w3.org/1998/Math/MathML\">"
        "<provisionContainer><provision GUID=\"g1\"><systems><system><subject termID=\"L-cable-1\">cable</subject>"
        "<predicate termID=\"L-has-1\">has</predicate><object termID=\"L-screen-1\">screen</object></system>"
        "<internalLink/><system/><internalLink/><system/><internalLink/><system/><internalLink> "
        "</internalLink><system/>"
        "</systems></provision></provisionContainer>text between<!-- a note --></provisionCollection>";
    // The rows cross the source document, the starting collection, the presence of term data and
    // the GUID prefix.
    QTest::newRow("sentences, empty collection") << u"joining.xml"_s << empty << false << QString();
    QTest::newRow("tables, filled collection") << u"tables.xml"_s << filled << true << QString();
    QTest::newRow("foreign TBX prefix") << u"terms_foreign_prefix.xml"_s << filled << false << QString();
    QTest::newRow("slot names and MathML, empty collection") << QString() << empty << true << QString();
    QTest::newRow("slot names and MathML, root declares the prefix") << QString() << filled << true << QString();
    QTest::newRow("slot names, no term data") << QString() << filled << false << QString();
    // The prefix holds &, <, quotes, > and a space, so the GUID attribute must be escaped when
    // written.
    QTest::newRow("GUIDs that need escapes") << u"tables.xml"_s << filled << true << u"a&b<\"c\"> "_s;
}

// The import writes each new container on its own, straight into the file: the file must hold the bytes that
// the writer of the whole collection gives for the collection read with every container appended.
void TestNisoImport::importWritesWhatTheWholeCollectionWriterWrites()
{
    QFETCH(QString, document);
    QFETCH(QByteArray, collection);
    QFETCH(bool, withTermData);
    QFETCH(QString, guidPrefix);
    QTemporaryDir dir;
    xml::Document records;
    // An empty name selects the embedded table document, written to a file first because
    // parseNisoFile reads from a path.
    if (document.isEmpty()) {
        const QString docPath = dir.filePath(u"doc.xml"_s);
        QVERIFY(test::writeAll(docPath, kTableWithSlotNames));
        auto parsed = sources::parseNisoFile(docPath);
        QVERIFY(parsed);
        records = std::move(*parsed);
    } else {
        records = parsedFixture(document);
    }
    QVERIFY(!records.isNull() && records.root().childCount() > 0);
    const RowsSource rows;
    const model::TermDataSource *termData = withTermData ? &rows : nullptr;
    const model::TimePoint now = test::FixedClock::local(QDate(2024, 1, 2), QTime(3, 4, 5));

    const QString path = dir.filePath(u"work.xml"_s);
    // Both files start with the same bytes, one for the import and one for building the expected
    // output.
    QVERIFY(test::writeAll(path, collection));
    FixedSeams importSeams(now, guidPrefix);
    collection::NisoImportOptions importOptions = importSeams.options();
    importOptions.termData = termData;
    QVERIFY(collection::addAllNisoProvisionToFile(path, records.root(), importOptions).ok);
    const QByteArray imported = test::readAll(path);

    const QString expectedPath = dir.filePath(u"expected.xml"_s);
    QVERIFY(test::writeAll(expectedPath, collection));
    // The expected output: read the second copy, append one container per record in order, then
    // write the whole collection with the same term data.
    auto read = collection::getSavedProvisionsFromFile(expectedPath);
    QCOMPARE(read.status, collection::ReadStatus::Ok);
    // A second FixedSeams with the same time and prefix yields the same GUID sequence as the
    // import's.
    FixedSeams seams(now, guidPrefix);
    for (xml::Element record = records.root().firstChild(); record; record = record.nextSibling())
        read.collection.root().append(
            collection::createNisoProvisionContainer(record, seams.lastChangeDate(), seams.ids.newId()));
    // These are the bytes a write of the whole collection would produce, compared byte for byte
    // with what the import left in its file.
    const QByteArray expected = collection::collectionFileBytes(read.collection, termData);
    QCOMPARE(imported, expected);
    if (!guidPrefix.isEmpty())
        QVERIFY(imported.contains("GUID=\"a&amp;b&lt;&quot;c&quot;&gt; 1\""));
    if (document.isEmpty()) {
        // The rows are worth something only if the writer acted on the copied content.
        QCOMPARE(imported.count("<condition />"), 5);
        // A system element now carries termID, so the rebuild also reached the system copied from
        // the table.
        QVERIFY(imported.contains("<system termID=\""));
    }
}

void TestNisoImport::unreadableCollectionIsNotOverwritten_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not well-formed") << QByteArray("<provisionCollection><provisionContainer>");
    QTest::newRow("foreign root") << QByteArray("<?xml version='1.0'?>\n<thesis><chapter>mine</chapter></thesis>");
}

void TestNisoImport::unreadableCollectionIsNotOverwritten()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.xml"_s);
    QVERIFY(test::writeAll(path, content));
    const xml::Document records = parsedFixture(u"joining.xml"_s);
    // The file exists but is not a collection, so the import must stop before writing anything.
    const auto result = collection::addAllNisoProvisionToFile(path, records.root());
    QVERIFY(!result.ok);
    // The error names the path and the file keeps its bytes.
    QVERIFY2(result.error.contains(path), qPrintable(result.error));
    QCOMPARE(test::readAll(path), content);
}

void TestNisoImport::legacyAndEmptyFilesAreExtended()
{
    QTemporaryDir dir;
    const xml::Document records = parsedFixture(u"chapters.xml"_s);
    const QString legacy = dir.filePath(u"legacy.xml"_s);
    // An older root name with one savedProvision entry.
    QVERIFY(test::writeAll(legacy, "<?xml version='1.0' encoding='UTF-8'?>\n<savedProvisions><savedProvision>"
                                   "<provision GUID=\"x\"/></savedProvision></savedProvisions>"));
    QVERIFY(collection::addAllNisoProvisionToFile(legacy, records.root()).ok);
    const auto read = collection::getSavedProvisionsFromFile(legacy);
    // The file is rewritten with the current root element.
    QVERIFY(test::readAll(legacy).contains("<provisionCollection>"));
    // The legacy entry becomes one container, followed by the five from the records.
    QCOMPARE(containersOf(read.collection).size(), size_t(1 + 5));

    const QString empty = dir.filePath(u"empty.xml"_s);
    // A zero-byte file is taken as an empty collection and extended.
    QVERIFY(test::writeAll(empty, QByteArray()));
    QVERIFY(collection::addAllNisoProvisionToFile(empty, records.root()).ok);
    QCOMPARE(containersOf(collection::getSavedProvisionsFromFile(empty).collection).size(), size_t(5));

    // An empty path fails instead of writing anywhere.
    QVERIFY(!collection::addAllNisoProvisionToFile(QString(), records.root()).ok);
}

// The import writes without reading the file a second time only while it is as it was read.
void TestNisoImport::fileChangedAfterTheReadIsCheckedAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.xml"_s);
    const QByteArray collectionBytes = "<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />";
    QVERIFY(test::writeAll(path, collectionBytes));

    collection::CollectionReadResult read = collection::getSavedProvisionsFromFile(path);
    QCOMPARE(read.status, collection::ReadStatus::Ok);
    const QByteArray foreign = "<?xml version='1.0' encoding='UTF-8'?>\n<somethingElse />";
    QVERIFY(test::writeAll(path, foreign));
    // The last argument is the earlier read; since the file no longer matches it, the writer
    // checks the file again, finds the foreign root, refuses and names that root in its error.
    const auto refused = collection::writeDiscardedCollectionFile(read.collection, path, nullptr, &read);
    QVERIFY(!refused.ok);
    QVERIFY2(refused.error.contains(u"somethingElse"_s), qPrintable(refused.error));
    // The foreign content is left as it is.
    QCOMPARE(test::readAll(path), foreign);

    // Putting back the bytes that were read, and reading again, makes the file match the read, so
    // the write below goes through.
    QVERIFY(test::writeAll(path, collectionBytes));
    read = collection::getSavedProvisionsFromFile(path);
    // One new container is appended in memory before the write.
    read.collection.root().appendNew(u"provisionContainer"_s);
    QVERIFY(collection::writeDiscardedCollectionFile(read.collection, path, nullptr, &read).ok);
    QCOMPARE(containersOf(collection::getSavedProvisionsFromFile(path).collection).size(), size_t(1));
}

// The import writes its bytes in pieces as they are made: a device that refuses them after the first pieces
// (the file-size limit, as a full disk would) must leave the old file as it was and no temporary file behind.
void TestNisoImport::failureHalfWayKeepsTheOldFile()
{
    QTemporaryDir dir;
    QByteArray document = "<?xml version=\"1.0\"?><standard><front><std-meta><std-ref type=\"undated\">ISO 9</std-ref>"
                          "<content-language>en</content-language></std-meta></front><body><sec id=\"s1\">"
                          "<label>1</label><title>Cables</title>";
    // 800 paragraphs give 800 records, enough output to pass the size limit set below.
    for (int i = 1; i <= 800; ++i)
        document +=
            "<p id=\"p" + QByteArray::number(i) + "\">The cable " + QByteArray::number(i) + " shall be protected.</p>";
    document += "</sec></body></standard>";
    const QString docPath = dir.filePath(u"doc.xml"_s);
    QVERIFY(test::writeAll(docPath, document));
    auto records = sources::parseNisoFile(docPath);
    QVERIFY(records);
    QCOMPARE(records->root().childCount(), 800);

    const QString path = dir.filePath(u"work.xml"_s);
    const QByteArray old = "<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />";
    QVERIFY(test::writeAll(path, old));
    // RLIMIT_FSIZE caps the size of any file the process writes; going past it raises SIGXFSZ.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // SIGXFSZ is ignored so that passing the limit makes the write fail with an error instead of
    // ending the process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // 1536 KiB is 1,572,864 bytes.
    limited.rlim_cur = 1536 * 1024; // past the first piece, well before the end (about 3.7 MB)
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto result = collection::addAllNisoProvisionToFile(path, records->root());
    // The limit and handler are restored before any QVERIFY, whose early return would otherwise
    // leave them in place for later slots.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    QVERIFY(!result.ok);
    // The error names the file and says it is unchanged.
    QVERIFY2(result.error.contains(path) && result.error.contains(u"unchanged"_s), qPrintable(result.error));
    QCOMPARE(test::readAll(path), old);
    // Only the document and the collection remain: no temporary file, hidden or not.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{u"doc.xml"_s, u"work.xml"_s}));

    // Without the limit the same import goes through.
    QVERIFY(collection::addAllNisoProvisionToFile(path, records->root()).ok);
    // The full output passes 2 MiB, more than the 1.5 MiB limit that stopped the first attempt.
    QVERIFY(QFileInfo(path).size() > 2 * 1024 * 1024);
}

// A cancelled import leaves the collection file as it was, whenever the cancel comes before the file is replaced.
void TestNisoImport::cancelledImportChangesNothing_data()
{
    QTest::addColumn<bool>("existing");
    QTest::addColumn<int>("cancelAt"); // -1: set before the import starts
    QTest::newRow("before start") << true << -1;
    QTest::newRow("at the first report") << true << 0;
    QTest::newRow("part-way") << true << 2;
    // Five records, so this row cancels late in the run, after the last record has been handled.
    QTest::newRow("after the last record") << true << 5;
    QTest::newRow("missing file, before start") << false << -1;
    QTest::newRow("missing file, part-way") << false << 2;
}

void TestNisoImport::cancelledImportChangesNothing()
{
    QFETCH(bool, existing);
    QFETCH(int, cancelAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.xml"_s);
    const xml::Document records = parsedFixture(u"chapters.xml"_s);
    QCOMPARE(records.root().childCount(), 5);
    FixedSeams seams(test::FixedClock::local(QDate(2024, 1, 2), QTime(3, 4, 5)));
    if (existing) {
        QVERIFY(test::writeAll(path, "<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection />"));
        // The existing file already holds one import, so a cancelled second import must leave
        // those containers untouched.
        QVERIFY(collection::addAllNisoProvisionToFile(path, records.root(), seams.options()).ok);
    }
    // The snapshot is taken after the first import.
    const QByteArray before = existing ? test::readAll(path) : QByteArray();

    test::ProgressLog log;
    if (cancelAt < 0)
        log.cancel = true;
    else
        log.cancelAt = cancelAt;
    collection::NisoImportOptions options = seams.options();
    options.progress = log.hooks();
    const auto result = collection::addAllNisoProvisionToFile(path, records.root(), options);
    QVERIFY(!result.ok);
    QVERIFY(result.cancelled);
    // The fragment ancel matches both Cancel and cancel.
    QVERIFY2(result.error.contains(path) && result.error.contains(u"ancel"_s), qPrintable(result.error));
    QVERIFY(log.rises());
    QVERIFY(!log.completed());
    // A cancelled import never creates a missing file.
    QCOMPARE(QFileInfo::exists(path), existing);
    if (existing)
        QCOMPARE(test::readAll(path), before);
    // No temporary file is left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), existing ? 1 : 0);
}

void TestNisoImport::progressReachesTotal()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"work.xml"_s);
    const xml::Document records = parsedFixture(u"chapters.xml"_s);
    test::ProgressLog log;
    FixedSeams seams(test::FixedClock::local(QDate(2024, 1, 2), QTime(3, 4, 5)));
    collection::NisoImportOptions options = seams.options();
    options.progress = log.hooks();
    const auto result = collection::addAllNisoProvisionToFile(path, records.root(), options);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!result.cancelled);
    // One container added per record.
    QCOMPARE(result.added, 5);
    QVERIFY(log.rises());
    // Five records give a total of six; the final report has done equal to that total.
    QCOMPARE(log.calls.last(), (QPair<qint64, qint64>(6, 6)));
    // One report per record between the first and the last.
    QCOMPARE(log.calls.size(), 1 + 5 + 1);
    // The file holds the five containers after a run with progress reporting.
    QCOMPARE(containersOf(collection::getSavedProvisionsFromFile(path).collection).size(), size_t(5));
}

// Runs the slots under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestNisoImport)
#include "test_niso_import.moc"
