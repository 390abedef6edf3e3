// The main window's recovery file: kept up to date while the provision has unsaved changes, offered at start.
#include "collection/recovery.h"
#include "ui/main_window.h"
#include "ui/program_services.h"

#include <QDateTime>
#include <QDir>
#include <QTimer>

namespace vorlex::ui {

void GUI::scheduleRecoveryUpdate()
{
    // Not restarted by further changes: while the user types, the file is written once a second rather than
    // only after the typing stops.
    if (m_recoveryArmed && !m_recoveryTimer->isActive())
        m_recoveryTimer->start();
}

void GUI::updateRecoveryFile()
{
    if (!m_recoveryArmed)
        return;
    m_recoveryTimer->stop();
    QString error;
    bool ok = true;
    if (m_session->hasUnsavedChanges()) {
        // The write time is the file's own stamp, read from the system like a file's modification time; the
        // workspace clock dates the user's records only.
        ok = collection::writeRecoveryFile(m_recoveryPath, m_session->recoveryState(QDateTime::currentDateTime()),
                                           &error);
    } else {
        ok = collection::removeRecoveryFile(m_recoveryPath, &error);
    }
    if (ok) {
        m_recoveryErrorShown = false;
    } else if (!m_recoveryErrorShown) {
        // Once until a write succeeds again: the check runs every second.
        m_recoveryErrorShown = true;
        reportError(error + u"\n\nSave the provision to keep the changes.");
    }
}

void GUI::flushRecovery()
{
    if (m_recoveryArmed && m_recoveryTimer->isActive())
        updateRecoveryFile();
}

void GUI::discardRecovery()
{
    if (!m_recoveryArmed)
        return;
    m_recoveryTimer->stop();
    QString error;
    if (!collection::removeRecoveryFile(m_recoveryPath, &error))
        reportError(error);
}

void GUI::offerRecovery()
{
    using Status = collection::RecoveryReadResult::Status;
    collection::RecoveryReadResult read = collection::readRecoveryFile(m_recoveryPath);
    QString problem;
    if (read.status == Status::Unreadable) {
        problem = read.error;
    } else if (read.status == Status::Valid &&
               !collection::sameCollectionFile(read.state->collectionFile, m_session->collectionPath())) {
        const QString which = read.state->provisionNumber.isEmpty() ? QStringLiteral("a new provision")
                                                                    : u"provision " + read.state->provisionNumber;
        problem = QStringLiteral("The recovery file %1 holds unsaved changes to %2 of the collection file %3, "
                                 "which is not the file open now.")
                      .arg(QDir::toNativeSeparators(m_recoveryPath), which,
                           QDir::toNativeSeparators(read.state->collectionFile));
    }
    if (!problem.isEmpty()) {
        QString error;
        const std::optional<QString> aside =
            collection::setRecoveryFileAside(m_recoveryPath, QDateTime::currentDateTime(), &error);
        if (!aside) {
            // Left where it is and never overwritten: no recovery state is kept in this run.
            reportError(problem + u'\n' + error +
                        u"\nUnsaved changes are not kept for recovery until it is moved away.");
            return;
        }
        reportError(problem + QStringLiteral("\nIt was kept as %1.").arg(QDir::toNativeSeparators(*aside)));
    } else if (read.status == Status::Valid) {
        if (dialogs().askYesNo(window(), QString::fromUtf16(programTitle), collection::recoveryQuestion(*read.state))) {
            m_session->restoreRecoveryState(*read.state);
            updateUnstructuredElementCheckbutton();
        } else {
            QString error;
            if (!collection::removeRecoveryFile(m_recoveryPath, &error)) {
                reportError(error + u"\nUnsaved changes are not kept for recovery until it is removed.");
                return;
            }
        }
    }
    m_recoveryArmed = true;
    scheduleRecoveryUpdate();
}

} // namespace vorlex::ui
