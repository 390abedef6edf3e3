// What a capture window's model needs from a tree group (the rows of main subjects, action performances or
// nested triples that one set of fields shows): the model calls it where field edits, loading and clearing
// reach the rows. The tree group is owned by the window and attached to its model, which only keeps the
// pointer; the group must outlive the attachment (CaptureModel::detachTreeGroup). The group in turn drives the
// model through its public operations (field texts without the change handler, retargeting through the shared
// pairs, colours, operator groups, result views).
#pragma once

#include "xml/element.h"

#include <QList>
#include <QString>

namespace vorlex::capture {

class AttachedTreeGroup
{
public:
    virtual ~AttachedTreeGroup() = default;

    // The member path of the group: "./systems/system", "./actionPerformances/actionPerformance", "./triple";
    // "." for the nested-triple window in nested-triple form (one triple in the root itself).
    virtual QString memberXPath() const = 0;
    // The window's field numbers the group's rows show, in column order ({0, 1, 2} or {5, 6, 7, 8}).
    virtual QList<int> fieldNumbers() const = 0;

    // The change handler wrote value from field `field` into the tree: the current row's column for that field
    // follows the typing (nothing when no row is selected).
    virtual void fieldEdited(int field, const QString &value) = 0;
    // Loading: rows for the first memberCount members of structure (a copy of the window's working tree that
    // lives only during the call; keep no element of it), the members without text getting none.
    virtual void fillRows(xml::Element structure, int memberCount) = 0;
    // Loading, after fillRows: select the first row when there is one. The fields of the selected row are filled
    // when the selection is handled, which the view delivers from the event queue, after the load has returned.
    virtual void selectFirstRow() = 0;
    // Clearing: every row goes; there is no current row.
    virtual void clearRows() = 0;
};

} // namespace vorlex::capture
