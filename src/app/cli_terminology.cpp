/*
 * Resolves where the command line's databases live and opens them into the run's workspace,
 * reporting problems on standard error without stopping the command.
 */
#include "app/cli_terminology.h"

#include "collection/writable_paths.h"

namespace vorlex::app {

void openCliTerminology(const CliContext &ctx)
{
    // Uses the default setUp, so the user's data folder is prepared and its notices are printed
    // before any database is opened.
    const collection::ProgramPaths paths = cliWritablePaths(ctx).paths;
    const QString message = ctx.workspace->openDatabases(paths.wordClassesDB, paths.termDB);
    if (!message.isEmpty())
        ctx.printError(message);
}

collection::WritablePaths cliWritablePaths(const CliContext &ctx, bool setUp)
{
    const collection::WritablePaths writable = collection::resolveWritablePaths(
        collection::ProgramPaths::fromScriptPath(ctx.programFolder), collection::standardUserDataFolder(), setUp);
    if (setUp) {
        if (!writable.notice.isEmpty())
            ctx.printError(writable.notice);
        for (const QString &note : writable.notes)
            ctx.printError(note);
    }
    return writable;
}

} // namespace vorlex::app
