// The main window's undo and redo: snapshots of the session's provision (tree, metadata, current rows of the two
// triple lists), put back through the session so that fields, colours, rows and result views follow.
#include "ui/main_window.h"

#include <QAction>
#include <QMenu>

namespace vorlex::ui {

void GUI::createUndo()
{
    UndoBinding::Hooks hooks;
    hooks.snapshot = [this] { return undoSnapshot(); };
    hooks.restore = [this](const capture::CaptureSnapshot &state) { restoreUndoState(state); };
    hooks.fieldLabel = [this](int field) { return fieldLabel(field); };
    m_undo = std::make_unique<UndoBinding>(*m_capture, std::move(hooks));

    QAction *first = m_editMenu->actions().value(0);
    m_editMenu->insertAction(first, m_undo->undoAction());
    m_editMenu->insertAction(first, m_undo->redoAction());
    m_editMenu->insertSeparator(first);

    m_undo->followTripleList(m_systemsView.get());
    m_undo->followTripleList(m_performancesView.get());
    m_undo->followFields(m_fieldTable);
}

QString GUI::fieldLabel(int field) const
{
    const QWidget *widget = m_fieldTable.at(std::size_t(field)).widget;
    return widget ? widget->accessibleName() : QString();
}

capture::CaptureSnapshot GUI::undoSnapshot() const
{
    return capture::takeSnapshot(m_session->xmlStructure(), m_session->metadataElement(),
                                 {m_systemsTree.get(), m_performancesTree.get()});
}

void GUI::restoreUndoState(const capture::CaptureSnapshot &state)
{
    m_session->restoreEditorState(state.tree->root(), state.metadata ? state.metadata->root() : xml::Element());
    // The load selected each list's first row; the rows current in that state come back instead.
    capture::restoreListPositions(state, {m_systemsTree.get(), m_performancesTree.get()});
    updateUnstructuredElementCheckbutton();
}

void GUI::restartUndoHistory()
{
    if (m_undo && !m_undo->restoring())
        m_undo->reset();
}

} // namespace vorlex::ui
