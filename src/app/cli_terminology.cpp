#include "app/cli_terminology.h"

#include "collection/program_paths.h"

namespace vorlex::app {

void openCliTerminology(const CliContext &ctx)
{
    const collection::ProgramPaths paths = collection::ProgramPaths::fromScriptPath(ctx.programFolder);
    const QString message = ctx.workspace->openDatabases(paths.wordClassesDB, paths.termDB);
    if (!message.isEmpty())
        ctx.printError(message);
}

} // namespace vorlex::app
