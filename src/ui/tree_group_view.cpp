/*
 * Keeps a QTreeWidget in step with a capture tree group. The group's row, value and selection
 * signals redraw items, and each button runs one group operation between operationStarting and
 * operationFinished. Items are found by row id in m_items and carry that id under idRole, so a
 * selection can be translated both ways. Tree updates run with the tree's signals blocked, so only
 * the user's clicks reach userSelectionChanged. Selection changes are gathered into one queued
 * runSelection, and field fills go to a custom filler or to the variables and entries.
 */
#include "ui/tree_group_view.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPalette>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace vorlex::ui {

namespace {

// Each item stores its row id in column 0 under this role, and userSelectionChanged reads it back.
constexpr int idRole = Qt::UserRole;

QColor toQColor(const model::Color &color)
{
    return QColor(QRgb(color.rgb));
}

} // namespace

TreeGroupView::TreeGroupView(capture::TreeGroup &group, const TripleListControls &controls,
                             QList<tk::TextVariable *> variables, QList<QLineEdit *> entries, QObject *parent)
    : QObject(parent), m_group(group), m_controls(controls), m_variables(std::move(variables)),
      m_entries(std::move(entries))
{
    connect(&m_group, &capture::TreeGroup::rowsChanged, this, &TreeGroupView::syncRows);
    connect(&m_group, &capture::TreeGroup::rowValuesChanged, this, &TreeGroupView::showValues);
    connect(&m_group, &capture::TreeGroup::selectionChanged, this, [this] {
        mirrorSelection();
        queueSelection();
    });
    connect(&m_group, &capture::TreeGroup::fieldsFilled, this, &TreeGroupView::applyFills);
    connect(m_controls.tree, &QTreeWidget::itemSelectionChanged, this, &TreeGroupView::userSelectionChanged);

    using Step = capture::StepKind;
    connect(m_controls.add, &QAbstractButton::clicked, this, [this] {
        emit operationStarting(Step::AddTriple);
        m_group.addItem(entryTexts(), m_group.fieldXPaths(), true);
        emit operationFinished();
    });
    connect(m_controls.clear, &QAbstractButton::clicked, this, [this] {
        emit operationStarting(Step::ClearTriple);
        m_group.clearTriple();
        emit operationFinished();
    });
    connect(m_controls.remove, &QAbstractButton::clicked, this, [this] {
        emit operationStarting(Step::RemoveTriple);
        m_group.removeItem();
        emit operationFinished();
    });
    connect(m_controls.up, &QAbstractButton::clicked, this, [this] {
        emit operationStarting(Step::MoveTriple);
        m_group.moveItem(-1);
        emit operationFinished();
    });
    connect(m_controls.down, &QAbstractButton::clicked, this, [this] {
        emit operationStarting(Step::MoveTriple);
        m_group.moveItem(1);
        emit operationFinished();
    });
    // Builds items for the rows the group already holds when the view is made.
    syncRows();
}

QStringList TreeGroupView::entryTexts() const
{
    QStringList texts;
    for (const tk::TextVariable *v : m_variables)
        texts.append(v->value());
    return texts;
}

// The items follow the rows: an item is made for a new row, dropped with its row, and otherwise kept and put
// in the row's place.
void TreeGroupView::syncRows()
{
    QTreeWidget *tree = m_controls.tree;
    // Blocked so that rebuilding the tree emits no itemSelectionChanged, which would write a
    // half-built selection back to the group.
    const QSignalBlocker blocker(tree);
    QHash<quint64, QTreeWidgetItem *> kept;
    QList<QTreeWidgetItem *> ordered;
    for (const capture::TreeRow &row : m_group.rows()) {
        // take removes the id from m_items, so after the loop m_items holds only the items whose
        // rows are gone.
        QTreeWidgetItem *item = m_items.take(row.id);
        if (!item) {
            item = new QTreeWidgetItem;
            item->setData(0, idRole, row.id);
        }
        kept.insert(row.id, item);
        ordered.append(item);
    }
    // Detaching the items without deleting them lets the kept ones be added again in the group's
    // order.
    while (tree->topLevelItemCount() > 0)
        tree->takeTopLevelItem(0);
    // Deletes only the orphaned items, since the kept ones are now in the new map.
    qDeleteAll(m_items);
    m_items = kept;
    tree->addTopLevelItems(ordered);
    for (const capture::TreeRow &row : m_group.rows())
        showValues(row.id);
    mirrorSelection();
}

void TreeGroupView::showValues(quint64 id)
{
    QTreeWidgetItem *item = m_items.value(id);
    const std::optional<capture::TreeRow> row = m_group.row(id);
    if (!item || !row)
        return;
    // Column 0 shows the row's first XPath, or is empty when it has none; the values fill columns
    // 1 onward.
    item->setText(0, row->xPaths.value(0));
    for (int i = 0; i < row->values.size(); ++i)
        item->setText(i + 1, row->values.at(i));
}

void TreeGroupView::mirrorSelection()
{
    QTreeWidget *tree = m_controls.tree;
    const QSignalBlocker blocker(tree);
    tree->clearSelection();
    const QList<quint64> selected = m_group.selectedRows();
    for (quint64 id : selected) {
        if (QTreeWidgetItem *item = m_items.value(id))
            item->setSelected(true);
    }
    if (!selected.isEmpty()) {
        if (QTreeWidgetItem *first = m_items.value(selected.first()))
            tree->setCurrentItem(first, 0, QItemSelectionModel::NoUpdate);
    }
}

void TreeGroupView::userSelectionChanged()
{
    QList<quint64> ids;
    // The current item first: it is the one the user just chose.
    if (QTreeWidgetItem *current = m_controls.tree->currentItem(); current && current->isSelected())
        ids.append(current->data(0, idRole).toULongLong());
    for (QTreeWidgetItem *item : m_controls.tree->selectedItems())
        ids.append(item->data(0, idRole).toULongLong());
    m_group.setSelectedRows(ids);
    queueSelection();
}

void TreeGroupView::queueSelection()
{
    // Several changes in one pass of the event loop lead to a single selectItem call, made after
    // the running operation has returned.
    if (m_selectionQueued)
        return;
    m_selectionQueued = true;
    QMetaObject::invokeMethod(this, &TreeGroupView::runSelection, Qt::QueuedConnection);
}

void TreeGroupView::runSelection()
{
    // Cleared before the call, so a selection change raised inside selectItem can queue again.
    m_selectionQueued = false;
    m_group.selectItem(entryTexts());
}

// The fields show the row: their change handlers stay off (the texts are the tree's already).
void TreeGroupView::applyFills(const QList<capture::TreeFieldFill> &fills)
{
    // Fills beyond the variable count are dropped: with three variables and five fills, only
    // columns 0 to 2 are filled.
    for (int i = 0; i < fills.size() && i < m_variables.size(); ++i) {
        const capture::TreeFieldFill &fill = fills.at(i);
        if (m_filler) {
            m_filler(i, fill);
            continue;
        }
        m_variables.at(i)->set(fill.text, tk::WriteOrigin::Silent);
        QLineEdit *entry = m_entries.value(i);
        if (!entry)
            continue;
        QPalette palette = entry->palette();
        palette.setColor(QPalette::Text, toQColor(fill.foreground));
        // Otherwise the entry keeps whatever base colour it already had.
        if (fill.whiteBackground)
            palette.setColor(QPalette::Base, toQColor(model::colors::white));
        entry->setPalette(palette);
    }
}

} // namespace vorlex::ui
