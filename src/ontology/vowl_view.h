// The ontology view's file handling: export the scope set as RDF/OWL into vowl_tmp, run the converter, put
// the VOWL JSON (and the same data as a script, for pages opened from file://) into the viewer's data folder,
// and open the viewer page in a browser. Every step returns what it did; a failure stops the view with a
// message naming the file or program, and nothing is left half-written in the viewer's data folder.
#pragma once

#include "model/clock.h"
#include "model/progress.h"
#include "model/triple_list.h"
#include "model/vocabularies.h"
#include "xml/element.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace vorlex::terminology {
class TermDatabase;
}

namespace vorlex::collection {
class Workspace;
}

namespace vorlex::ontology {

// The name of the RDF file in vowl_tmp: local time as yyyyMMddhhmmss, "_", the collection file's name without
// folders and without its last extension, ".rdf" ("C:/data/valves.xml" at 14:05:09 on 3 March 2024 gives
// "20240303140509_valves.rdf").
QString vowlRdfFileName(const QString &collectionPath, const QDateTime &localTime);

// A path in Windows form: every run of "/" becomes one backslash.
QString windowsPathForm(const QString &path);

// Prepares vowl_tmp: created when missing; otherwise its entries are deleted one by one as files, in the
// order the system lists them, until one cannot be deleted (a browser profile folder), which ends the
// clean-up silently. False with error only when the folder cannot be created.
bool prepareVowlTmp(const QString &folder, QString *error);

// The converter call: "java -jar owl2vowl/owl2vowl.jar" when that file exists and javaProgram is not empty,
// our own owl2vowl/owl2vowl otherwise; arguments -file RDF -output JSON. Paths in Windows form on Windows.
struct ConverterCommand
{
    QString program;
    QStringList arguments;
    bool usesJava = false; // the Java converter writes in the system code page
};
ConverterCommand converterCommand(const QString &programFolder, const QString &rdfPath, const QString &jsonPath,
                                  const QString &javaProgram);

// Runs the converter without a shell and reads its output to the end. False with an error naming the program
// when it cannot be started, does not finish normally, or writes no output file. When progress.cancel is set
// while it runs, the converter is killed, its output file removed, and the result is false.
bool runConverter(const ConverterCommand &command, const QString &jsonPath, QString *output, QString *error,
                  const model::ProgressHooks &progress = {});

// Reads oldfile as text in the system's code page and writes it to newfile as UTF-8.
bool convertANSItoUTF8(const QString &oldfile, const QString &newfile, QString *error);

// Writes the viewer's data: dataFolder/vorlex_ontology.json (the JSON as UTF-8) and dataFolder/vorlex_ontology.js
// (the same JSON assigned to window.VORLEX_ONTOLOGY). The JSON must parse; both files are written atomically.
bool installOntologyData(const QByteArray &json, const QString &dataFolder, QStringList *filesWritten, QString *error);
// The script form of the data.
QByteArray ontologyScript(const QByteArray &json);

// The page address: "file://" and the absolute path of the page with symbolic links resolved; empty when the
// page does not exist.
QString pageAddress(const QString &pagePath);

// How browsers are found and started; tests replace every member so that no browser starts.
struct BrowserSeams
{
    // The absolute path of a program on the executable search path, empty when there is none.
    std::function<QString(const QString &name)> findExecutable;
    // Starts a program detached (not waited for); false when it cannot be started.
    std::function<bool(const QString &program, const QStringList &arguments)> startDetached;
    // Opens the URL in the desktop's default browser; false when it cannot.
    std::function<bool(const QString &url)> openDefault;
    // The real ones: PATH search, QProcess::startDetached, and the workspace's browser opener (the workspace
    // must outlive the seams).
    static BrowserSeams system(const collection::Workspace &workspace);
};

struct BrowserLaunch
{
    bool started = false;
    QString program;       // the program started, or "default browser"
    QStringList arguments; // its arguments (the URL for the default browser)
    QStringList attempts;  // every attempt made, in order, for messages and tests
};

// The browser attempts: "firefox" on the path in a new tab; a Chrome or Chromium (on Linux found on the path,
// on Windows in the program folders) with a separate profile folder; on Windows the Firefox found there; the
// desktop default. Chrome is started without switching its web security off: the page reads its data from a
// script beside it, so it needs no access to local files.
BrowserLaunch openVowlPage(const QString &url, const QString &profileFolder, const BrowserSeams &seams);

// Everything the view needs besides the scope set.
struct VowlViewRequest
{
    QString programFolder; // absolute folder of the program (vowl_tmp, owl2vowl, webvowl below it)
    // Where vowl_tmp and the viewer page with its data go when the program folder cannot be written (the user's
    // data folder): the page's files are copied there from the program folder at every view. Empty: the
    // program folder.
    QString viewFolder;
    QString collectionPath; // the collection file the set comes from
    QDateTime localTime;    // names the RDF file
    model::Language language = model::Language::French;
    model::Clock *clock = nullptr; // dct:created of the RDF: the workspace's; null: the system clock
    terminology::TermDatabase *database = nullptr;
    const model::TermDataSource *termData = nullptr; // for rebuilding the triple list from the set
    QString javaProgram;                             // path of "java" when one is installed, else empty
    bool openBrowser = true;
    BrowserSeams browser;
    // Reported: the export's units, then one for the converter and one for the viewer's data. A cancel stops
    // the export or kills the converter; the view then removes what it wrote to vowl_tmp, leaves the viewer's
    // data as they were and opens no browser.
    model::ProgressHooks progress;
};

struct VowlViewResult
{
    bool ok = false;
    bool cancelled = false;
    QString error;
    QStringList filesWritten;
    QString rdfPath;
    ConverterCommand converter;
    QString converterOutput;
    QString pageUrl;
    BrowserLaunch browser;
};

// Steps of "View VOWL" after the save: the set as the save left it (exportSetAsSaved) with a triple list
// rebuilt from it alone, the RDF made, vowl_tmp prepared, the RDF written, the converter run, the old viewer
// data deleted, the data put into webvowl/data, the page address, and (when asked) the browser attempts.
VowlViewResult showVOWL(xml::Element scopeSet, const VowlViewRequest &request);

} // namespace vorlex::ontology
