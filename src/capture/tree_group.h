// The triple list of a capture window as a model: the rows of one tree group (main subjects, action
// performances, or the nested triples of a subject/object), the current row, and the operations that keep the
// group element of the working tree and the rows in step. The window owns the working tree (read through a
// source on every use, so no element is kept across a load or clear) and the fields' shared target pairs, which
// the group retargets in place. Operations with nothing to act on do nothing; none of them fails.
#pragma once

#include "capture/attached_tree_group.h"
#include "capture/target_pair.h"
#include "model/colors.h"
#include "xml/element.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace vorlex::capture {

using SharedTargetPair = std::shared_ptr<TargetPair>;

enum class TreeGroupKind
{
    MainSubjects,       // ./systems/system, main window fields 0-2, level 4
    ActionPerformances, // ./actionPerformances/actionPerformance, fields 5-8, level 5
    NestedTriples,      // the root (or ./triple) of a nested-triple window, fields 0-2 (and 3), level 2 or 3
};

// One row of the tree. The identity stays with the row through every operation, so a view can keep its
// items; member is the 1-based number of the group member the row stands for, which is not always position
// + 1 (a loaded list may hold a blank member before a filled one). xPaths and values are in field order.
struct TreeRow
{
    quint64 id = 0;
    int member = 0;
    QStringList xPaths;
    QStringList values;
};

// What one field of the group shows after a selection or a clear, to be applied with its change handler off.
struct TreeFieldFill
{
    QString text;
    // Black, or blue/green from the field element (a nested structure, properties or an article).
    model::Color foreground = model::colors::black;
    // The element's termID when it carries one: the window colours the term link from it.
    std::optional<QString> termID;
    // The background goes back to white (clear); otherwise only a termID sets it.
    bool whiteBackground = false;
    bool operator==(const TreeFieldFill &) const = default;
};

class TreeGroup final : public QObject, public AttachedTreeGroup
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TreeGroup)

public:
    // fieldTargets: the shared target pairs of the group's entry fields in field order (three, four for action
    // performances). relationTarget: the nested-triple window's operator drop-down (field 3), which the form
    // switches retarget; null for the main window's groups. hasTripleList: the nested-triple window's form
    // (ignored for the main window).
    TreeGroup(TreeGroupKind kind, QList<SharedTargetPair> fieldTargets, SharedTargetPair relationTarget = {},
              bool hasTripleList = false, QObject *parent = nullptr);

    TreeGroupKind kind() const { return m_kind; }

    // The working tree the group edits (the window's root element as it is now). Rows are kept when the tree is
    // replaced; the window clears or refills them.
    using TreeSource = std::function<xml::Element()>;
    void setTreeSource(TreeSource source) { m_treeSource = std::move(source); }
    xml::Element tree() const { return m_treeSource ? m_treeSource() : xml::Element(); }

    // The operator the user chose for this group; without one the operator word already in the group's links
    // is kept.
    void setOperatorSource(std::function<QString()> source) { m_operatorSource = std::move(source); }

    // Nested-triple window: the form, its working level (2 or 3) and the XPath of its triples ("." or
    // "./triple"). The main window's groups always report list form.
    bool hasTripleList() const { return m_hasTripleList; }
    int workingLevel() const;
    QString xPath_Triple() const;

    // The member path ("./systems/system", "./actionPerformances/actionPerformance", "./triple"; "." in
    // nested-triple form) and the window's field numbers the columns show ({0, 1, 2} or {5, 6, 7, 8}).
    QString memberXPath() const override;
    QList<int> fieldNumbers() const override;
    // The fields' standard targets in the current form, member step unnumbered.
    QList<TargetPair> standardTargets() const;
    // The current target XPaths of the group's fields (getSystemXPathTriple and its kin).
    QStringList fieldXPaths() const;
    // The member number in an XPath: the position on the member step, 0 when it has none.
    int memberNumberOf(const QString &xPath) const;

    const QList<TreeRow> &rows() const { return m_rows; }
    int rowCount() const { return int(m_rows.size()); }
    int positionOf(quint64 id) const; // -1 when no such row
    std::optional<TreeRow> row(quint64 id) const;
    std::optional<quint64> currentRow() const { return m_current; }

    // The tree's selection, first selected first. The view reports the user's selection with
    // setSelectedRows (no signal back) and then runs selectItem from the event queue; unknown ids are dropped.
    QList<quint64> selectedRows() const { return m_selected; }
    void setSelectedRows(const QList<quint64> &ids);

    // Loading (updateTreeview): one row per member 1..memberCount of structure (a copy of the working tree;
    // no element of it is kept) that has text in one of its field elements, subject and object resolved to the
    // text of nested structures. Appends to the rows present; selection and tree are not changed.
    void fillRows(xml::Element structure, int memberCount) override;
    // Loading, after fillRows: the first row, if any, is selected and is the current row.
    void selectFirstRow() override;
    // Undo and redo, after a load: the row of that member is selected and current like the first row after a
    // load; false (and nothing changes) when no row stands for it.
    bool selectMemberRow(int member);
    // Undo and redo, after a load: no row is selected and the fields point at that member, which has no row (the
    // blank member "clear triple" made); with a row for it, that row is selected instead. False (and nothing
    // changes) when the group holds no such member.
    bool showMemberWithoutRow(int member);
    // Undo and redo in the nested-triple window, after a load: the window had no row for its one triple (it was
    // opened on a plain term), so the load's row goes and the fields show the triple without a row. False (and
    // nothing changes) in the list form.
    bool showTripleWithoutRow();
    // Undo and redo in the nested-triple window, before a load: the form of the tree about to be loaded (its
    // relation target follows; the rows and the fields are the load's).
    void setTripleListForm(bool hasTripleList);
    // Clearing: every row goes; no selection, no current row.
    void clearRows() override;

    // "↓ add/copy triple ↓" (checkXPath true) and the recording of rows (checkXPath false). texts and xPaths in
    // field order. With a selected row the member the fields show is copied behind the last row; without one
    // the member the fields point at is recorded as a row. Returns the new row's identity, nullopt when nothing
    // was added (all texts blank, or the member already has a row: that row is selected instead).
    std::optional<quint64> addItem(const QStringList &textTriple, const QStringList &xPathTriple, bool checkXPath);
    // A change of the selection: when leaving a current row, it takes the fields' texts and targets; fields
    // that were typed after "clear triple" are recorded as a row first. Then the first selected row becomes
    // current and the fields are retargeted at its elements. entryTexts: the texts the fields hold now.
    // Returns what the fields show, nullopt when no row is selected.
    std::optional<QList<TreeFieldFill>> selectItem(const QStringList &entryTexts);
    // "clear triple": an empty member behind the last row, the fields pointed at it and emptied, no selection.
    QList<TreeFieldFill> clearTriple();
    // "remove triple": the selected rows' members and their separators go, the rows follow, then the fields
    // are cleared for a new member and the row before the first removed one is selected.
    void removeItem();
    // "↑" (-1) and "↓" (+1): the selected row and its member change places with the neighbour's; at either end
    // nothing happens. The fields follow the moved member.
    void moveItem(int increment);

    // The change handler's part: the window's field `field` (one of fieldNumbers()) was set to value; the first
    // selected row's value in that column follows.
    void fieldEdited(int field, const QString &value) override;

signals:
    // Rows were added, removed, moved or renumbered; emitted once at the end of an operation.
    void rowsChanged();
    void rowValuesChanged(quint64 id);
    // The program changed the selection. Emitted only after the operation has finished, so the tree is
    // consistent when the view mirrors it; the view then runs selectItem from the event queue.
    void selectionChanged();
    // The fields are to show these texts and colours (change handlers off); their targets are already set.
    void fieldsFilled(const QList<vorlex::capture::TreeFieldFill> &fills);
    // The fields' target pairs were changed in place without a change of their texts.
    void fieldTargetsChanged();
    // The group element changed: the window recomputes its operator groups and refreshes its result views.
    void structureChanged();

private:
    struct Layout
    {
        QString groupPath;  // "./systems", "./actionPerformances", "."
        QString memberTag;  // "system", "actionPerformance", "triple"
        QString memberPath; // "./systems/system", ..., "./triple"
        int firstIndex = 0; // child index of member 1 (1 after the modal verb)
        int memberStep = 0; // index of the member step among the XPath's steps
    };
    Layout layout() const;
    bool nestedForm() const { return m_kind == TreeGroupKind::NestedTriples && !m_hasTripleList; }
    xml::Element groupElement() const;
    QString withMember(const QString &xPath, int member) const;
    QStringList withMember(const QStringList &xPaths, int member) const;
    int lastMember() const;
    quint64 appendRow(const QStringList &values, const QStringList &xPaths, int member);
    void renumberRows();
    QList<TreeFieldFill> fillFieldsFromRow(xml::Element root, const TreeRow &row);
    QList<TreeFieldFill> clearFields();
    void setFieldXPaths(const QStringList &xPaths);
    QString currentOperator() const;
    void updateOperators(const QString &operatorText);
    xml::OwnedElement emptyMember() const;
    void insertEmptyMember(int member);
    void copyTripleToSubtripleGroup(xml::Element root);
    void dissolveIntoNestedForm(xml::Element root);
    void resetToEmptyNestedTriple(xml::Element root);
    bool moveOne(quint64 id, int increment);
    struct ClearOutcome
    {
        QList<TreeFieldFill> fills;
        bool switched = false;
        bool inserted = false;
    };
    ClearOutcome prepareNewMember();
    TreeRow *rowById(quint64 id);

    TreeGroupKind m_kind;
    QList<SharedTargetPair> m_fieldTargets;
    SharedTargetPair m_relationTarget;
    bool m_hasTripleList = true;
    TreeSource m_treeSource;
    std::function<QString()> m_operatorSource;
    QList<TreeRow> m_rows;
    QList<quint64> m_selected;
    std::optional<quint64> m_current;
    quint64 m_nextId = 1;
};

} // namespace vorlex::capture
