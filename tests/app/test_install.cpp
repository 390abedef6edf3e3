// cmake --install of this build into a temporary prefix, as a desktop user would install: the program folder
// below lib/vorlex, starters in bin that run the programs from there whatever the working directory, the desktop
// entry started in the program folder, and the icon in the hicolor theme. The installed programs are run.
#include "support/process_run.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
using vorlex::test::ProcessRun;

class TestInstall : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programFolderStartersDesktopEntryIcon();
    void installedProgramsRunFromAnotherDirectory();

private:
    QTemporaryDir m_dir;
    QString m_prefix;
};

void TestInstall::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_prefix = m_dir.filePath(u"prefix with space"_s);
    const ProcessRun install =
        vorlex::test::runProcess(QStringLiteral(VORLEX_CMAKE_COMMAND),
                                 {u"--install"_s, QStringLiteral(VORLEX_BINARY_DIR), u"--prefix"_s, m_prefix});
    QVERIFY2(install.exitCode == 0, install.err.constData());
}

void TestInstall::programFolderStartersDesktopEntryIcon()
{
    const QString program = m_prefix + u"/lib/vorlex"_s;
    for (const QString &file : {u"vorlex-cli"_s, u"termDB/term.db"_s, u"termDB/word_classes.db"_s, u"data/Vorlex.xsl"_s,
                                u"data/Vorlex_icon.ico"_s, u"help/Vorlex_Help_en.html"_s, u"owl2vowl/owl2vowl"_s,
                                u"webvowl/index.html"_s, u"webvowl/vowl.js"_s})
        QVERIFY2(QFileInfo::exists(program + u'/' + file), qPrintable(file));
    QVERIFY(QFileInfo(program + u"/webvowl/data"_s).isDir());
    QVERIFY(QFileInfo(m_prefix + u"/bin/vorlex-cli"_s).isExecutable());
#ifdef VORLEX_GUI
    QVERIFY(QFileInfo(program + u"/vorlex"_s).isExecutable());
    QVERIFY(QFileInfo(m_prefix + u"/bin/vorlex"_s).isExecutable());
    const QString entry = m_prefix + u"/share/applications/vorlex.desktop"_s;
    QFile desktop(entry);
    QVERIFY(desktop.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(desktop.readAll()).split(u'\n');
    QVERIFY(lines.contains(u"Name=Vorlex"_s));
    QVERIFY(lines.contains(u"Icon=vorlex"_s));
    QVERIFY(lines.contains(u"Exec=\""_s + program + u"/vorlex\""_s));
    QVERIFY(lines.contains(u"Path="_s + program));
    QVERIFY(std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(u"Comment="); }));
    QVERIFY(
        std::any_of(lines.begin(), lines.end(), [](const QString &l) { return l.startsWith(u"Categories=Office;"); }));
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (!validator.isEmpty()) {
        const ProcessRun check = vorlex::test::runProcess(validator, {entry});
        QVERIFY2(check.exitCode == 0 && check.out.isEmpty(), check.out.constData());
    }
    for (const QString &size : {u"16x16"_s, u"48x48"_s, u"256x256"_s}) {
        QFile icon(m_prefix + u"/share/icons/hicolor/"_s + size + u"/apps/vorlex.png"_s);
        QVERIFY2(icon.open(QIODevice::ReadOnly), qPrintable(size));
        QVERIFY(icon.read(8) == QByteArray("\x89PNG\r\n\x1a\n", 8));
    }
#endif
}

void TestInstall::installedProgramsRunFromAnotherDirectory()
{
    const QString program = m_prefix + u"/lib/vorlex"_s;
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    QProcess cli;
    cli.setWorkingDirectory(elsewhere.path());
    cli.start(m_prefix + u"/bin/vorlex-cli"_s, {u"paths"_s});
    QVERIFY(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    QVERIFY2(cli.exitCode() == 0, cli.readAllStandardError().constData());
    // The data paths are those of the installed program folder, whatever the working directory.
    QVERIFY2(out.contains(u"term database: "_s + QString(program).replace(u'/', u"//"_s) + u"//termDB//term.db"_s),
             qPrintable(out));
#ifdef VORLEX_GUI
    // The desktop program started through its starter from another directory writes its first config.ini
    // into the program folder (which this test may write) and keeps running until it is ended.
    QProcess gui;
    gui.setWorkingDirectory(elsewhere.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    env.insert(u"XDG_DATA_HOME"_s, elsewhere.filePath(u"share"_s));
    gui.setProcessEnvironment(env);
    gui.start(m_prefix + u"/bin/vorlex"_s, {});
    QVERIFY(gui.waitForStarted(30000));
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(program + u"/config.ini"_s), 60000);
    QCOMPARE(gui.state(), QProcess::Running);
    gui.kill();
    gui.waitForFinished(10000);
    QFile config(program + u"/config.ini"_s);
    QVERIFY(config.open(QIODevice::ReadOnly));
    QVERIFY(config.readAll().contains((u"lastpath = "_s + program + u'\n').toUtf8()));
    QVERIFY(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty()); // nothing written where it was started
#endif
}

QTEST_GUILESS_MAIN(TestInstall)
#include "test_install.moc"
