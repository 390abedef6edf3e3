// vorlex-cli: headless use of the core libraries. A thin dispatcher over the command registry
// (cli_command.h); every command lives in a cli_<area>.cpp file of its own.
#include "app/cli_command.h"
#include "collection/program_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

using namespace vorlex::app;

namespace {

QString displayName(const CliCommand &c)
{
    // A command without arguments, such as paths, shows just its name.
    return c.usage.isEmpty() ? c.name : c.name + u' ' + c.usage;
}

void printHelp(const CliContext &ctx)
{
    ctx.printLine(QStringLiteral("usage: vorlex-cli [--program-folder DIR] COMMAND [ARGUMENTS...]"));
    ctx.printLine(QString());
    ctx.printLine(
        QStringLiteral("Headless use of Vorlex: provision collection files, terms, source documents, exports."));
    ctx.printLine(QString());
    ctx.printLine(QStringLiteral("Commands:"));
    std::vector<const CliCommand *> sorted;
    for (const CliCommand &c : cliCommands())
        sorted.push_back(&c);
    // Registration order depends on static initialisation, so the names are sorted for a stable
    // listing; "export html" comes before "export reqif" and "export text".
    std::sort(sorted.begin(), sorted.end(), [](const CliCommand *a, const CliCommand *b) { return a->name < b->name; });
    for (const CliCommand *c : sorted) {
        ctx.printLine(u"  " + displayName(*c));
        ctx.printLine(u"      " + c->summary);
    }
    ctx.printLine(QString());
    ctx.printLine(QStringLiteral("Options:"));
    ctx.printLine(QStringLiteral("  --program-folder DIR  use DIR as the program folder (data/, termDB/, config.ini)"));
    ctx.printLine(QStringLiteral("                        instead of the folder of this executable"));
    ctx.printLine(
        QStringLiteral("  -h, --help            show this help; \"vorlex-cli COMMAND --help\" shows one command"));
    ctx.printLine(QString());
    ctx.printLine(QStringLiteral("Exit codes: 0 success, 1 failure, 2 wrong usage."));
}

// The command whose name words start args, preferring the longest name; nullptr when none matches.
const CliCommand *findCommand(const QStringList &args, qsizetype *wordsUsed)
{
    // Each name is split into words and compared with the first arguments. Example: with "export
    // text" registered, ["export", "text", "a.xml"] matches two words and the command later
    // receives ["a.xml"]. A name with more words than there are arguments cannot match. Because a
    // candidate needs more words than the best so far, of two matches of equal length the one
    // registered first is kept.
    const CliCommand *best = nullptr;
    qsizetype bestWords = 0;
    for (const CliCommand &c : cliCommands()) {
        const QStringList words = c.name.split(u' ', Qt::SkipEmptyParts);
        if (words.size() > args.size() || words.size() <= bestWords)
            continue;
        if (std::equal(words.begin(), words.end(), args.begin())) {
            best = &c;
            bestWords = words.size();
        }
    }
    *wordsUsed = bestWords;
    return best;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vorlex-cli"));

    QFile in;
    QFile out;
    QFile err;
    // The standard streams are wrapped as QFile devices. stderr is unbuffered, so error lines
    // appear at once; stdout is flushed after the command returns.
    in.open(stdin, QIODevice::ReadOnly);
    out.open(stdout, QIODevice::WriteOnly);
    err.open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);

    // Created first: the ReqIF run dates are the clock's readings at start.
    vorlex::collection::Workspace workspace;
    CliContext ctx;
    ctx.workspace = &workspace;
    ctx.in = &in;
    ctx.out = &out;
    ctx.err = &err;

    QStringList args = QCoreApplication::arguments();
    // The first argument is the invocation path; together with the executable's path it gives the
    // default program folder, which --program-folder may replace below.
    const QString startPath = args.isEmpty() ? QString() : args.takeFirst();
    ctx.programFolder = vorlex::collection::programFolder(startPath, QCoreApplication::applicationFilePath());

    // Global options come before the command.
    while (!args.isEmpty() && args.first().startsWith(u'-')) {
        // The loop stops at the first argument not starting with '-', which is taken as the
        // command; options after it belong to that command.
        const QString opt = args.takeFirst();
        if (opt == u"-h" || opt == u"--help") {
            printHelp(ctx);
            return ExitOk;
        }
        if (opt == u"--program-folder" || opt.startsWith(u"--program-folder=")) {
            // Both "--program-folder DIR" and "--program-folder=DIR" are accepted, and the folder
            // must already exist as a directory. "--program-folder=" yields an empty name and is
            // refused.
            QString dir;
            if (opt.startsWith(u"--program-folder=")) {
                dir = opt.mid(opt.indexOf(u'=') + 1);
            } else if (!args.isEmpty()) {
                dir = args.takeFirst();
            } else {
                return ctx.usageError(QStringLiteral("--program-folder needs a folder"),
                                      QStringLiteral("[--program-folder DIR] COMMAND [ARGUMENTS...]"));
            }
            if (dir.isEmpty() || !QFileInfo(dir).isDir()) {
                ctx.printError(QStringLiteral("program folder \"%1\" is not a folder").arg(dir));
                return ExitUsage;
            }
            ctx.programFolder = dir;
            continue;
        }
        // Any other leading option, including a lone "-", is a usage error.
        return ctx.usageError(QStringLiteral("unknown option \"%1\"").arg(opt),
                              QStringLiteral("[--program-folder DIR] COMMAND [ARGUMENTS...]"));
    }

    if (args.isEmpty()) {
        ctx.printError(QStringLiteral("no command given; \"vorlex-cli --help\" lists the commands"));
        return ExitUsage;
    }
    // "help" is checked before the command lookup, so a registered command whose name starts with
    // the word help would never run.
    if (args.first() == u"help") {
        printHelp(ctx);
        return ExitOk;
    }

    qsizetype words = 0;
    const CliCommand *command = findCommand(args, &words);
    if (!command) {
        ctx.printError(
            QStringLiteral("unknown command \"%1\"; \"vorlex-cli --help\" lists the commands").arg(args.first()));
        return ExitUsage;
    }
    const QStringList commandArgs = args.mid(words);
    // A -h or --help anywhere among the command's arguments shows its usage instead of running it,
    // even where it would be the value of an option.
    if (commandArgs.contains(u"--help") || commandArgs.contains(u"-h")) {
        ctx.printLine(u"usage: vorlex-cli " + displayName(*command));
        ctx.printLine(command->summary);
        return ExitOk;
    }
    const int rc = command->run(commandArgs, ctx);
    // Flushes the buffered standard output before the command's exit code leaves main.
    out.flush();
    return rc;
}
