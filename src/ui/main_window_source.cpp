// The main window's side of the source panel: loading a document, the Control+key transfers of the selected
// sentence text into the fields (through the fields' own user-edit path) or the first condition, attaching the
// shown record ("Add metadata", "Add provision") and adding every record to the file ("Add complete file").
#include "capture/source_transfer.h"
#include "model/progress.h"
#include "ui/main_window.h"
#include "ui/source_panel.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include <atomic>

namespace vorlex::ui {

void GUI::connectSourcePanel()
{
    connect(m_sourcePanel, &SourcePanel::loadFileRequested, this, &GUI::openNisoFileOpenDialog);
    connect(m_sourcePanel->sentenceText(), &SentenceTextArea::transferRequested, this, &GUI::transferSourceSelection);
    connect(m_sourcePanel->addMetadataButton(), &QAbstractButton::clicked, this,
            [this] { addSelectedNisoProvision(true); });
    connect(m_sourcePanel->addProvisionButton(), &QAbstractButton::clicked, this,
            [this] { addSelectedNisoProvision(false); });
    connect(m_sourcePanel->addCompleteFileButton(), &QAbstractButton::clicked, this, &GUI::addAllNisoProvisionToFile);
}

void GUI::openNisoFileOpenDialog()
{
    const QString folder = m_session->config().lastNisoPath;
    const std::optional<QString> path =
        dialogs().openFileName(window(), folder, QStringLiteral("Select NISO STS XML file"), xmlFileFilters());
    if (!path || !QFileInfo(*path).isFile())
        return;
    m_sourcePanel->loadNisoSentencesToGUI(m_session->openNisoDocument(*path), *path, 1);
}

void GUI::loadLastNisoDocument()
{
    const QString path = m_session->config().nisoPath();
    if (!QFileInfo(path).isFile())
        return;
    xml::Document records = m_session->readNisoDocument(path);
    if (!records.isNull() && records.root().childCount() > 0)
        m_sourcePanel->loadNisoSentencesToGUI(std::move(records), path, 1);
}

void GUI::transferSourceSelection(capture::SourceTarget target, const QString &selection)
{
    if (target == capture::SourceTarget::FirstCondition) {
        m_undo->hint({capture::StepKind::Transfer, QStringLiteral("Condition(s)")});
        capture::appendStringToCondition(m_session->xmlStructure(), selection);
        m_capture->updateConditionsButton(capture::ConditionsButton::Provision);
        updateResultFields();
        m_undo->endHint();
        return;
    }
    // Written as the user's edit, so the change handler puts it into the provision and the views follow.
    const int field = capture::mainWindowField(target);
    tk::TextVariable *variable = m_fieldVars.at(std::size_t(field)).get();
    m_undo->hint({capture::StepKind::Transfer, fieldLabel(field)});
    if (const std::optional<QString> content =
            capture::fieldContentAfterTransfer(target, variable->value(), selection, m_workspace.language()))
        variable->set(*content, tk::WriteOrigin::User);
    m_undo->endHint();
}

void GUI::addSelectedNisoProvision(bool onlyMetadata)
{
    const xml::Element record = m_sourcePanel->currentRecord();
    if (record.isNull())
        return;
    m_session->addSelectedNisoProvision(record, onlyMetadata);
    // A save that did not happen leaves the attached record in the editor: its text shows while the structure
    // is empty.
    updateResultFields();
    updateUnstructuredElementCheckbutton();
}

void GUI::addAllNisoProvisionToFile()
{
    const xml::Element records = m_sourcePanel->records();
    if (records.isNull() || !m_session->fileName())
        return;
    // Loading the file again afterwards replaces the provision in the editor.
    if (!settleUnsavedEdits())
        return;
    const int count = records.childCount();
    QProgressDialog progress(
        QStringLiteral("Adding %1 sentences to %2 ...").arg(count).arg(QFileInfo(*m_session->fileName()).fileName()),
        QStringLiteral("Cancel"), 0, count + 1, window());
    progress.setWindowTitle(QStringLiteral("Add complete file"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    std::atomic_bool cancel = false;
    connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel = true; });
    model::ProgressHooks hooks;
    hooks.cancel = &cancel;
    hooks.report = [&progress](qint64 done, qint64 total) {
        progress.setMaximum(int(total));
        progress.setValue(int(done));
        if (!progress.isVisible())
            progress.show();
        // The import runs on this thread: let the dialog paint and take the click on "Cancel".
        QCoreApplication::processEvents();
    };
    progress.show();
    m_session->addAllNisoProvisionToFile(records, hooks);
    progress.close();
    updateUnstructuredElementCheckbutton();
}

} // namespace vorlex::ui
