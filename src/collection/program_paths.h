// The program folder and the paths of the data files beside the program.
// Pure string functions plus one existence check; nothing here fails: a missing file shows up when it is opened.
#pragma once

#include <QString>

namespace vorlex::collection {

// The program folder string ("scriptpath") derived from the path the program was started with: backslashes
// become "//", then every "/" becomes "//", the last piece (the program file) is dropped and the rest joined
// with "//". "C:\Apps\Tool\tool.exe" gives "C:////Apps////Tool//", "/opt/vorlex/vorlex" gives "//opt//vorlex".
// A start path without a folder gives an empty string.
QString deriveScriptPath(const QString &startPath);

// The program folder string actually used: derived from startPath, unless that has no folder (the program was
// started through PATH) or names a folder that does not exist; then derived from executableFilePath, the real
// path of the running executable (QCoreApplication::applicationFilePath()). Without this fallback every data
// path would point at the root of the file system. A start path relative to the working directory gives the
// folder's absolute form, so the last path kept in config.ini holds wherever the program is started next.
QString programFolder(const QString &startPath, const QString &executableFilePath);

// The program folder string with every "//" replaced by "/" ("C:////Apps////Tool//" gives "C://Apps//Tool/"):
// the default of the configuration's LastPath.
QString defaultLastPath(const QString &scriptpath);

// The data paths: the program folder string followed by the fixed suffixes.
struct ProgramPaths
{
    QString scriptpath;
    QString wordClassesDB; // "//termDB//word_classes.db"
    QString termDB;        // "//termDB//term.db"
    QString owl2vowlPath;  // "//owl2vowl//owl2vowl.jar"
    QString webVowlPath;   // "//webvowl//index.html"
    QString xslFilePath;   // "//data//Vorlex.xsl"
    QString configFile;    // "//config.ini"

    static ProgramPaths fromScriptPath(const QString &scriptpath);
};

// The window icon, relative to the working directory.
inline constexpr char16_t iconRelativePath[] = u"data/Vorlex_icon.ico";

// The window icon's path: the relative path when it exists from the working directory, otherwise the icon in
// the program folder (the program may be started from any directory). Empty when neither exists.
QString resolveIconPath(const ProgramPaths &paths);

} // namespace vorlex::collection
