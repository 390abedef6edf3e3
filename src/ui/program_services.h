// What the main window needs besides the workspace: the program folder and its data paths, where exports go,
// how the ontology view starts browsers and the Java runtime, and the start-up's database message (shown once).
// The program owns one for its whole run; tests make their own with recorded browsers. Nothing here fails.
#pragma once

#include "collection/program_paths.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "collection/writable_paths.h"
#include "ontology/vowl_view.h"

#include <QString>

#include <optional>

namespace vorlex::ui {

struct ProgramServices
{
    collection::ProgramPaths paths;
    // Where the plain-text and HTML exports go; empty: the TMP folder.
    QString exportFolder;
    // How the ontology view finds and starts browsers; empty: the system's, with the workspace's opener.
    std::optional<ontology::BrowserSeams> browser;
    // The Java runtime for the converter (empty: the program's own converter).
    QString javaProgram;
    // Why a term database could not be used at start; empty when both opened.
    QString databaseMessage;
    // The folder string of the configuration's defaults; empty: the program folder.
    QString defaultsFolder;
    // Where the ontology view writes (vowl_tmp, the viewer page); empty: the program folder.
    QString viewFolder;
    // Where config.ini and the databases went when the program folder cannot be written: shown once at start.
    QString locationNotice;

    // The paths of the program folder and the Java runtime on the search path.
    static ProgramServices forProgram(const QString &scriptpath);
    // Takes the paths where the program can write (config.ini, recovery file, databases) and their notice.
    void useWritablePaths(const collection::WritablePaths &writable);

    // The program folder as a plain path ("//" runs made single).
    QString programFolder() const;
    ontology::BrowserSeams browserSeams(const collection::Workspace &workspace) const;
};

// The session's environment from the services.
collection::SessionEnvironment sessionEnvironment(const ProgramServices &services);

} // namespace vorlex::ui
