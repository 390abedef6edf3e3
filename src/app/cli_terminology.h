// The term databases for vorlex-cli commands, opened into the run's workspace as the program opens them at
// start: the word-class database, then the term database, from termDB/ of the program folder. When either
// cannot be used, one message goes to standard error and the command runs on without it (nothing is created in
// its place; the workspace's term data list is then empty).
#pragma once

#include "app/cli_command.h"

namespace vorlex::app {

// Opens the workspace's databases; afterwards ctx.workspace->termDatabase() is null when the term database
// could not be used.
void openCliTerminology(const CliContext &ctx);

} // namespace vorlex::app
