// The workspace: what a program run holds besides its files. Two workspaces in one process share nothing (two
// sessions load two files into their own); the start state; the ReqIF run dates read once from the workspace's
// clock; the language codes; the browser opener; the databases dated and identified by the workspace's seams.
#include "collection/session.h"
#include "collection/workspace.h"
#include "support/silent_editor.h"
#include "support/term_db_fixture.h"
#include "support/test_seams.h"
#include "support/test_support.h"

#include <QTemporaryDir>
#include <QTest>

using namespace vorlex;
using namespace Qt::StringLiterals;
using collection::Workspace;

Q_DECLARE_METATYPE(vorlex::model::Language)

namespace {

// A collection with one provision in the given language: the system "cable has screen" linked through the
// log IDs L-cable-n, L-has-n, L-screen-n.
QByteArray collectionIn(const QString &language, const QString &n)
{
    const auto slot = [&n](const QString &name, const QString &head) {
        return u"<%1><%1 termID=\"L-%2-%3\">%2</%1></%1>"_s.arg(name, head, n);
    };
    return (u"<?xml version='1.0' encoding='UTF-8'?>\n<provisionCollection><provisionContainer>"_s +
            u"<metadata language=\"%1\"/><provision GUID=\"g%2\"><systems><system>"_s.arg(language, n) +
            slot(u"subject"_s, u"cable"_s) + u"<predicate termID=\"L-has-%1\">has</predicate>"_s.arg(n) +
            slot(u"object"_s, u"screen"_s) + u"</system></systems></provision></provisionContainer>"_s +
            u"</provisionCollection>"_s)
        .toUtf8();
}

QStringList listedIds(const model::TripleList &list)
{
    QStringList ids;
    for (const model::TripleListEntry &e : list)
        ids.append(e.tripleId);
    return ids;
}

// A program folder with a collection file, and a session on its own workspace.
struct Run
{
    QTemporaryDir dir;
    test::FixedClock clock;
    test::SequentialIds ids;
    Workspace workspace;
    test::SilentEditor editor{false};
    std::unique_ptr<collection::Session> session;

    Run(model::TimePoint start, const QString &idPrefix) : clock(start), ids(idPrefix, 4, 10), workspace(clock, ids)
    {
        collection::SessionEnvironment env;
        env.configFilePath = dir.filePath(u"config.ini"_s);
        env.scriptpath = dir.path();
        session = std::make_unique<collection::Session>(editor, workspace, env);
    }
    QString write(const QByteArray &bytes)
    {
        const QString path = dir.filePath(u"provisions.xml"_s);
        return test::writeAll(path, bytes) ? path : QString();
    }
};

} // namespace

class TestWorkspace : public QObject
{
    Q_OBJECT

private slots:
    void twoWorkspacesShareNothing()
    {
        Run german(test::FixedClock::local(QDate(2030, 1, 1), QTime(8, 0)), u"a"_s);
        Run english(test::FixedClock::local(QDate(2031, 6, 2), QTime(9, 30)), u"b"_s);
        QVERIFY(german.workspace.reqIfRunDates().creationTime.startsWith(u"2030-01-01T08:00:00"_s));
        QVERIFY(english.workspace.reqIfRunDates().creationTime.startsWith(u"2031-06-02T09:30:00"_s));
        // Each session drew its first provision identifier from its own workspace.
        QCOMPARE(german.session->provisionGUID(), u"a0001"_s);
        QCOMPARE(english.session->provisionGUID(), u"b0001"_s);

        QVERIFY(german.session->loadFileToGUI(german.write(collectionIn(u"de"_s, u"1"_s))));
        QCOMPARE(german.workspace.language(), model::Language::German);
        // The identifier of L-cable-1 L-has-1 L-screen-1 and the provision's GUID.
        const QStringList germanIds{u"g1"_s, u"d870dbc6b95e38989e1804e02be74230"_s};
        QCOMPARE(listedIds(german.workspace.tripleList()), germanIds);
        QVERIFY(english.workspace.tripleList().empty());
        QCOMPARE(english.workspace.language(), model::Language::French);

        QVERIFY(english.session->loadFileToGUI(english.write(collectionIn(u"en"_s, u"2"_s))));
        QCOMPARE(english.workspace.language(), model::Language::English);
        QCOMPARE(listedIds(english.workspace.tripleList()),
                 (QStringList{u"g2"_s, u"fe314ff4fa533f5e844dd91d8788d5f4"_s}));
        // The first run's state is as its own file left it.
        QCOMPARE(german.workspace.language(), model::Language::German);
        QCOMPARE(listedIds(german.workspace.tripleList()), germanIds);
        QVERIFY(german.editor.errors.isEmpty() && english.editor.errors.isEmpty());
    }

    // A file that cannot be read empties the list: nothing of the previous file stays listed.
    void unreadableFileEmptiesTheList()
    {
        Run run(test::FixedClock::local(QDate(2030, 1, 1), QTime(8, 0)), u"a"_s);
        QVERIFY(run.session->loadFileToGUI(run.write(collectionIn(u"de"_s, u"1"_s))));
        QCOMPARE(run.workspace.tripleList().size(), size_t(2));
        QVERIFY(run.session->loadFileToGUI(run.write("<provisionCollection><provisionContainer>")));
        QVERIFY(run.workspace.tripleList().empty());
        QCOMPARE(run.editor.errors.size(), 1);
    }

    void startState()
    {
        const Workspace workspace;
        QCOMPARE(workspace.language(), model::Language::French);
        QVERIFY(workspace.tripleList().empty());
        QVERIFY(!workspace.termDatabase());
        QVERIFY(!workspace.wordClasses());
        QVERIFY(workspace.termData().termDataList().empty());
        QCOMPARE(workspace.ids().newId().size(), 32);
    }

    // Two readings when the workspace is made, unchanged however late the export comes.
    void reqIfRunDatesAreReadAtStart()
    {
        test::FixedClock clock(test::FixedClock::local(QDate(2026, 12, 15), QTime(12, 0), 7), std::chrono::seconds(1));
        test::SequentialIds ids;
        const Workspace workspace(clock, ids);
        QCOMPARE(clock.readings(), 2);
        const collection::ReqIfRunDates dates = workspace.reqIfRunDates();
        QVERIFY2(dates.creationTime.startsWith(u"2026-12-15T12:00:00.000007"_s), qPrintable(dates.creationTime));
        QVERIFY2(dates.lastChange.startsWith(u"2026-12-15T12:00:01.000007"_s), qPrintable(dates.lastChange));
        clock.now();
        QCOMPARE(workspace.reqIfRunDates().creationTime, dates.creationTime);
        QCOMPARE(workspace.reqIfRunDates().lastChange, dates.lastChange);
    }

    void switchLanguage_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<model::Language>("language");
        QTest::newRow("fr") << u"fr"_s << model::Language::French;
        QTest::newRow("de") << u"de"_s << model::Language::German;
        QTest::newRow("en") << u"en"_s << model::Language::English;
        QTest::newRow("other") << u"it"_s << model::Language::English;
        QTest::newRow("empty") << QString() << model::Language::English;
        QTest::newRow("upper case is not German") << u"DE"_s << model::Language::English;
    }
    void switchLanguage()
    {
        QFETCH(QString, code);
        QFETCH(model::Language, language);
        Workspace workspace;
        workspace.setLanguage(model::Language::German);
        workspace.switchLanguage(code);
        QCOMPARE(workspace.language(), language);
    }

    void browserGoesThroughTheWorkspace()
    {
        QStringList opened;
        Workspace workspace;
        workspace.setBrowserOpener([&opened](const QString &url) {
            opened.append(url);
            return true;
        });
        QVERIFY(workspace.openInBrowser(u"file:///tmp/x.html"_s));
        QCOMPARE(opened, QStringList{u"file:///tmp/x.html"_s});
        workspace.setBrowserOpener({});
        QVERIFY(!workspace.openInBrowser(u"file:///tmp/y.html"_s));
        QCOMPARE(opened.size(), 1);
    }

    // Opened databases take the workspace's clock and IDs; a missing one leaves a message and no database.
    void databases()
    {
        QTemporaryDir dir;
        const QString wordClasses = test::createDatabase(dir, u"word_classes"_s, u"word_classes.db"_s);
        const QString terms = test::createDatabase(dir, u"term"_s, u"term.db"_s);
        QVERIFY(!wordClasses.isEmpty() && !terms.isEmpty());
        test::FixedClock clock(test::FixedClock::local(QDate(2030, 1, 1), QTime(8, 0)));
        test::SequentialIds ids(u"ws"_s, 3, 10);
        Workspace workspace(clock, ids);
        QCOMPARE(workspace.openDatabases(wordClasses, terms), QString());
        QVERIFY(workspace.wordClasses() && workspace.termDatabase());

        const int readings = clock.readings();
        terminology::TermData data;
        data.neutralTerm = u"valve"_s;
        data.wordClass = u"noun"_s;
        const terminology::WriteResult written = workspace.termDatabase()->write_to_Terms_Table(data);
        QVERIFY2(written.written(), qPrintable(written.error));
        QCOMPARE(written.id, u"ws001"_s);
        terminology::WriteContext context;
        context.provisionGuid = u"g"_s;
        const terminology::WriteResult log =
            workspace.termDatabase()->write_to_DB_Log(data, context, written.id, u"Terms"_s, u"add"_s);
        QVERIFY2(log.written(), qPrintable(log.error));
        QCOMPARE(log.id, u"ws002"_s);
        QCOMPARE(clock.readings(), readings + 1);

        // The term data of the rebuilds comes from the open database.
        QCOMPARE(workspace.termData().termDataList().size(), size_t(1));

        const QString message = workspace.openDatabases(dir.filePath(u"none.db"_s), dir.filePath(u"none2.db"_s));
        QVERIFY(message.contains(u"none.db"_s) && message.contains(u"none2.db"_s));
        QVERIFY(!workspace.wordClasses() && !workspace.termDatabase());
        QVERIFY(workspace.termData().termDataList().empty());
    }
};

QTEST_GUILESS_MAIN(TestWorkspace)
#include "test_workspace.moc"
