// vorlex-cli in a program folder that its user cannot write, as after an install under /usr: the term databases
// are copied to the user's data folder once, with the settings, said once on standard error, and used from
// there. The folder is made read-only with chmod; under root, which chmod does not stop, the program runs as
// the unprivileged user "nobody" (setpriv), so the folder is read-only for it in earnest.
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using vorlex::test::ProcessRun;

namespace {

constexpr uid_t kNobody = 65534;

const QFile::Permissions kReadOnlyFolder =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
const QFile::Permissions kOpenFolder = kReadOnlyFolder | QFile::WriteOwner;

} // namespace

class TestCliReadOnly : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void databasesAndSettingsMoveToTheUserFolder();
    void cleanupTestCase();

private:
    // Runs program as the unprivileged user (under root) or as is, with the user folders of the test.
    ProcessRun runAsUser(const QString &program, const QStringList &args);
    bool createDatabase(const QString &db, const QString &sqlScript);

    QTemporaryDir m_dir;
    QString m_program;
    QString m_dataHome;
    QString m_setpriv;
};

void TestCliReadOnly::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(QFileInfo(vorlex::test::cliPath()).isExecutable());
    if (::geteuid() == 0) {
        m_setpriv = QStandardPaths::findExecutable(u"setpriv"_s);
        if (m_setpriv.isEmpty())
            QSKIP("running as root without setpriv: no unprivileged user to whom a read-only folder is read-only");
    }
    // Everyone may pass through the test's folder; the user folders belong to the user the program runs as.
    QFile::setPermissions(m_dir.path(), kOpenFolder);
    m_program = m_dir.filePath(u"program"_s);
    m_dataHome = m_dir.filePath(u"home/.local/share"_s);
    QVERIFY(QDir().mkpath(m_program + u"/termDB"_s));
    QVERIFY(QDir().mkpath(m_dataHome));
    if (!m_setpriv.isEmpty()) {
        for (const QString &f : QStringList{m_dir.filePath(u"home"_s), m_dir.filePath(u"home/.local"_s), m_dataHome})
            QCOMPARE(::chown(QFile::encodeName(f).constData(), kNobody, kNobody), 0);
    }

    QVERIFY(createDatabase(m_program + u"/termDB/term.db"_s, u"term"_s));
    QVERIFY(createDatabase(m_program + u"/termDB/word_classes.db"_s, u"word_classes"_s));
    const ProcessRun insert = vorlex::test::runProcess(
        u"sqlite3"_s, {m_program + u"/termDB/term.db"_s,
                       u"INSERT INTO Terms VALUES('0123456789abcdef0123456789abcdef','pressure valve','noun');"_s});
    QCOMPARE(insert.exitCode, 0);
    QFile config(m_program + u"/config.ini"_s);
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write("[DEFAULT]\nlastpath = /data\nlastxmlfile = valves.xml\nlastnisopath = \nlastnisoxmlfile = \n\n");
    config.close();

    const QStringList readOnlyFiles{m_program + u"/config.ini"_s, m_program + u"/termDB/term.db"_s,
                                    m_program + u"/termDB/word_classes.db"_s};
    for (const QString &f : readOnlyFiles)
        QVERIFY(QFile::setPermissions(f, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::setPermissions(m_program + u"/termDB"_s, kReadOnlyFolder));
    QVERIFY(QFile::setPermissions(m_program, kReadOnlyFolder));
}

void TestCliReadOnly::cleanupTestCase()
{
    QFile::setPermissions(m_program, kOpenFolder);
    QFile::setPermissions(m_program + u"/termDB"_s, kOpenFolder);
}

bool TestCliReadOnly::createDatabase(const QString &db, const QString &sqlScript)
{
    QFile sql(QStringLiteral(VORLEX_SOURCE_DIR) + u"/termDB/" + sqlScript + u".sql");
    if (!sql.open(QIODevice::ReadOnly))
        return false;
    return vorlex::test::runProcess(u"sqlite3"_s, {db}, sql.readAll()).exitCode == 0;
}

ProcessRun TestCliReadOnly::runAsUser(const QString &program, const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"HOME"_s, m_dir.filePath(u"home"_s));
    env.insert(u"XDG_DATA_HOME"_s, m_dataHome);
    if (m_setpriv.isEmpty())
        return vorlex::test::runProcess(program, args, {}, env);
    return vorlex::test::runProcess(
        m_setpriv, QStringList{u"--reuid=65534"_s, u"--regid=65534"_s, u"--clear-groups"_s, u"--"_s, program} + args,
        {}, env);
}

void TestCliReadOnly::databasesAndSettingsMoveToTheUserFolder()
{
    const QString cli = vorlex::test::cliPath();
    const QString user = m_dataHome + u"/vorlex"_s;
    const QStringList programFiles = QDir(m_program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    // The first run copies the databases and the settings and says so.
    const ProcessRun first = runAsUser(cli, {u"--program-folder"_s, m_program, u"terms"_s, u"search"_s, u"valve"_s});
    QVERIFY2(first.exitCode == 0, first.err.constData());
    QVERIFY2(first.out.contains("pressure valve"), first.out.constData()); // the program folder's terms
    QVERIFY2(first.err.contains("cannot write to its program folder"), first.err.constData());
    QVERIFY2(first.err.contains(user.toUtf8()), first.err.constData());
    QVERIFY(QFileInfo::exists(user + u"/termDB/term.db"_s));
    QVERIFY(QFileInfo::exists(user + u"/termDB/word_classes.db"_s));
    QVERIFY(QFileInfo::exists(user + u"/config.ini"_s));

    // The next run finds the copies and does not say it again, only where the files are.
    const ProcessRun second = runAsUser(cli, {u"--program-folder"_s, m_program, u"terms"_s, u"search"_s, u"valve"_s});
    QVERIFY2(second.exitCode == 0, second.err.constData());
    QVERIFY2(!second.err.contains("cannot write to its program folder"), second.err.constData());
    QVERIFY2(second.err.contains((u"database: "_s + user + u"/termDB/term.db"_s).toUtf8()), second.err.constData());

    // The settings came along, and config.ini and the collection file are looked for in the user's folder.
    const ProcessRun paths = runAsUser(cli, {u"--program-folder"_s, m_program, u"paths"_s});
    QVERIFY2(paths.exitCode == 0, paths.err.constData());
    QVERIFY2(paths.out.contains((u"config.ini: "_s + user + u"/config.ini"_s).toUtf8()), paths.out.constData());
    QVERIFY2(paths.out.contains("collection file: /data/valves.xml"), paths.out.constData());

    // The copy can be written by its user: term links will be kept.
    const ProcessRun write = runAsUser(
        u"sqlite3"_s, {user + u"/termDB/term.db"_s,
                       u"INSERT INTO Terms VALUES('fedcba9876543210fedcba9876543210','valve seat','noun');"_s});
    QVERIFY2(write.exitCode == 0, write.err.constData());
    const ProcessRun found = runAsUser(cli, {u"--program-folder"_s, m_program, u"terms"_s, u"search"_s, u"seat"_s});
    QVERIFY2(found.out.contains("valve seat"), found.out.constData());

    // Nothing was written into the program folder.
    QCOMPARE(QDir(m_program).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), programFiles);
    QCOMPARE(QDir(m_program + u"/termDB"_s).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

QTEST_GUILESS_MAIN(TestCliReadOnly)
#include "test_cli_read_only.moc"
