// A capture window in miniature for the tree-group tests: a real working tree, the group's shared target
// pairs and entry texts, and a small script language that plays the user's actions the way the view does
// (a selection change runs selectItem afterwards, as from the event queue). Test support only.
#pragma once

#include "capture/tree_group.h"
#include "xml/document.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace vorlex::test {

class TreeGroupWindow
{
public:
    // Main window groups on a new empty provision; nested-triple group on a new empty nested triple whose
    // root is named rootTag (nested-triple form).
    explicit TreeGroupWindow(capture::TreeGroupKind kind, const QString &rootTag = QStringLiteral("subject"));

    capture::TreeGroup &group() { return *m_group; }
    xml::Element root() const { return m_document.root(); }
    const QStringList &entries() const { return m_entries; }
    const capture::TargetPair &relationTarget() const { return *m_relation; }

    // Runs a script of actions separated by ";": "set <xpath> <text>" (writes the tree directly), "load" (rows
    // from the tree, the first one selected), "type <field> <text>" (field 0-based within the group; the
    // change handler's part: the element at the field's target and the selected row follow), "add",
    // "select <position>[,<position>...]", "deselect", "clear", "remove", "up", "down". Returns an error message, empty
    // on success; after every action the rows must agree with the tree.
    QString run(const QString &script);

    // The group element's children: members as "[key]" (the predicate's text, the main verb's for an action
    // performance), separators as "/" plus their text, the modal verb as "mv"; in nested-triple form the
    // root's children by tag ("subject predicate(p) object").
    QString signature() const;
    // "member:value,value,... member:..." in row order.
    QString rowsText() const;
    // The fields' target XPaths, space-separated.
    QString targetsText() const;
    // Every row's values equal the texts at its XPaths; the first disagreement, empty when none.
    QString rowsDisagreeWithTree() const;

private:
    QString step(const QString &action);
    void settle();

    xml::Document m_document;
    QList<capture::SharedTargetPair> m_targets;
    capture::SharedTargetPair m_relation;
    std::unique_ptr<capture::TreeGroup> m_group;
    QStringList m_entries;
    bool m_selectionPending = false;
};

} // namespace vorlex::test
