#include "app/cli_terminology.h"

#include "collection/program_paths.h"

namespace vorlex::app {

CliTerminology openCliTerminology(const CliContext &ctx)
{
    const collection::ProgramPaths paths = collection::ProgramPaths::fromScriptPath(ctx.programFolder);
    CliTerminology t;
    t.databases = terminology::openTerminologyDatabases(paths.wordClassesDB, paths.termDB);
    if (!t.databases.message.isEmpty())
        ctx.printError(t.databases.message);
    t.termData = std::make_unique<terminology::DatabaseTermDataSource>(t.databases.terms.get());
    return t;
}

} // namespace vorlex::app
