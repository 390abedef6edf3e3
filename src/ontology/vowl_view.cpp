/*
 * Shows a provision set in the webvowl viewer page. showVOWL builds the RDF in memory with
 * RDFExport, copies the viewer page when the view folder is not the program folder, empties
 * vowl_tmp and writes the RDF there, and runs the owl2vowl converter. It then recodes the Java
 * converter's output to UTF-8, installs the JSON and a script around it into webvowl/data, and can
 * open the page in a browser. The other functions each do one of these steps and report failure
 * through an error text; browsers are found and started through BrowserSeams. Progress counts the
 * export's units plus two, and a cancel removes the files this run wrote.
 */
#include "ontology/vowl_view.h"

#include "collection/collection_file.h"
#include "collection/export_text_html.h"
#include "collection/workspace.h"
#include "ontology/rdf_export.h"
#include "terminology/term_database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringDecoder>

namespace vorlex::ontology {

QString vowlRdfFileName(const QString &collectionPath, const QDateTime &localTime)
{
    const QString rdfName = proposedRdfFileName(collectionPath); // name without folders and extension + ".rdf"
    // A 14-digit local timestamp, an underscore and the proposed name, so runs in different
    // seconds get different files.
    return localTime.toString(QStringLiteral("yyyyMMddHHmmss")) + u'_' + rdfName;
}

QString windowsPathForm(const QString &path)
{
    static const QRegularExpression slashes(QStringLiteral("/+"));
    QString out = path;
    return out.replace(slashes, QStringLiteral("\\"));
}

bool prepareVowlTmp(const QString &folder, QString *error)
{
    QDir dir(folder);
    if (!dir.exists()) {
        if (!QDir().mkpath(folder)) {
            // error may be null here; the other helpers write to it without checking.
            if (error)
                *error = QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(folder));
            return false;
        }
        return true;
    }
    // Hidden and system entries are removed too; the listing is unsorted, so which entries follow
    // a folder depends on the file system. The result is true after a partial clean-up; only a
    // folder that cannot be created fails.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &entry : entries) {
        if (!QFile::remove(dir.filePath(entry)))
            break; // a folder (the browser profile) ends the clean-up; what follows stays
    }
    return true;
}

ConverterCommand converterCommand(const QString &programFolder, const QString &rdfPath, const QString &jsonPath,
                                  const QString &javaProgram)
{
    const QString jar = programFolder + QStringLiteral("/owl2vowl/owl2vowl.jar");
#ifdef Q_OS_WIN
    const auto form = [](const QString &p) { return windowsPathForm(p); };
    const QString ownConverter = programFolder + QStringLiteral("/owl2vowl/owl2vowl.exe");
#else
    const auto form = [](const QString &p) { return p; };
    const QString ownConverter = programFolder + QStringLiteral("/owl2vowl/owl2vowl");
#endif
    ConverterCommand command;
    // The Java jar is used only when a Java program is given and the jar exists; otherwise the
    // bundled converter, whose existence is not checked here, so a missing one fails when
    // runConverter starts it.
    if (!javaProgram.isEmpty() && QFileInfo::exists(jar)) {
        command.program = javaProgram;
        command.arguments = {QStringLiteral("-jar"), form(jar)};
        command.usesJava = true;
    } else {
        command.program = form(ownConverter);
    }
    // Both forms end with "-file <rdf> -output <json>", e.g. "java -jar <jar> -file <rdf> -output
    // <json>".
    command.arguments << QStringLiteral("-file") << form(rdfPath) << QStringLiteral("-output") << form(jsonPath);
    return command;
}

bool runConverter(const ConverterCommand &command, const QString &jsonPath, QString *output, QString *error,
                  const model::ProgressHooks &progress)
{
    QProcess process;
    // Merged channels put the converter's errors and normal output into one text, used both for
    // output and for the failure message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(command.program, command.arguments);
    if (!process.waitForStarted(-1)) {
        *error = QStringLiteral("The ontology converter %1 could not be started: %2")
                     .arg(QDir::toNativeSeparators(command.program), process.errorString());
        return false;
    }
    // The converter gets no input; closing its input at once gives it end of file.
    process.closeWriteChannel();
    QByteArray out;
    // Read to the end: the converter is done when it closes its output. A caller that can cancel is asked
    // between short waits; a cancelled converter is stopped and its partial output removed.
    const int wait = progress.cancel ? 100 : -1;
    while (process.state() != QProcess::NotRunning) {
        if (progress.cancelled()) {
            process.kill();
            process.waitForFinished(-1);
            QFile::remove(jsonPath);
            *error = QStringLiteral("The ontology converter %1 was stopped: the view was cancelled.")
                         .arg(QDir::toNativeSeparators(command.program));
            return false;
        }
        process.waitForReadyRead(wait);
        out += process.readAll();
    }
    process.waitForFinished(-1);
    out += process.readAll();
    // output gets the whole text; the error message gets it trimmed, e.g. exit code 1 and output "
    // bad\n" give "... failed (exit code 1): bad".
    if (output)
        *output = QString::fromLocal8Bit(out);
    const QString text = QString::fromLocal8Bit(out).trimmed();
    // A crash counts as a failure even when its exit code is 0.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("The ontology converter %1 failed (exit code %2)%3")
                     .arg(QDir::toNativeSeparators(command.program))
                     .arg(process.exitCode())
                     .arg(text.isEmpty() ? QString() : u": " + text);
        return false;
    }
    // A clean exit alone is not success: the JSON file must exist as well.
    if (!QFileInfo::exists(jsonPath)) {
        *error = QStringLiteral("The ontology converter %1 wrote no output file %2.")
                     .arg(QDir::toNativeSeparators(command.program), QDir::toNativeSeparators(jsonPath));
        return false;
    }
    return true;
}

bool convertANSItoUTF8(const QString &oldfile, const QString &newfile, QString *error)
{
    QFile in(oldfile);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(oldfile), in.errorString());
        return false;
    }
    // Decodes the whole file with the system's 8-bit encoding, then writes it as UTF-8 atomically
    // to newfile.
    QStringDecoder decode(QStringDecoder::System);
    const QString text = decode(in.readAll());
    const collection::WriteResult written = collection::writeFileAtomically(newfile, text.toUtf8());
    if (!written.ok)
        *error = written.error;
    return written.ok;
}

QByteArray ontologyScript(const QByteArray &json)
{
    // Outer whitespace of the JSON is trimmed first so the semicolon follows the value: "{}\n"
    // gives "window.VORLEX_ONTOLOGY = {};\n".
    return QByteArrayLiteral("window.VORLEX_ONTOLOGY = ") + json.trimmed() + QByteArrayLiteral(";\n");
}

bool installOntologyData(const QByteArray &json, const QString &dataFolder, QStringList *filesWritten, QString *error)
{
    QJsonParseError parseError;
    // The JSON is parsed only to check it; the bytes written are the input unchanged.
    QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = QStringLiteral("The converter's output is not valid JSON (at offset %1: %2).")
                     .arg(parseError.offset)
                     .arg(parseError.errorString());
        return false;
    }
    if (!QDir().mkpath(dataFolder)) {
        *error = QStringLiteral("The folder %1 could not be created.").arg(QDir::toNativeSeparators(dataFolder));
        return false;
    }
    const QString jsonPath = dataFolder + QStringLiteral("/vorlex_ontology.json");
    const QString scriptPath = dataFolder + QStringLiteral("/vorlex_ontology.js");
    // JSON first, then the script; each path is listed only after its write succeeds, so a failed
    // script write leaves the JSON written and listed.
    for (const auto &[path, bytes] : {std::pair{jsonPath, json}, std::pair{scriptPath, ontologyScript(json)}}) {
        const collection::WriteResult written = collection::writeFileAtomically(path, bytes);
        if (!written.ok) {
            *error = written.error;
            return false;
        }
        if (filesWritten)
            filesWritten->append(path);
    }
    return true;
}

QString pageAddress(const QString &pagePath)
{
    // canonicalFilePath is empty for a file that does not exist, so a missing page gives an empty
    // address, which showVOWL reports as missing.
    const QString canonical = QFileInfo(pagePath).canonicalFilePath();
    if (canonical.isEmpty())
        return {};
    return collection::fileUrl(canonical);
}

BrowserSeams BrowserSeams::system(const collection::Workspace &workspace)
{
    BrowserSeams seams;
    seams.findExecutable = [](const QString &name) { return QStandardPaths::findExecutable(name); };
    seams.startDetached = [](const QString &program, const QStringList &arguments) {
        return QProcess::startDetached(program, arguments);
    };
    // The lambda holds a reference to the workspace, so these seams must not be used after it is
    // gone.
    seams.openDefault = [&workspace](const QString &url) { return workspace.openInBrowser(url); };
    return seams;
}

BrowserLaunch openVowlPage(const QString &url, const QString &profileFolder, const BrowserSeams &seams)
{
    BrowserLaunch launch;
    // Every try is recorded in attempts, even an empty program name or one without a startDetached
    // seam; only a successful start fills program and arguments.
    const auto attempt = [&](const QString &program, const QStringList &arguments) {
        launch.attempts.append(program);
        if (program.isEmpty() || !seams.startDetached || !seams.startDetached(program, arguments))
            return false;
        launch.started = true;
        launch.program = program;
        launch.arguments = arguments;
        return true;
    };
    const auto find = [&seams](const QString &name) {
        return seams.findExecutable ? seams.findExecutable(name) : QString();
    };

    QString foundFirefox;
    QString foundChrome;
#ifdef Q_OS_WIN
    // Installed browsers in the usual program folders, the first base folder first.
    QStringList bases;
    for (const char *variable :
         {"PROGRAMFILES", "PROGRAMFILES(x86)", "COMMONPROGRAMFILES", "COMMONPROGRAMFILES(x86)", "LocalAppData"}) {
        const QString value = qEnvironmentVariable(variable);
        if (!value.isEmpty())
            bases.append(value);
    }
    bases.append(QStringLiteral("D:"));
    // The first hit per browser wins; a later base or sub-folder never replaces it, and D: is
    // searched last.
    for (const QString &base : bases) {
        for (const char *sub : {"Mozilla Firefox", "Firefox", "Firefox64"}) {
            const QString candidate = base + u'/' + QLatin1String(sub) + QStringLiteral("/firefox.exe");
            if (foundFirefox.isEmpty() && QFileInfo::exists(candidate))
                foundFirefox = candidate;
        }
        for (const char *sub : {"Google/Chrome/Application", "Google/Application"}) {
            const QString candidate = base + u'/' + QLatin1String(sub) + QStringLiteral("/chrome.exe");
            if (foundChrome.isEmpty() && QFileInfo::exists(candidate))
                foundChrome = candidate;
        }
    }
#else
    // Chrome is looked up on the search path under these names in order; foundFirefox stays empty
    // on this platform, so Firefox is tried only through its search-path lookup.
    for (const char *name : {"google-chrome", "google-chrome-stable", "chromium", "chromium-browser"}) {
        foundChrome = find(QLatin1String(name));
        if (!foundChrome.isEmpty())
            break;
    }
#endif

    // Order of tries: firefox from the search path, Chrome with its own profile folder, the
    // Firefox found in program folders, then the default browser.
    if (attempt(find(QStringLiteral("firefox")), {QStringLiteral("-new-tab"), url}))
        return launch;
    if (attempt(foundChrome,
                {QStringLiteral("--disable-gpu"), QStringLiteral("--user-data-dir=") + profileFolder, url}))
        return launch;
    if (!foundFirefox.isEmpty() && attempt(foundFirefox, {QStringLiteral("-new-tab"), url}))
        return launch;
    launch.attempts.append(QStringLiteral("default browser"));
    if (seams.openDefault && seams.openDefault(url)) {
        launch.started = true;
        launch.program = QStringLiteral("default browser");
        launch.arguments = {url};
    }
    return launch;
}

namespace {

// Removes what a cancelled view wrote into vowl_tmp; the folder itself and what it held before stay.
void removeWritten(const QStringList &paths)
{
    // Removal failures are ignored; a path already gone costs nothing.
    for (const QString &path : paths)
        QFile::remove(path);
}

// The viewer page's files (not its data) copied from the program folder's webvowl into target, each written
// atomically, so that a copy made by an older program version is brought up to date.
bool copyViewerPage(const QString &source, const QString &target, QString *error)
{
    // Only plain files directly in source are copied, no subfolders, and index.html must be among
    // them; data is created under target but filled later by installOntologyData.
    const QStringList files = QDir(source).entryList(QDir::Files);
    if (!files.contains(QStringLiteral("index.html"))) {
        *error = QStringLiteral("The viewer page %1 is missing.")
                     .arg(QDir::toNativeSeparators(source + QStringLiteral("/index.html")));
        return false;
    }
    if (!QDir().mkpath(target + QStringLiteral("/data"))) {
        *error = QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(target));
        return false;
    }
    for (const QString &name : files) {
        QFile in(source + u'/' + name);
        if (!in.open(QIODevice::ReadOnly)) {
            *error =
                QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(in.fileName()), in.errorString());
            return false;
        }
        const collection::WriteResult written = collection::writeFileAtomically(target + u'/' + name, in.readAll());
        if (!written.ok) {
            *error = written.error;
            return false;
        }
    }
    return true;
}

} // namespace

VowlViewResult showVOWL(xml::Element scopeSet, const VowlViewRequest &request)
{
    VowlViewResult result;
    const QString folder = QDir::cleanPath(request.programFolder);
    // With no view folder the program folder is used, and the viewer page is not copied.
    const QString viewFolder = request.viewFolder.isEmpty() ? folder : QDir::cleanPath(request.viewFolder);
    const QString vowlTmp = viewFolder + QStringLiteral("/vowl_tmp");
    const QString dataFolder = viewFolder + QStringLiteral("/webvowl/data");
    const QString jsonTmp = vowlTmp + QStringLiteral("/vorlex_ontology.json");
    const model::ProgressHooks &progress = request.progress;
    // Removes the given files, empties filesWritten and returns a copy of the result marked
    // cancelled.
    const auto cancelled = [&result](const QStringList &written) {
        removeWritten(written);
        result.filesWritten.clear();
        result.cancelled = true;
        result.error = QStringLiteral("The ontology view was cancelled; the viewer's data were left as they were.");
        return result;
    };

    // The set as the save left it, with a triple list rebuilt from the set alone, so that its paths are paths
    // in the set.
    const ExportSet exportSet = exportSetAsSaved(scopeSet, Identifiers::AsGiven, request.termData);
    // AsGiven keeps the identifiers the set already carries.
    RDFExport exporter(exportSet.set.root(), request.collectionPath, exportSet.tripleList, request.database);
    exporter.setLanguage(request.language);
    if (request.clock)
        exporter.setClock(*request.clock);

    // The export's units, then one for the converter and one for the viewer's data. The RDF is made in memory
    // first: until the converter runs, a cancel or a failed query leaves every folder untouched.
    qint64 exportUnits = 0;
    model::ProgressHooks exportProgress;
    exportProgress.cancel = progress.cancel;
    // The export's reports are put on a total two higher, and exportUnits keeps its total for the
    // two steps after it: an export of 5 units reports its third as 3 of 7, then the converter
    // gives 6 and the data 7.
    exportProgress.report = [&progress, &exportUnits](qint64 done, qint64 total) {
        exportUnits = total;
        progress.progress(done, total + 2);
    };
    const std::optional<QByteArray> rdf = exporter.writeProvisionsToRDF(&result.error, exportProgress);
    if (!rdf) {
        // A failed export without cancel keeps the exporter's error; nothing has been written in
        // either case.
        if (exporter.wasCancelled())
            return cancelled({});
        return result;
    }

    if (viewFolder != folder &&
        !copyViewerPage(folder + QStringLiteral("/webvowl"), viewFolder + QStringLiteral("/webvowl"), &result.error))
        return result;
    // The folder is emptied before the new RDF is written into it.
    if (!prepareVowlTmp(vowlTmp, &result.error))
        return result;
    result.rdfPath = vowlTmp + u'/' + vowlRdfFileName(request.collectionPath, request.localTime);
    const collection::WriteResult rdfWritten = collection::writeFileAtomically(result.rdfPath, *rdf);
    if (!rdfWritten.ok) {
        result.error = rdfWritten.error;
        return result;
    }
    result.filesWritten.append(result.rdfPath);

    // The old viewer data go before anything else can fail, but not when the view is cancelled.
    const QString oldData = dataFolder + QStringLiteral("/vorlex_ontology.json");
    const auto removeOldData = [&result, &oldData]() {
        // Only the old JSON is deleted, not the script beside it; a missing file counts as
        // deleted.
        if (!QFileInfo::exists(oldData) || QFile::remove(oldData))
            return true;
        result.error =
            QStringLiteral("The old viewer data %1 could not be deleted.").arg(QDir::toNativeSeparators(oldData));
        return false;
    };
    result.converter = converterCommand(folder, result.rdfPath, jsonTmp, request.javaProgram);
    const bool converted = runConverter(result.converter, jsonTmp, &result.converterOutput, &result.error, progress);
    // Cancel is checked after the converter returns, whatever it returned, so a cancel during or
    // just after conversion removes the RDF and the JSON and leaves the old viewer data.
    if (progress.cancelled())
        return cancelled({result.rdfPath, jsonTmp});
    if (!converted) {
        // A failed conversion still deletes the old viewer JSON; if that deletion fails, its
        // message replaces the converter's.
        removeOldData();
        return result;
    }
    result.filesWritten.append(jsonTmp);
    progress.progress(exportUnits + 1, exportUnits + 2);
    if (!removeOldData())
        return result;

    // The Java converter writes in the system code page; ours writes UTF-8 already, which a second decoding
    // would garble on systems whose code page is not UTF-8.
    QFile in(jsonTmp);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("Cannot read %1: %2").arg(QDir::toNativeSeparators(jsonTmp), in.errorString());
        return result;
    }
    QByteArray json = in.readAll();
    in.close();
    if (result.converter.usesJava) {
        QStringDecoder decode(QStringDecoder::System);
        const QString text = decode(json);
        json = text.toUtf8();
    }
    if (!installOntologyData(json, dataFolder, &result.filesWritten, &result.error))
        return result;
    progress.progress(exportUnits + 2, exportUnits + 2);

    result.pageUrl = pageAddress(viewFolder + QStringLiteral("/webvowl/index.html"));
    if (result.pageUrl.isEmpty()) {
        result.error = QStringLiteral("The viewer page %1 is missing.")
                           .arg(QDir::toNativeSeparators(viewFolder + QStringLiteral("/webvowl/index.html")));
        return result;
    }
    // ok is set before the browser is tried, so a browser that cannot be started leaves ok true
    // and only adds an error with the address to open.
    result.ok = true;
    if (request.openBrowser) {
        // The Chrome profile folder lies in vowl_tmp; being a folder, it ends the clean-up of a
        // later prepareVowlTmp that reaches it.
        result.browser = openVowlPage(result.pageUrl, vowlTmp + QStringLiteral("/chromeTemp"), request.browser);
        if (!result.browser.started)
            result.error = QStringLiteral("No web browser could be started. Open %1 in a browser.").arg(result.pageUrl);
    }
    return result;
}

} // namespace vorlex::ontology
