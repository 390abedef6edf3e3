/*
 * Builds and runs the main capture window: the constructor creates the session, the menus, the
 * capture model's field variables and both widget columns, then binds the model, the undo history,
 * term linking and the sub-windows before loading the configured collection. The model and the
 * widgets meet in m_fieldTable, a list indexed by the model's field numbers (0-3 main subjects, 4
 * modal verb, 5-9 performances), which colour updates and the tree groups rely on. The session
 * drives the window through the SessionEditor callbacks. Each rendering of the result views also
 * schedules a recovery write, and closing the top-level window flushes any write still due.
 */
#include "ui/main_window.h"

#include "model/plain_text.h"
#include "model/vocabularies.h"
#include "ui/capture_binding.h"
#include "ui/metadata_panels.h"
#include "ui/program_services.h"
#include "ui/provision_view.h"
#include "ui/source_panel.h"
#include "ui/sub_windows.h"
#include "ui/text_window.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdio>

namespace vorlex::ui {

// Returns the text for the navigation's path label, keeping it short: a path longer than 34
// characters becomes "..." plus its last 31, so a 50-character path is shown as 34 characters.
QString pathLabelText(const std::optional<QString> &fileName)
{
    // Without a file the label shows the same text the navigation is given at start-up.
    if (!fileName)
        return QStringLiteral("No file loaded");
    const QString text = QDir::toNativeSeparators(*fileName);
    return text.size() > 34 ? u"..." + text.right(31) : text;
}

// Builds the XML set the ontology view shows for the chosen scope. It returns nothing for an empty
// collection or a provision number that is not a whole number from 1 to the container count, a
// full clone for the whole-file scope, and otherwise a clone keeping only the one chosen
// provisionContainer.
std::optional<xml::Document> vowlScopeSet(const xml::Document &collection, const QString &scope,
                                          const QString &provisionNumber)
{
    if (collection.isNull() || collection.root().isNull())
        return std::nullopt;
    // The scope text must match the drop-down item in createOntologyFrame exactly; any other text
    // is treated as the current-provision scope.
    if (scope == u"complete XML file")
        return collection.clone();
    bool ok = false;
    // Surrounding blanks are dropped, so " 2 " gives 2; an empty or non-numeric text leaves ok
    // false and ends in nullopt.
    const int number = provisionNumber.trimmed().toInt(&ok);
    const std::vector<xml::Element> containers = collection.root().children(QStringLiteral("provisionContainer"));
    // The range is checked against the original's containers: with three containers, "3" passes
    // and "4" or "0" returns nothing.
    if (!ok || number < 1 || number > int(containers.size()))
        return std::nullopt;
    // Provisions are removed from the clone, so the caller's collection is left as it was.
    xml::Document set = collection.clone();
    // The containers are listed once before removing any, so index i keeps naming the i-th
    // original container while earlier ones are removed; for number 2 of three, indices 0 and 2 go
    // and index 1 stays.
    const std::vector<xml::Element> copies = set.root().children(QStringLiteral("provisionContainer"));
    for (int i = 0; i < int(copies.size()); ++i) {
        if (i != number - 1)
            set.root().remove(copies[std::size_t(i)]);
    }
    return set;
}

// ---- Construction -----------------------------------------------------------------------------------------

GUI::GUI(QMainWindow &topLevel, collection::Workspace &workspace, ProgramServices &services, Dialogs &dialogs)
    : ContentCapture_Window(dialogs, &topLevel), m_topLevel(topLevel), m_workspace(workspace), m_services(services)
{
    setObjectName(QStringLiteral("GUI"));
    // The recovery file's path is derived from the configuration file's path.
    m_recoveryPath = collection::recoveryFilePath(m_services.paths.configFile);
    // A single-shot one-second timer whose timeout writes the recovery file; showResultViews
    // schedules it through scheduleRecoveryUpdate.
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(1000);
    connect(m_recoveryTimer, &QTimer::timeout, this, &GUI::updateRecoveryFile);
    // The session is given this window as its editor and calls back into it through the
    // SessionEditor methods below.
    collection::SessionEditor &editor = *this;
    m_session = std::make_unique<collection::Session>(editor, m_workspace, sessionEnvironment(m_services));
    // Field variables must exist before the columns are built, because createLevel4Tab binds the
    // widgets to m_fieldVars and m_targets; they in turn need m_session, created just above.
    createMenus();
    createFieldVariables();

    auto *columns = new QHBoxLayout(this);
    columns->setContentsMargins(4, 4, 4, 4);
    columns->addWidget(createLeftColumn(), 0, Qt::AlignTop);
    columns->addWidget(createRightColumn(), 0, Qt::AlignTop);
    m_topLevel.setCentralWidget(this);

    // Binding comes after the columns: it paints the field widgets through m_fieldTable and
    // colours the conditions buttons, which createLevel4Tab creates.
    bindCaptureModel();
    createUndo();
    // Term linking is given the field table, so it can only be created once the Level 4 tab has
    // filled it.
    m_termLinking = std::make_unique<TermLinking>(
        *m_capture, m_fieldTable, *this, sessionTermLinkingContext(*m_session, m_workspace), &m_termLinkWindows);
    connectSubWindows();
    // Renders the empty provision once, so the result views show something before any file is
    // loaded.
    updateResultFields();
    // Loads the configuration and the last collection; the questions and notices it raises are
    // deferred until the event loop runs.
    startUp();
    // The close of the window writes a recovery update that is still due.
    m_topLevel.installEventFilter(this);
}

// Tears down in a fixed order: pending recovery write, undo history, tree groups detached from the
// model, then the unstructured-text window.
GUI::~GUI()
{
    // No message box while the window is torn down: a failed last write stays silent.
    m_recoveryErrorShown = true;
    // Writes any recovery update still pending; with the flag set above, a failure is not shown.
    flushRecovery();
    m_undo.reset();
    // The groups go before the model that points at them.
    for (capture::TreeGroup *group : {m_systemsTree.get(), m_performancesTree.get()})
        m_capture->detachTreeGroup(group);
    // The unstructured-text window exists only while it is open, hence the null check.
    if (m_unstructuredWindow)
        m_unstructuredWindow->cancel();
}

// Builds the menu bar. Ctrl+Shift+N creates a file while Ctrl+N creates a provision, so the two
// shortcuts do not collide.
void GUI::createMenus()
{
    QMenuBar *bar = m_topLevel.menuBar();
    m_fileMenu = bar->addMenu(QStringLiteral("&File"));
    m_fileMenu->setTearOffEnabled(false);
    QAction *newFile = m_fileMenu->addAction(QStringLiteral("New"), this, &GUI::saveFileDialog);
    newFile->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    QAction *open = m_fileMenu->addAction(QStringLiteral("Open"), this, &GUI::openFileOpenDialog);
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    m_fileMenu->addSeparator();
    m_fileMenu->addAction(QStringLiteral("Exit"), this, &GUI::exitProgram);

    m_editMenu = bar->addMenu(QStringLiteral("&Edit"));
    m_editMenu->addAction(QStringLiteral("Restore hidden provisions"), this, &GUI::restoreHidden);
    m_editMenu->addAction(QStringLiteral("Delete hidden provisions"), this, &GUI::deleteHidden);

    m_provisionMenu = bar->addMenu(QStringLiteral("&Provision"));
    m_provisionMenu->addAction(QStringLiteral("New"), this, &GUI::newProvision)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    m_provisionMenu->addAction(QStringLiteral("Save"), this, &GUI::saveProvision)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_provisionMenu->addAction(QStringLiteral("Hide"), this, &GUI::hideProvision);

    m_exportMenu = bar->addMenu(QStringLiteral("E&xport"));
    m_exportMenu->addAction(QStringLiteral("Plain text"), this, &GUI::exportPlainText);
    m_exportMenu->addSeparator();
    m_exportMenu->addAction(QStringLiteral("HTML"), this, &GUI::exportHtml);
    m_exportMenu->addAction(QStringLiteral("ReqIF"), this, &GUI::exportReqIFData);
    m_exportMenu->addSeparator();
    m_exportMenu->addAction(QStringLiteral("RDF"), this, &GUI::exportRDFData);

    m_helpMenu = bar->addMenu(QStringLiteral("?"));
    m_helpMenu->addAction(QStringLiteral("Help"), this, &GUI::openHelp)->setShortcut(QKeySequence(Qt::Key_F1));
    m_helpMenu->addAction(QStringLiteral("Shortcuts"), this, &GUI::openShortcuts);
    m_helpMenu->addSeparator();
    m_helpMenu->addAction(QStringLiteral("Info"), this, &GUI::showInfo);

    // Provision navigation from the keyboard; the buttons' tooltips name the keys.
    auto *previous = new QAction(QStringLiteral("Previous provision"), this);
    previous->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    connect(previous, &QAction::triggered, this, &GUI::previousProvision);
    auto *next = new QAction(QStringLiteral("Next provision"), this);
    next->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Right));
    connect(next, &QAction::triggered, this, &GUI::nextProvision);
    m_topLevel.addAction(previous);
    m_topLevel.addAction(next);
}

// Creates the main window's capture model and, for each of its fieldCount fields, a widget-side
// text variable and the field's shared target.
void GUI::createFieldVariables()
{
    m_capture = std::make_unique<capture::CaptureModel>(capture::WindowKind::Main, QStringLiteral("GUI"));
    m_capture->setSources(capture::sessionSources(*m_session, m_workspace));
    for (int i = 0; i < fieldCount; ++i) {
        // Typing and the program's writes (a transfer from the source panel) run the model's change handler;
        // the model's writes (loading, clearing, a tree row) show in the widget without running anything again.
        m_fieldVars[std::size_t(i)] = bindFieldVariable(m_capture->variable(i));
        // The target is shared with the model, so a widget holding it sees a later retargeting by
        // the model.
        m_targets[std::size_t(i)] = m_capture->target(i);
    }
}

// Builds the left column: provision navigation and metadata, the Level 3 and Level 4 tabs, and the
// plain-text rendering.
QWidget *GUI::createLeftColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QHBoxLayout;
    m_navigation = new NavigationGroup(QStringLiteral("provision"), column);
    m_navigation->previousButton()->setToolTip(QStringLiteral("Previous provision (Alt+Left)"));
    m_navigation->nextButton()->setToolTip(QStringLiteral("Next provision (Alt+Right)"));
    // The empty number, "of 0" and the no-file text match what showProvisionNumber and
    // pathLabelText show with no collection loaded.
    m_navigation->setNumber(QString());
    m_navigation->setCount(QStringLiteral("of 0"));
    m_navigation->setPath(QStringLiteral("No file loaded"));
    connect(m_navigation, &NavigationGroup::previousPressed, this, &GUI::previousProvision);
    connect(m_navigation, &NavigationGroup::nextPressed, this, &GUI::nextProvision);
    connect(m_navigation, &NavigationGroup::numberEntered, this, &GUI::provisionNumberEntered);
    top->addWidget(m_navigation);
    m_metadataGroup = new MetadataGroup(column);
    connect(m_metadataGroup, &MetadataGroup::languageChanged, this, &GUI::switchLanguage);
    top->addWidget(m_metadataGroup, 0, Qt::AlignTop);
    top->addStretch(1);
    layout->addLayout(top);

    m_notebook = new QTabWidget(column);
    m_notebook->setAccessibleName(QStringLiteral("Provision levels"));
    // Alt+3 and Alt+4 choose the tabs.
    m_notebook->addTab(createLevel3Tab(), QStringLiteral("Level &3"));
    m_notebook->addTab(createLevel4Tab(), QStringLiteral("Level &4"));
    layout->addWidget(m_notebook);

    m_plainText = new Result_Group(QStringLiteral("Plain text"), 104, column);
    // eventFilter watches key releases here to jump to the provision whose rendering the typed
    // text matches.
    m_plainText->textField()->installEventFilter(this);
    layout->addWidget(m_plainText);
    return column;
}

// Builds the Level 3 tab: document and sentence metadata, then one classification frame per entry
// of the capture rules' frame list, in that list's order.
QWidget *GUI::createLevel3Tab()
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    m_documentMetadata = new DocumentMetadataLabelFrame(page);
    layout->addWidget(m_documentMetadata);
    m_sentenceMetadata = new SentenceMetadataLabelFrame(page);
    layout->addWidget(m_sentenceMetadata);
    // The frames get the metadata element through the session only when they write, so the element
    // is created on demand.
    m_classification = new ClassificationFrames(page, [this] { return metadataForWriting(); });
    for (const capture::ClassificationFrameInfo &info : capture::classificationFrames())
        layout->addWidget(m_classification->frame(info.frame));
    // The undo hint brackets the result update, so the change caused by a classification write is
    // recorded as a classification step. m_undo is checked because it is null until createUndo
    // runs and after the destructor resets it.
    connect(m_classification, &ClassificationFrames::written, this, [this] {
        if (m_undo)
            m_undo->hint(capture::StepHint{capture::StepKind::Classification, {}});
        updateResultFields();
        if (m_undo)
            m_undo->endHint();
    });
    layout->addStretch(1);
    return page;
}

// Builds the Level 4 tab on one grid: the conditions buttons in row 0 across nine columns, the
// main-subject group in row 2 with the modal verb beside it in column 8, and the performance group
// in row 3.
QWidget *GUI::createLevel4Tab()
{
    auto *page = new QWidget;
    auto *pageLayout = new QVBoxLayout(page);
    auto *provision = new QGroupBox(QStringLiteral("Provision"), page);
    pageLayout->addWidget(provision);
    pageLayout->addStretch(1);
    auto *grid = new QGridLayout(provision);

    auto *conditions = new QGroupBox(QStringLiteral("Condition(s)"), provision);
    auto *conditionButtons = new QHBoxLayout(conditions);
    m_addConditions = new QPushButton(QStringLiteral("Add/edit condition(s)"), conditions);
    m_removeConditions = new QPushButton(QStringLiteral("Remove condition(s)"), conditions);
    conditionButtons->addWidget(m_addConditions);
    conditionButtons->addWidget(m_removeConditions);
    conditionButtons->addStretch(1);
    grid->addWidget(conditions, 0, 0, 1, 9);

    auto var = [this](int i) { return m_fieldVars[std::size_t(i)].get(); };
    // Fields 0-2 are the subject triple and field 3 its operator; the group takes four targets,
    // the operator's last.
    m_systems = std::make_unique<Systems_Group>(
        provision, grid, 2, 0, QStringLiteral("Main subject(s)"), var(3),
        QList<tk::TextVariable *>{var(0), var(1), var(2)},
        QList<SharedTarget>{m_targets[0], m_targets[1], m_targets[2], m_targets[3]}, m_workspace.language());
    m_systems->moveOperatorFrameBelowTree();

    auto *modalFrame = new QGroupBox(QStringLiteral("Modal verb"), provision);
    modalFrame->setFixedWidth(120);
    auto *modalLayout = new QVBoxLayout(modalFrame);
    // The modal verb is an editable drop-down filled with the workspace language's modal verbs,
    // bound to field 4.
    m_modalVerb = std::make_unique<DropDownElement>(modalFrame, tk::DropDown::Mode::Editable,
                                                    QStringLiteral("Modal verb"), var(4), m_targets[4]);
    m_modalVerb->dropDown()->setItems(model::modalVerbs(m_workspace.language()));
    m_modalVerb->dropDown()->setFixedWidth(100);
    modalLayout->addStretch(1);
    modalLayout->addWidget(m_modalVerb->dropDown(), 0, Qt::AlignHCenter);
    QLabel *caption = createCaption(QStringLiteral("Predicate"), modalFrame);
    caption->setBuddy(m_modalVerb->dropDown());
    modalLayout->addWidget(caption, 0, Qt::AlignHCenter);
    modalLayout->addStretch(1);
    grid->addWidget(modalFrame, 2, 8);

    // Six targets go in: field 4's first (listed but not used by the group, per its header), then
    // the main verb, the object triple and the operator, fields 5-9.
    m_performances = std::make_unique<Performances_Group>(
        provision, grid, 3, 0, QStringLiteral("Main verb(s) and object(s)"), var(9),
        QList<tk::TextVariable *>{var(5), var(6), var(7), var(8)},
        QList<SharedTarget>{m_targets[4], m_targets[5], m_targets[6], m_targets[7], m_targets[8], m_targets[9]},
        m_workspace.language());
    m_performances->moveOperatorFrameBelowTree();

    // The field table: main-subject group (0-3), modal verb (4), performance group (5-9).
    m_fieldTable = m_systems->rows();
    m_fieldTable.push_back(m_modalVerb->row());
    for (const FieldRow &row : m_performances->rows())
        m_fieldTable.push_back(row);

    // The tree groups need both groups' line widgets and controls, which exist only from here on.
    createTreeGroups();
    return page;
}

// Builds the right column: a view switching between the provision list and the XML tree, the
// ontology frame and the source panel.
QWidget *GUI::createRightColumn()
{
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *view = new QGroupBox(QStringLiteral("View"), column);
    auto *viewLayout = new QVBoxLayout(view);
    // The list is added first, so a stacked layout shows it until the XML view is chosen.
    m_views = new QStackedLayout;
    m_provisionList = new ProvisionListView(view);
    m_provisionList->setFont(tk::defaultFont(8));
    // Both views are sized to 57 by 35 characters of the 8-point font just set.
    tk::setTextAreaSizeInCharacters(m_provisionList, 57, 35, true);
    m_xmlView = new XmlView(view);
    m_xmlView->setFont(tk::defaultFont(8));
    tk::setTextAreaSizeInCharacters(m_xmlView, 57, 35, true);
    m_views->addWidget(m_provisionList);
    m_views->addWidget(m_xmlView);
    viewLayout->addLayout(m_views);
    connect(m_provisionList, &ProvisionListView::linkActivated, this, &GUI::provisionLinkActivated);

    auto *buttons = new QHBoxLayout;
    m_showXml = new QPushButton(QStringLiteral("Current XML tree"), view);
    m_showList = new QPushButton(QStringLiteral("Provision list"), view);
    m_unstructuredCheckbox = new QCheckBox(QStringLiteral("show unstructured text"), view);
    // The checkbox starts disabled; updateUnstructuredElementCheckbutton sets its state once a
    // provision is loaded.
    m_unstructuredCheckbox->setEnabled(false);
    buttons->addWidget(m_showXml);
    buttons->addWidget(m_showList);
    buttons->addWidget(m_unstructuredCheckbox);
    buttons->addStretch(1);
    viewLayout->addLayout(buttons);
    connect(m_showXml, &QAbstractButton::clicked, this, &GUI::viewXMLTree);
    connect(m_showList, &QAbstractButton::clicked, this, &GUI::viewProvisionList);
    connect(m_unstructuredCheckbox, &QCheckBox::toggled, this, &GUI::open_or_close_unstructuredWindow);

    viewLayout->addWidget(createOntologyFrame(view));
    layout->addWidget(view);

    m_sourcePanel = new SourcePanel(column);
    connectSourcePanel();
    layout->addWidget(m_sourcePanel, 1);
    return column;
}

// Builds the ontology row: the VOWL button, the scope drop-down and a help link.
QWidget *GUI::createOntologyFrame(QWidget *parent)
{
    auto *frame = new QGroupBox(QStringLiteral("Ontology"), parent);
    auto *row = new QHBoxLayout(frame);
    m_viewVowl = new QPushButton(QStringLiteral("View VOWL"), frame);
    connect(m_viewVowl, &QAbstractButton::clicked, this, &GUI::viewVOWL);
    row->addWidget(m_viewVowl);
    m_vowlScopeDropDown = new tk::DropDown(tk::DropDown::Mode::ReadOnly, frame);
    // The second item is the exact text vowlScopeSet tests for the whole file.
    m_vowlScopeDropDown->setItems({QStringLiteral("current provision"), QStringLiteral("complete XML file")});
    m_vowlScopeDropDown->setValue(QStringLiteral("current provision"));
    m_vowlScopeDropDown->setAccessibleName(QStringLiteral("Ontology scope"));
    tk::setComboWidthInCharacters(m_vowlScopeDropDown, 18);
    connect(m_vowlScopeDropDown, &tk::DropDown::userChanged, this, &GUI::setVowlScope);
    row->addWidget(m_vowlScopeDropDown);
    // The "#help" link only emits linkActivated, which opens the in-program information rather
    // than a browser.
    m_corsHelp = new QLabel(QStringLiteral("<a href=\"#help\">Help...</a>"), frame);
    m_corsHelp->setTextFormat(Qt::RichText);
    m_corsHelp->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_corsHelp->setFont(tk::defaultFont(9));
    m_corsHelp->setCursor(Qt::PointingHandCursor);
    m_corsHelp->setAccessibleName(QStringLiteral("Help..."));
    m_corsHelp->setAccessibleDescription(QStringLiteral("Browser view of ontology"));
    QPalette palette = m_corsHelp->palette();
    palette.setColor(QPalette::Link, tk::color("blue"));
    m_corsHelp->setPalette(palette);
    connect(m_corsHelp, &QLabel::linkActivated, this, &GUI::showCorsInfo);
    row->addWidget(m_corsHelp);
    row->addStretch(1);
    return frame;
}

// ---- Start-up ---------------------------------------------------------------------------------------------

void GUI::startUp()
{
    // A configuration error is reported, but loading still goes on with whatever configuration the
    // session holds.
    const QString configError = m_session->readConfig();
    if (!configError.isEmpty())
        reportError(configError);
    m_session->loadFileToGUI(m_session->config().collectionPath());
    loadLastNisoDocument();
    // The question comes once the window is shown.
    QTimer::singleShot(0, this, &GUI::offerRecovery);
    // Each notice is shown only when the services produced one.
    if (!m_services.databaseMessage.isEmpty())
        QTimer::singleShot(0, this, &GUI::reportDatabaseFailure);
    if (!m_services.locationNotice.isEmpty())
        QTimer::singleShot(0, this, &GUI::reportDataLocation);
}

void GUI::reportDataLocation()
{
    dialogs().information(window(), QStringLiteral("Where Vorlex keeps its data"), m_services.locationNotice);
}

void GUI::reportDatabaseFailure()
{
    showWarning(m_services.databaseMessage + u"\n\nVorlex runs on without terminology.");
}

// ---- SessionEditor ----------------------------------------------------------------------------------------

void GUI::clearEditor()
{
    m_capture->clearData();
    m_classification->clearData();
    m_documentMetadata->clearData();
    m_sentenceMetadata->clearData();
    restartUndoHistory();
}

void GUI::fillFromProvision(xml::Element provision)
{
    // The provision is loaded into this window's own model, then the unstructured-text checkbox
    // and the undo history are brought in line with it.
    m_capture->loadDataIntoNewWindow(*m_capture, provision);
    updateUnstructuredElementCheckbutton();
    restartUndoHistory();
}

bool GUI::askSaveQuestion()
{
    // Declining to save also discards the recovery file, so the abandoned edits are not offered
    // for recovery later.
    const bool save = askSavingProvision();
    if (!save)
        discardRecovery();
    return save;
}

QString GUI::language() const
{
    return m_metadataGroup->language();
}

void GUI::setLanguage(const QString &language)
{
    m_metadataGroup->setLanguage(language);
}

QStringList GUI::referenceFields() const
{
    return m_metadataGroup->referenceFields();
}

void GUI::setReferenceFields(const QStringList &fields)
{
    m_metadataGroup->setReferenceFields(fields);
}

void GUI::showProvisionNumber(const QString &chosenNumberProvisions, const QString &numberProvisions)
{
    m_navigation->setNumber(chosenNumberProvisions);
    // An empty count from the session is shown as "of 0".
    m_navigation->setCount(numberProvisions.isEmpty() ? QStringLiteral("of 0") : numberProvisions);
}

// The passed text is ignored; the label is rebuilt from the session's file name.
void GUI::showPathLabel(const QString &)
{
    // The session's text uses backslashes; the label shows the platform's separators.
    m_navigation->setPath(pathLabelText(m_session->fileName()));
}

void GUI::showProvisionList(const std::vector<collection::ListSegment> &segments)
{
    m_provisionList->showSegments(segments);
}

// Loads the type, function, class, content-type and modality frames and both metadata frames from
// the given metadata element.
void GUI::refreshPanels(xml::Element metadata)
{
    using Rules = capture::ClassificationFrame;
    m_classification->loadData(Rules::Type, metadata);
    m_classification->loadData(Rules::Function, metadata);
    m_documentMetadata->loadData(metadata);
    m_sentenceMetadata->loadData(metadata);
    m_classification->loadData(Rules::Class, metadata);
    m_classification->loadData(Rules::ContentType, metadata);
    m_classification->loadData(Rules::Modality, metadata);
}

void GUI::refreshVowlScope()
{
    setVowlScope();
}

QString GUI::askSaveFileName(const QString &folder, const QString &proposedName, const QString &title,
                             const QStringList &filters)
{
    QStringList platformFilters;
    // The session's generic all-files filter is swapped for the platform's form; the others pass
    // unchanged.
    for (const QString &f : filters)
        platformFilters.append(f == u"all files (*.*)" ? allFilesFilter() : f);
    // A cancelled dialog yields an empty string.
    return dialogs().saveFileName(window(), folder, proposedName, title, platformFilters).value_or(QString());
}

void GUI::reportError(const QString &message)
{
    showWarning(message);
}

// ---- Fields and result views ------------------------------------------------------------------------------

void GUI::bindCaptureModel()
{
    m_capture->setClassificationPanel(&m_classification->panel());
    connect(m_capture.get(), &capture::CaptureModel::resultViewsChanged, this, &GUI::showResultViews);
    connect(m_capture.get(), &capture::CaptureModel::foregroundChanged, this,
            [this](int field, model::Color) { showFieldColors(field); });
    connect(m_capture.get(), &capture::CaptureModel::backgroundChanged, this,
            [this](int field, model::Color) { showFieldColors(field); });
    connect(m_capture.get(), &capture::CaptureModel::conditionsButtonChanged, this, &GUI::showConditionsButton);
    for (int i = 0; i < fieldCount; ++i)
        showFieldColors(i);
    using Button = capture::ConditionsButton;
    for (const Button b : {Button::Provision, Button::ActionPerformance})
        showConditionsButton(b, m_capture->conditionsButtonColor(b));
}

// Creates the two tree groups over the model's fields (main subjects 0-2 with operator field 3,
// performances 5-8 with operator field 9) and their views over the line entries, then attaches
// them to the model.
void GUI::createTreeGroups()
{
    // The working tree is read at each call, so the groups always see the model's current tree.
    const auto workingTree = [this] { return m_capture->workingTree(); };
    const auto targets = [this](std::initializer_list<int> fields) {
        QList<SharedTarget> list;
        for (int i : fields)
            list.append(m_targets[std::size_t(i)]);
        return list;
    };
    const auto variables = [this](std::initializer_list<int> fields) {
        QList<tk::TextVariable *> list;
        for (int i : fields)
            list.append(m_fieldVars[std::size_t(i)].get());
        return list;
    };
    m_systemsTree = std::make_unique<capture::TreeGroup>(capture::TreeGroupKind::MainSubjects, targets({0, 1, 2}));
    m_performancesTree =
        std::make_unique<capture::TreeGroup>(capture::TreeGroupKind::ActionPerformances, targets({5, 6, 7, 8}));
    m_systemsTree->setOperatorSource([this] { return m_capture->fieldText(3); });
    m_performancesTree->setOperatorSource([this] { return m_capture->fieldText(9); });

    const SystemLine *systemLine = m_systems->line();
    const PerformanceLine *performanceLine = m_performances->line();
    m_systemsView =
        std::make_unique<TreeGroupView>(*m_systemsTree, m_systems->controls(), variables({0, 1, 2}),
                                        QList<QLineEdit *>{systemLine->field(0)->entry(), systemLine->field(1)->entry(),
                                                           systemLine->field(2)->entry()});
    m_performancesView = std::make_unique<TreeGroupView>(
        *m_performancesTree, m_performances->controls(), variables({5, 6, 7, 8}),
        QList<QLineEdit *>{performanceLine->mainVerb()->entry(), performanceLine->objectLine()->field(0)->entry(),
                           performanceLine->objectLine()->field(1)->entry(),
                           performanceLine->objectLine()->field(2)->entry()});
    for (const auto &[group, view] : {std::pair{m_systemsTree.get(), m_systemsView.get()},
                                      std::pair{m_performancesTree.get(), m_performancesView.get()}}) {
        group->setTreeSource(workingTree);
        // A row's texts go into the model's fields without their change handler; the model colours them.
        view->setFieldFiller([this, fields = group->fieldNumbers()](int column, const capture::TreeFieldFill &fill) {
            m_capture->fillFieldQuietly(fields.at(column), fill.text, fill.foreground, fill.whiteBackground);
        });
        // A change in a group's members changes operator grouping, so operators are recomputed
        // before the result is rendered.
        connect(group, &capture::TreeGroup::structureChanged, this, [this] {
            m_capture->recomputeOperatorGroups();
            m_capture->updateResultFields();
        });
        // The destructor detaches each attached group before the groups are destroyed.
        m_capture->attachTreeGroup(group);
    }
    // The "Condition(s)" button of the performance line shows the conditions of the member the fields show.
    const auto showPerformanceConditions = [this] {
        m_capture->updateConditionsButton(capture::ConditionsButton::ActionPerformance);
    };
    // Both filling the fields from a row and retargeting them change which member's conditions the
    // button reflects.
    connect(m_performancesTree.get(), &capture::TreeGroup::fieldsFilled, this, showPerformanceConditions);
    connect(m_performancesTree.get(), &capture::TreeGroup::fieldTargetsChanged, this, showPerformanceConditions);
}

void GUI::updateResultFields()
{
    m_capture->updateResultFields();
}

// Shows the model's latest plain-text, coloured and XML renderings.
void GUI::showResultViews()
{
    const capture::CaptureResultViews &views = m_capture->resultViews();
    m_plainText->showRendering(views.segments, views.plainText);
    m_xmlView->showXml(views.xml);
    // Every change of the provision or its metadata is rendered here.
    scheduleRecoveryUpdate();
}

void GUI::showFieldColors(int field)
{
    // Indexes m_fieldTable by the model's field number, valid only while the table keeps field
    // order.
    paintFieldColors(m_fieldTable.at(std::size_t(field)).widget, m_capture->foreground(field),
                     m_capture->background(field));
}

void GUI::showConditionsButton(capture::ConditionsButton button, model::Color color)
{
    // The provision's button is the Level 4 "Add/edit condition(s)" button; the other is the
    // performance line's.
    QAbstractButton *b =
        button == capture::ConditionsButton::Provision ? m_addConditions : m_performances->line()->conditionsButton();
    QPalette palette = b->palette();
    // Only the button role colour is changed, leaving the rest of the palette as it was.
    palette.setColor(QPalette::Button, tk::toQColor(color));
    b->setPalette(palette);
}

xml::Element GUI::metadataForWriting()
{
    return m_session->ensureMetadataElement();
}

// Watches the top-level window and the plain-text field; every event is then passed on to the base
// class.
bool GUI::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window writes any recovery update still pending.
    if (watched == &m_topLevel && event->type() == QEvent::Close)
        flushRecovery();
    if (watched == m_plainText->textField() && event->type() == QEvent::KeyRelease) {
        const QString text = m_plainText->textField()->toPlainText();
        // The text's SHA-256 is searched among the session's per-provision hashes; when the text
        // equals the rendering of the third provision, index is 2.
        const qsizetype index = m_session->provisionHashesPlainText().indexOf(model::calcSHA256FromString(text));
        // The jump happens only when pending edits are settled, and the 0-based index becomes a
        // 1-based number: 2 chooses provision "3".
        if (index >= 0 && settleUnsavedEdits())
            m_session->setChosenNumberProvisions(QString::number(index + 1));
    }
    return ContentCapture_Window::eventFilter(watched, event);
}

} // namespace vorlex::ui
