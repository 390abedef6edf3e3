// The term search answered from the names held in memory gives exactly the rows, in the order, of the search
// done by SQL statements alone, and sees terms written after it was first used; the term data list kept
// between reads sees every later change.
#include "support/term_db_fixture.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace vorlex::terminology;
using namespace Qt::StringLiterals;
using vorlex::test::TermDbFixture;

namespace {

QStringList namesOf(const QList<TermRow> &rows)
{
    QStringList names;
    for (const TermRow &t : rows)
        names.append(t.preferredName);
    return names;
}

// Compares both forms of the search for every text; the statement form is the reference.
void compareSearches(TermDatabase &db, const QStringList &searches)
{
    for (const QString &search : searches) {
        const auto statement = db.getTermsMatchListByStatement(search);
        QVERIFY2(statement, qPrintable(db.lastError()));
        const auto fast = db.getTermsMatchList(search);
        QVERIFY2(fast, qPrintable(db.lastError()));
        if (*fast != *statement)
            QFAIL(qPrintable(u"search \""_s + search + u"\": "_s + QString::number(fast->size()) +
                             u" rows instead of "_s + QString::number(statement->size())));
    }
}

// Every field of every row, with null texts told apart from empty ones.
QStringList describeTermData(const vorlex::model::TermDataList &list)
{
    QStringList lines;
    const auto field = [](const QString &t) { return t.isNull() ? u"<null>"_s : u'[' + t + u']'; };
    for (const auto &r : list)
        lines.append(field(r.logId) + field(r.termId) + field(r.preferredName) + field(r.completeElement) +
                     field(r.wordClass));
    return lines;
}

} // namespace

class TestTermSearch : public QObject
{
    Q_OBJECT

private slots:
    void inMemorySearchEqualsTheStatements()
    {
        TermDbFixture f;
        const QStringList words{u"valve"_s,   u"Valve"_s,   u"VALVE"_s, u"safety"_s,    u"pump"_s,    u"Pumpe"_s,
                                u"détente"_s, u"DÉTENTE"_s, u"Ärger"_s, u"ärger"_s,     u"straße"_s,  u"STRASSE"_s,
                                u"弁"_s,      u"50%"_s,     u"a_b"_s,   u"seal-ring"_s, u"O'Brien"_s, u"x"_s};
        QRandomGenerator rng(20261215);
        f.rows(u"BEGIN"_s);
        for (int i = 0; i < 3000; ++i) {
            QStringList name;
            const int count = int(rng.bounded(4));
            for (int w = 0; w < count; ++w)
                name.append(words.at(rng.bounded(qsizetype(words.size()))));
            const QString id = QStringLiteral("t%1").arg(i, 5, 10, QLatin1Char('0'));
            const QString wordClass = rng.bounded(5) ? u"noun"_s : u"pronoun"_s;
            if (i % 97 == 0) // no name at all
                f.rows(u"INSERT INTO Terms VALUES (?, NULL, ?)"_s, {id, wordClass});
            else if (i % 101 == 0) // no word class
                f.rows(u"INSERT INTO Terms VALUES (?, ?, NULL)"_s, {id, name.join(u' ')});
            else if (i % 103 == 0) // a number rather than a text
                f.rows(u"INSERT INTO Terms VALUES (?, ?, ?)"_s, {id, i, wordClass});
            else
                f.rows(u"INSERT INTO Terms VALUES (?, ?, ?)"_s, {id, name.join(u' '), wordClass});
        }
        f.rows(u"COMMIT"_s);
        QVERIFY(f.count(u"Terms"_s) == 3000);

        compareSearches(*f.db, {u"valve"_s,
                                u"VALVE"_s,
                                u"valve safety"_s,
                                u"Valve Safety pump"_s,
                                u"safety  valve"_s,
                                u" valve"_s,
                                u"valve "_s,
                                u""_s,
                                u" "_s,
                                u"détente"_s,
                                u"DÉTENTE"_s,
                                u"éte"_s,
                                u"ärger"_s,
                                u"ÄRGER"_s,
                                u"strasse"_s,
                                u"弁"_s,
                                u"50%"_s,
                                u"5%"_s,
                                u"%"_s,
                                u"s%y"_s,
                                u"v%l%e p%p"_s,
                                u"a_b"_s,
                                u"_"_s,
                                u"o'brien"_s,
                                u"103"_s,
                                u"0"_s,
                                u"nothing like it"_s,
                                u"valve valve valve valve valve valve valve valve valve safety"_s});
        // Every stored name searched as it stands, lower-cased and upper-cased: the exact group in all forms.
        const auto names = f.rows(u"SELECT DISTINCT PREFERRED_NAME FROM Terms WHERE PREFERRED_NAME IS NOT NULL "
                                  "ORDER BY rowid LIMIT 60"_s);
        QStringList exact;
        for (const auto &row : names) {
            const QString name = row.value(0).toString();
            exact << name << name.toLower() << name.toUpper();
        }
        compareSearches(*f.db, exact);
    }

    void namesLikeCannotReadThemselvesAreSearchedByTheStatement()
    {
        // A malformed name and one with an embedded NUL are read by LIKE in its own way; the search must still
        // give the statement's rows.
        TermDbFixture f;
        f.rows(u"INSERT INTO Terms VALUES ('t1', 'valve', 'noun')"_s);
        f.rows(u"INSERT INTO Terms VALUES ('t2', CAST(x'76616c7665a9' AS TEXT), 'noun')"_s);
        f.rows(u"INSERT INTO Terms VALUES ('t3', CAST(x'6761736b6574007661' AS TEXT), 'noun')"_s);
        f.rows(u"INSERT INTO Terms VALUES ('t4', 'safety valve', 'noun')"_s);
        compareSearches(*f.db, {u"valve"_s, u"©"_s, u"va"_s, u"gasket"_s, u"safety"_s, u""_s});
        QCOMPARE(namesOf(*f.db->getTermsMatchList(u"safety"_s)), QStringList{u"safety valve"_s});
    }

    void termsWrittenLaterAreFound()
    {
        TermDbFixture f;
        f.rows(u"INSERT INTO Terms VALUES ('t1', 'valve', 'noun')"_s);
        QCOMPARE(namesOf(*f.db->getTermsMatchList(u"gasket"_s)), QStringList{});

        // Through this connection.
        TermData data;
        data.neutralTerm = u"flat gasket"_s;
        data.wordClass = u"noun"_s;
        QVERIFY(f.db->write_to_Terms_Table(data).written());
        QCOMPARE(namesOf(*f.db->getTermsMatchList(u"gasket"_s)), QStringList{u"flat gasket"_s});

        // Through another connection to the same file.
        auto other = SqliteConnection::open(f.path);
        QVERIFY(other);
        QVERIFY(other->execute(u"INSERT INTO Terms VALUES ('t9', 'Gasket', 'noun')"_s));
        QCOMPARE(namesOf(*f.db->getTermsMatchList(u"gasket"_s)), (QStringList{u"Gasket"_s, u"flat gasket"_s}));
        QCOMPARE(namesOf(*f.db->getTermsMatchList(u"flat"_s)), QStringList{u"flat gasket"_s});
    }

    void databaseInUtf16IsReadAsText()
    {
        // A database created with another text encoding: its texts are converted, not read as raw bytes.
        QTemporaryDir dir;
        const QString path = dir.filePath(u"term.db"_s);
        QString error;
        QVERIFY2(SqliteConnection::createFromScript(
                     path, u"PRAGMA encoding = 'UTF-16le';\n"_s + vorlex::test::termDbScript(u"term"_s), &error),
                 qPrintable(error));
        auto db = TermDatabase::open(path, &error);
        QVERIFY2(db, qPrintable(error));
        QVERIFY(vorlex::test::sqlOf(*db).execute(u"INSERT INTO Terms VALUES ('t1', 'Ärger valve', 'noun')"_s));
        QVERIFY(vorlex::test::sqlOf(*db).execute(
            u"INSERT INTO Log (UUID, ITEM_UUID, USED_TABLE, COMPLETE_ELEMENT) VALUES ('l1', 't1', 'Terms', 'Ärger')"_s));
        QCOMPARE(namesOf(*db->getTermsMatchList(u"valve"_s)), QStringList{u"Ärger valve"_s});
        const auto list = db->getLogIDTermIDList();
        QVERIFY(list && list->size() == 1);
        QCOMPARE(list->front().preferredName, u"Ärger valve"_s);
        QCOMPARE(list->front().completeElement, u"Ärger"_s);
    }

    void termDataListSeesEveryLaterChange()
    {
        // The list is kept between reads; every kind of change must still show in the next read.
        TermDbFixture f;
        f.rows(u"INSERT INTO Terms VALUES ('t1', 'valve', 'noun')"_s);
        f.rows(u"INSERT INTO Log (UUID, ITEM_UUID, USED_TABLE, COMPLETE_ELEMENT) VALUES ('l1', 't1', 'Terms', "
               "'the valve')"_s);
        QCOMPARE(f.db->getLogIDTermIDList()->size(), size_t(1));
        QCOMPARE(f.db->getLogIDTermIDList()->size(), size_t(1));

        // A use written through this connection.
        TermData data;
        data.neutralTerm = u"valve"_s;
        data.elementText = u"valves"_s;
        WriteContext context;
        QVERIFY(f.db->write_to_DB_Log(data, context, u"t1"_s, u"Terms"_s, u"adopt"_s).written());
        auto list = f.db->getLogIDTermIDList();
        QCOMPARE(list->size(), size_t(2));
        QVERIFY(std::any_of(list->begin(), list->end(),
                            [](const auto &row) { return row.completeElement == u"valves"_s; }));

        // A use written by another connection to the same file.
        auto other = SqliteConnection::open(f.path);
        QVERIFY(other);
        QVERIFY(other->execute(u"INSERT INTO Log (UUID, ITEM_UUID, USED_TABLE, COMPLETE_ELEMENT) VALUES ('l9', "
                               "'t1', 'Terms', 'Valve')"_s));
        QCOMPARE(f.db->getLogIDTermIDList()->size(), size_t(3));

        // The table gone: the read fails rather than giving the old list.
        QVERIFY(f.sql().execute(u"DROP TABLE Log"_s));
        QVERIFY(!f.db->getLogIDTermIDList());
    }

    void termDataListAfterChangesIsAFreshRead()
    {
        // Read after a change, the list takes over texts of the last read where they are unchanged. Random
        // inserts, updates (texts, links to another term, log IDs) and deletions of log and term rows, through
        // this connection and another: every read equals the read of a connection that never read before.
        TermDbFixture f;
        QRandomGenerator random(4711);
        const QStringList texts = {u"valve"_s, u"the valve"_s, u"Ventil"_s, u"Überdruckventil"_s, u""_s, u"a b"_s};
        const auto text = [&]() -> QVariant {
            return random.bounded(8) == 0 ? QVariant() : QVariant(texts[random.bounded(int(texts.size()))]);
        };
        for (int t = 0; t < 20; ++t)
            f.rows(u"INSERT INTO Terms VALUES (?, ?, ?)"_s,
                   {u"t%1"_s.arg(t), text(), t % 5 == 0 ? u"pronoun"_s : u"noun"_s});
        for (int l = 0; l < 120; ++l)
            f.rows(u"INSERT INTO Log (UUID, ITEM_UUID, COMPLETE_ELEMENT) VALUES (?, ?, ?)"_s,
                   {u"l%1"_s.arg(l), u"t%1"_s.arg(random.bounded(20)), text()});
        auto other = SqliteConnection::open(f.path);
        QVERIFY(other);
        int nextLog = 1000;
        for (int change = 0; change < 60; ++change) {
            SqliteConnection &by = random.bounded(3) == 0 ? *other : f.sql();
            const QString log = u"l%1"_s.arg(random.bounded(120));
            switch (random.bounded(7)) {
            case 0:
                QVERIFY(by.execute(u"INSERT INTO Log (UUID, ITEM_UUID, COMPLETE_ELEMENT) VALUES (?, ?, ?)"_s,
                                   {u"l%1"_s.arg(nextLog++), u"t%1"_s.arg(random.bounded(20)), text()}));
                break;
            case 1:
                QVERIFY(by.execute(u"UPDATE Log SET COMPLETE_ELEMENT = ? WHERE UUID = ?"_s, {text(), log}));
                break;
            case 2:
                QVERIFY(by.execute(u"UPDATE Log SET ITEM_UUID = ? WHERE UUID = ?"_s,
                                   {u"t%1"_s.arg(random.bounded(22)), log}));
                break;
            case 3:
                QVERIFY(by.execute(u"DELETE FROM Log WHERE UUID = ?"_s, {log}));
                break;
            case 4:
                QVERIFY(by.execute(u"UPDATE Log SET UUID = ? WHERE UUID = ?"_s, {u"l%1"_s.arg(nextLog++), log}));
                break;
            case 5:
                QVERIFY(by.execute(
                    u"UPDATE Terms SET PREFERRED_NAME = ?, WORDCLASS = ? WHERE UUID = ?"_s,
                    {text(), random.bounded(2) ? u"verb"_s : u"pronoun"_s, u"t%1"_s.arg(random.bounded(20))}));
                break;
            default:
                QVERIFY(by.execute(u"DELETE FROM Terms WHERE UUID = ?"_s, {u"t%1"_s.arg(random.bounded(20))}));
                break;
            }
            const auto kept = f.db->getLogIDTermIDList();
            QString error;
            const auto fresh = TermDatabase::open(f.path, &error);
            QVERIFY2(fresh, qPrintable(error));
            const auto read = fresh->getLogIDTermIDList();
            QVERIFY(kept && read);
            QCOMPARE(describeTermData(*kept), describeTermData(*read));
        }
    }
};

QTEST_GUILESS_MAIN(TestTermSearch)
#include "test_term_search.moc"
