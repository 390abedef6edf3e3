// How vorlex-cli commands treat a collection file they were given to read.
#pragma once

#include "app/cli_command.h"
#include "collection/collection_file.h"

namespace vorlex::app {

// True when the read collection can be used (an empty file counts as an empty collection); otherwise the
// reason (missing file, or the reader's message) goes to standard error.
bool usableCollection(const collection::CollectionReadResult &read, const QString &path, const CliContext &ctx);

} // namespace vorlex::app
