// The OK action's write plans executed against a real term database: which rows each plan writes and in which
// order (recorded by triggers), what the window returns, and that failed writes leave nothing and keep it open.
#include "support/term_db_fixture.h"

#include "terminology/write_plan.h"

#include <QTest>

using namespace vorlex::terminology;
using vorlex::test::TermDbFixture;
using namespace Qt::StringLiterals;

// Runs each write plan of the OK action through executeOkPlan against a fixture term database. It
// checks which rows were inserted and in what order, whether the window closes, the returned ID,
// the status message and the relation written. Audit triggers record every insert as "Table:UUID"
// in sequence, and an optional BEFORE INSERT trigger that raises ABORT makes writes to one table
// fail. Other tests read the Log rows back for their paths and run plans with a null database. The
// metatype declaration lets OkPlan serve as a QTest data column.
Q_DECLARE_METATYPE(vorlex::terminology::OkPlan)

namespace {

// Adds an Audit table whose integer key grows with each insert, plus one AFTER INSERT trigger per
// watched table. Ordering by SEQ therefore gives the order of inserts across all tables. The tests
// call this after seeding Terms, so the seed rows are not recorded.
void recordInserts(TermDbFixture &f)
{
    f.rows(u"CREATE TABLE Audit (SEQ INTEGER PRIMARY KEY, ENTRY TEXT)"_s);
    for (const char *t : {"Terms", "Log", "Relations", "Ref", "Values_Ranges", "Triples"}) {
        const QString table = QString::fromLatin1(t);
        f.rows(u"CREATE TRIGGER audit_" + table + u" AFTER INSERT ON " + table +
               u" BEGIN INSERT INTO Audit (ENTRY) VALUES ('" + table + u":' || NEW.UUID); END");
    }
}

// Returns the recorded "Table:UUID" entries in the order they were inserted.
QStringList inserts(TermDbFixture &f)
{
    QStringList out;
    for (const auto &row : f.rows(u"SELECT ENTRY FROM Audit ORDER BY SEQ"_s))
        out.append(row.value(0).toString());
    return out;
}

// An absolute path to the element, under which terms, relations and triples are logged.
const QString windowPath = u"/provisionCollection/provisionContainer[2]/provision/systems/system/subject/subject"_s;
// A path relative to the provision, under which references and value/range rows are logged.
const QString fieldPath = u"./systems/system/subject/subject"_s;

// Builds the window state a plan runs in. "g2" and the file path come back in every Log row as
// PROVISION_GUID and FILE.
TerminologyWindowContext context(const QString &dbID, const QString &loadedTermId)
{
    TerminologyWindowContext c;
    c.write = {windowPath, fieldPath, u"g2"_s, u"/home/a/pumps.xml"_s};
    c.dbID = dbID;
    c.loadedTermId = loadedTermId;
    // An entry without identifier comes first: in term mode it must never stand for the element.
    c.tripleList = {
        TripleRecord{QString(), u"/provisionCollection/provisionContainer[2]/provision/conditions"_s, u"empty"_s, {}},
        TripleRecord{u"tA"_s, u"/provisionCollection/provisionContainer[2]/provision/systems/system"_s,
                     u"valve shall open"_s, std::array<QString, 3>{windowPath, u"/p/predicate"_s, QString()}},
        TripleRecord{u"tB"_s, u"/provisionCollection/provisionContainer[1]/provision"_s, u"pump shall run"_s, {}},
    };
    return c;
}

// The term plans all write "relief valve" as a noun. The log test shows the fifth and sixth
// strings stored as USED_TERM and COMPLETE_ELEMENT. The relation and its target stay empty unless
// a relation is given.
OkPlan termWrite(TermStatus status, std::optional<QString> relation = {}, std::optional<QString> target = {},
                 WindowMode mode = WindowMode::Term)
{
    OkPlan p;
    p.kind = OkPlan::Kind::TermWrite;
    p.mode = mode;
    p.status = status;
    p.termdata = TermData{u"relief valve"_s, u"noun"_s,         std::move(relation),
                          std::move(target), u"relief valve"_s, u"the relief valve"_s};
    return p;
}

// For references and value/range rows, "Annex B" is logged as COMPLETE_ELEMENT and refType becomes
// the ACTION of a reference's Log row.
OkPlan pairWrite(OkPlan::Kind kind, const QString &refType, const QString &unit)
{
    OkPlan p;
    p.kind = kind;
    p.termdata.elementText = u"Annex B"_s;
    p.refType = refType;
    p.unit = unit;
    return p;
}

} // namespace

class TestWritePlan : public QObject
{
    Q_OBJECT

private slots:
    void plansWriteTheirRowsInOrder_data()
    {
        QTest::addColumn<OkPlan>("plan");
        QTest::addColumn<QString>("dbID");
        QTest::addColumn<QString>("loadedTermId");
        QTest::addColumn<QString>("refuse"); // table whose inserts a trigger refuses
        QTest::addColumn<QStringList>("expectedInserts");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("returned"); // "<none>": no ID returned
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("relationRow"); // UUID_1|RELATION|UUID_2 of the relation written

        // This must equal the fallback used with value_or below, so that "no ID" can be compared
        // as a string.
        const QString none = u"<none>"_s;
        const QString errWrite = u"Error DB write operation."_s;

        // Keep writes nothing, closes the window and returns the dbID it was given unchanged.
        OkPlan keep;
        keep.kind = OkPlan::Kind::Keep;
        QTest::newRow("keep") << keep << u"log-old"_s << QString() << QString() << QStringList() << true << u"log-old"_s
                              << QString() << QString();
        // A default plan writes nothing, keeps the window open and returns no ID.
        QTest::newRow("nothing") << OkPlan() << u"log-old"_s << QString() << QString() << QStringList() << false << none
                                 << QString() << QString();
        // IDs run id0001, id0002, … in the order rows are written. The returned ID is the UUID of
        // the Log row, not of the Ref row.
        QTest::newRow("reference") << pairWrite(OkPlan::Kind::Reference, u"global"_s, QString()) << QString()
                                   << QString() << QString() << QStringList{u"Ref:id0001"_s, u"Log:id0002"_s} << true
                                   << u"id0002"_s << u"Reference has been written to DB."_s << QString();
        // Refusing the Log insert also removes the Ref row already inserted, so the plan's rows
        // are rolled back together. The audit rows go with them, which leaves the list empty.
        QTest::newRow("reference refused")
            << pairWrite(OkPlan::Kind::Reference, u"local"_s, QString()) << QString() << QString() << u"Log"_s
            << QStringList() << false << none << u"Database error."_s << QString();
        QTest::newRow("value/range") << pairWrite(OkPlan::Kind::ValueRange, QString(), u"mm"_s) << QString()
                                     << QString() << QString()
                                     << QStringList{u"Values_Ranges:id0001"_s, u"Log:id0002"_s} << true << u"id0002"_s
                                     << u"Value/Range has been written to DB."_s << QString();
        QTest::newRow("value/range refused")
            << pairWrite(OkPlan::Kind::ValueRange, QString(), u"mm"_s) << QString() << QString() << u"Values_Ranges"_s
            << QStringList() << false << none << u"Database error."_s << QString();
        // A new term returns the UUID of its Log row (id0002) and sets no status message.
        QTest::newRow("new term") << termWrite(TermStatus::NewTerm) << QString() << QString() << QString()
                                  << QStringList{u"Terms:id0001"_s, u"Log:id0002"_s} << true << u"id0002"_s << QString()
                                  << QString();
        // Failed term writes report errWrite, while failed reference and value/range writes report
        // "Database error.".
        QTest::newRow("new term refused") << termWrite(TermStatus::NewTerm) << QString() << QString() << u"Terms"_s
                                          << QStringList() << false << none << errWrite << QString();
        // The relation's source is the new term's UUID (id0001). The ID returned stays the term's
        // Log row and not the relation's.
        QTest::newRow("new term and relation to a term")
            << termWrite(TermStatus::NewTermAndRelation, u"subClass of"_s, u"t-valve"_s) << QString() << QString()
            << QString() << QStringList{u"Terms:id0001"_s, u"Log:id0002"_s, u"Relations:id0003"_s, u"Log:id0004"_s}
            << true << u"id0002"_s << QString() << u"id0001|subClass of|t-valve"_s;
        // The source of the relation is the new term, never the list's entry without identifier.
        QTest::newRow("new term and relation to a triple")
            << termWrite(TermStatus::NewTermAndRelation, u"refers to"_s, u"tB"_s) << QString() << QString() << QString()
            << QStringList{u"Terms:id0001"_s, u"Log:id0002"_s,       u"Log:id0003"_s,
                           u"Triples:tB"_s,   u"Relations:id0004"_s, u"Log:id0005"_s}
            << true << u"id0002"_s << QString() << u"id0001|refers to|tB"_s;
        // With a loaded term, no Terms row is written: the relation starts from loadedTermId and
        // the dbID is returned unchanged.
        QTest::newRow("new relation of the loaded term")
            << termWrite(TermStatus::NewRelation, u"superClass of"_s, u"t-valve"_s) << u"log-linked"_s << u"t-part"_s
            << QString() << QStringList{u"Relations:id0001"_s, u"Log:id0002"_s} << true << u"log-linked"_s << QString()
            << u"t-part|superClass of|t-valve"_s;
        // A refused relation does not keep the window open, and the element keeps its link.
        QTest::newRow("new relation refused")
            << termWrite(TermStatus::NewRelation, u"superClass of"_s, u"t-valve"_s) << u"log-linked"_s << u"t-part"_s
            << u"Relations"_s << QStringList() << true << u"log-linked"_s << QString() << QString();
        // Using a found term writes only a Log row, whose UUID is returned.
        OkPlan use = termWrite(TermStatus::UseTerm);
        use.foundTermId = u"t-valve"_s;
        QTest::newRow("use term") << use << QString() << QString() << QString() << QStringList{u"Log:id0001"_s} << true
                                  << u"id0001"_s << QString() << QString();
        // If the Log row is refused, the window stays open and returns no ID.
        QTest::newRow("use term refused")
            << use << QString() << QString() << u"Log"_s << QStringList() << false << none << errWrite << QString();
        QTest::newRow("triple relation") << termWrite(TermStatus::NewRelation, u"refers to"_s, u"tB"_s,
                                                      WindowMode::Triple)
                                         << u"tA"_s << QString() << QString()
                                         << QStringList{u"Log:id0001"_s, u"Triples:tA"_s,       u"Log:id0002"_s,
                                                        u"Triples:tB"_s, u"Relations:id0003"_s, u"Log:id0004"_s}
                                         << true << QString() << QString() << u"tA|refers to|tB"_s;
    }

    void plansWriteTheirRowsInOrder()
    {
        QFETCH(OkPlan, plan);
        QFETCH(QString, dbID);
        QFETCH(QString, loadedTermId);
        QFETCH(QString, refuse);
        QFETCH(QStringList, expectedInserts);
        QFETCH(bool, closes);
        QFETCH(QString, returned);
        QFETCH(QString, message);
        QFETCH(QString, relationRow);

        TermDbFixture f;
        QVERIFY(f.isValid());
        // These terms serve as relation source and target. They are inserted before the audit
        // triggers exist, so they are not recorded.
        f.rows(u"INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun'), ('t-part', 'part', 'noun')"_s);
        recordInserts(f);
        // RAISE(ABORT) fails the statement before any row reaches the named table.
        if (!refuse.isEmpty())
            f.rows(u"CREATE TRIGGER refuse BEFORE INSERT ON " + refuse + u" BEGIN SELECT RAISE(ABORT, 'refused'); END");

        // An empty dbID stands for an element that has no log ID yet, so it is passed as nullopt.
        const OkOutcome out = executeOkPlan(plan, f.db.get(), context(dbID, loadedTermId),
                                            dbID.isEmpty() ? std::nullopt : std::optional(dbID));
        QCOMPARE(inserts(f), expectedInserts);
        QCOMPARE(out.closes, closes);
        QCOMPARE(out.id.value_or(u"<none>"_s), returned);
        QCOMPARE(out.statusMessage, message);
        // When a relation is expected, exactly one Relations row must exist, and it is read back
        // as "source|relation|target".
        if (!relationRow.isEmpty()) {
            const auto rows = f.rows(u"SELECT UUID_1 || '|' || RELATION || '|' || UUID_2 FROM Relations"_s);
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().value(0).toString(), relationRow);
        }
    }

    void logRowsCarryTheirPlaces()
    {
        // Terms, relations and triples are logged at the window path; references and values at the field path.
        TermDbFixture f;
        // Without the audit triggers, ORDER BY DATE gives write order only if each Log row's DATE
        // increases with each write.
        f.rows(u"INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun')"_s);
        executeOkPlan(termWrite(TermStatus::NewTermAndRelation, u"refers to"_s, u"tB"_s), f.db.get(),
                      context(QString(), QString()), std::nullopt);
        executeOkPlan(pairWrite(OkPlan::Kind::Reference, u"global"_s, QString()), f.db.get(),
                      context(QString(), QString()), std::nullopt);
        const auto rows = f.rows(u"SELECT USED_TABLE, ACTION, XPATH, USED_TERM, COMPLETE_ELEMENT, PROVISION_GUID, "
                                 u"FILE FROM Log ORDER BY DATE"_s);
        // Four Log rows are expected: three from the term plan (term, triple tB, relation) and one
        // from the reference.
        QCOMPARE(rows.size(), 4);
        const QString file = u"/home/a/pumps.xml"_s;
        QCOMPARE(rows.at(0), (QVariantList{u"Terms"_s, u"add"_s, windowPath, u"relief valve"_s, u"the relief valve"_s,
                                           u"g2"_s, file}));
        // The triple's Log row has no USED_TERM and stores the triple text of tB as
        // COMPLETE_ELEMENT.
        QCOMPARE(rows.at(1),
                 (QVariantList{u"Triples"_s, u"add"_s, windowPath, QString(), u"pump shall run"_s, u"g2"_s, file}));
        QCOMPARE(rows.at(2), (QVariantList{u"Relations"_s, u"add"_s, windowPath, u"relief valve"_s,
                                           u"the relief valve"_s, u"g2"_s, file}));
        // The ACTION of a reference's Log row is its refType ("global") rather than "add".
        QCOMPARE(rows.at(3), (QVariantList{u"Ref"_s, u"global"_s, fieldPath, QString(), u"Annex B"_s, u"g2"_s, file}));
    }

    void withoutDatabaseEveryWriteFailsAndTheWindowStays()
    {
        // With a null database the term write fails, keeps the window open and fills in error as
        // well as the status message.
        const auto write = executeOkPlan(termWrite(TermStatus::NewTerm), nullptr, context({}, {}), std::nullopt);
        QVERIFY(!write.closes);
        QCOMPARE(write.statusMessage, u"Error DB write operation."_s);
        QVERIFY(!write.error.isEmpty());
        const auto ref = executeOkPlan(pairWrite(OkPlan::Kind::Reference, u"global"_s, QString()), nullptr,
                                       context({}, {}), std::nullopt);
        QVERIFY(!ref.closes);
        QCOMPARE(ref.statusMessage, u"Database error."_s);
        // Keeping needs no database.
        OkPlan keep;
        keep.kind = OkPlan::Kind::Keep;
        // Keep hands back the given dbID even with a null database.
        const auto kept = executeOkPlan(keep, nullptr, context({}, {}), u"log-old"_s);
        QVERIFY(kept.closes);
        QCOMPARE(kept.id, std::optional<QString>(u"log-old"_s));
    }
};

QTEST_GUILESS_MAIN(TestWritePlan)
#include "test_write_plan.moc"
