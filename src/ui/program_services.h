// What the program opens once at start and the main window works with: the program folder and its data
// paths, the two terminology databases (word classes first, then terms; a failure leaves a database absent
// and is reported once), the clock and identifier sources, and how browsers are started. The program owns
// one ProgramServices for its whole run; tests make their own with fixed clocks and browser seams.
#pragma once

#include "collection/program_paths.h"
#include "collection/session.h"
#include "ontology/vowl_view.h"
#include "terminology/terminology_databases.h"

#include <QString>

#include <functional>
#include <memory>

namespace vorlex::ui {

struct ProgramServices
{
    collection::ProgramPaths paths;
    terminology::TerminologyDatabases databases;
    // Term data for identifier rebuilds: the term database's, or an empty list without it. Never null.
    std::unique_ptr<terminology::DatabaseTermDataSource> termData;
    std::function<collection::LocalTimestamp()> clock = collection::currentLocalTimestamp;
    std::function<QString()> newUuid = collection::randomUuidHex;
    // Where the plain-text and HTML exports go; empty: the TMP folder.
    QString exportFolder;
    // How the ontology view finds and starts browsers, and the Java runtime for the converter (empty: the
    // program's own converter).
    ontology::BrowserSeams browser = ontology::BrowserSeams::system();
    QString javaProgram;

    // Opens the databases of the program folder in their order. A database that cannot be used is absent;
    // databases.message says why (the caller reports it once).
    static std::unique_ptr<ProgramServices> open(const QString &scriptpath);

    // The program folder as a plain path ("//" runs made single).
    QString programFolder() const;
};

// The session's environment from the services.
collection::SessionEnvironment sessionEnvironment(const ProgramServices &services);

} // namespace vorlex::ui
