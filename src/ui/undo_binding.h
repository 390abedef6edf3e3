// Undo and redo of one capture window: the window's undo stack of snapshot steps, recorded from its capture
// model, and the two actions of its Edit menu ("Undo <step>" with Ctrl+Z, "Redo <step>" with Ctrl+Shift+Z and
// Ctrl+Y), enabled only when there is a step. The window gives the binding how to read its state and how to put
// an earlier one back; the binding owns the stack and the actions. The model must outlive the binding.
#pragma once

#include "capture/capture_model.h"
#include "capture/undo_history.h"
#include "ui/field_widgets.h"

#include <QObject>

#include <functional>

class QAction;
class QUndoStack;
class QWidget;

namespace vorlex::ui {

class TermLinking;
class TreeGroupView;

class UndoBinding final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UndoBinding)

public:
    struct Hooks
    {
        std::function<capture::CaptureSnapshot()> snapshot;            // the window's state now
        std::function<void(const capture::CaptureSnapshot &)> restore; // puts a state back (tree, fields, views)
        std::function<QString(int field)> fieldLabel;                  // the field's name in step names
    };

    // Records every change of the model's result views as a step (they follow every change of the tree).
    UndoBinding(capture::CaptureModel &model, Hooks hooks, QObject *parent = nullptr);
    ~UndoBinding() override;

    QUndoStack &stack() const { return *m_stack; }
    QAction *undoAction() const { return m_undo; }
    QAction *redoAction() const { return m_redo; }

    // Names the change an operation (no typing) is about to make; endHint after it, whether it changed anything.
    void hint(capture::StepHint hint);
    void endHint();
    // Names the next change only: a write that reports itself at once (a swap-tag mark), so what is typed after
    // it is typing again.
    void hintNextChange(capture::StepHint hint);
    // The history starts again from the state now: loading, clearing and saving the provision.
    void reset();
    // A load or clear in progress (a reset follows): what changes meanwhile is no step.
    void suspend() { ++m_suspended; }
    void resume();
    bool restoring() const { return m_restoring; }
    // Records a change now (the result views were refreshed; a window may also call it itself).
    void changed();
    // Ctrl+Z and its kin typed in one of widget's text fields reach the window's actions instead of the field's
    // own one-line undo, which would bypass the window's history.
    void routeUndoKeys(QWidget *widget);

    // What every capture window names as its steps: a swap-tag mark in one of its entry fields (whose undo keys
    // are routed to the window), each operation of a triple-list view, each term link made through the
    // terminology window. The objects must outlive the binding or be disconnected with it.
    void followFields(const FieldRows &rows);
    void followTripleList(TreeGroupView *view);
    void followTermLinks(TermLinking *linking);

    // Puts a step's state back (the undo stack's commands call it).
    void restore(const capture::CaptureSnapshot &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionMoved();
    void followListPositions();

    capture::CaptureModel &m_model;
    Hooks m_hooks;
    capture::UndoRecorder m_recorder;
    QUndoStack *m_stack = nullptr;
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    int m_suspended = 0;
    bool m_restoring = false;
    bool m_hintOnce = false;
};

} // namespace vorlex::ui
