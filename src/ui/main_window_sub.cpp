// The main window's part of the sub-windows: its conditions buttons, its fields' "T" and "P" buttons and
// double-clicks, and the working provision's triples after a sub-window's tree was spliced in.
#include "ui/main_window.h"

#include "capture/provision_triples.h"
#include "capture/sub_window.h"
#include "ui/sub_windows.h"
#include "ui/term_linking.h"
#include "ui/undo_binding.h"

#include <QAbstractButton>
#include <QMainWindow>

namespace vorlex::ui {

void GUI::connectSubWindows()
{
    m_subWindows = std::make_unique<SubWindows>(dialogs(), m_workspace);
    connect(m_addConditions, &QAbstractButton::clicked, this, &GUI::openProvisionConditions);
    connect(m_removeConditions, &QAbstractButton::clicked, this, &GUI::removeCondition);
    connect(m_performances->line()->conditionsButton(), &QAbstractButton::clicked, this,
            &GUI::openPerformanceConditions);
    m_subWindows->wireFieldButtons(*m_capture, m_fieldTable, &m_topLevel);
    m_subWindows->watchDoubleClicks(*m_capture, m_fieldTable, &m_topLevel);
    // Every sub-window links terms as the main window does, and its links reach the other open windows.
    m_subWindows->setTermLinkingFactory([this](capture::CaptureModel &model, const FieldRows &rows, QWidget &window) {
        return std::make_unique<TermLinking>(model, rows, window, sessionTermLinkingContext(*m_session, m_workspace),
                                             &m_termLinkWindows);
    });
    // A term link made through the terminology window is an undo step of its own.
    if (m_undo)
        m_undo->followTermLinks(m_termLinking.get());
    // A sub-window session opened from this window, nested windows included, is one undo step here: it starts
    // when the outermost sub-window opens and ends once its tree is spliced in and the triples are registered.
    connect(m_subWindows.get(), &SubWindows::windowOpened, this, [this](SubCaptureWindow *window) {
        if (m_undo && m_subWindows->openWindows().size() == 1)
            m_undo->hint({capture::StepKind::SubWindow, window->windowTitle()});
    });
    connect(m_subWindows.get(), &SubWindows::spliced, this, [this](capture::CaptureModel *opener) {
        if (opener != m_capture.get())
            return;
        registerWorkingTriples();
        if (m_undo)
            m_undo->endHint();
    });
}

void GUI::openProvisionConditions()
{
    m_subWindows->openConditions(*m_capture, &m_topLevel, QStringLiteral("./conditions"), 0);
}

void GUI::openPerformanceConditions()
{
    // The conditions of the action performance the fields show, after its main verb and performance.
    const QStringList steps = capture::xPathSteps(m_capture->target(5)->xPath);
    if (steps.size() < 3)
        return;
    m_subWindows->openConditions(*m_capture, &m_topLevel, steps.mid(0, 3).join(u'/') + u"/conditions", 2);
}

void GUI::removeCondition()
{
    if (m_undo)
        m_undo->hint({capture::StepKind::RemoveConditions, {}});
    capture::removeConditions(*m_capture);
    registerWorkingTriples();
    if (m_undo)
        m_undo->endHint();
}

void GUI::registerWorkingTriples()
{
    model::TripleList list = m_workspace.tripleList();
    if (!capture::registerWorkingProvision(m_session->xmlStructure(), m_session->windowXPath(),
                                           m_session->provisionGUID(), m_session->xmlFileElement(),
                                           &m_workspace.termData(), list))
        return;
    m_workspace.setTripleList(std::move(list));
    // The identifiers show in the XML view.
    m_capture->updateResultFields();
}

} // namespace vorlex::ui
