// vorlex-cli export text|html|reqif: the document exports without the window, by the same code. Each format
// is a command of its own under the word "export", so other files add further formats the same way.
#include "app/cli_collection_read.h"
#include "app/cli_command.h"
#include "collection/collection_file.h"
#include "collection/export_text_html.h"
#include "collection/program_paths.h"
#include "collection/reqif.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlex::app {
namespace {

// The outcome of parseExportArgs, shared by the three export commands.
struct ExportArgs
{
    QString collection;
    QString output; // empty: standard output
};

// Parses "COLLECTION.xml [-o OUT]"; returns an exit code other than ExitOk when the arguments are wrong.
int parseExportArgs(const QStringList &args, const CliContext &ctx, const QString &usage, ExportArgs *result)
{
    CliParsedArgs parsed;
    QString message;
    if (!parseCliArgs(args, {{u"-o"_s, true}, {u"--output"_s, true}}, &parsed, &message))
        return ctx.usageError(message, usage);
    if (parsed.positional.size() != 1)
        return ctx.usageError(u"expected one COLLECTION.xml"_s, usage);
    result->collection = parsed.positional.first();
    // -o overrides --output: with both given, the value of -o is used; with several of one option,
    // the last one counts.
    result->output = parsed.value(u"-o"_s, parsed.value(u"--output"_s));
    // An option given with an empty value is a usage error, so an empty output afterwards always
    // means that none was asked for.
    if ((parsed.has(u"-o"_s) || parsed.has(u"--output"_s)) && result->output.isEmpty())
        return ctx.usageError(u"-o needs a file name"_s, usage);
    return ExitOk;
}

// The collection must exist and be readable as a collection; otherwise the reason goes to stderr.
bool checkCollection(const QString &path, const CliContext &ctx)
{
    // Reads the file only to decide and to report the reason; the callers read it again for the
    // content they export.
    return usableCollection(collection::getSavedProvisionsFromFile(path), path, ctx);
}

int deliver(const QByteArray &bytes, const ExportArgs &args, const CliContext &ctx)
{
    if (args.output.isEmpty()) {
        if (!ctx.writeOut(bytes)) {
            ctx.printError(u"cannot write to standard output"_s);
            return ExitFailure;
        }
        return ExitOk;
    }
    // A file target goes through writeFileAtomically, and its error message is printed as it is.
    const collection::WriteResult w = collection::writeFileAtomically(args.output, bytes);
    if (!w.ok) {
        ctx.printError(w.error);
        return ExitFailure;
    }
    return ExitOk;
}

int runExportText(const QStringList &args, const CliContext &ctx)
{
    ExportArgs a;
    if (const int rc = parseExportArgs(args, ctx, u"export text COLLECTION.xml [-o OUT]"_s, &a); rc != ExitOk)
        return rc;
    if (!checkCollection(a.collection, ctx))
        return ExitFailure;
    // The saved-file reader, not the display reader that the ReqIF export uses.
    const collection::CollectionReadResult read = collection::getSavedProvisionsFromFile(a.collection);
    return deliver(collection::plainTextExportBytes(read.collection), a, ctx);
}

int runExportHtml(const QStringList &args, const CliContext &ctx)
{
    ExportArgs a;
    if (const int rc = parseExportArgs(args, ctx, u"export html COLLECTION.xml [-o OUT]"_s, &a); rc != ExitOk)
        return rc;
    if (!checkCollection(a.collection, ctx))
        return ExitFailure;
    // The style sheet path is derived from the program folder (beside the executable or from
    // --program-folder). htmlExportBytes takes the collection by its path, so no read result is
    // passed to it.
    const QString styleSheet = collection::ProgramPaths::fromScriptPath(ctx.programFolder).xslFilePath;
    QString error;
    const std::optional<QByteArray> page = collection::htmlExportBytes(a.collection, styleSheet, &error);
    if (!page) {
        ctx.printError(error);
        return ExitFailure;
    }
    return deliver(*page, a, ctx);
}

int runExportReqIf(const QStringList &args, const CliContext &ctx)
{
    ExportArgs a;
    if (const int rc = parseExportArgs(args, ctx, u"export reqif COLLECTION.xml [-o OUT]"_s, &a); rc != ExitOk)
        return rc;
    if (!checkCollection(a.collection, ctx))
        return ExitFailure;
    // The display reader, as the window exports what it shows: identifiers recomputed, hidden ones left out.
    const collection::CollectionReadResult read = collection::loadProvisionsFile(a.collection, nullptr);
    // Native separators become '/' before the name is taken, so on Windows "C:\data\laws.xml"
    // gives the file name "laws.xml", and the title is proposed from the same path.
    const QString path = QDir::fromNativeSeparators(a.collection);
    collection::ReqIfHeader header;
    header.title = collection::reqIfProposedName(path);
    header.collectionFileName = QFileInfo(path).fileName();
    // The run dates were fixed when the workspace was created at start, so they reflect the start
    // of the run, not the moment of writing.
    header.dates = ctx.workspace->reqIfRunDates();
    // Only direct children of the root named provisionContainer are passed on.
    const std::vector<xml::Element> containers = read.collection.root().children(u"provisionContainer"_s);
    return deliver(collection::writeProvisionsToReqIF(containers, header), a, ctx);
}

// Three commands under the same first word "export"; the dispatcher picks one by its second word.
const CliRegistration registerExportText({u"export text"_s, u"COLLECTION.xml [-o OUT]"_s,
                                          u"Write the provisions as plain text, one line (CR LF) per provision, "
                                          u"hidden ones included"_s,
                                          runExportText});
const CliRegistration registerExportHtml({u"export html"_s, u"COLLECTION.xml [-o OUT]"_s,
                                          u"Write the collection as an HTML page through the program's style "
                                          u"sheet data/Vorlex.xsl"_s,
                                          runExportHtml});
const CliRegistration registerExportReqIf({u"export reqif"_s, u"COLLECTION.xml [-o OUT]"_s,
                                           u"Write the visible provisions as a ReqIF 1.0 document"_s, runExportReqIf});

} // namespace
} // namespace vorlex::app
