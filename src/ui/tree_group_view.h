// The tree view of a triple list bound to its tree group: one item per row (the item stays with its row through
// moves and renumbering), the five buttons, and the group's entry fields. A selection change, the user's or the
// program's, reaches the group from the event queue, after the operation that made it has finished; items are
// moved and re-selected with the view's signals blocked, so no selection change is seen half way. The window
// owns the group, the controls and the variables; they must outlive this binding. Nothing here fails.
#pragma once

#include "capture/tree_group.h"
#include "capture/undo_history.h"
#include "ui/field_widgets.h"

#include <QHash>
#include <QList>
#include <QObject>

#include <functional>

class QLineEdit;
class QTreeWidgetItem;

namespace vorlex::ui {

class TreeGroupView final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeGroupView)

public:
    // variables and entries: the group's fields in column order.
    TreeGroupView(capture::TreeGroup &group, const TripleListControls &controls, QList<tk::TextVariable *> variables,
                  QList<QLineEdit *> entries, QObject *parent = nullptr);

    capture::TreeGroup &group() { return m_group; }
    // How a field shows a row's text and colours with its change handler off; by default the variable is set
    // silently and the entry's palette follows. A window whose fields live in a capture model fills them there.
    using FieldFiller = std::function<void(int column, const capture::TreeFieldFill &fill)>;
    void setFieldFiller(FieldFiller filler) { m_filler = std::move(filler); }
    // The item that shows the row, null when there is none.
    QTreeWidgetItem *itemOf(quint64 id) const { return m_items.value(id); }

signals:
    // A button's operation is about to change the triple list (the window's undo names the step).
    void operationStarting(vorlex::capture::StepKind kind);
    void operationFinished();

private:
    void syncRows();
    void showValues(quint64 id);
    void mirrorSelection();
    void userSelectionChanged();
    void queueSelection();
    void runSelection();
    void applyFills(const QList<capture::TreeFieldFill> &fills);
    QStringList entryTexts() const;

    capture::TreeGroup &m_group;
    TripleListControls m_controls;
    QList<tk::TextVariable *> m_variables;
    QList<QLineEdit *> m_entries;
    QHash<quint64, QTreeWidgetItem *> m_items;
    FieldFiller m_filler;
    bool m_selectionQueued = false;
};

} // namespace vorlex::ui
