// The write sequences of the terminology window's OK, with the order of their rows recorded by triggers.
#include "support/term_db_fixture.h"

#include "terminology/term_writes.h"

#include <QTest>

using namespace vorlex::terminology;
using vorlex::test::TermDbFixture;
using namespace Qt::StringLiterals;

namespace {

// Records every insert into the six tables, in order, as "Table:UUID".
void recordInserts(TermDbFixture &f)
{
    // SQLite gives an INTEGER PRIMARY KEY column a rising value on each insert, so ordering by SEQ
    // replays the inserts in the order they happened. Rows seeded before this call are not
    // recorded.
    f.rows(QStringLiteral("CREATE TABLE Audit (SEQ INTEGER PRIMARY KEY, ENTRY TEXT)"));
    // Each trigger fires after a row is inserted into its table and logs the table name and the
    // new row's UUID. Every listed table therefore needs a UUID column, or creating its trigger
    // fails.
    for (const char *t : {"Terms", "Log", "Relations", "Ref", "Values_Ranges", "Triples"}) {
        const QString table = QString::fromLatin1(t);
        f.rows(u"CREATE TRIGGER audit_" + table + u" AFTER INSERT ON " + table +
               u" BEGIN INSERT INTO Audit (ENTRY) VALUES ('" + table + u":' || NEW.UUID); END");
    }
}

// Returns the audited inserts in the order they were written. The list is empty when a call wrote
// nothing, which the refusal and duplicate cases rely on.
QStringList inserts(TermDbFixture &f)
{
    QStringList out;
    for (const auto &row : f.rows(QStringLiteral("SELECT ENTRY FROM Audit ORDER BY SEQ")))
        out.append(row.value(0).toString());
    return out;
}

// Builds a fresh context on each call, so a test can compare against
// windowContext().write.windowXPath. The window path is absolute and the field path is relative to
// the provision; the Log row is expected to store the absolute one.
TerminologyWindowContext windowContext()
{
    TerminologyWindowContext c;
    c.write.windowXPath =
        QStringLiteral("/provisionCollection/provisionContainer/provision/systems/system[1]/subject/subject");
    c.write.fieldXPath = QStringLiteral("./systems/system[1]/subject/subject");
    c.write.provisionGuid = QStringLiteral("prov-guid");
    c.write.document = QStringLiteral("/home/a/pumps.xml");
    return c;
}

// Forwards the six arguments into TermData in this order. The two optionals are moved, and passing
// {} leaves them empty.
TermData record(const QString &n, const QString &w, std::optional<QString> r, std::optional<QString> target,
                const QString &extracted, const QString &text)
{
    return TermData{n, w, std::move(r), std::move(target), extracted, text};
}

} // namespace

class TestTermWrites : public QObject
{
    Q_OBJECT

private slots:
    // Generated IDs come out in sequence (id0001, id0002, …), so the expected list fixes both the
    // order of the rows and how many IDs were drawn. The element is linked to the log row, not to
    // the term.
    void newTermWritesTermThenLog()
    {
        TermDbFixture f;
        recordInserts(f);
        const auto r = write_to_DB(f.db.get(), WindowMode::Term, TermStatus::NewTerm,
                                   record(QStringLiteral("relief valve"), QStringLiteral("noun"), {}, {},
                                          QStringLiteral("relief valve"), QStringLiteral("the relief valve")),
                                   windowContext());
        QVERIFY(r.ok);
        QCOMPARE(inserts(f), (QStringList{QStringLiteral("Terms:id0001"), QStringLiteral("Log:id0002")}));
        QCOMPARE(r.elementId, QStringLiteral("id0002"));
        // The log row points back at the new term through ITEM_UUID and USED_TABLE. It records the
        // window's absolute XPath together with the provision GUID and the document path taken
        // from the context.
        const auto log = f.rows(QStringLiteral(
            "SELECT ITEM_UUID, USED_TABLE, USED_TERM, COMPLETE_ELEMENT, ACTION, XPATH, PROVISION_GUID, FILE FROM Log"));
        QCOMPARE(log.first(), (QVariantList{QStringLiteral("id0001"), QStringLiteral("Terms"),
                                            QStringLiteral("relief valve"), QStringLiteral("the relief valve"),
                                            QStringLiteral("add"), windowContext().write.windowXPath,
                                            QStringLiteral("prov-guid"), QStringLiteral("/home/a/pumps.xml")}));
    }

    // t-valve is inserted before the triggers exist, so it is not audited and takes no generated
    // ID. The expected order is: term, its log row, relation, the relation's log row.
    void newTermAndRelationWritesFourRowsInOrder()
    {
        TermDbFixture f;
        f.rows(QStringLiteral("INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun')"));
        recordInserts(f);
        const auto r = write_to_DB(f.db.get(), WindowMode::Term, TermStatus::NewTermAndRelation,
                                   record(QStringLiteral("relief valve"), QStringLiteral("noun"),
                                          QStringLiteral("subClass of"), QStringLiteral("t-valve"),
                                          QStringLiteral("relief valve"), QStringLiteral("relief valve")),
                                   windowContext());
        QVERIFY(r.ok);
        QCOMPARE(inserts(f), (QStringList{QStringLiteral("Terms:id0001"), QStringLiteral("Log:id0002"),
                                          QStringLiteral("Relations:id0003"), QStringLiteral("Log:id0004")}));
        QCOMPARE(r.elementId, QStringLiteral("id0002")); // the element links to the term's log row
        // The relation outcome must be present and written. The short-circuit keeps the
        // dereference from running when it is absent.
        QVERIFY(r.relation && r.relation->written());
        // The relation starts at the term just created (id0001) and ends at the target passed in
        // TermData.
        QCOMPARE(f.rows(QStringLiteral("SELECT UUID_1, RELATION, UUID_2 FROM Relations")).first(),
                 (QVariantList{QStringLiteral("id0001"), QStringLiteral("subClass of"), QStringLiteral("t-valve")}));
        // The second log row (id0004) logs the relation (id0003), not the term.
        QCOMPARE(f.rows(QStringLiteral("SELECT ITEM_UUID, USED_TABLE, ACTION FROM Log WHERE UUID = 'id0004'")).first(),
                 (QVariantList{QStringLiteral("id0003"), QStringLiteral("Relations"), QStringLiteral("add")}));
    }

    // For UseTerm the found term's ID is passed as the extra last argument. Only one Log row is
    // written, with ACTION 'adopt', and its ITEM_UUID is that existing term. The element links to
    // this new log row.
    void useTermWritesOneAdoptRow()
    {
        TermDbFixture f;
        f.rows(QStringLiteral("INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun')"));
        recordInserts(f);
        const auto r = write_to_DB(
            f.db.get(), WindowMode::Term, TermStatus::UseTerm,
            record(QStringLiteral("valve"), QString(), {}, {}, QStringLiteral("valve"), QStringLiteral("the valve")),
            windowContext(), QStringLiteral("t-valve"));
        QVERIFY(r.ok);
        QCOMPARE(inserts(f), QStringList{QStringLiteral("Log:id0001")});
        QCOMPARE(r.elementId, QStringLiteral("id0001"));
        QCOMPARE(f.rows(QStringLiteral("SELECT ITEM_UUID, ACTION FROM Log")).first(),
                 (QVariantList{QStringLiteral("t-valve"), QStringLiteral("adopt")}));
    }

    // Setting dbID and loadedTermId makes the element count as already linked. In both calls the
    // returned elementId must stay the loaded log ID, whether the relation is refused or written.
    void newRelationKeepsTheLoadedLinkWhateverTheRelationOutcome()
    {
        TermDbFixture f;
        f.rows(QStringLiteral("INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun'), ('t-part', 'part', 'noun')"));
        // Stored inverse of the relation tried first below: part superClass of valve.
        f.rows(QStringLiteral("INSERT INTO Relations VALUES ('r0', 't-part', 'superClass of', 't-valve')"));
        recordInserts(f);
        TerminologyWindowContext c = windowContext();
        c.dbID = QStringLiteral("loaded-log");
        c.loadedTermId = QStringLiteral("t-valve");
        // valve subClass of part is stored already as part superClass of valve: refused, the window still closes.
        const auto refused =
            write_to_DB(f.db.get(), WindowMode::Term, TermStatus::NewRelation,
                        record(QStringLiteral("valve"), QStringLiteral("noun"), QStringLiteral("subClass of"),
                               QStringLiteral("t-part"), QStringLiteral("valve"), QStringLiteral("valve")),
                        c);
        // A refused relation is not an error: ok stays true, the status is Absent and no row is
        // written.
        QVERIFY(refused.ok);
        QCOMPARE(refused.elementId, QStringLiteral("loaded-log"));
        QCOMPARE(refused.relation->status, WriteStatus::Absent);
        QVERIFY(inserts(f).isEmpty());

        const auto written =
            write_to_DB(f.db.get(), WindowMode::Term, TermStatus::NewRelation,
                        record(QStringLiteral("valve"), QStringLiteral("noun"), QStringLiteral("refers to"),
                               QStringLiteral("t-part"), QStringLiteral("valve"), QStringLiteral("valve")),
                        c);
        QVERIFY(written.ok);
        QCOMPARE(written.elementId, QStringLiteral("loaded-log"));
        // The first generated ID is still id0001, so the refused call drew none. A written
        // relation adds its Relations row and then its Log row; no Terms row is written.
        QCOMPARE(inserts(f), (QStringList{QStringLiteral("Relations:id0001"), QStringLiteral("Log:id0002")}));
    }

    // Triple mode with dbID naming the source triple. A triple that is not yet stored gets a Log
    // row and then its Triples row, keyed by the triple's own ID rather than a generated one. The
    // entry not involved in the relation is never stored.
    void relationBetweenTwoUnstoredTriples()
    {
        TermDbFixture f;
        recordInserts(f);
        TerminologyWindowContext c = windowContext();
        c.dbID = QStringLiteral("tr-own");
        // The target comes first in the triple list, so it is stored first; the list is the model's own.
        vorlex::model::TripleList list{
            {QStringLiteral("tr-other"), QStringLiteral("/pc/provisionContainer[1]/provision/systems/system[1]"),
             QStringLiteral("pump shall run"),
             QStringList{QStringLiteral("/s1"), QStringLiteral("/p1"), QStringLiteral("/o1")}},
            {QStringLiteral("tr-unrelated"), QStringLiteral("/pc/x"), QStringLiteral("x y z"), QStringList{}},
            {QStringLiteral("tr-own"), QStringLiteral("/pc/provisionContainer[1]/provision/systems/system[2]"),
             QStringLiteral("valve shall open"), QStringList{QStringLiteral("/s2"), QString(), QStringLiteral("/o2")}},
        };
        // The write takes converted records from the context, not the model's list itself.
        c.tripleList = tripleRecordsFrom(list);
        const auto r = write_to_DB(f.db.get(), WindowMode::Triple, TermStatus::NewRelation,
                                   record(QStringLiteral("valve shall open"), QString(), QStringLiteral("refers to"),
                                          QStringLiteral("tr-other"), QStringLiteral("valve shall open"),
                                          QStringLiteral("valve shall open")),
                                   c);
        QVERIFY(r.ok);
        QCOMPARE(r.elementId, QString()); // triple mode returns empty
        QCOMPARE(inserts(f), (QStringList{QStringLiteral("Log:id0001"), QStringLiteral("Triples:tr-other"),
                                          QStringLiteral("Log:id0002"), QStringLiteral("Triples:tr-own"),
                                          QStringLiteral("Relations:id0003"), QStringLiteral("Log:id0004")}));
        QCOMPARE(f.rows(QStringLiteral("SELECT UUID_1, RELATION, UUID_2 FROM Relations")).first(),
                 (QVariantList{QStringLiteral("tr-own"), QStringLiteral("refers to"), QStringLiteral("tr-other")}));
        // Parts come from the triple's path list in order: subject, predicate, object.
        const auto own = f.rows(QStringLiteral(
            "SELECT SUBJECT_XPATH, PREDICATE_XPATH, OBJECT_XPATH, TRIPLE_STRING FROM Triples WHERE UUID = 'tr-own'"));
        QCOMPARE(own.first().value(0).toString(), QStringLiteral("/s2"));
        QVERIFY(own.first().value(1).isNull()); // a part without path stays unset
        QCOMPARE(own.first().value(3).toString(), QStringLiteral("valve shall open"));

        // Again: both triples are stored and the relation is a duplicate, so nothing is written.
        const auto again = write_to_DB(f.db.get(), WindowMode::Triple, TermStatus::NewRelation,
                                       record(QStringLiteral("valve shall open"), QString(),
                                              QStringLiteral("refers to"), QStringLiteral("tr-other"),
                                              QStringLiteral("valve shall open"), QStringLiteral("valve shall open")),
                                       c);
        QVERIFY(again.ok);
        // The second call finds both triples stored and the relation already present. The status
        // is Absent and ok is still true.
        QCOMPARE(again.relation->status, WriteStatus::Absent);
        // Six audited rows, the same as after the first call, so the repeat inserted nothing.
        QCOMPARE(inserts(f).size(), 6);
    }

    // Each row gives the status, the element's log ID, the full insert sequence, and the expected
    // first UUID of the relation.
    void relationSourceInTermModeIsTheTerm_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("dbID");
        QTest::addColumn<QStringList>("expectedInserts");
        QTest::addColumn<QString>("expectedSource");
        // An unlinked element has no log ID, and the list's first triple without identifier has an empty one:
        // the new term, not that entry, is the source, and no Triples row gets an empty UUID.
        QTest::newRow("new term of an unlinked element")
            << int(TermStatus::NewTermAndRelation) << QString()
            << QStringList{u"Terms:id0001"_s,      u"Log:id0002"_s,       u"Log:id0003"_s,
                           u"Triples:tr-target"_s, u"Relations:id0004"_s, u"Log:id0005"_s}
            << u"id0001"_s;
        // A linked element's log ID is no triple ID either, even where a list entry happens to carry it.
        QTest::newRow("new relation of a loaded term")
            << int(TermStatus::NewRelation) << u"loaded-log"_s
            << QStringList{u"Log:id0001"_s, u"Triples:tr-target"_s, u"Relations:id0002"_s, u"Log:id0003"_s}
            << u"t-valve"_s;
    }

    // The list deliberately holds an entry with an empty ID and one whose ID equals the
    // "loaded-log" dbID. Neither may be taken as the relation's source in term mode.
    void relationSourceInTermModeIsTheTerm()
    {
        QFETCH(int, status);
        QFETCH(QString, dbID);
        QFETCH(QStringList, expectedInserts);
        QFETCH(QString, expectedSource);
        TermDbFixture f;
        f.rows(u"INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun')"_s);
        recordInserts(f);
        TerminologyWindowContext c = windowContext();
        c.dbID = dbID;
        c.loadedTermId = u"t-valve"_s;
        const vorlex::model::TripleList list{
            {QString(), u"/pc/provisionContainer[1]/provision/systems/system[1]"_s, u"valve shall open"_s,
             QStringList{u"/s1"_s, u"/p1"_s, u"/o1"_s}},
            {u"loaded-log"_s, u"/pc/provisionContainer[1]/provision/systems/system[2]"_s, u"pump shall run"_s,
             QStringList{u"/s2"_s, u"/p2"_s, u"/o2"_s}},
            {u"tr-target"_s, u"/pc/provisionContainer[2]/provision/systems/system[1]"_s, u"seal shall hold"_s,
             QStringList{u"/s3"_s, u"/p3"_s, u"/o3"_s}},
        };
        // The target tr-target is the third entry. In both rows its Log and Triples rows come just
        // before the Relations row.
        c.tripleList = tripleRecordsFrom(list);
        const auto r =
            write_to_DB(f.db.get(), WindowMode::Term, TermStatus(status),
                        record(u"valve"_s, u"noun"_s, u"refers to"_s, u"tr-target"_s, u"valve"_s, u"valve"_s), c);
        QVERIFY(r.ok);
        QVERIFY(r.relation && r.relation->written());
        QCOMPARE(inserts(f), expectedInserts);
        QCOMPARE(f.rows(u"SELECT UUID_1, RELATION, UUID_2 FROM Relations"_s).first(),
                 (QVariantList{expectedSource, u"refers to"_s, u"tr-target"_s}));
        // Exactly one Triples row exists: neither the empty-ID entry nor the "loaded-log" entry
        // was stored.
        QCOMPARE(f.rows(u"SELECT UUID FROM Triples"_s), (vorlex::terminology::SqlRows{{u"tr-target"_s}}));
    }

    // Each row names the table whose insert is made to fail and the row counts left afterwards.
    // "Log fails" leaves one term, so rows already written are kept and the sequence stops at the
    // first failure.
    void failuresKeepTheWindowOpen_data()
    {
        QTest::addColumn<QString>("failingTable");
        QTest::addColumn<int>("termsLeft");
        QTest::addColumn<int>("logsLeft");
        QTest::newRow("term row fails: no log row") << "Terms" << 0 << 0;
        QTest::newRow("log row fails") << "Log" << 1 << 0;
    }

    void failuresKeepTheWindowOpen()
    {
        QFETCH(QString, failingTable);
        QFETCH(int, termsLeft);
        QFETCH(int, logsLeft);
        TermDbFixture f;
        // A BEFORE INSERT trigger that raises ABORT makes every insert into that table fail with
        // the given message. Nothing is audited here because recordInserts is not called.
        f.rows(u"CREATE TRIGGER refuse BEFORE INSERT ON " + failingTable +
               u" BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const auto r = write_to_DB(f.db.get(), WindowMode::Term, TermStatus::NewTermAndRelation,
                                   record(QStringLiteral("relief valve"), QStringLiteral("noun"),
                                          QStringLiteral("subClass of"), QStringLiteral("t-valve"),
                                          QStringLiteral("relief valve"), QStringLiteral("relief valve")),
                                   windowContext());
        // A failed write reports not ok, a fixed status text, and the database's own message in
        // error.
        QVERIFY(!r.ok);
        QCOMPARE(r.statusMessage, QStringLiteral("Error DB write operation."));
        QVERIFY(r.error.contains(QStringLiteral("disk full")));
        QCOMPARE(f.count(QStringLiteral("Terms")), termsLeft);
        QCOMPARE(f.count(QStringLiteral("Log")), logsLeft);
        // The relation is never reached in either row. This is why its target t-valve does not
        // need to exist.
        QCOMPARE(f.count(QStringLiteral("Relations")), 0);
    }

    // With a null database handle, write_to_DB and writeReference both fail without touching
    // anything. They report it differently: an error string for the first, a Failed status with
    // its own message for the second.
    void withoutDatabaseEveryWriteReportsTheError()
    {
        const auto r = write_to_DB(nullptr, WindowMode::Term, TermStatus::NewTerm,
                                   record(QStringLiteral("valve"), QStringLiteral("noun"), {}, {},
                                          QStringLiteral("valve"), QStringLiteral("valve")),
                                   windowContext());
        QVERIFY(!r.ok);
        QCOMPARE(r.statusMessage, QStringLiteral("Error DB write operation."));
        QCOMPARE(r.error, QStringLiteral("The term database is not open."));
        const WriteResult ref =
            writeReference(nullptr, QStringLiteral("Annex B"), QStringLiteral("global"), windowContext().write);
        QCOMPARE(ref.status, WriteStatus::Failed);
        QCOMPARE(ref.statusMessage, QStringLiteral("Database error."));
    }
};

// Runs the slots under a core application without a GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestTermWrites)
#include "test_term_writes.moc"
