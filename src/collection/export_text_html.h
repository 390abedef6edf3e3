// Plain-text and HTML export of a collection file, shown in the web browser. Each export writes one file into
// a temporary folder of its own (emptied first) named by the local time of the export. The HTML page is the
// collection file transformed by the style sheet data/Vorlex.xsl; the plain text is one line (CRLF, UTF-8)
// per provision, hidden ones included. Failures come back as a message naming the file or folder; the
// collection file is only read. Opening the browser is the workspace's.
#pragma once

#include "model/progress.h"
#include "xml/document.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace vorlex::collection {

enum class ExportKind
{
    Html,
    PlainText,
};

// "html" or "plaintext"; nullopt for anything else.
std::optional<ExportKind> exportKindFromName(const QString &name);

// The export folder: the folder named by TMP followed by "/vorlex_html_tmp"; when TMP is not set or empty,
// the system's temporary folder instead.
QString exportTempFolder(const std::optional<QString> &tmpVariable);
QString exportTempFolder(); // from the environment

// Local time as 14 digits (yyyyMMddHHmmss) followed by "_vorlex_table.html" or "_vorlex_plaintext.txt".
QString exportFileName(ExportKind kind, const QDateTime &localTime);

// Deletes the folder with its content when it exists and creates it again. Fails (with a message) only when
// the folder cannot be created, for example because the path names a file, which is left alone.
bool prepareExportFolder(const QString &folder, QString *error);

// The plain text of a collection: the reordered plain text of every provision element in document order,
// hidden provisions included, each followed by CR LF; UTF-8.
QByteArray plainTextExportBytes(const xml::Document &collection);

// The collection file transformed by the style sheet, serialised by the sheet's output settings.
std::optional<QByteArray> htmlExportBytes(const QString &collectionPath, const QString &stylesheetPath, QString *error);

struct ExportResult
{
    bool ok = false;
    QString filePath;       // the written file
    QString url;            // "file://" address of the written file
    QString error;          // names the file or folder; empty when ok
    bool cancelled = false; // stopped through the progress hooks: nothing was written (error says so)
};

// Writes the export of the collection file into folder (emptied first) under the time-stamped name. Does not
// open the browser. Progress has two units: the export made, then the file written. A cancel is honoured up
// to the emptying of the folder; from there the write runs to its end, so a cancelled export leaves the
// folder as it was.
ExportResult writeExport(ExportKind kind, const QString &collectionPath, const QString &stylesheetPath,
                         const QString &folder, const QDateTime &localTime, const model::ProgressHooks &progress = {});

// The "file://" URL of a local file (percent-encoded where needed, so paths with spaces stay valid).
QString fileUrl(const QString &path);

// Opens a URL with the desktop's opener ("xdg-open"), started and not waited for; false when it could not be
// started. The workspace's default browser opener (Workspace::openInBrowser); the desktop program may set
// another.
bool openWithDesktop(const QString &url);

} // namespace vorlex::collection
