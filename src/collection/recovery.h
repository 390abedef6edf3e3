// The recovery file: the unsaved state of the provision in the editor (its tree, its metadata element, the
// collection file it belongs to, its provision number), kept beside config.ini while the provision has changes
// not yet saved, so that a crash or a closed window loses nothing. This module writes it atomically, reads and
// validates it, matches it to a collection file and sets an unusable one aside by renaming; the main window
// decides when. Every failure is a value with a message naming the file; nothing here deletes a file it
// cannot read.
#pragma once

#include "xml/document.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace vorlex::collection {

// The recovery file's name in the program folder.
inline constexpr char16_t recoveryFileName[] = u"recovery.xml";

// The recovery file beside the given config.ini.
QString recoveryFilePath(const QString &configFilePath);

struct RecoveryState
{
    QString collectionFile;  // absolute path of the collection file the provision belongs to
    QString provisionNumber; // the provision number field; empty for a provision not yet in the file
    // SHA256Hash of the stored provision the edits started from; empty for a new provision. A restore checks
    // it so that edits never replace a provision the file no longer holds at that number.
    QString baseHash;
    QDateTime savedAt;       // local time of the write, whole seconds
    xml::Document metadata;  // root: metadata
    xml::Document provision; // root: provision
};

// The file's bytes: declaration line, then <vorlexRecovery> with the state's attributes and the metadata and
// provision elements in file form.
QByteArray serializeRecovery(const RecoveryState &state);

// Writes the file through QSaveFile (a temporary file in the same folder, renamed on success): a crash during
// the write leaves the former file whole. False with a message naming the file on failure.
bool writeRecoveryFile(const QString &path, const RecoveryState &state, QString *error);

struct RecoveryReadResult
{
    enum class Status
    {
        Absent,     // no file there
        Valid,      // state holds the recovered state
        Unreadable, // parse error or not a recovery file of this program; error says why
    };
    Status status = Status::Absent;
    std::optional<RecoveryState> state;
    QString error;
};

RecoveryReadResult readRecoveryFile(const QString &path);

// True when both paths name the same collection file (absolute, cleaned, symbolic links resolved where the
// file exists).
bool sameCollectionFile(const QString &a, const QString &b);

// Renames the file aside in its folder as "recovery-<yyyyMMdd-hhmmss>[-n].xml.aside", never replacing a file.
// Returns the new path, or nullopt with a message (the file then stays where it is).
std::optional<QString> setRecoveryFileAside(const QString &path, const QDateTime &now, QString *error);

// Removes the file; true when it is gone (also when there was none).
bool removeRecoveryFile(const QString &path, QString *error);

// The start-up question: "Restore the unsaved changes to provision N from DATE?" (a new provision is named
// "a new provision"); DATE as day.month.year, hours:minutes:seconds.
QString recoveryQuestion(const RecoveryState &state);

} // namespace vorlex::collection
