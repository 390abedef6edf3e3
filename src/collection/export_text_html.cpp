/*
 * Turns a collection file into one export file in a freshly emptied temporary folder. writeExport
 * drives the whole path: it builds the bytes, either by running the style sheet with the two
 * extension functions from styleSheetFunctions or by reading the provisions through
 * getSavedProvisionsFromFile. It then empties and recreates the folder with prepareExportFolder
 * and writes the bytes through writeFileAtomically under the time-stamped name from
 * exportFileName. A cancel is checked only before the folder is touched. fileUrl and
 * openWithDesktop let the caller show the written file.
 */
#include "collection/export_text_html.h"

#include "collection/collection_file.h"
#include "model/plain_text.h"
#include "model/swap_triples.h"
#include "xml/xslt.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace vorlex::collection {

namespace {

// The style sheet must bind a prefix to this namespace URI to call sentence and words.
const QString functionsNamespace = QStringLiteral("urn:vorlex:xslt-functions");

// The functions the style sheet may call: the sentence of a container and a term's words without marks.
std::vector<xml::XsltFunction> styleSheetFunctions()
{
    // Both functions return an empty string for a null element argument instead of calling the
    // model helpers.
    return {
        {functionsNamespace, QStringLiteral("sentence"),
         [](xml::Element container) { return container.isNull() ? QString() : model::getPlainTextFromXML(container); }},
        {functionsNamespace, QStringLiteral("words"),
         [](xml::Element term) {
             // Marks are removed from the element's text first, and the surrounding whitespace is
             // trimmed afterwards.
             return term.isNull() ? QString() : model::removeTagsFromString(term.text()).trimmed();
         }},
    };
}

} // namespace

// Matching is exact and case-sensitive, so "HTML" or " html" gives nullopt.
std::optional<ExportKind> exportKindFromName(const QString &name)
{
    if (name == u"html")
        return ExportKind::Html;
    if (name == u"plaintext")
        return ExportKind::PlainText;
    return std::nullopt;
}

QString exportTempFolder(const std::optional<QString> &tmpVariable)
{
    // An empty TMP counts as unset: TMP="" gives QDir::tempPath() + "/vorlex_html_tmp".
    const QString base = tmpVariable && !tmpVariable->isEmpty() ? *tmpVariable : QDir::tempPath();
    return base + QStringLiteral("/vorlex_html_tmp");
}

QString exportTempFolder()
{
    // An unset TMP passes nullopt; a TMP that is set but empty is handled by the overload above.
    if (qEnvironmentVariableIsSet("TMP"))
        return exportTempFolder(qEnvironmentVariable("TMP"));
    return exportTempFolder(std::nullopt);
}

QString exportFileName(ExportKind kind, const QDateTime &localTime)
{
    // The resolution is one second. Two exports of the same kind in the same second get the same
    // name, but each export empties the folder first.
    return localTime.toString(QStringLiteral("yyyyMMddHHmmss")) +
           (kind == ExportKind::Html ? QStringLiteral("_vorlex_table.html") : QStringLiteral("_vorlex_plaintext.txt"));
}

bool prepareExportFolder(const QString &folder, QString *error)
{
    const QFileInfo info(folder);
    // A path that names a file is refused before anything is removed, so the file stays as it is.
    if (info.exists() && !info.isDir()) {
        if (error)
            *error = QStringLiteral("The export folder %1 is a file; it was left as it is.").arg(folder);
        return false;
    }
    if (info.isDir())
        QDir(folder).removeRecursively(); // failures are ignored: the folder is recreated below
    // The second test confirms that a folder really stands at the path after mkpath.
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("Cannot create the export folder %1.").arg(folder);
        return false;
    }
    return true;
}

QByteArray plainTextExportBytes(const xml::Document &collection)
{
    QByteArray bytes;
    // A null document, or one without a root, yields empty bytes, and writeExport still writes
    // that empty file.
    if (collection.isNull() || collection.root().isNull())
        return bytes;
    for (const xml::Element &provision : collection.root().iter(QStringLiteral("provision"))) {
        bytes += model::createReorderedTriplePlainText(provision).plainText.toUtf8();
        // Every line, the last one included, ends with CR LF.
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<QByteArray> htmlExportBytes(const QString &collectionPath, const QString &stylesheetPath, QString *error)
{
    xml::ParseError parseError;
    // parseError is reused by the style-sheet step, so each message reports the step that failed.
    const std::optional<xml::Document> collection = xml::Document::parseFile(collectionPath, &parseError);
    if (!collection) {
        if (error)
            *error = QStringLiteral("Cannot read the collection file: %1").arg(parseError.toString());
        return std::nullopt;
    }
    const std::optional<QByteArray> page =
        xml::applyStylesheet(stylesheetPath, *collection, styleSheetFunctions(), &parseError);
    if (!page) {
        if (error)
            *error = QStringLiteral("Cannot apply the style sheet: %1").arg(parseError.toString());
        return std::nullopt;
    }
    return page;
}

ExportResult writeExport(ExportKind kind, const QString &collectionPath, const QString &stylesheetPath,
                         const QString &folder, const QDateTime &localTime, const model::ProgressHooks &progress)
{
    ExportResult result;
    // Progress reaches 1 once the bytes are built and 2 once the file is written.
    constexpr qint64 total = 2;
    const auto stopIfCancelled = [&] {
        if (!progress.cancelled())
            return false;
        result.cancelled = true;
        result.error = QStringLiteral("The export was cancelled; nothing was written to %1.").arg(folder);
        return true;
    };
    progress.progress(0, total);
    if (stopIfCancelled())
        return result;
    QByteArray bytes;
    if (kind == ExportKind::Html) {
        const std::optional<QByteArray> page = htmlExportBytes(collectionPath, stylesheetPath, &result.error);
        if (!page)
            return result;
        bytes = *page;
    } else {
        const CollectionReadResult read = getSavedProvisionsFromFile(collectionPath);
        // Only these two statuses stop the export; any other status goes on with read.collection,
        // which may yield empty bytes.
        if (read.status == ReadStatus::ParseError || read.status == ReadStatus::ForeignRoot) {
            result.error = read.message.isEmpty()
                               ? QStringLiteral("Cannot read the collection file %1.").arg(collectionPath)
                               : read.message;
            return result;
        }
        bytes = plainTextExportBytes(read.collection);
    }
    progress.progress(1, total);
    // The last point to stop: emptying the folder removes the previous export.
    if (stopIfCancelled())
        return result;
    if (!prepareExportFolder(folder, &result.error))
        return result;
    const QString path = folder + u'/' + exportFileName(kind, localTime);
    const WriteResult written = writeFileAtomically(path, bytes);
    // By now the folder has already been emptied, so a failed write also leaves the previous
    // export removed.
    if (!written.ok) {
        result.error = written.error;
        return result;
    }
    result.ok = true;
    result.filePath = path;
    result.url = fileUrl(path);
    // The progress reaches total only on success; the early returns leave it at 0 or 1.
    progress.progress(total, total);
    return result;
}

QString fileUrl(const QString &path)
{
    // FullyEncoded percent-encodes characters such as a space (written as %20).
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The call returns as soon as the program has started, so the opener's own result is never seen.
bool openWithDesktop(const QString &url)
{
    // Started from an argument vector, never through a shell; not waited for.
    return QProcess::startDetached(QStringLiteral("xdg-open"), {url});
}

} // namespace vorlex::collection
