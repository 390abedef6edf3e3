// The undo history of a capture window without widgets: snapshots of the window's state (working tree, provision
// metadata, the current row of each triple list), the names of the steps, and the recorder that turns the changes
// a window reports into steps, merging consecutive typing in one field into one step. The window's undo stack
// (widget library) owns the steps; the recorder keeps only the state the next step starts from. Nothing fails.
#pragma once

#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vorlex::capture {

class CaptureModel;
class TreeGroup;

// Where one triple list of a window stands: the member number of its current row (or of the row about to become
// current: a selection not yet handled), else the member the fields point at without a row (the blank member
// "clear triple" made), else 0; and whether the list had no row at all.
struct ListPosition
{
    int current = 0;
    int fieldsAt = 0;
    bool noRows = false;
    bool operator==(const ListPosition &) const = default;
};

// One state of a capture window. The documents are copies, shared by the steps that end and start with the state.
struct CaptureSnapshot
{
    std::shared_ptr<const xml::Document> tree;
    std::shared_ptr<const xml::Document> metadata; // null: the provision has no metadata element (or no window has)
    QByteArray treeBytes;                          // the serialised forms, which decide whether anything changed
    QByteArray metadataBytes;
    // Per triple list of the window, where it stands.
    std::vector<ListPosition> lists;

    bool isNull() const { return !tree; }
    // Same tree and metadata; the rows shown may differ.
    bool sameContent(const CaptureSnapshot &other) const
    {
        return treeBytes == other.treeBytes && metadataBytes == other.metadataBytes;
    }
};

// The state of a window whose working tree is tree (and metadata, null when it has none) with those triple lists.
CaptureSnapshot takeSnapshot(xml::Element tree, xml::Element metadata, const std::vector<const TreeGroup *> &groups);

// After state's tree was loaded into the window (which selected each list's first row): each list stands where it
// stood in state. groups in the order of the snapshot's.
void restoreListPositions(const CaptureSnapshot &state, const std::vector<TreeGroup *> &groups);
// Puts a window that owns its working tree (a sub-window) back into state: the nested-triple window's form, a clear,
// a copy of the tree, a load (fields, targets, colours, rows, result views) and the list positions.
void restoreOwnedWindow(CaptureModel &model, const CaptureSnapshot &state, const std::vector<TreeGroup *> &groups);

// What a step did, for its name.
enum class StepKind
{
    Typing,           // keystrokes in one field, including its tidy-up when the field is left
    Transfer,         // a Control+key transfer of selected source text
    SwapTag,          // a swap-tag mark set in a field
    AddTriple,        // "add/copy triple"
    ClearTriple,      // "clear triple"
    RemoveTriple,     // "remove triple"
    MoveTriple,       // "↑" or "↓"
    SubWindow,        // a sub-window's session, spliced into its opener's tree
    RemoveConditions, // "Remove condition(s)"
    Classification,   // a click in the classification frames
    TermLink,         // a term link made through the terminology window (only the termID of the tree changes)
    Change,           // a change nothing named
};

struct StepHint
{
    StepKind kind = StepKind::Change;
    QString subject; // the field ("Predicate"), or the sub-window; may be empty
};

// The step's name as the Edit menu shows it after "Undo " or "Redo ": "typing in Predicate", "add triple",
// "transfer to Object", "classification", "term link in Predicate (database rows stay)".
QString stepName(const StepHint &hint);

struct UndoStep
{
    CaptureSnapshot before;
    CaptureSnapshot after;
    StepHint hint;
    QString name;
    // The step continues the one before it (typing in the same field with nothing else in between, or a further
    // change of the same operation): the stack merges it into that one, which keeps its own before-state.
    bool mergesWithPrevious = false;
};

class UndoRecorder final
{
public:
    // The history starts again from state (a load, a clear, a save, a restore): nothing merges with what came before.
    void reset(CaptureSnapshot state);
    const CaptureSnapshot &baseline() const { return m_baseline; }

    // An operation (no typing) is about to change the window: what it changes until it ends (nullopt) is one step
    // under this name, however often the window reports a change meanwhile. It may also change nothing.
    void hint(std::optional<StepHint> hint)
    {
        m_hint = std::move(hint);
        m_hintRecorded = false;
    }
    // A field was written (typing, a transfer, or a row filling the fields); label names it. A change without a hint
    // is typing in the field written last.
    void fieldWritten(int field, const QString &label);

    // The window changed, or may have: a step from the state before to now, nullopt when tree and metadata are as
    // they were (a change of the list positions alone is no step, but is kept as the state the next step starts
    // from).
    std::optional<UndoStep> record(CaptureSnapshot now);
    // The current row of a triple list changed while nothing else did; typing after it is a new step.
    void selectionMoved(const CaptureSnapshot &now);

private:
    CaptureSnapshot m_baseline;
    std::optional<StepHint> m_hint;
    bool m_hintRecorded = false; // the operation named by m_hint has made its step already
    int m_lastField = -1;
    QString m_lastLabel;
    // The field of the last step when it was typing that later keystrokes may continue.
    std::optional<int> m_openTypingField;
};

} // namespace vorlex::capture
