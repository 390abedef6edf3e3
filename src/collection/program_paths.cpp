/*
 * Turns the path the program was started with into the program folder string, with every separator
 * written as "//", and builds the data file paths and the icon path from it. programFolder picks
 * the start path's folder and falls back to the executable's; fromScriptPath and resolveIconPath
 * only append fixed suffixes to whatever string they are given.
 */
#include "collection/program_paths.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace vorlex::collection {

namespace {
const QString kDoubleSlash = QStringLiteral("//");
}

QString deriveScriptPath(const QString &startPath)
{
    QString s = startPath;
    // Backslashes are replaced first, so each one ends up as four slashes after the second
    // replacement ("a\b" gives "a////b"), while each "/" becomes "//".
    s.replace(QLatin1Char('\\'), kDoubleSlash);
    s.replace(QLatin1Char('/'), kDoubleSlash);
    // Splitting on "//" after the doubling keeps every separator as a piece boundary. Dropping the
    // last piece removes the file name, and a path with no separator is one piece, so the result
    // is empty.
    QStringList pieces = s.split(kDoubleSlash);
    pieces.removeLast();
    return pieces.join(kDoubleSlash);
}

QString programFolder(const QString &startPath, const QString &executableFilePath)
{
    const QString derived = deriveScriptPath(startPath);
    if (!derived.isEmpty() && QFileInfo(derived).isDir()) {
        // A folder relative to the working directory would be written into config.ini as the last path and
        // name another folder when the program is next started from elsewhere: the same folder, absolute.
        if (QFileInfo(derived).isRelative())
            return deriveScriptPath(QDir::cleanPath(QDir::current().absoluteFilePath(startPath)));
        return derived;
    }
    // The start path gave an empty folder or one that is not a directory, so the executable's real
    // path supplies the folder instead.
    return deriveScriptPath(executableFilePath);
}

QString defaultLastPath(const QString &scriptpath)
{
    QString s = scriptpath;
    return s.replace(kDoubleSlash, QStringLiteral("/"));
}

ProgramPaths ProgramPaths::fromScriptPath(const QString &scriptpath)
{
    ProgramPaths p;
    p.scriptpath = scriptpath;
    p.wordClassesDB = scriptpath + u"//termDB//word_classes.db";
    p.termDB = scriptpath + u"//termDB//term.db";
    p.owl2vowlPath = scriptpath + u"//owl2vowl//owl2vowl.jar";
    p.webVowlPath = scriptpath + u"//webvowl//index.html";
    p.xslFilePath = scriptpath + u"//data//Vorlex.xsl";
    p.configFile = scriptpath + u"//config.ini";
    return p;
}

QString resolveIconPath(const ProgramPaths &paths)
{
    const QString relative = QString::fromUtf16(iconRelativePath);
    // The working directory is tried first. The second candidate joins the program folder string
    // with "//" like the data paths do.
    if (QFileInfo::exists(relative))
        return relative;
    const QString besideProgram = paths.scriptpath + u"//" + relative;
    if (QFileInfo::exists(besideProgram))
        return besideProgram;
    // When neither candidate exists, an empty string is returned rather than a path to a missing
    // file.
    return {};
}

} // namespace vorlex::collection
