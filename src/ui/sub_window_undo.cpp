// A sub-window's own undo history: snapshots of the tree it edits and of its triple list, put back by a clear and
// a load of the window, so that fields, targets, colours, rows and views follow. The window has no menu bar: the
// Undo and Redo actions sit on the window itself, with their shortcuts for this window only, and the fields hand
// their own undo keys to them. A sub-window opened from this one is one step here, from its opening to the
// splice of what it returned.
#include "ui/sub_windows.h"
#include "ui/term_linking.h"
#include "ui/undo_binding.h"

#include <QAction>

namespace vorlex::ui {

namespace {

std::vector<capture::TreeGroup *> treeGroupsOf(const capture::CaptureModel &model)
{
    std::vector<capture::TreeGroup *> groups;
    for (capture::AttachedTreeGroup *attached : model.treeGroups()) {
        if (auto *group = dynamic_cast<capture::TreeGroup *>(attached))
            groups.push_back(group);
    }
    return groups;
}

} // namespace

void SubCaptureWindow::startUndo()
{
    if (m_undo) {
        m_undo->reset();
        return;
    }
    UndoBinding::Hooks hooks;
    hooks.snapshot = [this] { return undoSnapshot(); };
    hooks.restore = [this](const capture::CaptureSnapshot &state) { restoreUndoState(state); };
    hooks.fieldLabel = [this](int field) {
        const QWidget *widget = field < int(fieldTable().size()) ? fieldTable().at(std::size_t(field)).widget : nullptr;
        return widget ? widget->accessibleName() : QString();
    };
    m_undo = std::make_unique<UndoBinding>(*m_model, std::move(hooks));
    for (QAction *action : {m_undo->undoAction(), m_undo->redoAction()}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    m_undo->followFields(fieldTable());
    if (TreeGroupView *view = tripleListView())
        m_undo->followTripleList(view);
    if (m_termLinking)
        m_undo->followTermLinks(m_termLinking.get());
    // A window opened from this one, with the windows it opens in turn, is one step here.
    connect(&m_windows, &SubWindows::windowOpened, m_undo.get(), [this](SubCaptureWindow *window) {
        if (window->opener() == this)
            m_undo->hint({capture::StepKind::SubWindow, window->windowTitle()});
    });
    connect(&m_windows, &SubWindows::spliced, m_undo.get(), [this](capture::CaptureModel *opener) {
        if (opener == m_model.get())
            m_undo->endHint();
    });
}

capture::CaptureSnapshot SubCaptureWindow::undoSnapshot() const
{
    const std::vector<capture::TreeGroup *> groups = treeGroupsOf(*m_model);
    return capture::takeSnapshot(m_model->workingTree(), {},
                                 std::vector<const capture::TreeGroup *>(groups.begin(), groups.end()));
}

void SubCaptureWindow::restoreUndoState(const capture::CaptureSnapshot &state)
{
    capture::restoreOwnedWindow(*m_model, state, treeGroupsOf(*m_model));
}

} // namespace vorlex::ui
