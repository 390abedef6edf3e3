// vorlex-cli export rdf|vowl: the RDF/OWL export and the ontology viewer's files without the window, by the
// same code. The term database comes from termDB/ of the program folder (or --term-db); the operators and
// modality labels follow --language (default fr, the language the program starts with).
#include "app/cli_collection_read.h"
#include "app/cli_command.h"
#include "app/cli_terminology.h"
#include "collection/collection_file.h"
#include "model/triple_list.h"
#include "model/vocabularies.h"
#include "ontology/rdf_export.h"
#include "ontology/vowl_view.h"
#include "terminology/term_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace vorlex::app {
namespace {

struct RdfArgs
{
    QString collection;
    QString output;
    model::Language language = model::Language::French;
    QString termDb; // empty: the program folder's
};

int parseRdfArgs(const QStringList &args, const CliContext &ctx, const QString &usage, bool outputRequired,
                 RdfArgs *result)
{
    CliParsedArgs parsed;
    QString message;
    if (!parseCliArgs(args, {{u"-o"_s, true}, {u"--output"_s, true}, {u"--language"_s, true}, {u"--term-db"_s, true}},
                      &parsed, &message))
        return ctx.usageError(message, usage);
    if (parsed.positional.size() != 1)
        return ctx.usageError(u"expected one COLLECTION.xml"_s, usage);
    result->collection = parsed.positional.first();
    result->output = parsed.value(u"-o"_s, parsed.value(u"--output"_s));
    if ((outputRequired || parsed.has(u"-o"_s) || parsed.has(u"--output"_s)) && result->output.isEmpty())
        return ctx.usageError(u"-o needs a name"_s, usage);
    if (parsed.has(u"--language"_s)) {
        const QString code = parsed.value(u"--language"_s);
        if (code != u"en" && code != u"fr" && code != u"de")
            return ctx.usageError(u"--language takes en, fr or de"_s, usage);
        result->language = model::languageFromCode(code);
    }
    result->termDb = parsed.value(u"--term-db"_s);
    return ExitOk;
}

struct LoadedSet
{
    xml::Document collection;
    model::TripleList tripleList;
};

// The collection as the window holds it (identifiers rebuilt) and the triple list of the whole file.
std::optional<LoadedSet> loadSet(const QString &path, const model::TermDataSource *termData, const CliContext &ctx)
{
    collection::CollectionReadResult read = collection::loadProvisionsFile(path, termData);
    if (!usableCollection(read, path, ctx))
        return std::nullopt;
    // As a save leaves it in the window: cleaned up, and rebuilt, which also settles the outer identifiers (a
    // parent takes its children's identifiers of the previous rebuild).
    ontology::ExportSet saved =
        ontology::exportSetAsSaved(read.collection.root(), ontology::Identifiers::Rebuilt, termData);
    return LoadedSet{std::move(saved.set), std::move(saved.tripleList)};
}

// Opens the term database the export reads into the workspace: the program's, or the one named by --term-db.
// False after a message when there is none.
bool openExportDatabase(const RdfArgs &args, const CliContext &ctx)
{
    if (args.termDb.isEmpty()) {
        openCliTerminology(ctx);
        if (!ctx.workspace->termDatabase()) {
            ctx.printError(u"the RDF export needs the term database"_s);
            return false;
        }
        return true;
    }
    QString error;
    terminology::TerminologyDatabases databases;
    databases.terms = terminology::TermDatabase::open(args.termDb, &error);
    if (!databases.terms) {
        ctx.printError(error);
        return false;
    }
    ctx.workspace->setDatabases(std::move(databases));
    return true;
}

// The exporter of a loaded set with the workspace's database, clock and language.
void setUpExporter(ontology::RDFExport &exporter, const RdfArgs &args, const CliContext &ctx)
{
    ctx.workspace->setLanguage(args.language);
    exporter.setLanguage(ctx.workspace->language());
    exporter.setClock(ctx.workspace->clock());
}

QString programFolderPath(const CliContext &ctx)
{
    return QDir::cleanPath(QString(ctx.programFolder).replace(u"//"_s, u"/"_s));
}

// The start both exports share: the arguments parsed into *a, the term database opened, the collection loaded.
// On a failure nothing is returned and *rc holds the exit code (the message is printed).
std::optional<LoadedSet> startExport(const QStringList &args, const CliContext &ctx, const QString &usage,
                                     bool outputRequired, RdfArgs *a, int *rc)
{
    *rc = parseRdfArgs(args, ctx, usage, outputRequired, a);
    if (*rc != ExitOk)
        return std::nullopt;
    *rc = ExitFailure;
    if (!openExportDatabase(*a, ctx))
        return std::nullopt;
    std::optional<LoadedSet> set = loadSet(a->collection, &ctx.workspace->termData(), ctx);
    if (set)
        *rc = ExitOk;
    return set;
}

int runExportRdf(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"export rdf COLLECTION.xml [-o OUT.rdf] [--language en|fr|de] [--term-db FILE]"_s;
    RdfArgs a;
    int rc = ExitOk;
    const std::optional<LoadedSet> set = startExport(args, ctx, usage, false, &a, &rc);
    if (!set)
        return rc;
    ontology::RDFExport exporter(set->collection.root(), QDir::fromNativeSeparators(a.collection), set->tripleList,
                                 ctx.workspace->termDatabase());
    setUpExporter(exporter, a, ctx);
    QString error;
    if (a.output.isEmpty()) {
        const std::optional<QByteArray> bytes = exporter.writeProvisionsToRDF(&error);
        if (!bytes) {
            ctx.printError(error);
            return ExitFailure;
        }
        return ctx.writeOut(*bytes) ? ExitOk : ExitFailure;
    }
    if (!exporter.writeProvisionsToRDF(a.output, &error)) {
        ctx.printError(error);
        return ExitFailure;
    }
    return ExitOk;
}

int runExportVowl(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"export vowl COLLECTION.xml -o FOLDER [--language en|fr|de] [--term-db FILE]"_s;
    RdfArgs a;
    int rc = ExitOk;
    const std::optional<LoadedSet> set = startExport(args, ctx, usage, true, &a, &rc);
    if (!set)
        return rc;
    const QString folder = QDir::cleanPath(QDir(a.output).absolutePath());
    if (!QDir().mkpath(folder)) {
        ctx.printError(u"the folder %1 could not be created"_s.arg(QDir::toNativeSeparators(folder)));
        return ExitFailure;
    }

    const QString collectionPath = QDir::fromNativeSeparators(a.collection);
    ontology::RDFExport exporter(set->collection.root(), collectionPath, set->tripleList,
                                 ctx.workspace->termDatabase());
    setUpExporter(exporter, a, ctx);
    const QString rdfPath = folder + u'/' + ontology::proposedRdfFileName(collectionPath);
    QString error;
    if (!exporter.writeProvisionsToRDF(rdfPath, &error)) {
        ctx.printError(error);
        return ExitFailure;
    }

    // Our converter only: the command line gives the same result wherever it runs.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        ctx.printError(u"no temporary folder for the converter: %1"_s.arg(scratch.errorString()));
        return ExitFailure;
    }
    const QString program = programFolderPath(ctx);
    const QString jsonTmp = scratch.filePath(u"vorlex_ontology.json"_s);
    const ontology::ConverterCommand command = ontology::converterCommand(program, rdfPath, jsonTmp, QString());
    if (!ontology::runConverter(command, jsonTmp, nullptr, &error)) {
        ctx.printError(error);
        return ExitFailure;
    }
    QFile json(jsonTmp);
    if (!json.open(QIODevice::ReadOnly)) {
        ctx.printError(u"cannot read %1: %2"_s.arg(jsonTmp, json.errorString()));
        return ExitFailure;
    }
    if (!ontology::installOntologyData(json.readAll(), folder + u"/data"_s, nullptr, &error)) {
        ctx.printError(error);
        return ExitFailure;
    }

    // A copy of the viewer page beside its data.
    const QDir page(program + u"/webvowl"_s);
    const QStringList pageFiles = page.entryList(QDir::Files);
    if (!pageFiles.contains(u"index.html"_s)) {
        ctx.printError(
            u"the viewer page %1 is missing"_s.arg(QDir::toNativeSeparators(page.filePath(u"index.html"_s))));
        return ExitFailure;
    }
    for (const QString &name : pageFiles) {
        QFile source(page.filePath(name));
        if (!source.open(QIODevice::ReadOnly)) {
            ctx.printError(u"cannot read %1: %2"_s.arg(source.fileName(), source.errorString()));
            return ExitFailure;
        }
        const collection::WriteResult written = collection::writeFileAtomically(folder + u'/' + name, source.readAll());
        if (!written.ok) {
            ctx.printError(written.error);
            return ExitFailure;
        }
    }
    ctx.printLine(ontology::pageAddress(folder + u"/index.html"_s));
    return ExitOk;
}

const CliRegistration registerExportRdf({u"export rdf"_s,
                                         u"COLLECTION.xml [-o OUT.rdf] [--language en|fr|de] [--term-db FILE]"_s,
                                         u"Export the collection as an RDF/OWL ontology"_s, runExportRdf});
const CliRegistration registerExportVowl(
    {u"export vowl"_s, u"COLLECTION.xml -o FOLDER [--language en|fr|de] [--term-db FILE]"_s,
     u"Write the ontology, its VOWL data and the viewer page into FOLDER and print the page address"_s, runExportVowl});

} // namespace
} // namespace vorlex::app
