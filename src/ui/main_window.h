// The main window: provision navigation and reference fields, the "Level 3" and "Level 4" tabs, the plain
// text, the provision list and XML view, the ontology controls and the source panel, with the menus. It is
// laid into the program's top-level window (whose menu bar it fills) and shows the open-file session, which
// it owns: the session keeps the provision, its metadata and the file's state; the window re-binds to them
// after every load and keeps no element of its own across one. Failures of the session reach the user as
// message boxes through the window's Dialogs, which must outlive the window, as must the workspace and the services.
#pragma once

#include "capture/capture_model.h"
#include "capture/source_transfer.h"
#include "capture/tree_group.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "ui/capture_window.h"
#include "ui/field_widgets.h"
#include "ui/term_linking.h"
#include "ui/text_window.h"
#include "ui/tk_idioms.h"
#include "ui/tree_group_view.h"
#include "ui/undo_binding.h"
#include "xml/document.h"

#include <QPointer>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMainWindow;
class QMenu;
class QStackedLayout;
class QTabWidget;
class QTimer;

namespace vorlex::ui {

class ClassificationFrames;
class DocumentMetadataLabelFrame;
class MetadataGroup;
class NavigationGroup;
class ProvisionListView;
class SentenceMetadataLabelFrame;
class SourcePanel;
class SubWindows;
class XmlView;
struct ProgramServices;

class GUI final : public ContentCapture_Window, private collection::SessionEditor
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(GUI)

public:
    static constexpr int fieldCount = 10;

    // Builds the window into topLevel (menu bar and central widget), then runs the start-up of the open
    // file: configuration, last collection file, last source document.
    GUI(QMainWindow &topLevel, collection::Workspace &workspace, ProgramServices &services, Dialogs &dialogs);
    ~GUI() override;

    collection::Session &session() { return *m_session; }
    const collection::Session &session() const { return *m_session; }

    // ---- Menus and their operations ------------------------------------------------------------------------
    QMenu *fileMenu() const { return m_fileMenu; }
    QMenu *editMenu() const { return m_editMenu; }
    QMenu *provisionMenu() const { return m_provisionMenu; }
    QMenu *exportMenu() const { return m_exportMenu; }
    QMenu *helpMenu() const { return m_helpMenu; }

    void saveFileDialog();     // File > "New"
    void openFileOpenDialog(); // File > "Open"
    void exitProgram();        // File > "Exit": closes without asking
    void restoreHidden();      // Edit > "Restore hidden provisions"
    void deleteHidden();       // Edit > "Delete hidden provisions"
    void newProvision();       // Provision > "New"
    void saveProvision();      // Provision > "Save"
    void hideProvision();      // Provision > "Hide"
    void exportPlainText();    // Export > "Plain text"
    void exportHtml();         // Export > "HTML"
    void exportReqIFData();    // Export > "ReqIF"
    void exportRDFData();      // Export > "RDF"
    void openHelp();           // ? > "Help"
    void openShortcuts();      // ? > "Shortcuts"

    // ---- Navigation and views ------------------------------------------------------------------------------
    void previousProvision();
    void nextProvision();
    // A number typed into the provision number field (Return or leaving the field).
    void provisionNumberEntered(const QString &text);
    // A click on a "Provision #N" link of the list.
    void provisionLinkActivated(const QString &number);
    void viewXMLTree();
    void viewProvisionList();
    bool xmlTreeShown() const;
    // switchLanguage: the vocabulary of the language code, and the lists of the drop-downs.
    void switchLanguage(const QString &language);

    // ---- Ontology ------------------------------------------------------------------------------------------
    void viewVOWL();
    void setVowlScope();
    const xml::Document &vowlScope() const { return m_vowlScope; }

    // ---- Unstructured text ---------------------------------------------------------------------------------
    void open_or_close_unstructuredWindow();
    void updateUnstructuredElementCheckbutton();
    Text_Window *unstructuredTextWindow() const { return m_unstructuredWindow; }

    // ---- Widgets (for the program's own tools and the tests) -----------------------------------------------
    NavigationGroup *navigation() const { return m_navigation; }
    MetadataGroup *metadataGroup() const { return m_metadataGroup; }
    QTabWidget *notebook() const { return m_notebook; }
    DocumentMetadataLabelFrame *documentMetadata() const { return m_documentMetadata; }
    SentenceMetadataLabelFrame *sentenceMetadata() const { return m_sentenceMetadata; }
    ClassificationFrames *classification() const { return m_classification; }
    Systems_Group *systemsGroup() const { return m_systems.get(); }
    Performances_Group *performancesGroup() const { return m_performances.get(); }
    // The triple lists of the main subjects and of the action performances.
    capture::TreeGroup &systemsTree() const { return *m_systemsTree; }
    capture::TreeGroup &performancesTree() const { return *m_performancesTree; }
    tk::DropDown *modalVerbDropDown() const { return m_modalVerb->dropDown(); }
    QAbstractButton *addConditionsButton() const { return m_addConditions; }
    QAbstractButton *removeConditionsButton() const { return m_removeConditions; }
    Result_Group *plainTextGroup() const { return m_plainText; }
    ProvisionListView *provisionList() const { return m_provisionList; }
    XmlView *xmlView() const { return m_xmlView; }
    QCheckBox *unstructuredCheckbox() const { return m_unstructuredCheckbox; }
    QAbstractButton *viewVowlButton() const { return m_viewVowl; }
    tk::DropDown *vowlScopeDropDown() const { return m_vowlScopeDropDown; }
    QLabel *corsHelpLink() const { return m_corsHelp; }
    SourcePanel *sourcePanel() const { return m_sourcePanel; }
    const FieldRows &fieldTable() const { return m_fieldTable; }
    tk::TextVariable *fieldVariable(int i) const { return m_fieldVars.at(std::size_t(i)).get(); }
    // The capture model behind the ten fields: the field table's targets and rules, the result views.
    capture::CaptureModel &captureModel() { return *m_capture; }
    const capture::CaptureModel &captureModel() const { return *m_capture; }
    // Term linking of the ten fields, and the open capture windows a new link reaches (sub-windows join it).
    TermLinking &termLinking() const { return *m_termLinking; }
    TermLinkWindows &termLinkWindows() { return m_termLinkWindows; }

    // ---- Undo and redo (main_window_undo.cpp) ---------------------------------------------------------------
    // The history of the provision in the editor; loading, clearing and saving start it again.
    UndoBinding &undo() const { return *m_undo; }
    // ---- Sub-windows (main_window_sub.cpp) -----------------------------------------------------------------
    // "Add/edit condition(s)", the action performance's "Condition(s)" and "Remove condition(s)".
    void openProvisionConditions();
    void openPerformanceConditions();
    void removeCondition();
    // Opens the condition, nested-triple and property windows of this window and of those it opened.
    SubWindows &subWindows() const { return *m_subWindows; }

    // ---- Recovery (main_window_recovery.cpp) ---------------------------------------------------------------
    // The recovery file beside config.ini.
    const QString &recoveryFilePath() const { return m_recoveryPath; }
    // The provision or its metadata changed (or was replaced): the recovery file is brought up to date within
    // about a second, at most once a second however fast the user types.
    void scheduleRecoveryUpdate();
    // Writes the recovery file now when the provision has unsaved changes, removes it when it has none.
    void updateRecoveryFile();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // SessionEditor.
    void clearEditor() override;
    void fillFromProvision(xml::Element provision) override;
    bool askSaveQuestion() override;
    QString language() const override;
    void setLanguage(const QString &language) override;
    QStringList referenceFields() const override;
    void setReferenceFields(const QStringList &fields) override;
    void showProvisionNumber(const QString &chosenNumberProvisions, const QString &numberProvisions) override;
    void showPathLabel(const QString &text) override;
    void showProvisionList(const std::vector<collection::ListSegment> &segments) override;
    void refreshPanels(xml::Element metadata) override;
    void refreshVowlScope() override;
    QString askSaveFileName(const QString &folder, const QString &proposedName, const QString &title,
                            const QStringList &filters) override;
    void reportError(const QString &message) override;

    // Construction, in the window's order.
    void createMenus();
    void createFieldVariables();
    QWidget *createLeftColumn();
    QWidget *createLevel3Tab();
    QWidget *createLevel4Tab();
    QWidget *createRightColumn();
    QWidget *createOntologyFrame(QWidget *parent);
    void startUp();
    void reportDatabaseFailure();
    // Where config.ini and the databases went when the program folder cannot be written (said once).
    void reportDataLocation();
    // After the start-up's load: offers a recovery file for the open collection file, sets aside (and
    // reports) one that cannot be read or belongs to another file, then starts keeping recovery state.
    void offerRecovery();
    // The window closes (or is destroyed) while a recovery write is due: write it now.
    void flushRecovery();
    // The user gave the changes up (the save question answered "No").
    void discardRecovery();

    // The save question before an operation replaces a changed provision; false when the user wanted it
    // saved and the save failed (the operation must not go on).
    bool settleUnsavedEdits();
    // Binds the field widgets, the result views and the conditions buttons to the capture model.
    void bindCaptureModel();
    void updateResultFields();
    void showResultViews();
    void showFieldColors(int field);
    void showConditionsButton(capture::ConditionsButton button, model::Color color);
    // The triple lists on the capture model's working tree: the groups attached to the model, and their views.
    void createTreeGroups();
    // Undo and redo over the session's provision, with the Edit menu's actions (main_window_undo.cpp).
    void createUndo();
    capture::CaptureSnapshot undoSnapshot() const;
    void restoreUndoState(const capture::CaptureSnapshot &state);
    // After the editor was cleared or filled: the history starts again, unless undo itself did it.
    void restartUndoHistory();
    // The field's name as its widget gives it to assistive tools ("Predicate").
    QString fieldLabel(int field) const;
    // The sub-windows' buttons, the double-clicks on nested fields, and the triples after a splice.
    void connectSubWindows();
    // The identifiers and the triple list with the working provision as a save would compute them.
    void registerWorkingTriples();
    // The source panel (main_window_source.cpp).
    void connectSourcePanel();
    void openNisoFileOpenDialog();
    void loadLastNisoDocument();
    void transferSourceSelection(capture::SourceTarget target, const QString &selection);
    void addSelectedNisoProvision(bool onlyMetadata);
    void addAllNisoProvisionToFile();
    void openHelpPage(const QString &fileName);
    xml::Element metadataForWriting();

    QMainWindow &m_topLevel;
    collection::Workspace &m_workspace;
    ProgramServices &m_services;
    std::unique_ptr<collection::Session> m_session;
    std::unique_ptr<capture::CaptureModel> m_capture;
    std::unique_ptr<SubWindows> m_subWindows;
    xml::Document m_vowlScope;
    QString m_recoveryPath;
    QTimer *m_recoveryTimer = nullptr;
    // Off until the start-up offer is settled, so nothing touches a recovery file not yet offered; off too when
    // a recovery file could not be set aside (it must not be overwritten).
    bool m_recoveryArmed = false;
    bool m_recoveryErrorShown = false;

    QMenu *m_fileMenu = nullptr;
    QMenu *m_editMenu = nullptr;
    QMenu *m_provisionMenu = nullptr;
    QMenu *m_exportMenu = nullptr;
    QMenu *m_helpMenu = nullptr;

    // The widgets' variables; each passes the user's and the program's writes to its field variable of the
    // capture model and shows every write of that one.
    std::array<std::unique_ptr<tk::TextVariable>, fieldCount> m_fieldVars;
    // The capture model's shared target pairs, which the widgets keep too.
    std::array<SharedTarget, fieldCount> m_targets;
    FieldRows m_fieldTable;
    TermLinkWindows m_termLinkWindows;
    std::unique_ptr<TermLinking> m_termLinking;

    NavigationGroup *m_navigation = nullptr;
    MetadataGroup *m_metadataGroup = nullptr;
    QTabWidget *m_notebook = nullptr;
    DocumentMetadataLabelFrame *m_documentMetadata = nullptr;
    SentenceMetadataLabelFrame *m_sentenceMetadata = nullptr;
    ClassificationFrames *m_classification = nullptr;
    QAbstractButton *m_addConditions = nullptr;
    QAbstractButton *m_removeConditions = nullptr;
    std::unique_ptr<Systems_Group> m_systems;
    std::unique_ptr<DropDownElement> m_modalVerb;
    std::unique_ptr<Performances_Group> m_performances;
    std::unique_ptr<capture::TreeGroup> m_systemsTree;
    std::unique_ptr<capture::TreeGroup> m_performancesTree;
    std::unique_ptr<TreeGroupView> m_systemsView;
    std::unique_ptr<TreeGroupView> m_performancesView;
    std::unique_ptr<UndoBinding> m_undo; // after the model and the groups it records
    Result_Group *m_plainText = nullptr;
    QStackedLayout *m_views = nullptr;
    ProvisionListView *m_provisionList = nullptr;
    XmlView *m_xmlView = nullptr;
    QAbstractButton *m_showXml = nullptr;
    QAbstractButton *m_showList = nullptr;
    QCheckBox *m_unstructuredCheckbox = nullptr;
    QAbstractButton *m_viewVowl = nullptr;
    tk::DropDown *m_vowlScopeDropDown = nullptr;
    QLabel *m_corsHelp = nullptr;
    SourcePanel *m_sourcePanel = nullptr;
    QPointer<Text_Window> m_unstructuredWindow;
};

// The text of a collection path label: the path with the platform's separators, "..." and its last 31
// characters when longer than 34; "No file loaded" without a file.
QString pathLabelText(const std::optional<QString> &fileName);

// The scope set of the ontology view: for "complete XML file" a copy of the collection; for "current
// provision" a copy holding only the container of that number, or nullopt (the scope stays) when the
// number names none. nullopt too while no collection is loaded.
std::optional<xml::Document> vowlScopeSet(const xml::Document &collection, const QString &scope,
                                          const QString &provisionNumber);

} // namespace vorlex::ui
