// The open-file session: the state the main window keeps for the open provision collection file (which file,
// its provisions and hashes, the provision number field, the provision in the editor with its metadata and
// identifier, the window path) and every operation on it: loading a file, saving with change detection,
// hiding, restoring and deleting hidden provisions, navigation, the exports. The session owns that state;
// the editor (the main window, or a test's recording implementation) only shows it, through SessionEditor.
// Every write goes through the atomic collection writer, which refuses a file that cannot be read as a
// collection; such failures reach the user through SessionEditor::reportError and nothing is lost.
#pragma once

#include "collection/config.h"
#include "collection/export_text_html.h"
#include "collection/provision_list.h"
#include "collection/recovery.h"
#include "collection/stored_collection.h"
#include "collection/workspace.h"
#include "model/progress.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace vorlex::collection {

// What the session needs from the window that shows the provision.
class SessionEditor
{
public:
    virtual ~SessionEditor() = default;

    // clearData of the window: tree views, fields (change handlers off), Level 3 frames, term-link cache,
    // result views. The session has already reset its own state (empty provision, no metadata, new GUID).
    virtual void clearEditor() = 0;
    // Fill the fields and tree views from the session's provision tree (loadDataIntoNewWindow).
    virtual void fillFromProvision(xml::Element provision) = 0;
    // The save question; true when the user answers "yes".
    virtual bool askSaveQuestion() = 0;

    // The language drop-down and the four reference fields ("Doc. descr.", "Sec.", "Par.", "El. no.").
    virtual QString language() const = 0;
    virtual void setLanguage(const QString &language) = 0;
    virtual QStringList referenceFields() const = 0; // always four texts
    virtual void setReferenceFields(const QStringList &fields) = 0;

    // The provision number field and the count beside it ("of N").
    virtual void showProvisionNumber(const QString &chosenNumberProvisions, const QString &numberProvisions) = 0;
    // The path label of the navigation group.
    virtual void showPathLabel(const QString &text) = 0;
    // The provision list of the open file.
    virtual void showProvisionList(const std::vector<ListSegment> &segments) = 0;
    // The classification panels and the two source-metadata panels, from the editor's metadata element (null
    // when the provision has none).
    virtual void refreshPanels(xml::Element metadata) = 0;
    // The scope of the ontology view.
    virtual void refreshVowlScope() = 0;

    // A file dialog for the ReqIF export; an empty result means cancelled.
    virtual QString askSaveFileName(const QString &folder, const QString &proposedName, const QString &title,
                                    const QStringList &filters) = 0;
    // A failure or a refused command, for a message box.
    virtual void reportError(const QString &message) = 0;
};

// The navigation buttons "<" and ">".
enum class NavigationStep
{
    Decrement,
    Increment,
};
// What the navigation asks for: a step of the buttons, or a provision number (a "Provision #" line of the list).
using NavigationAction = std::variant<NavigationStep, int>;

// Edit > "Restore hidden provisions" and Edit > "Delete hidden provisions".
enum class HiddenAction
{
    Restore,
    Delete,
};

// Where the session reads from and writes to. The rest (term data, clock, identifiers, language, triple list,
// browser, ReqIF dates) is the workspace's.
struct SessionEnvironment
{
    QString configFilePath; // config.ini in the program folder
    QString scriptpath;     // the program folder string (defaults of the configuration)
    QString xslFilePath;    // the HTML export's style sheet
    // (log ID, complete element text) stored for the given log IDs; empty: the workspace's term database is
    // asked (none without one).
    std::function<std::vector<std::pair<QString, QString>>(const QStringList &logIds)> completeElements;
    // The export folder for plain text and HTML; empty: from TMP.
    QString exportFolder;
};

class Session final
{
public:
    // The workspace must outlive the session. Loading a file sets the workspace's triple list, loading a
    // provision its language.
    Session(SessionEditor &editor, Workspace &workspace, SessionEnvironment environment);
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    // --- Start-up and files ---------------------------------------------------------------------------------

    // readConfig(): reads or creates config.ini, then the path label and the open file from it. Returns the
    // message when the file could not be read or written (the defaults are then used), else empty.
    QString readConfig();
    // Loads the collection file into the editor; false (and nothing changes) when no file exists there.
    bool loadFileToGUI(const QString &path);
    // File > "Open" after the dialog: loads an existing file.
    bool openFile(const QString &path);
    // File > "New" after the dialog: writes an empty collection there (replacing a file), loads it and
    // remembers it. False with a report when it cannot be written.
    bool newFile(const QString &path);
    // Path label and open file from the configuration.
    void updateXMLFilePathLabel();

    // --- The provision in the editor ------------------------------------------------------------------------

    // clearData's part in the session: a new empty provision with a new identifier, no metadata, the number,
    // language and reference fields emptied; then the editor clears itself.
    void clearData();
    // Builds a provisionContainer from the editor's state; changes the editor's metadata (time, fields) and
    // gives the provision its GUID when it has none.
    xml::OwnedElement createFullFileElementFromCurrentProvision(xml::Element metadataElement = {});
    bool currentProvisionHasBeenChanged();

    enum class SaveOutcome
    {
        Saved,         // written and shown with its number
        AlreadyExists, // equal to a stored provision, which is shown; nothing written
        Failed,        // not written; reported through the editor
    };
    // Saves the editor's provision (metadataElement: from "Add provision" of the source panel).
    SaveOutcome saveProvisionXMLToFile(xml::Element metadataElement = {});

    // Provision > "New": the save question for a changed provision, then a cleared editor. False, and the
    // editor keeps its provision, when the user wanted it saved and the save failed (reported).
    bool newProvisionButtonPressed();
    // Provision > "Hide", Edit > "Restore/Delete hidden provisions".
    void deleteProvisionButtonPressed();
    void restoreHidden();
    void deleteHidden();
    void editHidden(HiddenAction action);

    // "<" / ">" or a provision number from the list: asks the save question for a changed stored provision,
    // then shows the provision the action leads to.
    void changeProvisionNumber(NavigationAction action);
    // The text typed into the provision number field: loads that provision (a text that is not a valid number
    // empties the field).
    void setChosenNumberProvisions(const QString &text);
    // The program sets the provision number field: loads provision number (1-based).
    void selectProvision(int number);
    void loadProvisionFromFileToGUI();
    // A key release in the plain-text field: shows the provision whose stored plain-text hash matches.
    void loadProvisionFromString(const QString &plainText);

    // --- Recovery -------------------------------------------------------------------------------------------

    // The editor's state for the recovery file: copies of the provision tree and of the metadata element (a
    // new one when the provision has none) with the language and reference fields as shown, the collection
    // path, the number field and the stored hash the edits started from. Changes nothing.
    RecoveryState recoveryState(const QDateTime &savedAt) const;
    // currentProvisionHasBeenChanged without its effects on the editor (no time read, no metadata or GUID
    // set): the recovery check runs every second and must leave the provision as it is.
    bool hasUnsavedChanges() const;
    // Puts a recovered state into the editor as a changed, unsaved provision: over stored provision N when the
    // file still holds at N the provision the edits started from, otherwise as a new provision (saving then
    // appends it, so no stored provision is replaced by edits made to another).
    void restoreRecoveryState(const RecoveryState &state);

    // Undo and redo: an earlier state of the editor's provision (copies are taken of both; a null metadata
    // element: the provision has none) goes back into the editor, which is cleared and filled from it. The
    // provision number, the identifier and the file's state stay: it is the same provision, edited.
    void restoreEditorState(xml::Element provision, xml::Element metadata);

    // --- Exports --------------------------------------------------------------------------------------------

    // Export > "HTML" / "Plain text": saves a changed provision, writes the export and opens it in the
    // browser. Returns the URL opened, empty on failure (reported).
    QString exportHTML(ExportKind kind);
    // Export > "ReqIF": saves a changed provision, asks for the file name, writes the document. Returns the
    // path written, empty when cancelled or failed (failures reported).
    QString exportReqIf();

    // --- Source documents (the source panel) ----------------------------------------------------------------

    // The sentence records of a NISO STS document (its originalElementsCollection, records dated by the
    // workspace's clock); a null document when it cannot be read.
    xml::Document readNisoDocument(const QString &path) const;
    // "Load file": reads the document (nisoFileName becomes the path) and remembers it in config.ini only when
    // it yields at least one record; a document without records leaves config.ini as it was.
    xml::Document openNisoDocument(const QString &path);
    const QString &nisoFileName() const { return m_nisoFileName; }
    // "Add metadata" (onlyMetadata) and "Add provision": for "Add provision" a new provision first (the save
    // question for a changed one); then the editor's metadata element (created when absent) takes a copy of the
    // record and its display text as unstructured text, the language and the reference fields take the
    // record's values, and the provision is saved (replacing the stored one it was loaded from, or appended).
    // nullopt, and nothing changes, for a null record or when the changed provision was to be saved first and
    // that failed (reported).
    std::optional<SaveOutcome> addSelectedNisoProvision(xml::Element record, bool onlyMetadata);

    enum class AddAllOutcome
    {
        NoFileOpen, // nothing done: there is no collection file to add to
        Added,      // written and loaded again, provision 1 shown
        Cancelled,  // stopped through the hooks; the file is as it was
        Failed,     // not written; reported
    };
    // "Add complete file": one new provision per record (an originalElementsCollection's children) appended to
    // the open collection file as stored (the editor's provision is not saved), then the file loaded again.
    AddAllOutcome addAllNisoProvisionToFile(xml::Element records, const model::ProgressHooks &progress = {});

    // --- State ----------------------------------------------------------------------------------------------

    const Config &config() const { return m_config; }
    const std::optional<QString> &fileName() const { return m_fileName; }
    // The collection as last read by the display reader (null before the first load); after a write, the
    // collection written, as that reader gives it.
    const xml::Document &xmlFileElement() const { return m_store.collection(); }
    // Independent copies of it for the RDF export and the ontology view, made at the first use after each load
    // (the session never changes the collection between loads).
    const xml::Document &exportFileElement() const;
    const xml::Document &provisionExportRdfSet() const;
    // The provisionContainer elements of the open file; nullopt before the first file is loaded.
    const std::optional<std::vector<xml::Element>> &provisionsInFile() const { return m_provisionsInFile; }
    const QStringList &provisionHashes() const { return m_provisionHashes; }
    const QStringList &provisionHashesPlainText() const { return m_provisionHashesPlainText; }
    const QString &numberProvisions() const { return m_numberProvisions; }
    const QString &chosenNumberProvisions() const { return m_chosenNumberProvisions; }
    const QString &windowXPath() const { return m_windowXPath; }
    const QString &provisionGUID() const { return m_provisionGuid; }
    // The provision tree in the editor; the editor writes field edits into it.
    xml::Element xmlStructure() const { return m_structure.root(); }
    // The editor's metadata element, null for a new provision.
    xml::Element metadataElement() const { return m_metadata.isNull() ? xml::Element() : m_metadata.root(); }
    // The editor's metadata element, created empty (createMetaDataElement) when the provision has none yet:
    // the first classification click of a new provision gives it one.
    xml::Element ensureMetadataElement();
    // The source document last opened, remembered in config.ini (a failed write is reported).
    void rememberNisoPath(const QString &path);
    // The path of the collection file last loaded (workingFile).
    const std::optional<QString> &workingFile() const { return m_workingFile; }
    // The path the writes go to: the open file, or the configured path when none is open.
    QString collectionPath() const;

private:
    QString hashOfContainer(xml::Element container) const;
    // The language a container built from the editor carries: the language shown, or the stored empty one
    // while the editor shows the fallback it filled in for a provision stored without a language.
    QString containerLanguage() const;
    void setWindowPathForNew();
    void setNumberField(const QString &text);
    void dropStaleTermIds();
    std::optional<int> numberFieldValue() const;
    // After a display read or a write: the editor shows the collection held (list, hashes, provision 1) and
    // the configuration remembers the file. keptTree: see StoredCollection::ChangeResult.
    void showCollection(const QString &path, bool keptTree);
    std::vector<ProvisionListTexts> listTexts(const std::vector<xml::Element> &containers, bool keptTree);
    // Reports a refused or failed change of the file; the suffix says what was not done.
    void reportChangeFailure(const StoredCollection::ChangeResult &result, const QString &refusedSuffix);

    std::vector<std::pair<QString, QString>> storedCompleteElements(const QStringList &logIds) const;

    SessionEditor &m_editor;
    Workspace &m_workspace;
    SessionEnvironment m_env;

    Config m_config;
    std::optional<QString> m_fileName;
    std::optional<QString> m_workingFile;
    StoredCollection m_store;
    mutable xml::Document m_exportFileElement; // made at the first use after a load
    mutable xml::Document m_vowlScope;         // likewise
    // The list texts of the containers shown, by container node: a write that keeps the tree recomputes only
    // those of the containers it changed.
    std::unordered_map<const void *, ProvisionListTexts> m_listTexts;
    std::optional<std::vector<xml::Element>> m_provisionsInFile;
    QStringList m_provisionHashes;          // SHA256Hash per container, "" where a container has none
    QStringList m_provisionHashesPlainText; // SHA256HashPlainText likewise
    QString m_numberProvisions;
    QString m_chosenNumberProvisions;
    QString m_windowXPath;
    xml::Document m_metadata; // root: the editor's metadata element; null when absent
    QString m_provisionGuid;
    xml::Document m_structure;
    // The provision in the editor was stored without a language and the editor shows the fallback.
    bool m_languageFilledIn = false;
    QString m_nisoFileName;
};

// The wrap-around of the navigation buttons: P from the field (0 when it holds no whole number), the action
// applied (a step adds or subtracts 1, a number replaces P), then P <= 0 gives length and P > length gives 1.
int navigateNumber(int current, NavigationAction action, int length);

} // namespace vorlex::collection
