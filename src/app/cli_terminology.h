// The term databases for vorlex-cli commands, opened into the run's workspace as the program opens them at
// start: the word-class database, then the term database, from termDB/ of the program folder. When either
// cannot be used, one message goes to standard error and the command runs on without it (nothing is created in
// its place; the workspace's term data list is then empty). A program folder the user cannot write sends the
// databases to the user's data folder, as in the desktop program, and says so on standard error.
#pragma once

#include "app/cli_command.h"
#include "collection/writable_paths.h"

namespace vorlex::app {

// Opens the workspace's databases; afterwards ctx.workspace->termDatabase() is null when the term database
// could not be used.
void openCliTerminology(const CliContext &ctx);

// The data paths of the program folder with the files the program writes moved where it can write them
// (collection/writable_paths.h). With setUp the user's data folder is prepared and its notice and notes go to
// standard error; without, nothing is created or said.
collection::WritablePaths cliWritablePaths(const CliContext &ctx, bool setUp = true);

} // namespace vorlex::app
