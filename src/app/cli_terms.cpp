// vorlex-cli commands on the term database: terms search (the terminology window's term search) and terms
// relations (the relations of a term or triple, with names), to check a database from a shell.
#include "app/cli_command.h"
#include "app/cli_terminology.h"
#include "terminology/term_database.h"

using namespace Qt::StringLiterals;

namespace vorlex::app {
namespace {

int runSearch(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"terms search TEXT"_s;
    if (args.size() != 1)
        return ctx.usageError(u"expected one TEXT (quote it when it has spaces)"_s, usage);
    openCliTerminology(ctx);
    terminology::TermDatabase *terms = ctx.workspace->termDatabase();
    if (!terms)
        return ExitFailure;
    const auto found = terms->getTermsMatchList(args.first());
    if (!found) {
        ctx.printError(u"the term search failed: "_s + terms->lastError());
        return ExitFailure;
    }
    // One term a line: ID, preferred name and word class, separated by tabs.
    for (const terminology::TermRow &row : *found)
        ctx.printLine(row.uuid + u'\t' + row.preferredName + u'\t' + row.wordClass);
    return ExitOk;
}

int runRelations(const QStringList &args, const CliContext &ctx)
{
    const QString usage = u"terms relations ID"_s;
    if (args.size() != 1 || args.first().trimmed().isEmpty())
        return ctx.usageError(u"expected one term ID or triple ID"_s, usage);
    openCliTerminology(ctx);
    terminology::TermDatabase *terms = ctx.workspace->termDatabase();
    if (!terms)
        return ExitFailure;
    const auto relations = terms->getExistingDBRelations(args.first(), true);
    if (!relations) {
        ctx.printError(u"reading the relations failed: "_s + terms->lastError());
        return ExitFailure;
    }
    // As the terminology window lists them: source, relation and target, joined by single spaces.
    for (const terminology::RelationRow &r : *relations)
        ctx.printLine(r.source + u' ' + r.name + u' ' + r.target);
    return ExitOk;
}

const CliRegistration
    registerSearch({u"terms search"_s, u"TEXT"_s,
                    u"Search the term database as the terminology window does: exact name first, then "
                    u"names containing a word of TEXT (ID, name and word class per line)"_s,
                    runSearch});
const CliRegistration
    registerRelations({u"terms relations"_s, u"ID"_s,
                       u"List the relations of a term or triple with names (source relation target)"_s, runRelations});

} // namespace
} // namespace vorlex::app
