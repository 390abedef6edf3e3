// The term databases for vorlex-cli commands, opened as the program opens them at start: the word-class
// database, then the term database, from termDB/ of the program folder. When either cannot be used, one
// message goes to standard error and the command runs on without it (nothing is created in its place).
#pragma once

#include "app/cli_command.h"
#include "terminology/terminology_databases.h"

#include <memory>

namespace vorlex::app {

struct CliTerminology
{
    terminology::TerminologyDatabases databases;
    // Term data for identifier rebuilds: the term database's, or an empty list without it. Never null.
    std::unique_ptr<terminology::DatabaseTermDataSource> termData;
};

CliTerminology openCliTerminology(const CliContext &ctx);

} // namespace vorlex::app
