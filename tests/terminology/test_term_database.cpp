// Record writers, readers, the term search and the best-match search on real term databases.
#include "support/term_db_fixture.h"

#include "model/triple_list.h"

#include <QTest>

using namespace vorlex::terminology;
using namespace Qt::StringLiterals;
using vorlex::test::TermDbFixture;

namespace {

// The window path sits in container 2, while the field path is relative to the provision. Later
// tests compare Log columns against these values: the window path for term and triple rows, and
// the field path for reference and value rows.
WriteContext context(const QString &guid = QStringLiteral("guid-1"),
                     const QString &file = QStringLiteral("C:/work/pumps.xml"))
{
    WriteContext c;
    c.windowXPath =
        QStringLiteral("/provisionCollection/provisionContainer[2]/provision/systems/system[1]/subject/subject");
    c.fieldXPath = QStringLiteral("./systems/system[1]/subject/subject");
    c.provisionGuid = guid;
    c.document = file;
    return c;
}

// Only the neutral term, word class, extracted term and element text are set; all other TermData
// fields keep their defaults.
TermData termData(const QString &name, const QString &wordClass, const QString &extracted, const QString &element)
{
    TermData d;
    d.neutralTerm = name;
    d.wordClass = wordClass;
    d.extractedTerm = extracted;
    d.elementText = element;
    return d;
}

// Only the relation name and target ID are set; the source ID is passed to
// write_to_Relations_Table as a separate argument.
TermData relationData(const QString &name, const QString &target)
{
    TermData d;
    d.relation = name;
    d.targetId = target;
    return d;
}

// Inserts a term directly and returns its ID.
QString insertTerm(TermDbFixture &f, const QString &id, const QString &name,
                   const QString &wordClass = QStringLiteral("noun"))
{
    // The Terms columns in order are UUID, PREFERRED_NAME and WORDCLASS, as the SELECT in
    // termRowAndFailedTermWritesNoLog names them.
    f.rows(QStringLiteral("INSERT INTO Terms VALUES (?, ?, ?)"), {id, name, wordClass});
    return id;
}

// ACTION is fixed to 'add' and XPATH to '/x'. The bound values fill DATE, ITEM_UUID, USED_TABLE,
// USED_TERM and COMPLETE_ELEMENT after the UUID, and the provision GUID and document path last.
// This is the same column order logDateIsJulianDayOfLocalTimeWithMicroseconds reads back.
void insertLog(TermDbFixture &f, const QString &id, double date, const QString &item, const QString &usedTerm,
               const QString &complete, const QString &guid, const QString &file,
               const QString &table = QStringLiteral("Terms"))
{
    f.rows(QStringLiteral("INSERT INTO Log VALUES (?, ?, ?, ?, ?, ?, 'add', '/x', ?, ?)"),
           {id, date, item, table, usedTerm, complete, guid, file});
}

void failInsertsInto(TermDbFixture &f, const QString &table)
{
    // The trigger aborts every later INSERT into the table with the text 'refused'. A write
    // therefore fails inside SQLite, and that text is expected to reach WriteResult::error. The
    // table name is joined into the SQL unquoted.
    f.rows(u"CREATE TRIGGER refuse_" + table + u" BEFORE INSERT ON " + table +
           u" BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

} // namespace

class TestTermDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Local time is part of DATE; fix the zone so the expected Julian days hold on every machine.
        qputenv("TZ", "UTC");
        // tzset makes the C library re-read TZ after qputenv; without it, the local-time
        // conversions could keep using the zone found at start-up.
        tzset();
    }

    void logDateIsJulianDayOfLocalTimeWithMicroseconds()
    {
        using namespace std::chrono;
        // 1,700,000,000.123456 seconds after the Unix epoch. With TZ at UTC, isoLocalTime prints
        // this as 2023-11-14T22:13:20.123456, with all six fraction digits and no offset.
        const system_clock::time_point t = system_clock::time_point(microseconds(1700000000123456LL));
        QCOMPARE(vorlex::model::isoLocalTime(t, vorlex::model::Fraction::Always, vorlex::model::UtcOffset::Omit),
                 QStringLiteral("2023-11-14T22:13:20.123456"));

        TermDbFixture f;
        QVERIFY(f.isValid());
        // FixedClock makes the database take t as the current time, so DATE can be predicted.
        vorlex::test::FixedClock fixed(t);
        f.db->setClock(fixed);
        // The arguments are the term data, the context, the item ID, the used table and the
        // action. The returned id is the new Log UUID.
        const WriteResult log = f.db->write_to_DB_Log(
            termData(QStringLiteral("valve"), {}, QStringLiteral("valve"), QStringLiteral("the valve")), context(),
            QStringLiteral("term-1"), QStringLiteral("Terms"), QStringLiteral("add"));
        QVERIFY(log.written());
        const auto rows = f.rows(QStringLiteral("SELECT * FROM Log"));
        QCOMPARE(rows.size(), 1);
        const QVariantList &r = rows.first();
        QCOMPARE(r.value(0).toString(), log.id);
        // 2440587.5 is the Julian day of the Unix epoch.
        const double expected = 2440587.5 + 1700000000.123456 / 86400.0;
        // SQLite keeps Julian days to the millisecond.
        QVERIFY2(qAbs(r.value(1).toDouble() - expected) < 1.5e-8,
                 qPrintable(QString::number(r.value(1).toDouble(), 'f', 9)));
        // Columns from index 2 onward in table order: item, table, used term, complete element,
        // action, window path, GUID, document.
        const QStringList rest{QStringLiteral("term-1"), QStringLiteral("Terms"),
                               QStringLiteral("valve"),  QStringLiteral("the valve"),
                               QStringLiteral("add"),    context().windowXPath,
                               QStringLiteral("guid-1"), QStringLiteral("C:/work/pumps.xml")};
        for (int i = 0; i < rest.size(); ++i)
            QCOMPARE(r.value(i + 2).toString(), rest.at(i));
    }

    void termRowAndFailedTermWritesNoLog()
    {
        TermDbFixture f;
        // The extracted term and element text are left empty; only the name and word class are
        // expected in the Terms row, next to the generated id.
        const WriteResult t =
            f.db->write_to_Terms_Table(termData(QStringLiteral("Safety valve"), QStringLiteral("noun"), {}, {}));
        QVERIFY(t.written());
        const auto rows = f.rows(QStringLiteral("SELECT UUID, PREFERRED_NAME, WORDCLASS FROM Terms"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first(), (QVariantList{t.id, QStringLiteral("Safety valve"), QStringLiteral("noun")}));

        // Once the trigger exists, the same write must report Failed with the fixed user message,
        // and the SQLite abort text "refused" must appear in error.
        failInsertsInto(f, QStringLiteral("Terms"));
        const WriteResult failed =
            f.db->write_to_Terms_Table(termData(QStringLiteral("x"), QStringLiteral("noun"), {}, {}));
        QCOMPARE(failed.status, WriteStatus::Failed);
        QCOMPARE(failed.statusMessage, QStringLiteral("Error DB write operation."));
        QVERIFY(failed.error.contains(QStringLiteral("refused")));
    }

    // The stored row is source, name, target, and the new relation always goes from a to b. The
    // expected refusals cover the same row, the inverse name pairs with source and target swapped,
    // and the symmetric names swapped. A different name in the same direction, and a non-symmetric
    // name reversed, are both accepted.
    void duplicateRelationsAreRefusedWithInverseNames_data()
    {
        QTest::addColumn<QString>("storedSource");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("storedTarget");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<bool>("refused");
        // New relations always go from a to b.
        QTest::newRow("same row") << "a"
                                  << "subClass of"
                                  << "b"
                                  << "subClass of" << true;
        QTest::newRow("inverse superClass") << "b"
                                            << "superClass of"
                                            << "a"
                                            << "subClass of" << true;
        QTest::newRow("inverse subClass") << "b"
                                          << "subClass of"
                                          << "a"
                                          << "superClass of" << true;
        QTest::newRow("inverse hasInstance") << "b"
                                             << "hasInstance"
                                             << "a"
                                             << "instance of" << true;
        QTest::newRow("symmetric equivalent") << "b"
                                              << "equivalent to"
                                              << "a"
                                              << "equivalent to" << true;
        QTest::newRow("symmetric refers to") << "b"
                                             << "refers to"
                                             << "a"
                                             << "refers to" << true;
        QTest::newRow("other name") << "a"
                                    << "subClass of"
                                    << "b"
                                    << "equivalent to" << false;
        QTest::newRow("same name reversed") << "b"
                                            << "subClass of"
                                            << "a"
                                            << "subClass of" << false;
    }

    void duplicateRelationsAreRefusedWithInverseNames()
    {
        QFETCH(QString, storedSource);
        QFETCH(QString, storedName);
        QFETCH(QString, storedTarget);
        QFETCH(QString, newName);
        QFETCH(bool, refused);
        TermDbFixture f;
        // The Relations columns are UUID, source, name and target, as the expected row further
        // down shows.
        f.rows(QStringLiteral("INSERT INTO Relations VALUES ('r0', ?, ?, ?)"),
               {storedSource, storedName, storedTarget});
        const WriteResult r =
            f.db->write_to_Relations_Table(relationData(newName, QStringLiteral("b")), QStringLiteral("a"));
        // A refused duplicate is reported as Absent, not Failed, and the table keeps its single
        // row.
        QCOMPARE(r.status, refused ? WriteStatus::Absent : WriteStatus::Written);
        QCOMPARE(f.count(QStringLiteral("Relations")), refused ? 1 : 2);
        if (!refused) {
            const auto rows = f.rows(QStringLiteral("SELECT * FROM Relations WHERE UUID = ?"), {r.id});
            QCOMPARE(rows.first(), (QVariantList{r.id, QStringLiteral("a"), newName, QStringLiteral("b")}));
        }
    }

    void relationsOfIdsAreSeenFromTheFirst()
    {
        TermDbFixture f;
        // r1 to r3 link a and b in both directions; r4 links a to c and must not appear in the
        // result.
        f.rows(QStringLiteral(
            "INSERT INTO Relations VALUES ('r1', 'a', 'subClass of', 'b'), ('r2', 'b', 'hasInstance', 'a'),"
            " ('r3', 'b', 'refers to', 'a'), ('r4', 'a', 'subClass of', 'c')"));
        const auto rels = f.db->getRelationOfIDs(QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(rels);
        // Each row is turned to read from a to b. Stored b hasInstance a becomes a instance of b,
        // while the symmetric "refers to" keeps its name.
        const QList<RelationRow> expected{
            {QStringLiteral("r1"), QStringLiteral("a"), QStringLiteral("subClass of"), QStringLiteral("b")},
            {QStringLiteral("r2"), QStringLiteral("a"), QStringLiteral("instance of"), QStringLiteral("b")},
            {QStringLiteral("r3"), QStringLiteral("a"), QStringLiteral("refers to"), QStringLiteral("b")}};
        QCOMPARE(*rels, expected);
        // An unknown pair gives an optional that holds an empty list, so the dereference is valid.
        QVERIFY(f.db->getRelationOfIDs(QStringLiteral("x"), QStringLiteral("y"))->isEmpty());
    }

    void existingRelationsWithNames()
    {
        TermDbFixture f;
        insertTerm(f, QStringLiteral("t-valve"), QStringLiteral("valve"));
        insertTerm(f, QStringLiteral("t-relief"), QStringLiteral("relief valve"));
        insertTerm(f, QStringLiteral("t-part"), QStringLiteral("part"));
        f.rows(QStringLiteral(
            "INSERT INTO Triples (UUID, TRIPLE_XPATH, TRIPLE_STRING) VALUES ('tr-1', '/p', 'valve shall open')"));
        f.rows(QStringLiteral("INSERT INTO Relations VALUES ('r1', 't-relief', 'subClass of', 't-valve'),"
                              " ('r2', 't-valve', 'subClass of', 't-part'), ('r3', 'tr-1', 'hasInstance', 't-valve'),"
                              " ('r4', 't-valve', 'refers to', 'unknown-id')"));
        // With true, IDs are replaced by names: term IDs by PREFERRED_NAME and the triple ID by
        // TRIPLE_STRING. An ID found in neither table (unknown-id) stays as it is.
        const auto named = f.db->getExistingDBRelations(QStringLiteral("t-valve"), true);
        QVERIFY(named);
        // Each row reads from t-valve, so the stored "relief valve subClass of valve" becomes
        // "valve superClass of relief valve". The expected order lists rows where t-valve is the
        // stored target (r1, r3) before those where it is the source (r2, r4).
        const QList<RelationRow> expected{
            {QStringLiteral("r1"), QStringLiteral("valve"), QStringLiteral("superClass of"),
             QStringLiteral("relief valve")},
            {QStringLiteral("r3"), QStringLiteral("valve"), QStringLiteral("instance of"),
             QStringLiteral("valve shall open")},
            {QStringLiteral("r2"), QStringLiteral("valve"), QStringLiteral("subClass of"), QStringLiteral("part")},
            {QStringLiteral("r4"), QStringLiteral("valve"), QStringLiteral("refers to"), QStringLiteral("unknown-id")}};
        QCOMPARE(*named, expected);
        // With false, the ID stays in place of the name, but direction and name are still turned
        // to read from t-valve.
        const auto raw = f.db->getExistingDBRelations(QStringLiteral("t-valve"), false);
        QCOMPARE(raw->first(), (RelationRow{QStringLiteral("r1"), QStringLiteral("t-valve"),
                                            QStringLiteral("superClass of"), QStringLiteral("t-relief")}));
    }

    void triplesAreStoredOnceWithTheirLogRowFirst()
    {
        TermDbFixture f;
        // The element paths are given in subject, predicate, object order, with the predicate left
        // empty.
        TripleRecord withPaths{QStringLiteral("tr-1"), QStringLiteral("/c/p[1]/system[1]"),
                               QStringLiteral("valve shall open"),
                               std::array<QString, 3>{QStringLiteral("/s"), QString(), QStringLiteral("/o")}};
        // No ID is generated; the record's own ID comes back as the result ID.
        const WriteResult first = f.db->write_to_Triples_Table(withPaths, context());
        QVERIFY(first.written());
        QCOMPARE(first.id, QStringLiteral("tr-1"));
        // For a triple, the Log row has an empty USED_TERM, the triple text as COMPLETE_ELEMENT,
        // and the window path as XPATH.
        const auto log =
            f.rows(QStringLiteral("SELECT ITEM_UUID, USED_TABLE, USED_TERM, COMPLETE_ELEMENT, ACTION, XPATH FROM Log"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first(),
                 (QVariantList{QStringLiteral("tr-1"), QStringLiteral("Triples"), QString(),
                               QStringLiteral("valve shall open"), QStringLiteral("add"), context().windowXPath}));
        // value(1) is the triple path, value(2) the subject path and value(3) the predicate path;
        // value(5) holds the triple text.
        const auto triple = f.rows(QStringLiteral("SELECT * FROM Triples"));
        QCOMPARE(triple.first().value(0).toString(), QStringLiteral("tr-1"));
        QCOMPARE(triple.first().value(1).toString(), QStringLiteral("/c/p[1]/system[1]"));
        QCOMPARE(triple.first().value(2).toString(), QStringLiteral("/s"));
        QVERIFY(triple.first().value(3).isNull()); // the part without path is not set
        QCOMPARE(triple.first().value(5).toString(), QStringLiteral("valve shall open"));

        // Stored already: nothing more is written.
        QVERIFY(f.db->write_to_Triples_Table(withPaths, context()).written());
        QCOMPARE(f.count(QStringLiteral("Log")), 1);

        // std::nullopt element paths leave all three path columns NULL, not empty strings.
        TripleRecord slot{QStringLiteral("tr-2"), QStringLiteral("/c/p[1]/subject"), QStringLiteral("red valve"),
                          std::nullopt};
        QVERIFY(f.db->write_to_Triples_Table(slot, context()).written());
        const auto noPaths = f.rows(
            QStringLiteral("SELECT SUBJECT_XPATH, PREDICATE_XPATH, OBJECT_XPATH FROM Triples WHERE UUID = 'tr-2'"));
        QVERIFY(noPaths.first().value(0).isNull() && noPaths.first().value(1).isNull() &&
                noPaths.first().value(2).isNull());

        // A failing Triples row takes its Log row with it.
        failInsertsInto(f, QStringLiteral("Triples"));
        TripleRecord third{QStringLiteral("tr-3"), QStringLiteral("/x"), QStringLiteral("pump runs"), std::nullopt};
        // The trigger aborts the Triples insert. The Log count staying at 2 (tr-1 and tr-2) shows
        // that tr-3's Log row was undone along with it.
        const WriteResult failed = f.db->write_to_Triples_Table(third, context());
        QCOMPARE(failed.status, WriteStatus::Failed);
        QCOMPARE(failed.statusMessage, QStringLiteral("Error DB write operation."));
        QCOMPARE(f.count(QStringLiteral("Log")), 2);

        // A triple without identifier is refused.
        TripleRecord noId{QString(), QStringLiteral("/y"), QStringLiteral("text"), std::nullopt};
        QCOMPARE(f.db->write_to_Triples_Table(noId, context()).status, WriteStatus::Failed);
    }

    // Each row makes either Log, the item table, or neither refuse inserts. If either insert
    // fails, both tables must stay empty, so the Log row and the item row are written together or
    // not at all.
    void referenceAndValuePairsAreWholeOrNothing_data()
    {
        QTest::addColumn<bool>("reference");
        QTest::addColumn<QString>("failingTable");
        QTest::newRow("reference") << true << QString();
        QTest::newRow("reference, log fails") << true << QStringLiteral("Log");
        QTest::newRow("reference, own row fails") << true << QStringLiteral("Ref");
        QTest::newRow("value") << false << QString();
        QTest::newRow("value, log fails") << false << QStringLiteral("Log");
        QTest::newRow("value, own row fails") << false << QStringLiteral("Values_Ranges");
    }

    void referenceAndValuePairsAreWholeOrNothing()
    {
        QFETCH(bool, reference);
        QFETCH(QString, failingTable);
        TermDbFixture f;
        if (!failingTable.isEmpty())
            failInsertsInto(f, failingTable);
        const QString itemTable = reference ? QStringLiteral("Ref") : QStringLiteral("Values_Ranges");
        // Both tables start empty, so each count is the number of rows this one call wrote.
        const WriteResult r =
            reference ? f.db->add_ref_toDB(QStringLiteral("Annex B"), QStringLiteral("global"), QString(), context())
                      : f.db->add_valueRange_toDB(QStringLiteral("10 mm"), QStringLiteral("mm"), context());
        if (!failingTable.isEmpty()) {
            QCOMPARE(r.status, WriteStatus::Failed);
            // A failed pair reports "Database error.", a different message from the single-row
            // writes' "Error DB write operation."
            QCOMPARE(r.statusMessage, QStringLiteral("Database error."));
            QCOMPARE(f.count(QStringLiteral("Log")), 0);
            QCOMPARE(f.count(itemTable), 0);
            return;
        }
        QVERIFY(r.written());
        QCOMPARE(r.statusMessage, reference ? QStringLiteral("Reference has been written to DB.")
                                            : QStringLiteral("Value/Range has been written to DB."));
        const auto log = f.rows(
            QStringLiteral("SELECT UUID, ITEM_UUID, USED_TABLE, USED_TERM, COMPLETE_ELEMENT, ACTION, XPATH FROM Log"));
        QCOMPARE(log.size(), 1);
        QCOMPARE(log.first().value(0).toString(), r.id);
        const auto item = f.rows(u"SELECT * FROM " + itemTable);
        QCOMPARE(item.size(), 1);
        // The Log row's ITEM_UUID equals the UUID of the item row written with it.
        QCOMPARE(log.first().value(1), item.first().value(0));
        QCOMPARE(log.first().value(2).toString(), itemTable);
        // For a reference, the second argument ("global") fills the item's column 1 and also
        // ACTION, and USED_TERM stays empty. For a value, the unit fills the item's column 1 and
        // USED_TERM, and ACTION is "add". In both cases the first argument is COMPLETE_ELEMENT.
        if (reference) {
            QCOMPARE(item.first(), (QVariantList{item.first().value(0), QStringLiteral("global"), QString()}));
            QCOMPARE(log.first().value(3).toString(), QString());
            QCOMPARE(log.first().value(4).toString(), QStringLiteral("Annex B"));
            QCOMPARE(log.first().value(5).toString(), QStringLiteral("global"));
        } else {
            QCOMPARE(item.first().value(1).toString(), QStringLiteral("mm"));
            QCOMPARE(log.first().value(3).toString(), QStringLiteral("mm"));
            QCOMPARE(log.first().value(4).toString(), QStringLiteral("10 mm"));
            QCOMPARE(log.first().value(5).toString(), QStringLiteral("add"));
        }
        // These rows carry the field path of the capture window, not the window path.
        QCOMPARE(log.first().value(6).toString(), QStringLiteral("./systems/system[1]/subject/subject"));
    }

    void logAndCompleteDatasets()
    {
        TermDbFixture f;
        insertTerm(f, QStringLiteral("t-valve"), QStringLiteral("valve"));
        insertLog(f, QStringLiteral("abcdef01"), 1.0, QStringLiteral("t-valve"), QStringLiteral("valve"),
                  QStringLiteral("the valve"), {}, {});
        // The item t-gone has no Terms row, which the complete-dataset look-up must detect.
        insertLog(f, QStringLiteral("dangling"), 2.0, QStringLiteral("t-gone"), QStringLiteral("x"),
                  QStringLiteral("x"), {}, {});
        f.rows(QStringLiteral("INSERT INTO Ref VALUES ('ref-1', 'local', '')"));
        insertLog(f, QStringLiteral("ref-log"), 3.0, QStringLiteral("ref-1"), {}, QStringLiteral("Annex B"), {}, {},
                  QStringLiteral("Ref"));

        // A blank ID returns an empty list. The ID look-up ignores case. A table filter that
        // differs from the row's USED_TABLE finds nothing.
        QVERIFY(f.db->getLogDataset(QStringLiteral("  "))->isEmpty());
        QCOMPARE(f.db->getLogDataset(QStringLiteral("ABCDEF01"))->size(), 1); // case-insensitive
        QCOMPARE(f.db->getLogDataset(QStringLiteral("abcdef01"), QStringLiteral("Ref"))->size(), 0);

        // Pairs the Log row with the item row fetched from the named table by ITEM_UUID; the Terms
        // row comes back as UUID, name, word class.
        const auto terms = f.db->getCompleteDataset(QStringLiteral("ABCDEF01"), QStringLiteral("Terms"));
        QVERIFY(terms);
        QCOMPARE(terms->log.usedTable, QStringLiteral("Terms"));
        QCOMPARE(terms->log.usedTerm, QStringLiteral("valve"));
        QCOMPARE(terms->log.completeElement, QStringLiteral("the valve"));
        QCOMPARE(terms->item,
                 (QVariantList{QStringLiteral("t-valve"), QStringLiteral("valve"), QStringLiteral("noun")}));

        // Gives nothing when the Log row's USED_TABLE differs from the table asked for.
        QVERIFY(!f.db->getCompleteDataset(QStringLiteral("abcdef01"), QStringLiteral("Ref")));
        QVERIFY(!f.db->getCompleteDataset(QStringLiteral("dangling"), QStringLiteral("Terms"))); // item missing
        // A table name that is not one of the known tables gives nothing; the Log count of 3
        // checked at the end shows nothing was dropped.
        QVERIFY(!f.db->getCompleteDataset(QStringLiteral("abcdef01"), QStringLiteral("Terms; DROP TABLE Log")));
        const auto ref = f.db->getCompleteDataset(QStringLiteral("ref-log"), QStringLiteral("Ref"));
        QVERIFY(ref);
        QCOMPARE(ref->item.value(1).toString(), QStringLiteral("local"));
        QCOMPARE(f.count(QStringLiteral("Log")), 3);
    }

    void termSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        // Terms in table order: valve, safety valve, Safety device, pump, relief valve, valve_seat, Valve
        QTest::newRow("exact ignores case")
            << "VALVE" << QStringList{u"valve"_s, u"Valve"_s, u"safety valve"_s, u"relief valve"_s, u"valve_seat"_s};
        // After the exact name come the terms matching either word, in table order: Safety device
        // through "safety", the others through "valve". pump matches neither.
        QTest::newRow("exact first, then words")
            << "safety valve" << QStringList{u"safety valve"_s, u"valve"_s,      u"Safety device"_s,
                                             u"relief valve"_s, u"valve_seat"_s, u"Valve"_s};
        // "pump " is no exact name; its empty last word matches every term, in table order.
        QTest::newRow("trailing space matches all")
            << "pump " << QStringList{u"valve"_s,        u"safety valve"_s, u"Safety device"_s, u"pump"_s,
                                      u"relief valve"_s, u"valve_seat"_s,   u"Valve"_s};
        // % and _ act as LIKE wildcards: "s%y" matches an s followed later by a y, and "_" matches
        // the space-free "valve_seat".
        QTest::newRow("percent is a wildcard") << "s%y" << QStringList{u"safety valve"_s, u"Safety device"_s};
        QTest::newRow("underscore is a wildcard") << "valve_s" << QStringList{u"valve_seat"_s};
        QTest::newRow("nothing") << "gasket" << QStringList{};
        // The quote and the SQL words are matched as plain text; no term contains any of those
        // words, so the list is empty.
        QTest::newRow("quote is data") << "valve' OR 1=1 --" << QStringList{};
    }

    void termSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        TermDbFixture f;
        int n = 0;
        // IDs t1 to t7 follow insertion order, which is the table order the expected lists rely
        // on.
        for (const char *name :
             {"valve", "safety valve", "Safety device", "pump", "relief valve", "valve_seat", "Valve"})
            insertTerm(f, QStringLiteral("t%1").arg(++n), QString::fromUtf8(name));
        const auto found = f.db->getTermsMatchList(search);
        QVERIFY(found);
        QStringList names;
        for (const TermRow &t : *found)
            names.append(t.preferredName);
        QCOMPARE(names, expected);
    }

    void termDataListJoinsLogWithTerms()
    {
        TermDbFixture f;
        insertTerm(f, QStringLiteral("t-valve"), QStringLiteral("valve"));
        insertTerm(f, QStringLiteral("t-it"), QStringLiteral("it"), QStringLiteral("pronoun"));
        insertLog(f, QStringLiteral("log-1"), 1, QStringLiteral("t-valve"), QStringLiteral("valve"),
                  QStringLiteral("the valve"), {}, {});
        insertLog(f, QStringLiteral("log-2"), 2, QStringLiteral("t-it"), QStringLiteral("it"), QStringLiteral("it"), {},
                  {});
        insertLog(f, QStringLiteral("log-3"), 3, QStringLiteral("ref-1"), {}, QStringLiteral("Annex B"), {}, {},
                  QStringLiteral("Ref"));
        // Only Log rows whose item is a Terms row are joined, so the Ref row log-3 drops out and
        // two rows remain.
        const auto list = f.db->getLogIDTermIDList();
        QVERIFY(list);
        QCOMPARE(list->size(), size_t(2));
        std::map<QString, vorlex::model::TermDataRow> byLog;
        for (const auto &row : *list)
            byLog[row.logId] = row;
        QCOMPARE(byLog[QStringLiteral("log-1")].termId, QStringLiteral("t-valve"));
        QCOMPARE(byLog[QStringLiteral("log-1")].preferredName, QStringLiteral("valve"));
        QCOMPARE(byLog[QStringLiteral("log-1")].completeElement, QStringLiteral("the valve"));
        QCOMPARE(byLog[QStringLiteral("log-2")].wordClass, QStringLiteral("pronoun"));

        // A pronoun resolves to the log ID of its use, a noun to its term ID.
        QCOMPARE(vorlex::model::replaceLogIDWithNeutralTermID(QStringLiteral("log-2"), *list), QStringLiteral("log-2"));
        QCOMPARE(vorlex::model::replaceLogIDWithNeutralTermID(QStringLiteral("log-1"), *list),
                 QStringLiteral("t-valve"));
        // An ID that is not in the list comes back unchanged.
        QCOMPARE(vorlex::model::replaceLogIDWithNeutralTermID(QStringLiteral("log-3"), *list), QStringLiteral("log-3"));

        const DatabaseTermDataSource source(f.db.get());
        // The source over this database returns the same two rows; over nullptr it returns an
        // empty list.
        QCOMPARE(source.termDataList().size(), size_t(2));
        const DatabaseTermDataSource none(nullptr);
        QVERIFY(none.termDataList().empty());
    }

    void completeElementsOfManyIdsInThreeChunks()
    {
        TermDbFixture f;
        // 2,500 log IDs need three statements of at most 999 placeholders.
        QStringList ids;
        // One transaction around the 2,500 inserts; without it SQLite commits each insert on its
        // own, which makes the fixture slow.
        f.sql().execute(QStringLiteral("BEGIN"));
        for (int i = 0; i < 2500; ++i) {
            // The IDs run from log00000 to log02499, zero-padded to five digits, matching the keys
            // checked below.
            const QString id = QStringLiteral("log%1").arg(i, 5, 10, QLatin1Char('0'));
            ids.append(i % 2 ? id : id.toUpper()); // the look-up ignores the case of stored IDs
            insertLog(f, id, i, QStringLiteral("t"), {}, QStringLiteral("text %1").arg(i), {}, {});
        }
        f.sql().execute(QStringLiteral("COMMIT"));
        // Adding an unknown ID and a repeat of the first gives 2,502 IDs, but the result still
        // holds exactly 2,500 pairs.
        ids.append(QStringLiteral("not-stored"));
        ids.append(ids.first()); // repeated IDs give one pair
        QStringList lowered;
        for (const QString &id : ids)
            lowered.append(id.toLower());
        // Worked example: 2,502 IDs in chunks of at most 999 give 999 + 999 + 504, so three
        // statements.
        const auto pairs = f.db->getTermIDsAndDBCompleteElements(lowered);
        QVERIFY(pairs);
        QCOMPARE(pairs->size(), size_t(2500));
        // Maps each ID to its COMPLETE_ELEMENT. log01998 sits at index 1998, the first ID of the
        // third chunk, and log02499 is the last stored ID.
        std::map<QString, QString> byId(pairs->begin(), pairs->end());
        QCOMPARE(byId[QStringLiteral("log00000")], QStringLiteral("text 0"));
        QCOMPARE(byId[QStringLiteral("log01998")], QStringLiteral("text 1998"));
        QCOMPARE(byId[QStringLiteral("log02499")], QStringLiteral("text 2499"));
        // An empty ID list gives an optional that holds an empty result.
        QVERIFY(f.db->getTermIDsAndDBCompleteElements({})->empty());
    }

    void bestMatch_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("expectedLog");
        QTest::addColumn<double>("expectedScore");
        // Rows (oldest first): same-provision use, same-file use, other-file use, and a full match.
        QTest::newRow("same provision beats same file") << "Relief Valve"
                                                        << "pumps.xml"
                                                        << "g-1"
                                                        << "log-prov" << 1.2;
        // With no file name, log-prov and log-file keep only the element-text share. log-other
        // leads with term name plus used term: 0.3 + 0.1 = 0.4.
        QTest::newRow("no file open: file conditions off") << "relief valve"
                                                           << ""
                                                           << "g-9"
                                                           << "log-other" << 0.4;
        QTest::newRow("all nine conditions: 3.8") << "pressure vessel"
                                                  << "tanks.xml"
                                                  << "g-7"
                                                  << "log-full" << 3.8;
        // No row mentions "gasket", so the search returns no match at all rather than a zero
        // score.
        QTest::newRow("nothing matches") << "gasket"
                                         << "pumps.xml"
                                         << "g-1"
                                         << "" << 0.0;
    }

    void bestMatch()
    {
        QFETCH(QString, text);
        QFETCH(QString, fileName);
        QFETCH(QString, guid);
        QFETCH(QString, expectedLog);
        QFETCH(double, expectedScore);
        TermDbFixture f;
        insertTerm(f, QStringLiteral("t-relief"), QStringLiteral("relief valve"));
        insertTerm(f, QStringLiteral("t-vessel"), QStringLiteral("pressure vessel"));
        // Same provision (complete element + same file + provision): 0.1 + 0.3 + 0.8; term not named "relief valve"
        // by USED_TERM, item is another term.
        insertLog(f, QStringLiteral("log-prov"), 10, QStringLiteral("t-x"), QStringLiteral("valve"),
                  QStringLiteral("relief valve"), QStringLiteral("g-1"), QStringLiteral("C:/a/pumps.xml"));
        // Same file only: 0.1 + 0.3.
        insertLog(f, QStringLiteral("log-file"), 20, QStringLiteral("t-x"), QStringLiteral("valve"),
                  QStringLiteral("relief valve"), QStringLiteral("g-2"), QStringLiteral("C:/a/pumps.xml"));
        // Other file, newest, uses the term "relief valve": 0.1 (complete) + 0.3 (item) + 0.1 (used term).
        insertLog(f, QStringLiteral("log-other"), 30, QStringLiteral("t-relief"), QStringLiteral("Relief valve"),
                  QStringLiteral("the relief valve"), QStringLiteral("g-3"), QStringLiteral("C:/b/other.xml"));
        insertLog(f, QStringLiteral("log-full"), 5, QStringLiteral("t-vessel"), QStringLiteral("Pressure vessel"),
                  QStringLiteral("pressure vessel"), QStringLiteral("g-7"), QStringLiteral("D:/x/tanks.xml"));
        // fileName is a bare file name, while the Log stores full paths; "pumps.xml" is matched
        // against "C:/a/pumps.xml".
        const auto match = f.db->searchDBForNewCompleteElement(text, fileName, guid);
        if (expectedLog.isEmpty()) {
            QVERIFY(!match);
            return;
        }
        QVERIFY(match);
        QCOMPARE(match->logId, expectedLog);
        // The scores are sums of decimals such as 0.1 + 0.3 + 0.8, which are not exact in double,
        // so the check uses a tolerance.
        QVERIFY2(qAbs(match->score - expectedScore) < 1e-9, qPrintable(QString::number(match->score)));
    }

    void bestMatchTieGoesToTheNewerRow()
    {
        // Identical uses: the newest wins.
        TermDbFixture f;
        insertLog(f, QStringLiteral("old"), 1, QStringLiteral("t"), QStringLiteral("valve"), QStringLiteral("valve"),
                  QStringLiteral("g"), QStringLiteral("/f/a.xml"));
        insertLog(f, QStringLiteral("new"), 2, QStringLiteral("t"), QStringLiteral("valve"), QStringLiteral("valve"),
                  QStringLiteral("g"), QStringLiteral("/f/a.xml"));
        // "older" is inserted last but has the smallest DATE, so insertion order cannot decide;
        // "new" wins through its DATE of 2.
        insertLog(f, QStringLiteral("older"), 0.5, QStringLiteral("t"), QStringLiteral("valve"),
                  QStringLiteral("valve"), QStringLiteral("g"), QStringLiteral("/f/a.xml"));
        QCOMPARE(
            f.db->searchDBForNewCompleteElement(QStringLiteral("valve"), QStringLiteral("a.xml"), QStringLiteral("g"))
                ->logId,
            QStringLiteral("new"));

        // Equal scores reached through different conditions: element text in the same file (0.1 + 0.3) against
        // used term and term name elsewhere (0.1 + 0.3); the newer wins, whichever it is.
        for (bool fileUseIsNewer : {false, true}) {
            TermDbFixture h;
            insertTerm(h, QStringLiteral("t-seal"), QStringLiteral("seal"));
            // by-file matches through COMPLETE_ELEMENT and file a.xml. Its GUID "o" differs from
            // the search's "g", so there is no provision share.
            insertLog(h, QStringLiteral("by-file"), fileUseIsNewer ? 3 : 1, QStringLiteral("t"), QStringLiteral("z"),
                      QStringLiteral("seal"), QStringLiteral("o"), QStringLiteral("/f/a.xml"));
            // by-term matches through its item t-seal, named "seal", and its USED_TERM "seal", in
            // another file.
            insertLog(h, QStringLiteral("by-term"), 2, QStringLiteral("t-seal"), QStringLiteral("seal"),
                      QStringLiteral("q"), QStringLiteral("o"), QStringLiteral("/f/c.xml"));
            const auto m = h.db->searchDBForNewCompleteElement(QStringLiteral("seal"), QStringLiteral("a.xml"),
                                                               QStringLiteral("g"));
            QVERIFY(m);
            QCOMPARE(m->logId, fileUseIsNewer ? QStringLiteral("by-file") : QStringLiteral("by-term"));
            // An exact compare works because both rows reach 0.4 as 0.1 + 0.3.
            QCOMPARE(m->score, 0.4);
        }
    }

    // The two names differ only by case. The term-name condition uses the first term in table
    // order (t-first), so use-first wins even though use-second has the newer DATE.
    void termNameMatchUsesTheFirstTermOfThatName()
    {
        TermDbFixture f;
        insertTerm(f, QStringLiteral("t-first"), QStringLiteral("Seal"));
        insertTerm(f, QStringLiteral("t-second"), QStringLiteral("seal"));
        insertLog(f, QStringLiteral("use-second"), 2, QStringLiteral("t-second"), QStringLiteral("x"),
                  QStringLiteral("y"), {}, {});
        insertLog(f, QStringLiteral("use-first"), 1, QStringLiteral("t-first"), QStringLiteral("x"),
                  QStringLiteral("y"), {}, {});
        QCOMPARE(f.db->searchDBForNewCompleteElement(QStringLiteral("SEAL"), {}, {})->logId,
                 QStringLiteral("use-first"));
    }
};

QTEST_GUILESS_MAIN(TestTermDatabase)
#include "test_term_database.moc"
