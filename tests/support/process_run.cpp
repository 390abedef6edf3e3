/*
 * Runs a program as a subprocess, feeds it standard input, waits for it, and collects the exit
 * code and both output streams. The runCli variants aim the run at the staged vorlex-cli. An empty
 * environment is replaced by the system environment with XDG_DATA_HOME set to one temporary
 * folder, shared by every run of this test process.
 */
#include "support/process_run.h"

#include <QProcess>
#include <QTemporaryDir>

namespace vorlex::test {

namespace {

QProcessEnvironment isolatedEnvironment()
{
    // The static folder is created on the first call and shared by all later runs, so data one run
    // writes there is visible to the next. If the folder cannot be created, the real XDG_DATA_HOME
    // stays in place.
    static QTemporaryDir dataHome; // removed when the test process ends
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (dataHome.isValid())
        env.insert(QStringLiteral("XDG_DATA_HOME"), dataHome.path());
    return env;
}

} // namespace

ProcessRun runProcess(const QString &program, const QStringList &args, const QByteArray &input,
                      const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env.isEmpty() ? isolatedEnvironment() : env);
    process.start(program, args);
    ProcessRun run;
    if (!process.waitForStarted(60000))
        return run;
    if (!input.isEmpty())
        process.write(input);
    // The channel is closed even when there is no input, so a program reading standard input sees
    // end of file instead of waiting until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(120000)) {
        // A program still running after two minutes is killed and given a short wait to end. The
        // returned run keeps exit code -1 and no output.
        process.kill();
        process.waitForFinished(10000);
        return run;
    }
    // A crash counts as -1 even though QProcess still reports some exit code.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString cliPath()
{
    return QStringLiteral(VORLEX_DIST_DIR "/vorlex-cli");
}

ProcessRun runCli(const QStringList &args, const QByteArray &input)
{
    return runProcess(cliPath(), args, input);
}

ProcessRun runCliIn(const QString &programFolder, const QStringList &args, const QByteArray &input)
{
    return runProcess(cliPath(), QStringList{QStringLiteral("--program-folder"), programFolder} + args, input);
}

} // namespace vorlex::test
