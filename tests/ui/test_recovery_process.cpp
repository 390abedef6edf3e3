// The real program, killed with SIGKILL while a provision has unsaved changes, started again on the same
// program folder: the recovery question is answered Yes (the edits are back, unsaved, and saving writes them)
// or No (the recovery file is gone and the stored provision is shown). User input reaches the program through
// the tests' Qt input plugin (input_driver), which types into the real fields, presses Ctrl+S and clicks the
// real message box's buttons; the program runs unchanged under the offscreen platform.
#include "collection/recovery.h"
#include "support/test_support.h"
#include "ui_test_support.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace vorlex;

class TestRecoveryProcess : public QObject
{
    Q_OBJECT

private slots:
    void killedThenRestored_data();
    void killedThenRestored();
};

namespace {

const QString subjectField = u"Subject\tMain subject triple"_s;

// One run of the program in the folder, its input played from a script.
class Run
{
public:
    Run(test::ProgramFolder &folder, const QString &name, const QStringList &script)
        : m_script(folder.filePath(name + u".script"))
    {
        test::writeAll(m_script, script.join(u'\n').toUtf8() + '\n');
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        env.insert(u"QT_PLUGIN_PATH"_s, QStringLiteral(VORLEX_TEST_PLUGIN_DIR));
        env.insert(u"QT_QPA_GENERIC_PLUGINS"_s, u"vorlextestinput:"_s + m_script);
        m_process.setProcessEnvironment(env);
        m_process.setWorkingDirectory(folder.path());
        m_process.start(folder.filePath(u"vorlex"_s), {});
    }
    ~Run()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    Run(const Run &) = delete;
    Run &operator=(const Run &) = delete;

    bool started() { return m_process.waitForStarted(30000); }
    QStringList log() const
    {
        return QString::fromUtf8(test::readAll(m_script + u".log")).split(u'\n', Qt::SkipEmptyParts);
    }
    // SIGKILL: no close event, no destructor, nothing flushed.
    bool kill()
    {
        m_process.kill();
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::CrashExit;
    }
    QProcess &process() { return m_process; }

private:
    QString m_script;
    QProcess m_process;
};

} // namespace

void TestRecoveryProcess::killedThenRestored_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("Yes") << true;
    QTest::newRow("No") << false;
}

void TestRecoveryProcess::killedThenRestored()
{
    QFETCH(bool, restore);
    test::ProgramFolder folder;
    QVERIFY(folder.isValid());
    QVERIFY(folder.createDatabases());
    const QString exe = folder.filePath(u"vorlex"_s);
    QVERIFY(QFile::copy(QStringLiteral(VORLEX_DIST_DIR) + u"/vorlex", exe));
    QVERIFY(QFile::setPermissions(exe, QFile::permissions(exe) | QFileDevice::ExeOwner));
    const QString collection = folder.filePath(u"provisions.xml"_s);
    QVERIFY(test::writeCollection(collection, {test::provisionOf(u"pump"_s), test::provisionOf(u"motor"_s)}));
    QVERIFY(folder.writeConfig(collection));
    const QByteArray stored = test::readAll(collection);
    const QString recovery = folder.filePath(u"recovery.xml"_s);

    {
        // Provision 1 is shown at start; " valve" is typed at the end of its subject, then the program dies.
        Run first(folder, u"first"_s, {u"tab\tLevel 4"_s, u"type\t"_s + subjectField + u"\t valve"_s});
        QVERIFY(first.started());
        QTRY_VERIFY_WITH_TIMEOUT(first.log().contains(u"typed"_s), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(test::readAll(recovery).contains("pump valve"), 10000);
        QVERIFY(first.kill());
    }
    QCOMPARE(test::readAll(collection), stored); // nothing was saved
    const collection::RecoveryReadResult read = collection::readRecoveryFile(recovery);
    QCOMPARE(read.status, collection::RecoveryReadResult::Status::Valid);
    const QString question = collection::recoveryQuestion(*read.state);
    QVERIFY(question.startsWith(u"Restore the unsaved changes to provision 1 from "_s));

    QStringList script{u"answer\t"_s + (restore ? u"Yes"_s : u"No"_s), u"tab\tLevel 4"_s, u"field\t"_s + subjectField};
    if (restore)
        script.append(u"key\tCtrl+S"_s);
    Run second(folder, u"second"_s, script);
    QVERIFY(second.started());
    QTRY_VERIFY2_WITH_TIMEOUT(second.log().contains(u"done"_s), qPrintable(second.log().join(u" | "_s)), 30000);
    const QStringList log = second.log();
    QCOMPARE(log.value(0), u"question\t"_s + question);
    QCOMPARE(log.value(2), u"field\t"_s + (restore ? u"pump valve"_s : u"pump"_s));
    if (restore) {
        // Saved with Ctrl+S: provision 1 holds the edit, the recovery file is removed.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(recovery), 10000);
        const QByteArray written = test::readAll(collection);
        QVERIFY(written.contains(">pump valve<"));
        QVERIFY(written.indexOf(">pump valve<") < written.indexOf(">motor<"));
        QVERIFY(!written.contains(">pump<"));
    } else {
        QVERIFY(!QFile::exists(recovery));
        QCOMPARE(test::readAll(collection), stored);
    }
    QCOMPARE(second.process().state(), QProcess::Running);
    // Nothing set aside in either case.
    QCOMPARE(QDir(folder.path()).entryList({u"*.aside"_s}), QStringList());
}

QTEST_MAIN(TestRecoveryProcess)
#include "test_recovery_process.moc"
