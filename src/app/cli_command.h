// The command registry of vorlex-cli. Each area registers its commands from its own file
// (src/app/cli_<area>.cpp) with a static CliRegistration object; the dispatcher in cli_main.cpp finds
// the command, runs it and turns its result into the exit code. Commands report failures on ctx.err and
// return an exit code; they never throw and never exit the process themselves.
#pragma once

#include "collection/workspace.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

class QIODevice;

namespace vorlex::app {

enum ExitCode : int
{
    ExitOk = 0,
    ExitFailure = 1, // the command ran and failed (unreadable input, write error...)
    ExitUsage = 2,   // wrong arguments
};

// What a command gets besides its arguments. Streams are the process's stdin/stdout/stderr (tests run the
// real executable, so nothing here is faked).
struct CliContext
{
    // The program folder string (see collection/program_paths.h): beside the executable, or --program-folder.
    QString programFolder;
    // The run's workspace (clock, IDs, term databases, language, ReqIF run dates), created at start; never null
    // while a command runs.
    collection::Workspace *workspace = nullptr;
    QIODevice *in = nullptr;
    QIODevice *out = nullptr;
    QIODevice *err = nullptr;

    // Writes bytes as they are to stdout.
    bool writeOut(const QByteArray &bytes) const;
    // Writes text as UTF-8 to stdout, followed by a line break.
    void printLine(const QString &text) const;
    // Writes "vorlex-cli: " + message and a line break to stderr.
    void printError(const QString &message) const;
    // printError, then the usage line of the command; returns ExitUsage.
    int usageError(const QString &message, const QString &usage) const;
};

struct CliCommand
{
    // One or more words, e.g. "new" or "export text": the dispatcher matches the longest name whose words
    // start the argument list, so several files may add commands under one first word.
    QString name;
    QString usage;   // arguments after the name, e.g. "FILE [-o OUT]"
    QString summary; // one line for --help
    // Runs the command with the arguments after the name.
    std::function<int(const QStringList &args, const CliContext &ctx)> run;
};

// Adds a command; returns true so that it can initialise a static. A second command of the same name is a
// programming error and is reported by --help and at dispatch.
bool registerCliCommand(CliCommand command);
const std::vector<CliCommand> &cliCommands();

// Registers a command at static initialisation, in a cli_<area>.cpp file:
//   const vorlex::app::CliRegistration registerNew({u"new"_s, u"FILE"_s, u"Create an empty collection"_s, runNew});
struct CliRegistration
{
    explicit CliRegistration(CliCommand command) { registerCliCommand(std::move(command)); }
};

// Splits "--name VALUE" / "--name=VALUE" style options off an argument list. Small, for commands' own options.
// Returns false (with message) on an unknown option or a missing value; positional arguments stay in order.
struct CliOptionSpec
{
    QString name; // e.g. "-o" or "--language"
    bool takesValue = true;
};
struct CliParsedArgs
{
    QStringList positional;
    QList<std::pair<QString, QString>> options; // name, value ("" for flags)
    bool has(const QString &name) const;
    QString value(const QString &name, const QString &defaultValue = {}) const;
};
bool parseCliArgs(const QStringList &args, const std::vector<CliOptionSpec> &specs, CliParsedArgs *parsed,
                  QString *message);

} // namespace vorlex::app
