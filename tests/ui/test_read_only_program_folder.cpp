// The main window when the program folder cannot be written: it says once, through the dialogs, where it keeps
// its settings, and writes config.ini there instead of losing it. A chmod'ed folder still takes files from root,
// so under root the program folder is one below /proc, where nobody can create a file.
#include "collection/writable_paths.h"
#include "ui/main_window.h"
#include "ui/top_level_window.h"
#include "ui_test_support.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace vorlex;
using namespace Qt::StringLiterals;

class TestReadOnlyProgramFolder : public QObject
{
    Q_OBJECT

private slots:
    void saysOnceWhereItKeepsItsData();
};

namespace {

// Starts a main window on the folder's services with the writable paths applied; returns the dialogs' calls
// once the start-up messages have been shown.
QList<test::ScriptedDialogs::Call> startOnce(test::ProgramFolder &folder, const collection::ProgramPaths &programPaths,
                                             const QString &userFolder, QString *configPath)
{
    std::unique_ptr<ui::ProgramServices> services = folder.services();
    services->paths = programPaths;
    services->useWritablePaths(collection::resolveWritablePaths(programPaths, userFolder));
    *configPath = services->paths.configFile;
    std::unique_ptr<collection::Workspace> workspace = folder.workspace(*services);
    test::ScriptedDialogs dialogs;
    std::unique_ptr<QMainWindow> top = ui::createTopLevelWindow(QString());
    auto *gui = new ui::GUI(*top, *workspace, *services, dialogs);
    Q_UNUSED(gui);
    top->show();
    if (!QTest::qWaitForWindowExposed(top.get()))
        return {};
    QTest::qWait(50); // the start-up messages come once the window is shown
    return dialogs.calls;
}

} // namespace

void TestReadOnlyProgramFolder::saysOnceWhereItKeepsItsData()
{
    test::ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.createDatabases());
    QVERIFY(folder.copyProgramFiles());
    // The user's data folder lies outside the program folder, which is made read-only below.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString user = home.filePath(u".local/share/vorlex"_s);

    // The program folder and its termDB folder read-only, as an install under /usr leaves them.
    QString program = folder.path();
    const QString termFolder = folder.filePath(u"termDB"_s);
    const QFile::Permissions open = QFileInfo(program).permissions();
    const QFile::Permissions termOpen = QFileInfo(termFolder).permissions();
    QFile::setPermissions(termFolder, QFile::ReadOwner | QFile::ExeOwner);
    QFile::setPermissions(program, QFile::ReadOwner | QFile::ExeOwner);
    // Given back on every way out, so the temporary folder can be removed.
    const auto restore = qScopeGuard([&] {
        QFile::setPermissions(folder.path(), open);
        QFile::setPermissions(termFolder, termOpen);
    });
    // Permissions do not hold for root: a folder that does not exist stands in for the read-only one.
    const bool chmodHolds = !collection::folderIsWritable(program);
    if (!chmodHolds)
        program = u"/proc/vorlex-no-such-folder-%1"_s.arg(::getpid());
    QVERIFY(!collection::folderIsWritable(program));
    const collection::ProgramPaths paths = collection::ProgramPaths::fromScriptPath(program);

    QString configPath;
    const QList<test::ScriptedDialogs::Call> first = startOnce(folder, paths, user, &configPath);
    QCOMPARE(configPath, user + u"/config.ini"_s);
    QList<test::ScriptedDialogs::Call> notices;
    for (const test::ScriptedDialogs::Call &c : first) {
        if (c.kind == u"information")
            notices.append(c);
    }
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices.first().text.contains(QDir::toNativeSeparators(user)), qPrintable(notices.first().text));
    QVERIFY2(notices.first().text.contains(u"config.ini"_s), qPrintable(notices.first().text));
    // The first start's settings were written where the program can write, the first collection file lies there.
    QVERIFY(QFileInfo::exists(configPath));
    {
        QFile config(configPath);
        QVERIFY(config.open(QIODevice::ReadOnly));
        QVERIFY(config.readAll().contains((u"lastpath = "_s + user).toUtf8()));
    }
    if (chmodHolds) // the databases were copied and are used from the user's folder
        QVERIFY(QFileInfo::exists(user + u"/termDB/term.db"_s));

    // The next start finds its settings and says nothing more.
    const QList<test::ScriptedDialogs::Call> second = startOnce(folder, paths, user, &configPath);
    for (const test::ScriptedDialogs::Call &c : second)
        QVERIFY2(c.kind != u"information", qPrintable(c.text));
}

QTEST_MAIN(TestReadOnlyProgramFolder)
#include "test_read_only_program_folder.moc"
