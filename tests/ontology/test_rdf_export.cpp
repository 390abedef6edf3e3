// The RDF/OWL export over fixture collections and a term database built from termDB/term.sql.
#include "rdf_test_support.h"

#include "collection/collection_file.h"
#include "model/progress.h"
#include "model/tags.h"
#include "support/test_support.h"
#include "terminology/term_database.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>

using namespace Qt::StringLiterals;
using namespace vorlex;
using namespace vorlex::test;
using ontology::LogicalOperator;
using ontology::RDFExport;

namespace {

// Fixture files of these tests live under the ontology/ folder of the test fixtures.
QString fixture(const QString &name)
{
    return fixturePath(u"ontology/" + name);
}

// The local namespace as the exporter writes it. Tests prepend it to IDs to build the exact
// rdf:about text they search for in the raw bytes.
const QString L = QStringLiteral("http://vorlex.example.org/ontology#");

using Call = std::pair<qint64, qint64>; // (done, total) of one progress report

// Reports come in order, done rising from 0 to the total, which stays fixed.
bool wellOrdered(const QList<Call> &calls)
{
    // Every report must carry the first report's total and a done no greater than that total, and
    // done may repeat but never fall. For example (0,5),(1,5),(1,5),(5,5) passes, while
    // (0,5),(2,5),(1,5) fails.
    for (qsizetype i = 0; i < calls.size(); ++i) {
        if (calls[i].second != calls.first().second || calls[i].first > calls[i].second)
            return false;
        if (i > 0 && calls[i].first < calls[i - 1].first)
            return false;
    }
    // An empty list fails, and so does a first report above 0.
    return !calls.isEmpty() && calls.first().first == 0;
}

// The export reports one progress unit per provisionContainer, so the expected unit counts are
// built from this number.
qint64 containersOf(const LoadedCollection &loaded)
{
    return qint64(loaded.collection.root().children(QLatin1String(model::smartXmlProvisionContainer)).size());
}

} // namespace

// Most slots read one French export of valves.xml, built once in initTestCase over a seeded
// fixture database. The others build small documents or databases and their own RDFExport.
class TestRdfExport : public QObject
{
    Q_OBJECT

    TermDbFixture m_db;
    LoadedCollection m_valves;
    QByteArray m_french;       // valves.xml exported with French active
    xml::Document m_frenchDoc; // the same, parsed

    // Identifiers are rebuilt on load, so tests look them up by field path. "<missing>" makes a
    // wrong path fail the comparison visibly instead of yielding an empty ID.
    QString termIdAt(const QString &fieldPath) const
    {
        const std::vector<xml::Element> found = xml::xpathElements(m_valves.collection.root(), fieldPath);
        return found.empty() ? QStringLiteral("<missing>") : found.front().attribute(QStringLiteral("termID"));
    }

private slots:
    // The order matters. The database is seeded before loading because rebuilt identifiers use its
    // term data, and the Triples row must exist before the export so the stored-triple collection
    // is written.
    void initTestCase()
    {
        QVERIFY(m_db.isValid());
        QVERIFY(seedValveTerms(m_db));
        m_valves = loadCollection(fixture(u"valves.xml"_s), m_db.db.get());
        QVERIFY(!m_valves.collection.isNull());
        // The system of the second provision takes part in a relation, so its triple is stored.
        const QString storedTriple = termIdAt(QStringLiteral("./provisionContainer[2]/provision/systems/system[1]"));
        QVERIFY(!storedTriple.isEmpty());
        // Only the UUID column is filled. Its presence is what makes storedTripleCollection find a
        // class for that system.
        QVERIFY(m_db.sql().execute(QStringLiteral("INSERT INTO Triples (UUID) VALUES (?)"), {storedTriple}));
        QString error;
        const auto bytes =
            exportRdf(m_valves, fixture(u"valves.xml"_s), m_db.db.get(), model::Language::French, &error);
        QVERIFY2(bytes, qPrintable(error));
        m_french = *bytes;
        auto parsed = xml::Document::parseMemory(m_french, u"valves.rdf"_s);
        QVERIFY2(parsed, "the export is not well-formed XML");
        m_frenchDoc = std::move(*parsed);
    }

    // Nothing linked: the header and the 19 section comments, byte for byte.
    void emptyExport()
    {
        // In unlinked.xml nothing resolves to a term, so the output is only the fixed header and
        // the section comments. exportRdf's fixed clock makes an exact comparison with the stored
        // file possible.
        const LoadedCollection loaded = loadCollection(fixture(u"unlinked.xml"_s), m_db.db.get());
        QString error;
        const auto bytes =
            exportRdf(loaded, fixture(u"unlinked.xml"_s), m_db.db.get(), model::Language::French, &error);
        QVERIFY2(bytes, qPrintable(error));
        const QByteArray expected = readAll(fixture(u"empty_export.rdf"_s));
        // Checks that the fixture was actually read, so an unreadable file does not compare two
        // empty texts.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(QString::fromUtf8(*bytes), QString::fromUtf8(expected));
    }

    // Five microseconds are written as a six-digit fraction, ".000005", followed by the UTC offset
    // "+00:00". An exporter over an empty root with no path and no triples still writes the
    // created time.
    void createdTime()
    {
        // Fixed through the test's TZ=UTC.
        test::FixedClock clock(model::TimePoint(std::chrono::seconds(1709474709) + std::chrono::microseconds(5)));
        const xml::Document doc = xml::Document::withRoot(u"provisionCollection"_s);
        RDFExport exporter(doc.root(), {}, {}, m_db.db.get());
        exporter.setClock(clock);
        QString error;
        const std::optional<QByteArray> bytes = exporter.writeProvisionsToRDF(&error);
        QVERIFY2(bytes, qPrintable(error));
        QVERIFY(bytes->contains("<dct:created>2024-03-03T14:05:09.000005+00:00</dct:created>"));
    }

    // 2 * 999 + 2 linked elements go out in three chunks and every one is resolved.
    void threeChunkResolution()
    {
        // 2000 = 999 + 999 + 2, so the IDs go out in two full chunks of 999 and one of 2. Each log
        // ID "logN" must resolve to its item "termN".
        TermDbFixture db;
        QVERIFY(db.isValid());
        QByteArray xmlText = "<provisionCollection><provisionContainer><provision GUID=\"g\"><systems>";
        {
            // One transaction around the 4000 inserts; whether it committed is checked after the
            // loop.
            terminology::SqliteConnection::Transaction tx(db.sql());
            for (int i = 0; i < 2000; ++i) {
                const QString n = QString::number(i);
                QVERIFY(db.sql().execute(QStringLiteral("INSERT INTO Terms VALUES (?, ?, 'noun')"),
                                         QVariantList{QString(u"term" + n), QString(u"word" + n)}));
                QVERIFY(db.sql().execute(
                    QStringLiteral("INSERT INTO Log VALUES (?, 1, ?, 'Terms', '', ?, 'add', '', '', '')"),
                    QVariantList{QString(u"log" + n), QString(u"term" + n), QString(u"word" + n)}));
                // Each system's subject links through its termID to the log row logN, whose text
                // is wordN.
                xmlText += "<system><subject><subject termID=\"log" + n.toLatin1() + "\">word" + n.toLatin1() +
                           "</subject></subject></system>";
            }
            QVERIFY(tx.commit());
        }
        xmlText += "</systems></provision></provisionContainer></provisionCollection>";
        auto doc = xml::Document::parseMemory(xmlText, u"many"_s);
        QVERIFY(doc);
        RDFExport exporter(doc->root(), u"many.xml"_s, {}, db.db.get());
        QString error;
        QVERIFY2(exporter.readIdTable(&error), qPrintable(error));
        QCOMPARE(exporter.idTableChunkSizes(), (std::vector<int>{999, 999, 2}));
        QCOMPARE(exporter.idTable().size(), size_t(2000));
        for (int i = 0; i < 2000; ++i)
            QCOMPARE(exporter.resolve(u"log"_s + QString::number(i)), u"term"_s + QString::number(i));
        // An empty ID list gives no chunks at all, not one empty chunk.
        QCOMPARE(ontology::chunkIds({}, 999).size(), size_t(0));
    }

    // The ID table holds, chunk by chunk, what one join per kind of item (terms, values and ranges,
    // references) returns for the chunk's log IDs: log IDs out of order, repeated within and across chunks,
    // one item that is a term and a reference, log rows without an item and IDs without a log row.
    void idTableAsPerKindJoins()
    {
        // The expected table is built by running the same three joins directly against the
        // database, chunk by chunk, and comparing row for row.
        TermDbFixture db;
        QVERIFY(db.isValid());
        QByteArray xmlText = "<provisionCollection><provisionContainer><provision GUID=\"g\"><systems>";
        QStringList logIds;
        {
            terminology::SqliteConnection &c = db.sql();
            terminology::SqliteConnection::Transaction tx(c);
            QVERIFY(c.execute(u"INSERT INTO Terms VALUES ('shared', 'shared term', 'noun')"_s));
            QVERIFY(c.execute(u"INSERT INTO Ref (UUID, REF_TYPE) VALUES ('shared', 'ISO 1')"_s));
            for (int i = 0; i < 1500; ++i) {
                // Scrambled so that document order and log ID order differ.
                const QString n = QString::number((i * 7919) % 1500).rightJustified(4, u'0');
                // i % 5 picks the kind. 0 and 1 are terms, 2 is a value range, 3 is a reference
                // only when i is odd (so i = 8 leaves a log row without an item), and 4 is the
                // shared item that is both a term and a reference.
                const int kind = i % 5;
                const QString item = kind == 4 ? u"shared"_s : u"item"_s + n;
                if (kind == 0 || kind == 1)
                    QVERIFY(c.execute(u"INSERT INTO Terms VALUES (?, ?, 'noun')"_s,
                                      QVariantList{item, QString(u"name" + n)}));
                else if (kind == 2)
                    QVERIFY(
                        c.execute(u"INSERT INTO Values_Ranges (UUID, UNIT) VALUES (?, ?)"_s, QVariantList{item, n}));
                else if (kind == 3 && i % 2)
                    QVERIFY(c.execute(u"INSERT INTO Ref (UUID, REF_TYPE) VALUES (?, ?)"_s, QVariantList{item, n}));
                QVERIFY(c.execute(u"INSERT INTO Log VALUES (?, 1, ?, 'Terms', '', ?, 'add', '', '', '')"_s,
                                  QVariantList{QString(u"log" + n), item, QString(u"text " + n)}));
                logIds << u"log"_s + n;
                // One in three IDs is written twice in a row. An SQL IN list matches a repeated
                // value only once, so this repeat adds no row.
                if (i % 3 == 0)
                    logIds << u"log"_s + n; // repeated in the same chunk
            }
            QVERIFY(tx.commit());
        }
        // Adds "missing", which has no log row, then repeats the first 300 IDs. That gives 1500 +
        // 500 + 1 + 300 = 2301 IDs and chunks of 999, 999 and 303.
        logIds << u"missing"_s << logIds.mid(0, 300); // repeated in the next chunk
        for (const QString &id : logIds)
            xmlText += "<system><subject><subject termID=\"" + id.toLatin1() + "\">w</subject></subject></system>";
        xmlText += "</systems></provision></provisionContainer></provisionCollection>";
        auto doc = xml::Document::parseMemory(xmlText, u"kinds"_s);
        QVERIFY(doc);
        RDFExport exporter(doc->root(), u"kinds.xml"_s, {}, db.db.get());
        QString error;
        QVERIFY2(exporter.readIdTable(&error), qPrintable(error));
        // The linked IDs keep document order and every duplicate.
        QCOMPARE(exporter.linkedLogIds(), logIds);

        std::vector<ontology::IdTableRow> expected;
        // One join per item table. Terms give the preferred name and word class; values and
        // references give the log's element text and a fixed class literal.
        const char *const joins[][3] = {{"Terms", "Terms.PREFERRED_NAME", "Terms.WORDCLASS"},
                                        {"Values_Ranges", "Log.COMPLETE_ELEMENT", "'value_range'"},
                                        {"Ref", "Log.COMPLETE_ELEMENT", "'reference'"}};
        // Rows are appended chunk by chunk and, inside a chunk, in the order terms, values,
        // references. IDs repeated in a later chunk therefore yield their rows again, and the
        // shared item yields one row from Terms and one from Ref.
        for (const QStringList &chunk : ontology::chunkIds(logIds, 999)) {
            QString placeholders = u"?"_s;
            for (qsizetype i = 1; i < chunk.size(); ++i)
                placeholders += u",?"_s;
            for (const auto &join : joins) {
                const QString table = QLatin1String(join[0]);
                const auto rows = db.sql().query(
                    u"SELECT Log.UUID, "_s + table + u".UUID, "_s + QLatin1String(join[1]) +
                        u", Log.COMPLETE_ELEMENT, "_s + QLatin1String(join[2]) + u" FROM Log INNER JOIN "_s + table +
                        u" ON Log.ITEM_UUID = "_s + table + u".UUID WHERE Log.UUID IN ("_s + placeholders + u')',
                    QVariantList(chunk.cbegin(), chunk.cend()), terminology::SqliteConnection::Keep::Once);
                QVERIFY(rows);
                for (const auto &r : *rows)
                    expected.push_back({r.value(0).toString(), r.value(1).toString(), r.value(2).toString(),
                                        r.value(3).toString(), r.value(4).toString()});
            }
        }
        QCOMPARE(exporter.idTableChunkSizes().size(), size_t(3));
        QCOMPARE(exporter.idTable().size(), expected.size());
        // The comparison is ordered, so the exporter must run the same joins in the same order.
        QVERIFY(exporter.idTable() == expected);
        // An ID without a log row resolves to itself.
        QCOMPARE(exporter.resolve(u"missing"_s), u"missing"_s);
    }

    // Languages and results go in int columns, since neither enum is registered as a metatype
    // here. The rows show how the operator is chosen. The first link that is an operator for the
    // active language decides, as "," then "et" gives an intersection. "et/ou" counts as a union,
    // another language's word counts as none, and no links at all gives none.
    void logicalOperator_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QStringList>("links");
        QTest::addColumn<int>("expected");
        const int fr = int(model::Language::French), en = int(model::Language::English);
        const int none = int(LogicalOperator::None), i = int(LogicalOperator::Intersection),
                  u = int(LogicalOperator::Union);
        QTest::newRow("fr et") << fr << QStringList{u","_s, u"et"_s, u""_s} << i;
        QTest::newRow("fr ou") << fr << QStringList{u"ou"_s} << u;
        QTest::newRow("fr et/ou") << fr << QStringList{u"et/ou"_s} << u;
        QTest::newRow("fr: English and is no operator") << fr << QStringList{u"and"_s} << none;
        QTest::newRow("en or") << en << QStringList{u"or"_s} << u;
        QTest::newRow("first operator decides") << en << QStringList{u"and"_s, u"or"_s} << i;
        QTest::newRow("no links") << en << QStringList{} << none;
    }
    void logicalOperator()
    {
        QFETCH(int, language);
        QFETCH(QStringList, links);
        QFETCH(int, expected);
        // Builds a systems element with a system and an internalLink child for each entry. No
        // database is needed, since only these children are read.
        xml::Document doc = xml::Document::withRoot(u"systems"_s);
        for (const QString &link : links) {
            doc.root().appendNew(u"system"_s);
            doc.root().appendNew(u"internalLink"_s).setText(link);
        }
        RDFExport exporter(doc.root(), {}, {}, nullptr);
        exporter.setLanguage(model::Language(language));
        QCOMPARE(int(exporter.getLogicalOperator(doc.root())), expected);
    }

    // A verb found in the active table gives its modality with a capital letter. A verb not in
    // that table, a blank one, or none at all all give "definition / statement".
    void modality_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("absent");
        const int fr = int(model::Language::French), en = int(model::Language::English);
        QTest::newRow("shall") << en << u"shall"_s << u"Requirement"_s << false;
        QTest::newRow("need not") << en << u"need not"_s << u"Permission"_s << false;
        QTest::newRow("peuvent") << fr << u"peuvent"_s << u"Possibility"_s << false;
        QTest::newRow("English verb, French table") << fr << u"shall"_s << u"definition / statement"_s << false;
        QTest::newRow("blank") << en << u"   "_s << u"definition / statement"_s << false;
        QTest::newRow("absent") << en << QString() << u"definition / statement"_s << true;
    }
    void modality()
    {
        QFETCH(int, language);
        QFETCH(QString, verb);
        QFETCH(QString, expected);
        QFETCH(bool, absent);
        // An empty root and no database are enough, since getModality only consults the language's
        // table.
        RDFExport exporter({}, {}, {}, nullptr);
        exporter.setLanguage(model::Language(language));
        QCOMPARE(exporter.getModality(absent ? std::nullopt : std::optional<QString>(verb)), expected);
    }

    // The directories are dropped, with either slash as separator, and only the last extension
    // becomes ".rdf".
    void proposedFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("simple") << u"C:/data/valves.xml"_s << u"valves.rdf"_s;
        QTest::newRow("two dots") << u"/home/a/valves.part1.xml"_s << u"valves.part1.rdf"_s;
        QTest::newRow("backslashes") << u"C:\\data\\valves.xml"_s << u"valves.rdf"_s;
    }
    void proposedFileName()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(ontology::proposedRdfFileName(path), expected);
    }

    // The valve example: the provision collection with the valve, the property "be" with range "tight".
    void valveProvision()
    {
        // g1 is the first provision's GUID. Its label reads modality, the modal verb, then an
        // operator that is empty here, and its comment opens with the provision's reference data
        // in brackets.
        const xml::Element collection = findAbout(m_frenchDoc, u"owl:Class"_s, u"g1"_s);
        QVERIFY(collection);
        QCOMPARE(setKind(collection), u"intersectionOf"_s);
        // "the valve": the particle counts as a property, so the slot stands for the valve.
        QCOMPARE(members(collection),
                 QStringList{termIdAt(QStringLiteral("./provisionContainer[1]/provision/systems/system[1]/subject"))});
        QCOMPARE(childTexts(collection, u"rdfs:label"_s), QStringList{u"Requirement subject(s): doit , operator: "_s});
        const QStringList comment = childTexts(collection, u"rdfs:comment"_s);
        QCOMPARE(comment.size(), 1);
        QVERIFY2(comment.first().startsWith(u"(EN 1; 4; 4.1; 2): "), qPrintable(comment.first()));
        // The needle ends in the closing quote, so it matches g1 and not an ID that merely starts
        // with g1.
        QCOMPARE(sectionOf(m_french, "<owl:Class rdf:about=\"" + L.toUtf8() + "g1\""),
                 u"//  Provision Collections  //"_s);

        // The main verb becomes a property named by its log ID. Its domain is the provision class
        // and its range is the resolved term of the performance subject.
        const xml::Element be = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"lBe"_s);
        QVERIFY(be);
        QCOMPARE(childTexts(be, u"rdfs:label"_s), QStringList{u"be"_s}); // marks removed
        QCOMPARE(childResources(be, u"rdfs:domain"_s), QStringList{u"g1"_s});
        QCOMPARE(childResources(be, u"rdfs:range"_s), QStringList{u"tTight"_s});
        QCOMPARE(sectionOf(m_french, "<owl:ObjectProperty rdf:about=\"" + L.toUtf8() + "lBe\""),
                 u"//   Provision Properties   //"_s);
    }

    // "ou" joins the systems: a union; the second action performance without main verb shares "be".
    void unionAndSharedMainVerb()
    {
        // In g2 the members are the slot that carries a property, then the pronoun's use, which is
        // named by its log ID lIt and not by the term tIt.
        const xml::Element collection = findAbout(m_frenchDoc, u"owl:Class"_s, u"g2"_s);
        QVERIFY(collection);
        QCOMPARE(setKind(collection), u"unionOf"_s);
        const QString slotWithProperty =
            termIdAt(QStringLiteral("./provisionContainer[2]/provision/systems/system[1]/subject"));
        QCOMPARE(members(collection), (QStringList{slotWithProperty, u"lIt"_s}));
        QCOMPARE(childTexts(collection, u"rdfs:label"_s),
                 QStringList{u"Possibility subject(s): peut , operator:  (and)"_s});
        QCOMPARE(childTexts(collection, u"rdfs:comment"_s).value(0).left(1), u"T"_s); // no reference data

        // lBe2 can appear as several property elements with the same ID, so the ranges of all of
        // them are gathered, and each must have g2 as its domain.
        QStringList ranges;
        for (const xml::Element p : topLevel(m_frenchDoc, u"owl:ObjectProperty"_s)) {
            if (rdfAbout(p) == u"lBe2") {
                QCOMPARE(childResources(p, u"rdfs:domain"_s), QStringList{u"g2"_s});
                ranges += childResources(p, u"rdfs:range"_s);
            }
        }
        QCOMPARE(ranges, (QStringList{u"tTight"_s, u"vVal"_s}));
    }

    // With English active, "et" and "ou" are no operators: every group is an intersection.
    void englishActiveSeesNoFrenchOperators()
    {
        // The same loaded collection is exported again with English active, so only the language
        // differs from the French export.
        QString error;
        const auto bytes =
            exportRdf(m_valves, fixture(u"valves.xml"_s), m_db.db.get(), model::Language::English, &error);
        QVERIFY2(bytes, qPrintable(error));
        auto doc = xml::Document::parseMemory(*bytes, u"en.rdf"_s);
        QVERIFY(doc);
        QCOMPARE(setKind(findAbout(*doc, u"owl:Class"_s, u"g2"_s)), u"intersectionOf"_s);
        QCOMPARE(childTexts(findAbout(*doc, u"owl:Class"_s, u"g2"_s), u"rdfs:label"_s),
                 QStringList{u"definition / statement subject(s): peut , operator: "_s});
    }

    void syntaxProperties()
    {
        // Linked predicate: named by its log ID, domain the slot with properties, range the object's term.
        const QString slotWithProperty =
            termIdAt(QStringLiteral("./provisionContainer[2]/provision/systems/system[1]/subject"));
        // The label is the used form from the log row: lContain2 below is labelled "contains", not
        // the term's name "contain".
        const xml::Element contain = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"lContain"_s);
        QVERIFY(contain);
        QCOMPARE(childTexts(contain, u"rdfs:label"_s), QStringList{u"contain"_s});
        QCOMPARE(childResources(contain, u"rdfs:domain"_s), QStringList{slotWithProperty});
        QCOMPARE(childResources(contain, u"rdfs:range"_s), QStringList{u"tPressure"_s});
        QCOMPARE(sectionOf(m_french, "<owl:ObjectProperty rdf:about=\"" + L.toUtf8() + "lContain\""),
                 u"//     Syntax Properties    //"_s);

        // Predicate without text between a pronoun and a term: the "empty" property.
        const xml::Element empty = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"lIt_tVesselempty"_s);
        QVERIFY(empty);
        QCOMPARE(childTexts(empty, u"rdfs:label"_s), QStringList{u"-"_s});
        QCOMPARE(childResources(empty, u"rdfs:domain"_s), QStringList{u"lIt"_s});
        QCOMPARE(childResources(empty, u"rdfs:range"_s), QStringList{u"tVessel"_s});

        // A predicate whose subject slot holds a triple list: the slot stands for the subject.
        const QString listSlot =
            termIdAt(QStringLiteral("./provisionContainer[3]/provision/systems/system[1]/subject"));
        // The domain is the list slot's rebuilt ID, not any single member's term.
        const xml::Element be3 = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"lBe3"_s);
        QVERIFY(be3);
        QCOMPARE(childResources(be3, u"rdfs:domain"_s), QStringList{listSlot});
        QCOMPARE(childResources(be3, u"rdfs:range"_s), QStringList{u"tTight"_s});
        QCOMPARE(childTexts(findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"lContain2"_s), u"rdfs:label"_s),
                 QStringList{u"contains"_s});
    }

    // Term classes are the root-level classes with no union or intersection child.
    void classes()
    {
        // One class for a term used in three provisions; classes in the order of first use.
        QCOMPARE(countAbout(m_frenchDoc, u"owl:Class"_s, u"tValve"_s), 1);
        QStringList termClasses;
        for (const xml::Element c : topLevel(m_frenchDoc, u"owl:Class"_s)) {
            if (!setKind(c).isEmpty())
                continue;
            termClasses.append(rdfAbout(c));
        }
        // A term used in several provisions gets one class, placed at its first use. Pronouns
        // (lItCond, lIt) are named by log ID and values by their item ID.
        QCOMPARE(termClasses, (QStringList{u"tPressure"_s, u"tVessel"_s, u"tValve"_s, u"tTight"_s, u"lItCond"_s,
                                           u"tSafety"_s, u"lIt"_s, u"vVal"_s, u"tPV"_s}));
        // A pronoun is named by the log ID of its use and labelled with its text; a value by its text.
        QCOMPARE(childTexts(findAbout(m_frenchDoc, u"owl:Class"_s, u"lIt"_s), u"rdfs:label"_s), QStringList{u"it"_s});
        QCOMPARE(childTexts(findAbout(m_frenchDoc, u"owl:Class"_s, u"vVal"_s), u"rdfs:label"_s),
                 QStringList{u"10 bar"_s});
        QCOMPARE(childTexts(findAbout(m_frenchDoc, u"owl:Class"_s, u"tValve"_s), u"rdfs:label"_s),
                 QStringList{u"valve"_s});
        // Subclass stored from both sides: one element; equivalence read from the other end.
        const xml::Element pv = findAbout(m_frenchDoc, u"owl:Class"_s, u"tPV"_s);
        // rSub and rSuper state the same subclass link from both ends, and together they give one
        // subClassOf element.
        QCOMPARE(childResources(pv, u"rdfs:subClassOf"_s), QStringList{u"tVessel"_s});
        // Only rEq from tVessel to tValve is stored, yet each class carries an equivalentClass
        // pointing at the other.
        QCOMPARE(childResources(findAbout(m_frenchDoc, u"owl:Class"_s, u"tValve"_s), u"owl:equivalentClass"_s),
                 QStringList{u"tVessel"_s});
        QCOMPARE(childResources(findAbout(m_frenchDoc, u"owl:Class"_s, u"tVessel"_s), u"owl:equivalentClass"_s),
                 QStringList{u"tValve"_s});
        // Element order inside a class: subclasses, equivalences, label.
        const xml::Element valve = findAbout(m_frenchDoc, u"owl:Class"_s, u"tValve"_s);
        // tValve has no subclass, so its equivalence comes first and the label second.
        QCOMPARE(valve.child(0).qualifiedTag(), u"owl:equivalentClass"_s);
        QCOMPARE(valve.child(1).qualifiedTag(), u"rdfs:label"_s);
    }

    void hasProperty()
    {
        const QString slot = termIdAt(QStringLiteral("./provisionContainer[2]/provision/systems/system[1]/subject"));
        // The property ID is the slot's ID followed by "hasProperty".
        const xml::Element prop = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, slot + u"hasProperty");
        QVERIFY(prop);
        QCOMPARE(childTexts(prop, u"rdfs:label"_s), QStringList{u"has property"_s});
        QCOMPARE(childResources(prop, u"rdfs:domain"_s), QStringList{u"tValve"_s});
        // The range holds a nested class, not an rdf:resource. It is reached by unprefixed tag
        // with firstChild, because topLevel would not see it.
        const xml::Element range = prop.firstChild(u"range"_s);
        QVERIFY(range);
        const xml::Element cls = range.firstChild(u"Class"_s);
        QCOMPARE(rdfAbout(cls), slot);
        QCOMPARE(members(cls), QStringList{u"tSafety"_s});
        QCOMPARE(setKind(cls), u"intersectionOf"_s);
        QCOMPARE(childTexts(cls, u"rdfs:label"_s).size(), 1);
        // The needle stops at the end of the ID with no closing quote, so it is a prefix match on
        // the opening tag.
        QCOMPARE(sectionOf(m_french, "<owl:ObjectProperty rdf:about=\"" + (L + slot + u"hasProperty").toUtf8()),
                 u"//    Property Properties   //"_s);
    }

    void conditions()
    {
        // "si", then a condition without link text: both linked as "si".
        const xml::Element c1 = findAbout(m_frenchDoc, u"owl:Class"_s, u"g1conditions"_s);
        QVERIFY(c1);
        QCOMPARE(members(c1), (QStringList{u"tPressure"_s, u"tVessel"_s}));
        QCOMPARE(setKind(c1), u"intersectionOf"_s);
        QCOMPARE(childTexts(c1, u"rdfs:label"_s), QStringList{u"condition(s)"_s});
        QCOMPARE(childTexts(c1, u"rdfs:comment"_s).size(), 1);
        QCOMPARE(countAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"g1conditionRelationsi"_s), 2);
        const xml::Element link = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"g1conditionRelationsi"_s);
        QCOMPARE(childTexts(link, u"rdfs:label"_s), QStringList{u"si"_s});
        QCOMPARE(childResources(link, u"rdfs:domain"_s), QStringList{u"g1"_s});
        QCOMPARE(childResources(link, u"rdfs:range"_s), QStringList{u"g1conditions"_s});
        QCOMPARE(sectionOf(m_french, "<owl:ObjectProperty rdf:about=\"" + L.toUtf8() + "g1conditionRelationsi\""),
                 u"//   Condition Properties   //"_s);
        // A first condition without link text is linked as "-".
        QCOMPARE(
            childTexts(findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"g2conditionRelation-"_s), u"rdfs:label"_s),
            QStringList{u"-"_s});
        QCOMPARE(members(findAbout(m_frenchDoc, u"owl:Class"_s, u"g2conditions"_s)), QStringList{u"lItCond"_s});
    }

    void conditionWordIsPercentEncoded()
    {
        // A bare collection with two conditions whose words contain a space and a non-ASCII letter
        // written as UTF-8 bytes.
        xml::Document doc = *xml::Document::parseMemory(
            "<provisionCollection><provisionContainer><provision GUID=\"g\"><conditions><condition>"
            "<externalLink>au moment de</externalLink><subject><subject termID=\"lPressure\">pressure</subject>"
            "</subject></condition><condition><externalLink>w\xc3\xa4hrend</externalLink><subject>"
            "<subject termID=\"lVessel\">vessel</subject></subject></condition></conditions></provision>"
            "</provisionContainer></provisionCollection>",
            u"c"_s);
        RDFExport exporter(doc.root(), {}, {}, m_db.db.get());
        QString error;
        // buildOntology returns the document without writing a file, and toPrettyForm serialises
        // it for byte searches.
        const auto out = exporter.buildOntology(&error);
        QVERIFY2(out, qPrintable(error));
        const QByteArray bytes = xml::toPrettyForm(*out);
        // In the ID a space becomes %20, and each UTF-8 byte of a non-ASCII letter becomes a %XX
        // escape in upper-case hex; the label keeps the plain text.
        QVERIFY(bytes.contains(QByteArray("rdf:about=\"" + L.toUtf8() + "gconditionRelationau%20moment%20de\"")));
        QVERIFY(bytes.contains(QByteArray("rdf:about=\"" + L.toUtf8() + "gconditionRelationw%C3%A4hrend\"")));
        QVERIFY(bytes.contains("<rdfs:label>au moment de</rdfs:label>"));
    }

    void listAndTripleElementCollections()
    {
        const QString listSlot =
            termIdAt(QStringLiteral("./provisionContainer[3]/provision/systems/system[1]/subject"));
        // The slot holding a triple list becomes a union of the terms of its triples.
        const xml::Element list = findAbout(m_frenchDoc, u"owl:Class"_s, listSlot);
        QVERIFY(list);
        QCOMPARE(setKind(list), u"unionOf"_s);
        QCOMPARE(members(list), (QStringList{u"tValve"_s, u"tVessel"_s}));
        QCOMPARE(sectionOf(m_french, "<owl:Class rdf:about=\"" + (L + listSlot).toUtf8() + '"'),
                 u"//     List Collections     //"_s);

        const QString triple =
            termIdAt(QStringLiteral("./provisionContainer[3]/provision/systems/system[1]/subject/triple[1]"));
        // A triple with both ends linked becomes a class of its subject and object terms.
        const xml::Element ends = findAbout(m_frenchDoc, u"owl:Class"_s, triple);
        QVERIFY(ends);
        QCOMPARE(members(ends), (QStringList{u"tValve"_s, u"tPressure"_s}));
        QCOMPARE(sectionOf(m_french, "<owl:Class rdf:about=\"" + (L + triple).toUtf8() + '"'),
                 u"//Triple Element Collections//"_s);
        // The second triple has no linked object: no collection.
        const QByteArray tail = m_french.mid(m_french.indexOf("<!--//Triple Element Collections//-->"));
        // The slice runs from that header to the end of the output, so exactly one class must
        // appear anywhere after it.
        QCOMPARE(tail.count("<owl:Class"), 1);
    }

    void provisionWithoutModalVerb()
    {
        // The subject inside the triple list of the system is its first linked subject.
        const xml::Element g3 = findAbout(m_frenchDoc, u"owl:Class"_s, u"g3"_s);
        QVERIFY(g3);
        // With no linked subject at the system's own level, the first linked subject in its triple
        // list stands for it.
        QCOMPARE(members(g3), QStringList{u"tValve"_s});
        // With no modal verb the modality is "definition / statement", and the verb slot is empty
        // between "subject(s): " and " ,".
        QCOMPARE(childTexts(g3, u"rdfs:label"_s), QStringList{u"definition / statement subject(s):  , operator: "_s});
        QCOMPARE(childTexts(g3, u"rdfs:comment"_s).value(0).left(7), u"(EN 2; "_s);
        // A main verb without performance subject: the provision is the range too.
        const xml::Element be4 = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"lBe4"_s);
        QVERIFY(be4);
        QCOMPARE(childResources(be4, u"rdfs:domain"_s), QStringList{u"g3"_s});
        // With no performance subject, the provision itself becomes the range.
        QCOMPARE(childResources(be4, u"rdfs:range"_s), QStringList{u"g3"_s});
    }

    void provisionWithoutSystemSubject()
    {
        // No linked system subject: no provision collection; the provision is still the domain of its verbs.
        xml::Document doc = *xml::Document::parseMemory(
            "<provisionCollection><provisionContainer><provision GUID=\"g\"><systems><system><subject>"
            "<subject termID=\"\">valve</subject></subject></system></systems><actionPerformances>"
            "<modalverb termID=\"\">doit</modalverb><actionPerformance><mainverb termID=\"lBe\">be</mainverb>"
            "<performance><subject><subject termID=\"lTight\">tight</subject></subject></performance>"
            "</actionPerformance></actionPerformances></provision></provisionContainer></provisionCollection>",
            u"n"_s);
        RDFExport exporter(doc.root(), {}, {}, m_db.db.get());
        QString error;
        const auto built = exporter.buildOntology(&error);
        QVERIFY2(built, qPrintable(error));
        const auto out = xml::Document::parseMemory(xml::toPrettyForm(*built), u"n.rdf"_s);
        QVERIFY(out);
        // No linked system subject means no class for g.
        QVERIFY(findAbout(*out, u"owl:Class"_s, u"g"_s).isNull());
        const xml::Element be = findAbout(*out, u"owl:ObjectProperty"_s, u"lBe"_s);
        QVERIFY(be);
        QCOMPARE(childResources(be, u"rdfs:domain"_s), QStringList{u"g"_s});
        QCOMPARE(childResources(be, u"rdfs:range"_s), QStringList{u"tTight"_s});
    }

    void storedTripleCollection()
    {
        // The stored triple is named by the system's own termID, the one given a Triples row in
        // initTestCase.
        const QString stored = termIdAt(QStringLiteral("./provisionContainer[2]/provision/systems/system[1]"));
        const QString slot = termIdAt(QStringLiteral("./provisionContainer[2]/provision/systems/system[1]/subject"));
        const xml::Element cls = findAbout(m_frenchDoc, u"owl:Class"_s, stored);
        QVERIFY(cls);
        // The members are the subject slot first, then the performance term.
        QCOMPARE(members(cls), (QStringList{slot, u"tPressure"_s}));
        QCOMPARE(childTexts(cls, u"rdfs:label"_s).size(), 1);
        QCOMPARE(sectionOf(m_french, "<owl:Class rdf:about=\"" + (L + stored).toUtf8() + '"'),
                 u"//     Triple Collections   //"_s);
    }

    // "it refers to valve": the domain is the use of "it" where the relation was written.
    void referenceWithPronoun()
    {
        const xml::Element ref = findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"rRefers"_s);
        QVERIFY(ref);
        QCOMPARE(childTexts(ref, u"rdfs:label"_s), QStringList{u"refers to"_s});
        // Of the three "it" uses in g2, lItElsewhere (dated 22) is the newest but sits at another
        // place. At the relation's place lIt (21) is newer than lItOld (20), so lIt is chosen.
        QCOMPARE(childResources(ref, u"rdfs:domain"_s), QStringList{u"lIt"_s});
        QCOMPARE(childResources(ref, u"rdfs:range"_s), QStringList{u"tValve"_s});
        // A relation between items that no collection links produces no property.
        QVERIFY(findAbout(m_frenchDoc, u"owl:ObjectProperty"_s, u"rUnused"_s).isNull());
        QCOMPARE(sectionOf(m_french, "<owl:ObjectProperty rdf:about=\"" + L.toUtf8() + "rRefers\""),
                 u"//   Reference Properties   //"_s);
    }

    // A log ID the database does not hold: a class named by it, without label.
    void unknownLogId()
    {
        xml::Document doc = *xml::Document::parseMemory(
            "<provisionCollection><provisionContainer><provision GUID=\"g\"><systems><system><subject>"
            "<subject termID=\"nowhere\">ghost</subject></subject></system></systems></provision>"
            "</provisionContainer></provisionCollection>",
            u"u"_s);
        RDFExport exporter(doc.root(), {}, {}, m_db.db.get());
        QString error;
        const auto out = exporter.buildOntology(&error);
        QVERIFY2(out, qPrintable(error));
        const QByteArray bytes = xml::toPrettyForm(*out);
        // An unresolved ID still gets a class, written as an empty self-closing element.
        QVERIFY(bytes.contains(QByteArray("<owl:Class rdf:about=\"" + L.toUtf8() + "nowhere\" />")));
    }

    // A failed query stops the export and writes no file.
    void failedQueryWritesNothing()
    {
        TermDbFixture broken;
        QVERIFY(broken.isValid());
        // Dropping Relations makes the export's relation query fail.
        QVERIFY(broken.sql().execute(QStringLiteral("DROP TABLE Relations")));
        QTemporaryDir dir;
        const QString out = dir.filePath(u"out.rdf"_s);
        RDFExport exporter(m_valves.collection.root(), fixture(u"valves.xml"_s), m_valves.tripleList, broken.db.get());
        QString error;
        // The failure leaves *error naming the outcome, and the target path stays absent.
        QVERIFY(!exporter.writeProvisionsToRDF(out, &error));
        QVERIFY2(error.contains(u"no file was written"), qPrintable(error));
        QVERIFY(!QFile::exists(out));

        // With no database the export fails before any query, with its own message.
        RDFExport withoutDatabase(m_valves.collection.root(), {}, {}, nullptr);
        QVERIFY(!withoutDatabase.writeProvisionsToRDF(out, &error));
        QVERIFY2(error.contains(u"no term database"), qPrintable(error));
        QVERIFY(!QFile::exists(out));
    }

    // A blank system after the first two whose terms still carry their log IDs: the save removes it, so the
    // export, which walks the collection as the save leaves it, makes no "...empty" syntax property of it (named
    // by the unresolved log IDs: they are linked nowhere else in the set).
    void blankSystemIsCleanedAway()
    {
        const QString path = fixture(u"blank_system.xml"_s);
        const LoadedCollection saved = loadCollection(path, m_db.db.get());
        QString error;
        const auto bytes = exportRdf(saved, path, m_db.db.get(), model::Language::French, &error);
        QVERIFY2(bytes, qPrintable(error));
        auto doc = xml::Document::parseMemory(*bytes, u"blank.rdf"_s);
        QVERIFY(doc);
        // This ID would come from the blank system's two log IDs; the saved set must not produce
        // it.
        QCOMPARE(countAbout(*doc, u"owl:ObjectProperty"_s, u"lTight2_lPressure2empty"_s), 0);
        // The other systems are all there: two linked predicates and one without text.
        QVERIFY(findAbout(*doc, u"owl:ObjectProperty"_s, u"lContain"_s));
        QVERIFY(findAbout(*doc, u"owl:ObjectProperty"_s, u"lContain2"_s));
        QVERIFY(findAbout(*doc, u"owl:ObjectProperty"_s, u"tVessel_tTightempty"_s));

        // The triple list is the cleaned set's: the last system, the seventh child of systems in the file, is
        // the fifth now, and its paths name elements of the set.
        const auto entry = std::find_if(saved.tripleList.begin(), saved.tripleList.end(), [](const auto &e) {
            return e.tripleText == u"pressure vessel contains vessel";
        });
        QVERIFY(entry != saved.tripleList.end());
        QVERIFY2(entry->triplePath.endsWith(u"/systems/system[3]"), qPrintable(entry->triplePath));
        QCOMPARE(entry->elementPaths.size(), 3);
        // An element path is made relative to the root by dropping its first two steps. For
        // example "/provisionCollection/a/b" splits into "", "provisionCollection", "a", "b" and
        // becomes "./a/b".
        const QStringList steps = entry->elementPaths.at(2).split(u'/');
        QCOMPARE(xml::findByFieldPath(saved.collection.root(), u"./"_s + steps.mid(2).join(u'/')).text(), u"vessel"_s);

        // Walked as read, without the clean-up, the same file gives the extra property: the fault the fixture
        // shows.
        terminology::DatabaseTermDataSource source(m_db.db.get());
        collection::CollectionReadResult read = collection::loadProvisionsFile(path, &source);
        // Built straight from the read with an empty triple list, skipping exportSetAsSaved.
        const LoadedCollection unclean{std::move(read.collection), {}};
        const auto uncleanBytes = exportRdf(unclean, path, m_db.db.get(), model::Language::French, &error);
        QVERIFY2(uncleanBytes, qPrintable(error));
        auto uncleanDoc = xml::Document::parseMemory(*uncleanBytes, u"unclean.rdf"_s);
        QVERIFY(uncleanDoc);
        // Exactly one such property in the collection as read.
        QCOMPARE(countAbout(*uncleanDoc, u"owl:ObjectProperty"_s, u"lTight2_lPressure2empty"_s), 1);
    }

    // One unit for the database parts, one per container, one for the document and its write; the export's
    // bytes do not depend on the hooks.
    void progressReachesTotal()
    {
        // Progress is reported as (done, total). units is one per container plus one for the
        // database parts and one for the document and write.
        RDFExport exporter(m_valves.collection.root(), fixture(u"valves.xml"_s), m_valves.tripleList, m_db.db.get());
        test::FixedClock clock(model::TimePoint(std::chrono::seconds(1709474709)));
        exporter.setClock(clock);
        QList<Call> calls;
        std::atomic_bool neverCancelled{false};
        model::ProgressHooks hooks;
        hooks.report = [&calls](qint64 done, qint64 total) { calls.append({done, total}); };
        hooks.cancel = &neverCancelled;
        // units above 3 means at least two containers, so the walk reports more than one step.
        const qint64 units = containersOf(m_valves) + 2;
        QVERIFY(units > 3);

        QTemporaryDir dir;
        const QString out = dir.filePath(u"valves.rdf"_s);
        QString error;
        QVERIFY2(exporter.writeProvisionsToRDF(out, &error, hooks), qPrintable(error));
        QVERIFY(!exporter.wasCancelled());
        QVERIFY(wellOrdered(calls));
        // The extra report is the opening (0, units).
        QCOMPARE(calls.size(), units + 1);
        QCOMPARE(calls.last(), Call(units, units));
        const auto plain = exporter.writeProvisionsToRDF(&error);
        QVERIFY(plain);
        // The bytes written to the file with hooks equal those returned without, so progress
        // reporting does not alter the output.
        QCOMPARE(readAll(out), *plain);

        calls.clear();
        // A write to memory reports the same full count as a write to a file.
        QVERIFY(exporter.writeProvisionsToRDF(&error, hooks));
        QVERIFY(wellOrdered(calls));
        QCOMPARE(calls.last(), Call(units, units));

        // The build alone has no document unit.
        calls.clear();
        QVERIFY(exporter.buildOntology(&error, hooks));
        QVERIFY(wellOrdered(calls));
        // buildOntology stops before the document unit, so it ends at units - 1.
        QCOMPARE(calls.last(), Call(units - 1, units - 1));
    }

    // Cancelled at any point, the export writes nothing: no file, or the old one byte for byte, and no
    // temporary file beside it.
    void cancelledExportWritesNothing_data()
    {
        QTest::addColumn<int>("cancelAfter"); // the unit whose report sets the flag; -1: set before the start
        QTest::addColumn<bool>("oldFile");
        // Each cancel point is run twice: once with no file at the target and once over an
        // existing file that must survive unchanged.
        for (const bool old : {false, true}) {
            const char *suffix = old ? ", old file" : ", no file";
            QTest::addRow("before the start%s", suffix) << -1 << old;
            QTest::addRow("after the database parts%s", suffix) << 1 << old;
            QTest::addRow("in the walk%s", suffix) << 2 << old;
            // The walk's last report: the document is built and serialised, then the flag is seen.
            QTest::addRow("before the write%s", suffix) << 0 << old;
        }
    }

    void cancelledExportWritesNothing()
    {
        QFETCH(int, cancelAfter);
        QFETCH(bool, oldFile);
        // 0 in the data maps to the walk's last unit. With three containers, for example, that
        // would be unit 4.
        const qint64 lastWalkUnit = containersOf(m_valves) + 1;
        const qint64 at = cancelAfter == 0 ? lastWalkUnit : cancelAfter;
        // The flag starts set only for -1, so the export sees it right after its opening report.
        std::atomic_bool cancel{cancelAfter < 0};
        qint64 lastReported = -1;
        model::ProgressHooks hooks;
        hooks.cancel = &cancel;
        // The flag is set from inside the report of unit at, and the export checks it after that
        // report.
        hooks.report = [&](qint64 done, qint64) {
            lastReported = done;
            if (done == at)
                cancel = true;
        };
        QTemporaryDir dir;
        const QString out = dir.filePath(u"out.rdf"_s);
        const QByteArray old = "<old export/>\n";
        if (oldFile)
            QVERIFY(writeAll(out, old));

        RDFExport exporter(m_valves.collection.root(), fixture(u"valves.xml"_s), m_valves.tripleList, m_db.db.get());
        QString error;
        QVERIFY(!exporter.writeProvisionsToRDF(out, &error, hooks));
        QVERIFY(exporter.wasCancelled());
        QVERIFY2(error.contains(u"cancelled") && error.contains(u"no file was written"), qPrintable(error));
        // With a pre-set flag only the opening 0 is reported; otherwise no report follows the one
        // that set the flag.
        QCOMPARE(lastReported, cancelAfter < 0 ? 0 : at);
        // Hidden files are listed too, so no temporary file may be left beside the target, whether
        // or not an old one is there.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 oldFile ? QStringList{u"out.rdf"_s} : QStringList{});
        if (oldFile)
            QCOMPARE(readAll(out), old);

        // Not cancelled, the same exporter writes the file.
        cancel = false;
        hooks.report = {};
        QVERIFY2(exporter.writeProvisionsToRDF(out, &error, hooks), qPrintable(error));
        QVERIFY(!exporter.wasCancelled());
        QVERIFY(readAll(out).contains("owl:Ontology"));
    }

    // An independent RDF/XML parser reads the rich export.
    void parsesWithRapper()
    {
        // An outside RDF/XML parser, skipped when it is not on PATH.
        const QString rapper = QStandardPaths::findExecutable(u"rapper"_s);
        if (rapper.isEmpty())
            QSKIP("rapper (raptor2-utils) is not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(u"valves.rdf"_s);
        QVERIFY(writeAll(path, m_french));
        QProcess p;
        // -i rdfxml sets the input syntax and -c only counts triples, so the parser's verdict is
        // read from its stderr.
        p.start(rapper, {u"-i"_s, u"rdfxml"_s, u"-c"_s, path});
        QVERIFY(p.waitForFinished(60000));
        const QString log = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(p.exitCode() == 0, qPrintable(log));
        QVERIFY2(!log.contains(u"Error") && !log.contains(u"Warning"), qPrintable(log));
        // The word "returned" in stderr is taken as the sign that the parse ran to completion.
        QVERIFY2(log.contains(u"returned"), qPrintable(log));
    }
};

// main builds only a QCoreApplication, and the .moc include that follows is needed for the
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestRdfExport)
#include "test_rdf_export.moc"
