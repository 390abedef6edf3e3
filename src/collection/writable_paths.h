// Where the program writes when its own folder cannot be written (installed under /usr, on a read-only share):
// config.ini, the recovery file beside it and the term databases then live in the user's data folder, the
// databases as copies of the program folder's. Probes and copies only; every failure is a line of the notice,
// so nothing is lost without the user being told.
#pragma once

#include "collection/program_paths.h"

#include <QString>
#include <QStringList>

namespace vorlex::collection {

// True when a file can be created in folder: creates and removes a uniquely named file there. Permission bits
// and access() answer yes to root on a read-only mount and say nothing of ACLs; only a real write tells.
bool folderIsWritable(const QString &folder);

// The program folder string as a plain path: "//" runs made single, "." when empty.
QString plainFolder(const QString &scriptpath);

// The user's data folder of the program: the platform's user data location (on Linux $XDG_DATA_HOME or
// ~/.local/share) followed by "vorlex", the same for the desktop program and vorlex-cli.
QString standardUserDataFolder();

struct WritablePaths
{
    // The data paths: those of the program folder, with configFile, termDB and wordClassesDB moved to the user's
    // data folder when the program cannot write them where they are.
    ProgramPaths paths;
    // The folder string the configuration's defaults take (the first collection file lies there): the program
    // folder, or the user's data folder once config.ini lives there.
    QString defaultsFolder;
    // The user's data folder when anything was moved there; empty otherwise.
    QString userFolder;
    // Where the ontology view writes vowl_tmp and its copy of the viewer page: the user's data folder when the
    // program folder cannot be written; empty: the program folder.
    QString viewFolder;
    // What to tell the user once: set on the run that first moves something, and on every run where a move
    // fails (the program then runs on with what it could reach). Empty otherwise.
    QString notice;
    // One line per moved file, for a status line or standard error on every run.
    QStringList notes;
};

// Decides and, when setUp, prepares the writable paths: creates the user's data folder, copies config.ini and
// the databases there the first time (a copy is never replaced). Without setUp nothing is created and the
// paths are where they would be.
WritablePaths resolveWritablePaths(const ProgramPaths &programPaths, const QString &userDataFolder, bool setUp = true);

} // namespace vorlex::collection
