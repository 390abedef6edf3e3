#include "ui/undo_binding.h"

#include "capture/tree_group.h"
#include "ui/term_linking.h"
#include "ui/tree_group_view.h"

#include <QAction>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QUndoCommand>
#include <QUndoStack>
#include <QWidget>

namespace vorlex::ui {

namespace {

// Every step of a binding shares one id: whether a step continues the one before is the recorder's decision.
constexpr int stepId = 1;

// One step: the window's state before and after it. The first redo is the change itself, already made.
class SnapshotCommand final : public QUndoCommand
{
public:
    SnapshotCommand(UndoBinding &binding, capture::UndoStep step)
        : QUndoCommand(step.name), m_binding(binding), m_step(std::move(step))
    {}

    int id() const override { return stepId; }

    bool mergeWith(const QUndoCommand *other) override
    {
        // The stack holds commands of this class only.
        const auto *next = static_cast<const SnapshotCommand *>(other);
        if (!next->m_step.mergesWithPrevious)
            return false;
        m_step.after = next->m_step.after;
        return true;
    }

    void undo() override { m_binding.restore(m_step.before); }

    // The rows shown changed while the tree stayed: the state this step ends (or starts) with is the one now.
    void followListPositions(const capture::CaptureSnapshot &now, bool after)
    {
        capture::CaptureSnapshot &state = after ? m_step.after : m_step.before;
        if (state.sameContent(now))
            state.lists = now.lists;
    }

    void redo() override
    {
        if (m_done) {
            m_done = false;
            return;
        }
        m_binding.restore(m_step.after);
    }

private:
    UndoBinding &m_binding;
    capture::UndoStep m_step;
    bool m_done = true;
};

bool isUndoKey(const QKeyEvent *key)
{
    const QKeyCombination combination = key->keyCombination();
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
           combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
           combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

} // namespace

UndoBinding::UndoBinding(capture::CaptureModel &model, Hooks hooks, QObject *parent)
    : QObject(parent), m_model(model), m_hooks(std::move(hooks)), m_stack(new QUndoStack(this))
{
    m_undo = m_stack->createUndoAction(this, QStringLiteral("Undo"));
    m_undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redo = m_stack->createRedoAction(this, QStringLiteral("Redo"));
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});

    connect(&m_model, &capture::CaptureModel::resultViewsChanged, this, &UndoBinding::changed);
    for (int i = 0; i < m_model.fieldCount(); ++i) {
        capture::FieldVariable *variable = m_model.variable(i);
        connect(variable, &capture::FieldVariable::written, this, [this, i, variable] {
            // Fields filled by the program (a row, a load) run no handler and are no typing.
            if (variable->handlerEnabled())
                m_recorder.fieldWritten(i, m_hooks.fieldLabel ? m_hooks.fieldLabel(i) : QString());
        });
    }
    for (capture::AttachedTreeGroup *attached : m_model.treeGroups()) {
        if (auto *group = dynamic_cast<capture::TreeGroup *>(attached))
            connect(group, &capture::TreeGroup::fieldsFilled, this, &UndoBinding::selectionMoved);
    }
    reset();
}

UndoBinding::~UndoBinding()
{
    // The commands call back into this binding; they go first.
    m_suspended = 1;
    m_stack->clear();
}

void UndoBinding::hint(capture::StepHint hint)
{
    m_hintOnce = false;
    m_recorder.hint(std::move(hint));
}

void UndoBinding::endHint()
{
    m_hintOnce = false;
    m_recorder.hint(std::nullopt);
}

void UndoBinding::hintNextChange(capture::StepHint hint)
{
    m_recorder.hint(std::move(hint));
    m_hintOnce = true;
}

void UndoBinding::reset()
{
    m_hintOnce = false;
    m_stack->clear();
    m_recorder.reset(m_hooks.snapshot());
}

void UndoBinding::resume()
{
    if (m_suspended > 0)
        --m_suspended;
}

void UndoBinding::changed()
{
    if (m_suspended > 0 || m_restoring)
        return;
    if (std::optional<capture::UndoStep> step = m_recorder.record(m_hooks.snapshot()))
        m_stack->push(new SnapshotCommand(*this, std::move(*step)));
    else
        followListPositions();
    if (m_hintOnce)
        endHint();
}

void UndoBinding::selectionMoved()
{
    if (m_suspended > 0 || m_restoring)
        return;
    m_recorder.selectionMoved(m_hooks.snapshot());
    followListPositions();
}

void UndoBinding::followListPositions()
{
    // Undo and redo give back the rows as they were when the user left the state, not as the step first saw
    // them: the steps on either side of the stack's index follow. The stack holds only this binding's commands
    // and hands them out const.
    const capture::CaptureSnapshot &now = m_recorder.baseline();
    const int index = m_stack->index();
    if (index > 0)
        static_cast<SnapshotCommand *>(const_cast<QUndoCommand *>(m_stack->command(index - 1)))
            ->followListPositions(now, true);
    if (index < m_stack->count())
        static_cast<SnapshotCommand *>(const_cast<QUndoCommand *>(m_stack->command(index)))
            ->followListPositions(now, false);
}

void UndoBinding::restore(const capture::CaptureSnapshot &state)
{
    if (m_suspended > 0)
        return;
    m_restoring = true;
    m_hooks.restore(state);
    m_restoring = false;
    m_recorder.reset(m_hooks.snapshot());
}

void UndoBinding::routeUndoKeys(QWidget *widget)
{
    if (!widget)
        return;
    widget->installEventFilter(this);
    for (QLineEdit *edit : widget->findChildren<QLineEdit *>())
        edit->installEventFilter(this);
}

void UndoBinding::followFields(const FieldRows &rows)
{
    for (const FieldRow &row : rows) {
        if (auto *entry = qobject_cast<EntryField *>(row.widget)) {
            connect(entry, &EntryField::swapTagMarking, this, [this, entry] {
                hintNextChange({capture::StepKind::SwapTag, entry->accessibleName()});
            });
        }
        routeUndoKeys(row.widget);
    }
}

void UndoBinding::followTripleList(TreeGroupView *view)
{
    connect(view, &TreeGroupView::operationStarting, this, [this](capture::StepKind kind) { hint({kind, {}}); });
    connect(view, &TreeGroupView::operationFinished, this, &UndoBinding::endHint);
}

void UndoBinding::followTermLinks(TermLinking *linking)
{
    connect(linking, &TermLinking::linkStarting, this, [this](const QString &field) {
        hint({capture::StepKind::TermLink, field});
    });
    connect(linking, &TermLinking::linkWritten, this, &UndoBinding::endHint);
}

bool UndoBinding::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && isUndoKey(static_cast<QKeyEvent *>(event))) {
        // Not taken by the field: the shortcut goes to the window's action; a key press that still arrives (the
        // action is disabled) does nothing.
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vorlex::ui
