// vorlex-cli commands for NISO STS source documents: listing the sentence records of a document and adding
// them all to a collection file as provisions.
#include "app/cli_command.h"
#include "app/cli_terminology.h"
#include "collection/niso_import.h"
#include "collection/program_paths.h"
#include "sources/nisosts_parser.h"
#include "terminology/terminology_databases.h"
#include "xml/serializer.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vorlex::app {

namespace {

// The records of a document, or nullopt after a message on stderr.
std::optional<xml::Document> readRecords(const QString &path, const CliContext &ctx)
{
    QString error;
    const std::optional<sources::LoadedDocument> loaded = sources::loadXmlFile(path, &error);
    if (!loaded) {
        ctx.printError(u"cannot read the NISO STS document: "_s + error);
        return std::nullopt;
    }
    sources::NisoParseOptions options;
    options.clock = &ctx.workspace->clock();
    return sources::parseNisoDocument(*loaded, path, options);
}

int runSentences(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"sentences DOC.xml"_s;
    if (args.size() != 1)
        return ctx.usageError(u"expected one NISO STS document"_s, usage);
    const std::optional<xml::Document> records = readRecords(args.first(), ctx);
    if (!records)
        return ExitFailure;
    if (!ctx.writeOut(xml::toFileForm(*records))) {
        ctx.printError(u"cannot write to standard output"_s);
        return ExitFailure;
    }
    return ExitOk;
}

int runImport(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"import DOC.xml COLLECTION.xml"_s;
    if (args.size() != 2)
        return ctx.usageError(u"expected a NISO STS document and a collection file"_s, usage);
    const std::optional<xml::Document> records = readRecords(args.at(0), ctx);
    if (!records)
        return ExitFailure;

    // The write rebuilds the identifiers of every provision of the file, with the term database as the program
    // uses it; without it every log ID stands for itself, as in the program when the database cannot be opened.
    // Only the term database: the word classes play no part in the write.
    const QString termDbPath = cliWritablePaths(ctx).paths.termDB;
    if (QFileInfo::exists(termDbPath)) {
        QString error;
        terminology::TerminologyDatabases databases;
        databases.terms = terminology::TermDatabase::open(termDbPath, &error);
        if (!databases.terms)
            ctx.printError(u"term database not used: "_s + error);
        ctx.workspace->setDatabases(std::move(databases));
    }
    collection::NisoImportOptions options;
    options.clock = &ctx.workspace->clock();
    options.ids = &ctx.workspace->ids();
    options.termData = &ctx.workspace->termData();

    const collection::NisoImportResult result =
        collection::addAllNisoProvisionToFile(args.at(1), records->root(), options);
    if (!result.ok) {
        ctx.printError(result.error);
        return ExitFailure;
    }
    ctx.printLine(u"%1 provisions added to %2"_s.arg(result.added).arg(args.at(1)));
    return ExitOk;
}

const CliRegistration registerSentences(
    {u"sentences"_s, u"DOC.xml"_s, u"Print the sentence records of a NISO STS document (originalElementsCollection)"_s,
     runSentences});
const CliRegistration registerImport({u"import"_s, u"DOC.xml COLLECTION.xml"_s,
                                      u"Add every sentence record of a NISO STS document to a collection file as a "
                                      u"new provision (created when missing)"_s,
                                      runImport});

} // namespace

} // namespace vorlex::app
