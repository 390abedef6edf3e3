// The main window's commands: menus, navigation, views, language, ontology view, unstructured text, help.
#include "capture/unstructured_text.h"
#include "collection/collection_file.h"
#include "collection/export_text_html.h"
#include "model/clock.h"
#include "model/triple_list.h"
#include "model/vocabularies.h"
#include "ontology/rdf_export.h"
#include "ontology/vowl_view.h"
#include "ui/main_window.h"
#include "ui/metadata_panels.h"
#include "ui/program_services.h"
#include "ui/provision_view.h"
#include "ui/source_panel.h"
#include "ui/text_window.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMainWindow>
#include <QStackedLayout>

namespace vorlex::ui {

namespace {

QString rdfFilter()
{
    return QStringLiteral("RDF files (*.rdf)");
}

} // namespace

// ---- Unsaved edits ----------------------------------------------------------------------------------------

bool GUI::settleUnsavedEdits()
{
    // Returns true, meaning the caller may go on, when the provision is unchanged or
    // askSaveQuestion answers false; in that case the edits are not saved. Only an accepted
    // question leads to a save. Every caller here stops its own action when this returns false.
    if (!m_session->currentProvisionHasBeenChanged() || !askSaveQuestion())
        return true;
    // Any save outcome except Failed counts as settled, so a save that succeeds in any form lets
    // the caller continue.
    return m_session->saveProvisionXMLToFile() != collection::Session::SaveOutcome::Failed;
}

// ---- File -------------------------------------------------------------------------------------------------

void GUI::saveFileDialog()
{
    const collection::Config &config = m_session->config();
    // With no remembered last folder, the dialog starts in the script path.
    const QString folder = config.lastPath.isEmpty() ? m_services.paths.scriptpath : config.lastPath;
    const std::optional<QString> path =
        dialogs().saveFileName(window(), folder, QString(), QStringLiteral("Create new XML file"), xmlFileFilters());
    // The dialog comes first and the save question second, so the user is asked about unsaved
    // edits only when a non-blank name was chosen. A failed save abandons the new file.
    if (!path || path->trimmed().isEmpty() || !settleUnsavedEdits())
        return;
    // The checkbox is refreshed only when newFile reports success, because only then does the
    // shown metadata change.
    if (m_session->newFile(*path))
        updateUnstructuredElementCheckbutton();
}

void GUI::openFileOpenDialog()
{
    const collection::Config &config = m_session->config();
    const QString folder = config.lastPath.isEmpty() ? m_services.paths.scriptpath : config.lastPath;
    const std::optional<QString> path =
        dialogs().openFileName(window(), folder, QStringLiteral("Select XML file"), xmlFileFilters());
    // isFile rejects both a path that does not exist and a folder, before any unsaved edits are
    // settled.
    if (!path || !QFileInfo(*path).isFile() || !settleUnsavedEdits())
        return;
    m_session->openFile(*path);
    // The checkbox is refreshed after every open, because the shown provision's metadata may now
    // hold unstructured text or none.
    updateUnstructuredElementCheckbutton();
}

void GUI::exitProgram()
{
    m_topLevel.close();
}

// ---- Edit -------------------------------------------------------------------------------------------------

void GUI::restoreHidden()
{
    // Hidden provisions are restored only after unsaved edits are settled; a failed save leaves
    // them as they are.
    if (settleUnsavedEdits())
        m_session->restoreHidden();
}

void GUI::deleteHidden()
{
    if (settleUnsavedEdits())
        m_session->deleteHidden();
}

// ---- Provision --------------------------------------------------------------------------------------------

void GUI::newProvision()
{
    m_session->newProvisionButtonPressed();
    // The new provision replaces the shown metadata, so whether unstructured text exists is
    // checked again.
    updateUnstructuredElementCheckbutton();
}

void GUI::saveProvision()
{
    // The recovery file follows only a save that did not fail, so it matches the state now on
    // disk.
    if (m_session->saveProvisionXMLToFile() != collection::Session::SaveOutcome::Failed)
        updateRecoveryFile();
}

void GUI::hideProvision()
{
    m_session->deleteProvisionButtonPressed();
}

// ---- Navigation -------------------------------------------------------------------------------------------

void GUI::previousProvision()
{
    m_session->changeProvisionNumber(collection::NavigationStep::Decrement);
}

void GUI::nextProvision()
{
    m_session->changeProvisionNumber(collection::NavigationStep::Increment);
}

void GUI::provisionNumberEntered(const QString &text)
{
    // A failed save puts back the session's current number. Through NavigationGroup::setNumber
    // this also resets its remembered number, so typing the same number again is sent again.
    if (!settleUnsavedEdits()) {
        m_navigation->setNumber(m_session->chosenNumberProvisions());
        return;
    }
    m_session->setChosenNumberProvisions(text);
}

void GUI::provisionLinkActivated(const QString &number)
{
    if (!settleUnsavedEdits())
        return;
    // With no provisions list loaded, the count is 0 and navigateNumber gets no provisions to land
    // on.
    const int count = m_session->provisionsInFile() ? int(m_session->provisionsInFile()->size()) : 0;
    bool ok = false;
    // Text that does not parse counts as 0. For example " 3 " is trimmed to 3, and "x" becomes 0.
    const int current = m_session->chosenNumberProvisions().trimmed().toInt(&ok);
    bool linkOk = false;
    const int linked = number.trimmed().toInt(&linkOk);
    m_session->setChosenNumberProvisions(
        QString::number(collection::navigateNumber(ok ? current : 0, linkOk ? linked : 0, count)));
}

// ---- Views ------------------------------------------------------------------------------------------------

void GUI::viewXMLTree()
{
    m_views->setCurrentWidget(m_xmlView);
}

void GUI::viewProvisionList()
{
    m_views->setCurrentWidget(m_provisionList);
}

bool GUI::xmlTreeShown() const
{
    // True only while the XML view, and not the provision list, is the widget on top of the stack.
    return m_views->currentWidget() == m_xmlView;
}

void GUI::switchLanguage(const QString &language)
{
    m_workspace.switchLanguage(language);
    // The workspace's language is read back instead of the argument, so the drop-downs show what
    // the workspace actually adopted.
    const model::Language active = m_workspace.language();
    // Both operator drop-downs and the modal-verb drop-down are refilled with the active
    // language's vocabularies.
    m_systems->operatorDropDown()->setItems(model::logicalOperators(active));
    m_performances->operatorDropDown()->setItems(model::logicalOperators(active));
    m_modalVerb->dropDown()->setItems(model::modalVerbs(active));
}

// ---- Export -----------------------------------------------------------------------------------------------

void GUI::exportPlainText()
{
    // Plain text and HTML share one export path and differ only in the ExportKind passed.
    m_session->exportHTML(collection::ExportKind::PlainText);
}

void GUI::exportHtml()
{
    m_session->exportHTML(collection::ExportKind::Html);
}

void GUI::exportReqIFData()
{
    m_session->exportReqIf();
}

void GUI::exportRDFData()
{
    // A provision that did not change is not saved again (an empty new one would be appended).
    if (m_session->currentProvisionHasBeenChanged() &&
        m_session->saveProvisionXMLToFile() == collection::Session::SaveOutcome::Failed)
        return;
    // Needs both an open file name and a non-null export element; either one missing stops the
    // export with a warning.
    if (!m_session->fileName() || m_session->exportFileElement().isNull()) {
        showWarning(QStringLiteral("No collection file is open, so there is nothing to export."));
        return;
    }
    // Checked after the save, so a changed provision is written even when the export cannot go on.
    if (!m_workspace.termDatabase()) {
        showWarning(QStringLiteral("The RDF export needs the term database, which could not be opened."));
        return;
    }
    const QString collectionPath = *m_session->fileName();
    // The save dialog starts in the program folder. It proposes a name derived from the collection
    // path and offers the RDF filter and an all-files filter.
    const std::optional<QString> target =
        dialogs().saveFileName(window(), m_services.programFolder(), ontology::proposedRdfFileName(collectionPath),
                               QStringLiteral("Export RDF File"), {rdfFilter(), allFilesFilter()});
    // A cancelled dialog or a blank name ends the export silently.
    if (!target || target->trimmed().isEmpty())
        return;
    // The exporter reads the export element's root together with the workspace's triple list and
    // term database.
    ontology::RDFExport exporter(m_session->exportFileElement().root(), collectionPath, m_workspace.tripleList(),
                                 m_workspace.termDatabase());
    QString error;
    // The writer fills error when it fails, and that text is shown as it is.
    if (!exporter.writeProvisionsToRDF(*target, &error))
        showWarning(error);
}

// ---- Help -------------------------------------------------------------------------------------------------

void GUI::openHelpPage(const QString &fileName)
{
    // Help pages live in the program folder's "help" subfolder; for example, openHelp resolves to
    // programFolder/help/Vorlex_Help_en.html.
    const QString path = QDir(m_services.programFolder()).filePath(u"help/" + fileName);
    // A missing page is reported with native separators before any browser is tried.
    if (!QFileInfo(path).isFile()) {
        showWarning(QStringLiteral("The help page %1 is missing.").arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!m_workspace.openInBrowser(collection::fileUrl(path)))
        showWarning(QStringLiteral("No web browser could be started to show %1.").arg(QDir::toNativeSeparators(path)));
}

void GUI::openHelp()
{
    openHelpPage(QStringLiteral("Vorlex_Help_en.html"));
}

void GUI::openShortcuts()
{
    openHelpPage(QStringLiteral("Vorlex_Shortcuts.html"));
}

// ---- Ontology ---------------------------------------------------------------------------------------------

void GUI::setVowlScope()
{
    // The scope is replaced only when vowlScopeSet returns a document; otherwise the previous
    // scope stays.
    if (std::optional<xml::Document> set = vowlScopeSet(m_session->xmlFileElement(), m_vowlScopeDropDown->value(),
                                                        m_session->chosenNumberProvisions()))
        m_vowlScope = std::move(*set);
}

void GUI::viewVOWL()
{
    // The view needs a scope whose root holds at least one provisionContainer element; otherwise
    // an information message is shown.
    if (m_vowlScope.isNull() || m_vowlScope.root().firstChild(QStringLiteral("provisionContainer")).isNull()) {
        showCustomizedInfo(QString::fromUtf16(noProvisionsInFileText));
        return;
    }
    // Only a changed provision is saved; the save reloads the file and the scope is read again.
    if (m_session->currentProvisionHasBeenChanged()) {
        if (m_session->saveProvisionXMLToFile() == collection::Session::SaveOutcome::Failed)
            return;
        setVowlScope();
    }
    ontology::VowlViewRequest request;
    request.programFolder = m_services.programFolder();
    request.viewFolder = m_services.viewFolder;
    // Without a file name, the session's collection path names the collection in the request.
    request.collectionPath = m_session->fileName().value_or(m_session->collectionPath());
    // The local time comes from the workspace clock, not the system clock, and is given in
    // seconds.
    request.localTime = model::toLocalTime(m_workspace.clock().now()).seconds;
    request.language = m_workspace.language();
    request.clock = &m_workspace.clock();
    request.database = m_workspace.termDatabase();
    request.termData = &m_workspace.termData();
    request.javaProgram = m_services.javaProgram;
    request.browser = m_services.browserSeams(m_workspace);
    const ontology::VowlViewResult result = ontology::showVOWL(m_vowlScope.root(), request);
    if (!result.ok)
        showWarning(result.error);
}

// ---- Unstructured text ------------------------------------------------------------------------------------

void GUI::open_or_close_unstructuredWindow()
{
    // Checked opens the window unless one is already tracked; unchecked cancels the tracked window
    // and forgets it.
    if (m_unstructuredCheckbox->isChecked()) {
        if (m_unstructuredWindow)
            return;
        // The window is parented to the top-level window. It starts with the metadata's
        // unstructured text, or an empty text when there is none.
        m_unstructuredWindow =
            new Text_Window(capture::unstructuredText(m_session->metadataElement()).value_or(QString()),
                            m_topLevel.windowIcon(), &m_topLevel);
        // Closing the window on its own unchecks the box, so the checkbox always shows whether the
        // window is meant to be open.
        connect(m_unstructuredWindow, &Text_Window::closeRequested, this,
                [this] { m_unstructuredCheckbox->setChecked(false); });
        m_unstructuredWindow->show();
    } else if (m_unstructuredWindow) {
        m_unstructuredWindow->cancel();
        // The pointer is the only record of the window, so it is cleared right after cancel to let
        // a later check open a new one.
        m_unstructuredWindow = nullptr;
    }
}

void GUI::updateUnstructuredElementCheckbutton()
{
    using Step = capture::UnstructuredWindowStep;
    const std::optional<QString> text = capture::unstructuredText(m_session->metadataElement());
    // The window counts as open only when it exists and reports itself open.
    const bool open = m_unstructuredWindow && m_unstructuredWindow->isOpen();
    // One function decides, from three flags (text present, box checked, window open), whether the
    // checkbox is enabled and what happens to the window.
    const Step step = capture::unstructuredWindowStep(text.has_value(), m_unstructuredCheckbox->isChecked(), open);
    m_unstructuredCheckbox->setEnabled(step.checkButtonEnabled);
    switch (step.window) {
    case Step::Window::Keep:
        break;
    case Step::Window::Open:
        // Open goes through open_or_close_unstructuredWindow, which opens only while the checkbox
        // is checked.
        open_or_close_unstructuredWindow();
        break;
    case Step::Window::UpdateText:
        // UpdateText relies on the window existing, and shows an empty text when the metadata has
        // none.
        m_unstructuredWindow->updateText(text.value_or(QString()));
        break;
    case Step::Window::Close:
        // Close cancels the window and forgets it, as unchecking the box does.
        m_unstructuredWindow->cancel();
        m_unstructuredWindow = nullptr;
        break;
    }
}

} // namespace vorlex::ui
