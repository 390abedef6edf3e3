/*
 * Decides where config.ini and the two databases are written. Each is probed in place with a real
 * file create or open. When a probe fails, resolveWritablePaths points that file into the user's
 * data folder and, with setUp, copies the program folder's file there the first time. All three
 * probes run before anything is decided; the user folder is checked next, then the settings and
 * each database are moved in turn. Every moved file adds a note, and every failed step adds a line
 * to the notice.
 */
#include "collection/writable_paths.h"

#include "collection/recovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace vorlex::collection {

namespace {

// A database is written in place when its folder takes new files (SQLite puts its journal beside it) and the
// file itself, when there is one, can be written.
bool databaseWritable(const QString &path)
{
    const QFileInfo info(path);
    if (!folderIsWritable(info.absolutePath()))
        return false;
    // A missing database counts as writable as soon as its folder takes new files.
    if (!info.exists())
        return true;
    QFile file(path);
    // ReadWrite opens without truncating, so the probe leaves the database's content as it was;
    // the file closes when file goes out of scope.
    return file.open(QIODevice::ReadWrite);
}

// Copies source to target so that the copy can be written even when the source was read-only.
bool copyWritable(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    // QFile::copy does not overwrite an existing target; callers only copy after checking that the
    // target is absent.
    if (!in.copy(target)) {
        *error = in.errorString();
        return false;
    }
    // The copy keeps the source's permission bits, so a read-only source would give a read-only
    // copy; owner and user read and write are set on it afterwards.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    return true;
}

} // namespace

bool folderIsWritable(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vorlex-write-probe-XXXXXX")));
    // QTemporaryFile fills the XXXXXX with a unique suffix, so a leftover file of that name cannot
    // make the probe fail.
    return probe.open(); // removed again when probe goes
}

QString plainFolder(const QString &scriptpath)
{
    QString folder = scriptpath;
    // Repeated until no run is left: "a//b///c" becomes "a/b//c" after one pass and "a/b/c" after
    // the second.
    while (folder.contains(QStringLiteral("//")))
        folder.replace(QStringLiteral("//"), QStringLiteral("/"));
    return QDir::cleanPath(folder.isEmpty() ? QStringLiteral(".") : folder);
}

QString standardUserDataFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Without a known base the result is empty rather than a relative "vorlex".
    return base.isEmpty() ? QString() : QDir(base).filePath(QStringLiteral("vorlex"));
}

WritablePaths resolveWritablePaths(const ProgramPaths &programPaths, const QString &userDataFolder, bool setUp)
{
    WritablePaths result;
    result.paths = programPaths;
    // defaultsFolder keeps the scriptpath string as given, not plainFolder's form.
    result.defaultsFolder = programPaths.scriptpath;

    const QString programFolder = plainFolder(programPaths.scriptpath);
    const bool configInPlace = folderIsWritable(programFolder);
    const bool termInPlace = databaseWritable(programPaths.termDB);
    const bool wordClassesInPlace = databaseWritable(programPaths.wordClassesDB);
    // Everything writable in place: paths unchanged, userFolder, viewFolder and notice empty, no
    // notes.
    if (configInPlace && termInPlace && wordClassesInPlace)
        return result;

    const QString user = QDir::cleanPath(userDataFolder);
    // The folder must exist before the probe, since folderIsWritable fails on a missing folder.
    // Without setUp nothing is created or probed, so only an empty folder name leaves it not
    // ready.
    const bool userReady = !userDataFolder.isEmpty() && (setUp ? QDir().mkpath(user) && folderIsWritable(user) : true);
    if (!userReady) {
        result.notice =
            QStringLiteral("Vorlex cannot write to its program folder %1, nor to your data folder %2. "
                           "Settings, the recovery file and term links of this run cannot be kept.")
                .arg(QDir::toNativeSeparators(programFolder),
                     userDataFolder.isEmpty() ? QStringLiteral("(none known)") : QDir::toNativeSeparators(user));
        // The paths stay the program folder's, so the run goes on with files it may only read.
        return result;
    }
    result.userFolder = user;

    bool firstTime = false;
    QStringList moved;
    QStringList problems;
    if (!configInPlace) {
        const QString userConfig = QDir(user).filePath(QStringLiteral("config.ini"));
        // On later runs the user's config.ini already exists, so firstTime stays false there. A
        // missing program config.ini copies nothing but still counts as the first time.
        if (setUp && !QFileInfo::exists(userConfig)) {
            firstTime = true;
            // The settings written while the folder could still be written carry over.
            QString error;
            if (QFileInfo::exists(programPaths.configFile) &&
                !copyWritable(programPaths.configFile, userConfig, &error))
                problems.append(QStringLiteral("The settings in %1 could not be copied: %2.")
                                    .arg(QDir::toNativeSeparators(programPaths.configFile), error));
        }
        // configFile points at the user folder even when the copy failed or setUp is off.
        result.paths.configFile = userConfig;
        result.defaultsFolder = user;
        result.viewFolder = user;
        moved.append(QStringLiteral("your settings (config.ini), the recovery file, the ontology view's files"));
        result.notes.append(QStringLiteral("config.ini: %1").arg(userConfig));
        result.notes.append(QStringLiteral("recovery file: %1").arg(recoveryFilePath(userConfig)));
    }

    const QString userTermFolder = QDir(user).filePath(QStringLiteral("termDB"));
    bool databaseMoved = false;
    const auto moveDatabase = [&](QString &path, bool inPlace) {
        if (inPlace)
            return;
        const QString copy = QDir(userTermFolder).filePath(QFileInfo(path).fileName());
        // An existing copy is reused and never replaced; without setUp the path points at the copy
        // whether it exists or not.
        if (setUp && !QFileInfo::exists(copy)) {
            // The path is left at the program folder's and databaseMoved stays unset.
            if (!QFileInfo::exists(path))
                return; // nothing to copy: opening the missing database reports it
            QString error;
            if (!QDir().mkpath(userTermFolder)) {
                problems.append(QStringLiteral("The folder %1 could not be created; %2 is used read-only.")
                                    .arg(QDir::toNativeSeparators(userTermFolder), QDir::toNativeSeparators(path)));
                return;
            }
            if (!copyWritable(path, copy, &error)) {
                problems.append(QStringLiteral("%1 could not be copied to %2 (%3); it is used read-only.")
                                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(copy), error));
                return;
            }
            firstTime = true;
        }
        path = copy;
        databaseMoved = true;
        result.notes.append(QStringLiteral("database: %1").arg(copy));
    };
    moveDatabase(result.paths.termDB, termInPlace);
    moveDatabase(result.paths.wordClassesDB, wordClassesInPlace);
    if (databaseMoved)
        moved.append(QStringLiteral("its own copies of the term databases"));

    // The move message appears only on a run that created something; moved names the settings, the
    // databases, or both joined by "and".
    if (firstTime && !moved.isEmpty())
        result.notice = QStringLiteral("Vorlex cannot write to its program folder %1, so it keeps %2 in %3.")
                            .arg(QDir::toNativeSeparators(programFolder), moved.join(QStringLiteral(" and ")),
                                 QDir::toNativeSeparators(user));
    if (!problems.isEmpty())
        result.notice += (result.notice.isEmpty() ? QString() : QStringLiteral("\n\n")) + problems.join(u' ');
    return result;
}

} // namespace vorlex::collection
