/*
 * Builds the undo snapshots of a capture window, puts an owned window back into one, and turns
 * reported changes into named steps. takeSnapshot copies tree and metadata into shared documents,
 * keeps their serialised bytes for comparison, and records where each triple list stands.
 * restoreOwnedWindow sets the form, clears, installs a copy of the snapshot's tree and loads it;
 * only then does it call restoreListPositions, because the load selects each list's first row.
 * UndoRecorder::record compares each new snapshot's bytes with its baseline, names the step from
 * the hint or the last written field, and makes the new snapshot the baseline.
 */
#include "capture/undo_history.h"

#include "capture/capture_model.h"
#include "capture/tree_group.h"
#include "xml/serializer.h"

namespace vorlex::capture {

namespace {

std::shared_ptr<const xml::Document> copyOf(xml::Element element)
{
    // A null element gives a null pointer; a null tree is what makes a snapshot null.
    if (element.isNull())
        return {};
    return std::make_shared<const xml::Document>(xml::Document::fromElement(element.copy()));
}

} // namespace

CaptureSnapshot takeSnapshot(xml::Element tree, xml::Element metadata, const std::vector<const TreeGroup *> &groups)
{
    CaptureSnapshot s;
    s.tree = copyOf(tree);
    s.metadata = copyOf(metadata);
    // Without a document the bytes stay empty, so two snapshots lacking metadata still compare
    // equal in sameContent.
    if (s.tree)
        s.treeBytes = xml::elementToFileForm(s.tree->root());
    if (s.metadata)
        s.metadataBytes = xml::elementToFileForm(s.metadata->root());
    for (const TreeGroup *group : groups) {
        ListPosition position;
        // A selection not yet handled (the view handles it from the event queue) is the row about to be current.
        std::optional<quint64> current = group->currentRow();
        if (!current && !group->selectedRows().isEmpty())
            current = group->selectedRows().first();
        if (current) {
            if (const std::optional<TreeRow> row = group->row(*current))
                position.current = row->member;
        }
        // fieldsAt is looked up only when no row is current, and stays 0 when the first field's
        // XPath has no member position.
        if (position.current == 0)
            position.fieldsAt = group->memberNumberOf(group->fieldXPaths().value(0));
        // Lets a restore tell a nested-triple window that had no row from one whose load has just
        // made a row.
        position.noRows = group->rowCount() == 0;
        s.lists.push_back(position);
    }
    return s;
}

void restoreListPositions(const CaptureSnapshot &state, const std::vector<TreeGroup *> &groups)
{
    // Groups and positions are paired by index; extra entries on either side are ignored.
    for (std::size_t i = 0; i < groups.size() && i < state.lists.size(); ++i) {
        const ListPosition &position = state.lists[i];
        // In order of preference: the current row's member, else the blank member the fields
        // pointed at, else dropping the load's row when the state had none. Otherwise the first
        // row the load selected stays.
        if (position.current > 0)
            groups[i]->selectMemberRow(position.current);
        else if (position.fieldsAt > 0)
            groups[i]->showMemberWithoutRow(position.fieldsAt);
        else if (position.noRows && groups[i]->rowCount() > 0)
            groups[i]->showTripleWithoutRow();
    }
}

void restoreOwnedWindow(CaptureModel &model, const CaptureSnapshot &state, const std::vector<TreeGroup *> &groups)
{
    if (state.isNull() || !model.ownsWorkingTree())
        return;
    const xml::Element tree = state.tree->root();
    if (model.kind() == WindowKind::NestedTriple || model.kind() == WindowKind::TripleList) {
        // "clear triple" and "remove triple" switch the form; the state comes back in its own.
        const bool list = !tree.firstChild(QStringLiteral("triple")).isNull();
        for (TreeGroup *group : groups)
            group->setTripleListForm(list);
        model.setTripleForm(list ? WindowKind::TripleList : WindowKind::NestedTriple);
    }
    model.clearData();
    // Set first: a load leaves a tree without text alone, and a blank tree still carries its identifiers.
    model.setOwnWorkingTree(xml::Document::fromElement(tree.copy()));
    model.loadDataIntoNewWindow(model, model.workingTree());
    restoreListPositions(state, groups);
}

QString stepName(const StepHint &hint)
{
    // With subject "Predicate", Typing gives "typing in Predicate"; an empty subject gives just
    // "typing".
    const QString in = hint.subject.isEmpty() ? QString() : u" in " + hint.subject;
    switch (hint.kind) {
    case StepKind::Typing:
        return u"typing" + in;
    case StepKind::Transfer:
        return hint.subject.isEmpty() ? QStringLiteral("transfer") : u"transfer to " + hint.subject;
    case StepKind::SwapTag:
        return u"swap-tag mark" + in;
    case StepKind::AddTriple:
        return QStringLiteral("add triple");
    case StepKind::ClearTriple:
        return QStringLiteral("clear triple");
    case StepKind::RemoveTriple:
        return QStringLiteral("remove triple");
    case StepKind::MoveTriple:
        return QStringLiteral("move triple");
    case StepKind::SubWindow:
        return hint.subject.isEmpty() ? QStringLiteral("sub-window") : hint.subject;
    case StepKind::RemoveConditions:
        return QStringLiteral("remove condition(s)");
    case StepKind::Classification:
        return QStringLiteral("classification");
    case StepKind::TermLink:
        // Undo gives the field its earlier termID back; the rows written into the term database stay.
        return u"term link" + in + u" (database rows stay)";
    case StepKind::Change:
        break;
    }
    return QStringLiteral("change");
}

void UndoRecorder::reset(CaptureSnapshot state)
{
    m_baseline = std::move(state);
    m_hint.reset();
    // The next recorded step therefore neither merges into a hinted operation nor continues
    // earlier typing.
    m_hintRecorded = false;
    m_openTypingField.reset();
}

void UndoRecorder::fieldWritten(int field, const QString &label)
{
    m_lastField = field;
    m_lastLabel = label;
}

std::optional<UndoStep> UndoRecorder::record(CaptureSnapshot now)
{
    // Equal bytes make no step, but the new list positions become the baseline so the next step's
    // before-state restores those rows.
    if (now.sameContent(m_baseline)) {
        // Rows only (a selection made during an operation).
        m_baseline.lists = now.lists;
        return std::nullopt;
    }
    UndoStep step;
    if (m_hint) {
        step.hint = *m_hint;
        // The first change under a hint starts a step; later reports of the same operation merge
        // into it.
        step.mergesWithPrevious = m_hintRecorded;
        m_hintRecorded = true;
        m_openTypingField.reset();
    } else if (m_lastField >= 0) {
        step.hint = StepHint{StepKind::Typing, m_lastLabel};
        // Keystrokes in field 1 then field 1 merge; a following keystroke in field 2 starts a new
        // step and makes 2 the open field.
        step.mergesWithPrevious = m_openTypingField == m_lastField;
        m_openTypingField = m_lastField;
    } else {
        // Neither hint nor written field: the step keeps the default kind and is named "change".
        m_openTypingField.reset();
    }
    step.name = stepName(step.hint);
    step.before = std::move(m_baseline);
    step.after = now;
    m_baseline = std::move(now);
    return step;
}

void UndoRecorder::selectionMoved(const CaptureSnapshot &now)
{
    if (!now.sameContent(m_baseline) || now.lists == m_baseline.lists)
        return;
    m_baseline.lists = now.lists;
    m_openTypingField.reset();
}

} // namespace vorlex::capture
