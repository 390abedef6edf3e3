// vorlex-cli commands on collection files (new, normalize) and the program folder (paths).
#include "app/cli_collection_read.h"
#include "app/cli_command.h"
#include "app/cli_terminology.h"
#include "collection/collection_file.h"
#include "collection/config.h"
#include "collection/program_paths.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlex::app {

// Ok and EmptyFile both count as usable. Every other listed status prints one error line and
// yields false. A missing file gets its own message naming the path; the reader's message is
// printed only for parse and foreign-root failures.
bool usableCollection(const collection::CollectionReadResult &read, const QString &path, const CliContext &ctx)
{
    switch (read.status) {
    case collection::ReadStatus::Ok:
    case collection::ReadStatus::EmptyFile:
        return true;
    case collection::ReadStatus::Missing:
        ctx.printError(u"%1 does not exist"_s.arg(path));
        return false;
    case collection::ReadStatus::ParseError:
    case collection::ReadStatus::ForeignRoot:
        ctx.printError(read.message);
        return false;
    }
    // Reached only for a status value not listed in the switch, which is then treated as unusable
    // without a message.
    return false;
}

namespace {

int runNew(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"new FILE [--force]"_s;
    CliParsedArgs parsed;
    QString message;
    // --force is a flag that takes no value, so "--force=yes" is rejected here as a usage error.
    if (!parseCliArgs(args, {{u"--force"_s, false}}, &parsed, &message))
        return ctx.usageError(message, usage);
    if (parsed.positional.size() != 1)
        return ctx.usageError(u"expected one FILE"_s, usage);
    const QString path = parsed.positional.first();
    // File > New asks before replacing a file; without a dialog the caller says so with --force.
    if (QFileInfo::exists(path) && !parsed.has(u"--force"_s)) {
        ctx.printError(u"%1 exists; use --force to replace it"_s.arg(path));
        return ExitFailure;
    }
    // Reached only when the file is absent or --force was given; a write failure's message comes
    // from the writer and is printed as it is.
    const collection::WriteResult w = collection::writeNewCollectionFile(path);
    if (!w.ok) {
        ctx.printError(w.error);
        return ExitFailure;
    }
    return ExitOk;
}

int runNormalize(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"normalize FILE [-o OUT]"_s;
    CliParsedArgs parsed;
    QString message;
    if (!parseCliArgs(args, {{u"-o"_s, true}, {u"--output"_s, true}}, &parsed, &message))
        return ctx.usageError(message, usage);
    if (parsed.positional.size() != 1)
        return ctx.usageError(u"expected one FILE"_s, usage);
    const QString path = parsed.positional.first();
    // -o is looked up first and --output only serves as its default, so when both are given -o
    // wins whatever their order; with several -o the last one counts.
    const QString output = parsed.value(u"-o"_s, parsed.value(u"--output"_s));
    // An option present with an empty value, as in "--output=" or -o "", is a usage error rather
    // than a silent switch to standard output.
    if ((parsed.has(u"-o"_s) || parsed.has(u"--output"_s)) && output.isEmpty())
        return ctx.usageError(u"-o needs a file name"_s, usage);

    collection::CollectionReadResult read = collection::getSavedProvisionsFromFile(path);
    if (!usableCollection(read, path, ctx))
        return ExitFailure;

    // Identifiers are recomputed with the term database of the program folder, as the program does; without
    // it every log ID stands for itself.
    openCliTerminology(ctx);
    // Taken after openCliTerminology, so the pointer refers to the term data that call set up in
    // the workspace.
    const model::TermDataSource *termData = &ctx.workspace->termData();
    if (output.isEmpty()) {
        if (!ctx.writeOut(collection::collectionFileBytes(read.collection, termData))) {
            ctx.printError(u"cannot write to standard output"_s);
            return ExitFailure;
        }
        return ExitOk;
    }
    const collection::WriteResult w = collection::writeCollectionFile(read.collection, output, termData);
    if (!w.ok) {
        ctx.printError(w.error);
        return ExitFailure;
    }
    return ExitOk;
}

int runPaths(const QStringList &args, const CliContext &ctx)
{
    // Any argument, including a flag, is refused: paths reads no options.
    if (!args.isEmpty())
        return ctx.usageError(u"paths takes no arguments"_s, u"paths"_s);
    // Where the files are written, as a run would set them up, without creating anything.
    const collection::WritablePaths writable = cliWritablePaths(ctx, false);
    const collection::ProgramPaths &p = writable.paths;
    ctx.printLine(u"program folder: "_s + p.scriptpath);
    ctx.printLine(u"config.ini: "_s + p.configFile);
    ctx.printLine(u"term database: "_s + p.termDB);
    ctx.printLine(u"word-class database: "_s + p.wordClassesDB);
    ctx.printLine(u"style sheet: "_s + p.xslFilePath);
    ctx.printLine(u"converter: "_s + p.owl2vowlPath);
    ctx.printLine(u"viewer: "_s + p.webVowlPath);
    // The configuration is only read here, never created.
    const collection::Config defaults = collection::Config::defaults(writable.defaultsFolder);
    // When config.ini is missing, the defaults stand silently. When it exists but cannot be read,
    // the error goes to stderr, the default collection path is still printed and the command
    // returns ExitOk.
    collection::Config config = defaults;
    if (QFileInfo::exists(p.configFile)) {
        QString error;
        if (std::optional<collection::Config> c = collection::readConfigFile(p.configFile, defaults, &error))
            config = *c;
        else
            ctx.printError(error);
    }
    ctx.printLine(u"collection file: "_s + config.collectionPath());
    return ExitOk;
}

// These objects register at static initialisation, before main runs; their order across files is
// not fixed, which is why --help sorts by name. The empty usage makes --help show just "paths".
const CliRegistration registerPaths({u"paths"_s, QString(),
                                     u"Show the program folder, the data paths and the configured collection file"_s,
                                     runPaths});
const CliRegistration registerNew({u"new"_s, u"FILE [--force]"_s,
                                   u"Create an empty provision collection file (an existing FILE only with --force)"_s,
                                   runNew});
const CliRegistration registerNormalize(
    {u"normalize"_s, u"FILE [-o OUT]"_s,
     u"Read a collection (older layout accepted), recompute identifiers, clean up and write it in the current "
     u"layout to OUT or standard output"_s,
     runNormalize});

} // namespace
} // namespace vorlex::app
