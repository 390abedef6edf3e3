// Running a program as a real subprocess from a test: vorlex-cli from the staged program folder, or any other.
// Nothing throws; a program that does not start, crashes or outlives the timeout gives exit code -1.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace vorlex::test {

// What a finished subprocess gave.
struct ProcessRun
{
    int exitCode = -1; // -1: not started, crashed or timed out
    QByteArray out;
    QByteArray err;
};

// Runs program with args, writes input to its standard input and closes it, and waits up to two minutes.
// An empty env gives the test's environment with the user's data folder (XDG_DATA_HOME) moved to an empty
// folder of this test process, so that no run reads or writes the real user's settings and database copies.
ProcessRun runProcess(const QString &program, const QStringList &args, const QByteArray &input = {},
                      const QProcessEnvironment &env = {});

// The staged vorlex-cli.
QString cliPath();

// vorlex-cli with args.
ProcessRun runCli(const QStringList &args, const QByteArray &input = {});

// vorlex-cli with "--program-folder programFolder" before args.
ProcessRun runCliIn(const QString &programFolder, const QStringList &args, const QByteArray &input = {});

} // namespace vorlex::test
