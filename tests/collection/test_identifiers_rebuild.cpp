// Reading and writing a real collection file recompute the composite identifiers of the provision containers
// and the triple list; hidden provisions keep theirs. Expected identifiers are name-based UUIDs
// (version 3, X.500 name space) computed independently from the names written next to them.
#include "collection/collection_file.h"
#include "model/triple_list.h"
#include "support/test_support.h"
#include "xml/field_path.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

// Builds a subject or object slot: an empty particle, three empty property elements with an empty
// internalLink between each, then an inner element of the same name holding the head word and its
// log ID in termID.
QString slot(const QString &name, const QString &head, const QString &logId)
{
    return u"<%1><particle/><property termID=\"\"/><internalLink/><property termID=\"\"/><internalLink/>"
           u"<property termID=\"\"/><%1 termID=\"%3\">%2</%1></%1>"_s.arg(name, head, logId);
}

// A provision with one system "cable has screen" linked through the given log IDs; the system carries
// systemId as its identifier when that is not null.
QString provision(const QString &guid, const QString &n, const QString &systemId)
{
    // A null systemId leaves the attribute out; an empty but non-null one would still write termID
    // with an empty value.
    const QString idAttribute = systemId.isNull() ? QString() : u" termID=\"%1\""_s.arg(systemId);
    // The predicate's log ID is L-has-n, matching the ListSource rows for the same n.
    return u"<provision GUID=\"%1\"><conditions/><systems><system%2>"_s.arg(guid, idAttribute) +
           slot(u"subject"_s, u"cable"_s, u"L-cable-"_s + n) +
           u"<predicate termID=\"L-has-%1\">has</predicate>"_s.arg(n) +
           slot(u"object"_s, u"screen"_s, u"L-screen-"_s + n) +
           u"</system></systems><actionPerformances><modalverb termID=\"\"/></actionPerformances></provision>"_s;
}

// The hidden provision sits between the two visible containers, yet provisionContainer[2] still
// selects g2 because the index counts only provisionContainer siblings; g1's system starts with
// old-value and g2's with no termID.
QByteArray collectionBytes()
{
    return (u"<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection>"_s +
            u"<provisionContainer SHA256Hash=\"a\" SHA256HashPlainText=\"b\">"_s +
            provision(u"g1"_s, u"1"_s, u"old-value"_s) + u"</provisionContainer>"_s +
            u"<deletedProvision SHA256Hash=\"c\" SHA256HashPlainText=\"d\">"_s +
            provision(u"g3"_s, u"3"_s, u"stale"_s) + u"</deletedProvision>"_s +
            u"<provisionContainer SHA256Hash=\"e\" SHA256HashPlainText=\"f\">"_s +
            provision(u"g2"_s, u"2"_s, QString()) + u"</provisionContainer></provisionCollection>"_s)
        .toUtf8();
}

// For each n the three log IDs map to the same three term IDs, so with this source every system
// gets one shared term-based identifier.
class ListSource final : public model::TermDataSource
{
public:
    model::TermDataList termDataList() const override
    {
        model::TermDataList rows;
        for (const QString &n : {u"1"_s, u"2"_s, u"3"_s}) {
            rows.push_back({u"L-cable-"_s + n, u"T-cable"_s, u"cable"_s, QString(), u"noun"_s});
            rows.push_back({u"L-has-"_s + n, u"T-has"_s, u"has"_s, QString(), u"verb"_s});
            rows.push_back({u"L-screen-"_s + n, u"T-screen"_s, u"screen"_s, QString(), u"noun"_s});
        }
        return rows;
    }
};

QString systemId(const xml::Document &doc, const QString &member)
{
    const std::vector<xml::Element> found = xml::xpathElements(doc.root(), u"/provisionCollection/"_s + member);
    return found.empty() ? u"<none>"_s : found.front().attribute(u"termID"_s, u"<absent>"_s);
}

// XPath steps relative to the root; hidden reaches the system inside deletedProvision.
const QString first = u"provisionContainer[1]/provision/systems/system"_s;
const QString second = u"provisionContainer[2]/provision/systems/system"_s;
const QString hidden = u"deletedProvision/provision/systems/system"_s;

} // namespace

class TestIdentifiersRebuild : public QObject
{
    Q_OBJECT

private slots:
    void displayReaderRebuilds_data();
    void displayReaderRebuilds();
    void readThenWriteRecomputesContainersOnly();
    void unreadableFileEmptiesTheList();
};

void TestIdentifiersRebuild::displayReaderRebuilds_data()
{
    QTest::addColumn<bool>("withTerms");
    QTest::addColumn<QString>("firstId");
    QTest::addColumn<QString>("secondId");
    // Without term data each identifier is computed from the system's own log IDs, shown in the
    // trailing comments, so the two differ; with term data both come from the same term IDs and
    // match.
    QTest::newRow("no term data") << false << u"d870dbc6b95e38989e1804e02be74230"_s // L-cable-1L-has-1L-screen-1
                                  << u"fe314ff4fa533f5e844dd91d8788d5f4"_s;         // L-cable-2L-has-2L-screen-2
    QTest::newRow("term data") << true << u"f8fda22bcad5309bb61340dd982c2316"_s     // T-cableT-hasT-screen
                               << u"f8fda22bcad5309bb61340dd982c2316"_s;
}

void TestIdentifiersRebuild::displayReaderRebuilds()
{
    QFETCH(bool, withTerms);
    QFETCH(QString, firstId);
    QFETCH(QString, secondId);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"collection.xml"_s);
    QVERIFY(test::writeAll(path, collectionBytes()));
    const ListSource source;
    // A null source makes the reader fall back to the log IDs.
    const collection::CollectionReadResult read = collection::loadProvisionsFile(path, withTerms ? &source : nullptr);
    QCOMPARE(read.status, collection::ReadStatus::Ok);
    QCOMPARE(systemId(read.collection, first), firstId);
    QCOMPARE(systemId(read.collection, second), secondId);
    // The hidden provision is not rebuilt and keeps its stale value.
    QCOMPARE(systemId(read.collection, hidden), u"stale"_s);

    // The list: the two visible provisions and their systems, paths within the collection.
    QStringList listed;
    // ID and path joined by a space so the whole list compares in one step.
    for (const model::TripleListEntry &e : read.tripleList)
        listed << e.tripleId + u' ' + e.triplePath;
    QStringList expected = {u"g1 /provisionCollection/provisionContainer[1]/provision"_s,
                            firstId + u" /provisionCollection/"_s + first,
                            u"g2 /provisionCollection/provisionContainer[2]/provision"_s};
    // With term data both systems share one identifier and the list holds it once, so the second
    // system's entry is expected only when the two IDs differ.
    if (secondId != firstId)
        expected << secondId + u" /provisionCollection/"_s + second;
    QCOMPARE(listed, expected);
}

void TestIdentifiersRebuild::readThenWriteRecomputesContainersOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"collection.xml"_s);
    QVERIFY(test::writeAll(path, collectionBytes()));

    // The reader before a change does not rebuild; the write does.
    collection::CollectionReadResult read = collection::getSavedProvisionsFromFile(path);
    // old-value is still present, so this reader left the identifiers as stored.
    QCOMPARE(systemId(read.collection, first), u"old-value"_s);
    const ListSource source;
    // The write rebuilds with the term source and replaces the file at the same path.
    const collection::WriteResult written = collection::writeCollectionFile(read.collection, path, &source);
    QVERIFY2(written.ok, qPrintable(written.error));

    const QByteArray bytes = test::readAll(path);
    auto doc = xml::Document::parseMemory(bytes, path);
    QVERIFY(doc.has_value());
    // Both visible systems now carry the term-based identifier also expected in the term-data row
    // of displayReaderRebuilds.
    QCOMPARE(systemId(*doc, first), u"f8fda22bcad5309bb61340dd982c2316"_s);
    QCOMPARE(systemId(*doc, second), u"f8fda22bcad5309bb61340dd982c2316"_s);
    QCOMPARE(systemId(*doc, hidden), u"stale"_s);
    // The old identifier is gone from every part of the written bytes.
    QVERIFY(!bytes.contains("old-value"));
    // The written file lists g1, the shared system, g2.
    QCOMPARE(collection::loadProvisionsFile(path, &source).tripleList.size(), size_t(3));
}

void TestIdentifiersRebuild::unreadableFileEmptiesTheList()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"broken.xml"_s);
    // The root and container are never closed, so the file is not well-formed.
    QVERIFY(test::writeAll(path, "<provisionCollection><provisionContainer>"));
    const collection::CollectionReadResult read = collection::loadProvisionsFile(path, nullptr);
    QCOMPARE(read.status, collection::ReadStatus::ParseError);
    // A failed read gives an empty list, never part of one.
    QVERIFY(read.tripleList.empty());
}

QTEST_GUILESS_MAIN(TestIdentifiersRebuild)
#include "test_identifiers_rebuild.moc"
