// Where the program writes when its folder cannot be written: the honest write probe, the move of config.ini
// and the recovery file to the user's data folder, said once, and a user folder that cannot be written either.
// A folder made read-only with chmod still takes files from root, so under root the unwritable program folder
// is one below /proc, where nobody can create a file (the databases' copies are tested by test_cli_read_only,
// which runs vorlex-cli as an unprivileged user).
#include "collection/config.h"
#include "collection/recovery.h"
#include "collection/writable_paths.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace vorlex::collection;
using namespace Qt::StringLiterals;

namespace {

// A program folder this process cannot write: a chmod'ed one for an ordinary user, one below /proc for root.
// Empty when neither is unwritable (the probe then says so and the test fails on it).
QString unwritableProgramFolder(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath(u"program"_s);
    QDir().mkpath(folder + u"/termDB"_s);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    if (!folderIsWritable(folder))
        return folder;
    return u"/proc/vorlex-no-such-folder-%1"_s.arg(::getpid());
}

// Gives the temporary folder's program folder its write bit back, so that the folder can be removed.
struct RestoreWritable
{
    const QTemporaryDir &dir;
    ~RestoreWritable()
    {
        QFile::setPermissions(dir.filePath(u"program"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

} // namespace

class TestWritablePaths : public QObject
{
    Q_OBJECT

private slots:
    void probe_data();
    void probe();
    void writableFolderStaysPut();
    void unwritableFolderMovesToUserFolderOnce();
    void settingsCarryOver();
    void nothingWritableIsSaid();
};

void TestWritablePaths::probe_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("writable folder") << u"writable"_s;
    QTest::newRow("missing folder") << u"missing"_s;
    QTest::newRow("a file, not a folder") << u"file"_s;
    QTest::newRow("/proc takes no files, not even from root") << u"proc"_s;
    QTest::newRow("read-only bits") << u"chmod"_s;
}

void TestWritablePaths::probe()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString folder = dir.path();
    bool expected = true;
    if (kind == u"missing") {
        folder = dir.filePath(u"absent/deeper"_s);
        expected = false;
    } else if (kind == u"file") {
        folder = dir.filePath(u"plain"_s);
        QFile f(folder);
        QVERIFY(f.open(QIODevice::WriteOnly));
        expected = false;
    } else if (kind == u"proc") {
        folder = u"/proc"_s;
        expected = false;
    } else if (kind == u"chmod") {
        folder = dir.filePath(u"ro"_s);
        QVERIFY(QDir().mkpath(folder));
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        // The bits stop an ordinary user; root writes anyway, and the probe must tell the truth either way.
        QFile attempt(folder + u"/attempt"_s);
        expected = attempt.open(QIODevice::WriteOnly);
        attempt.remove();
    }
    QCOMPARE(folderIsWritable(folder), expected);
    if (QFileInfo(folder).isDir()) // the probe leaves nothing behind
        QVERIFY(QDir(folder).entryList({u".vorlex-write-probe-*"_s}, QDir::Files | QDir::Hidden).isEmpty());
    if (kind == u"chmod")
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestWritablePaths::writableFolderStaysPut()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkpath(dir.filePath(u"termDB"_s)));
    const ProgramPaths paths = ProgramPaths::fromScriptPath(dir.path());
    const QString user = dir.filePath(u"user"_s);
    const WritablePaths w = resolveWritablePaths(paths, user);
    QCOMPARE(w.paths.configFile, paths.configFile);
    QCOMPARE(w.paths.termDB, paths.termDB);
    QCOMPARE(w.paths.wordClassesDB, paths.wordClassesDB);
    QCOMPARE(w.defaultsFolder, paths.scriptpath);
    QVERIFY(w.viewFolder.isEmpty());
    QVERIFY(w.notice.isEmpty());
    QVERIFY(w.notes.isEmpty());
    QVERIFY(!QFileInfo::exists(user));
}

void TestWritablePaths::unwritableFolderMovesToUserFolderOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const RestoreWritable restore{dir};
    const QString program = unwritableProgramFolder(dir);
    QVERIFY2(!folderIsWritable(program), qPrintable(program));
    const ProgramPaths paths = ProgramPaths::fromScriptPath(program);
    const QString user = dir.filePath(u"share/vorlex"_s);

    // Asked only where things would go, nothing is created.
    const WritablePaths look = resolveWritablePaths(paths, user, false);
    QCOMPARE(look.paths.configFile, user + u"/config.ini"_s);
    QVERIFY(!QFileInfo::exists(user));

    const WritablePaths first = resolveWritablePaths(paths, user);
    QCOMPARE(first.userFolder, user);
    QCOMPARE(first.paths.configFile, user + u"/config.ini"_s);
    QCOMPARE(recoveryFilePath(first.paths.configFile), user + u"/recovery.xml"_s);
    QCOMPARE(first.paths.xslFilePath, paths.xslFilePath); // what is only read stays in the program folder
    QCOMPARE(first.viewFolder, user);                     // the ontology view's vowl_tmp and page copy
    QVERIFY2(first.notice.contains(QDir::toNativeSeparators(user)), qPrintable(first.notice));
    QVERIFY2(first.notice.contains(u"config.ini"_s), qPrintable(first.notice));

    // The first start writes the defaults there, with the first collection file in the user's folder too.
    const ReadConfigResult config = readConfig(first.paths.configFile, first.defaultsFolder);
    QVERIFY2(config.error.isEmpty(), qPrintable(config.error));
    QVERIFY(config.written);
    QCOMPARE(config.config.collectionPath(), user + u"/provisions.xml"_s);
    QVERIFY(folderIsWritable(user));

    // Said once: the next start finds its settings and says nothing, but still names the files.
    const WritablePaths second = resolveWritablePaths(paths, user);
    QCOMPARE(second.paths.configFile, first.paths.configFile);
    QVERIFY2(second.notice.isEmpty(), qPrintable(second.notice));
    QVERIFY(second.notes.join(u'\n').contains(user + u"/config.ini"_s));
}

void TestWritablePaths::settingsCarryOver()
{
    // Settings written while the folder could be written are the first copy's content.
    if (::geteuid() == 0)
        QSKIP("root writes into a chmod'ed folder, so the settings cannot lie in an unwritable folder here; "
              "test_cli_read_only covers the copy as an unprivileged user");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString program = dir.filePath(u"program"_s);
    QVERIFY(QDir().mkpath(program));
    Config settings = Config::defaults(program);
    QVERIFY(settings.setCollectionPath(u"/data/valves.xml"_s));
    QString error;
    QVERIFY(writeConfigFile(program + u"/config.ini"_s, settings, &error));
    const RestoreWritable restore{dir};
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(program + u"/config.ini"_s, QFile::ReadOwner);
    const WritablePaths w = resolveWritablePaths(ProgramPaths::fromScriptPath(program), dir.filePath(u"user"_s));
    const ReadConfigResult config = readConfig(w.paths.configFile, w.defaultsFolder);
    QCOMPARE(config.config.collectionPath(), u"/data/valves.xml"_s);
    QVERIFY(!config.written);
    Config changed = config.config;
    changed.setNisoPath(u"/data/doc.xml"_s);
    QVERIFY2(writeConfigFile(w.paths.configFile, changed, &error), qPrintable(error));
}

void TestWritablePaths::nothingWritableIsSaid()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const RestoreWritable restore{dir};
    const QString program = unwritableProgramFolder(dir);
    const QString user = u"/proc/vorlex-no-user-folder-%1"_s.arg(::getpid());
    const ProgramPaths paths = ProgramPaths::fromScriptPath(program);
    const WritablePaths w = resolveWritablePaths(paths, user);
    QVERIFY(w.userFolder.isEmpty());
    QCOMPARE(w.paths.configFile, paths.configFile); // the write fails later with its own message, nothing moves
    QVERIFY2(w.notice.contains(u"cannot be kept"_s), qPrintable(w.notice));
    QVERIFY(!resolveWritablePaths(paths, QString()).notice.isEmpty());
}

QTEST_GUILESS_MAIN(TestWritablePaths)
#include "test_writable_paths.moc"
