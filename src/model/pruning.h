// Pruning of empty structure from a copy of a provision tree before it is rendered, and the rule that
// rewrites the connectives of a group after every edit. Every function changes the tree it is given and
// never fails: a missing group or member is simply left alone. Callers prune copies, never the stored tree.
#pragma once

#include "xml/element.h"

#include <QString>

namespace vorlex::model {

// deleteEmptyConditionsFromProvision, then deleteEmptySystems; action performances are not pruned.
xml::Element deleteEmptyTriples(xml::Element provision);

// Prunes "./conditions" and the own conditions of the first three action performances of a provision.
// A blank group goes as a whole; of a partly filled group only the first three conditions are looked at.
xml::Element deleteEmptyConditionsFromProvision(xml::Element provision);

// Prunes the members of "./systems", their links and the first five children of their two slots.
xml::Element deleteEmptySystems(xml::Element provision);

// Prunes a tree whose root is a `conditions` element (the condition window's own tree).
xml::Element deleteEmptyConditions(xml::Element conditions);

// Removes every `particle`, `property` and `internalLink` child with absent or empty text from every
// `subject` and `object` below the root. A text of spaces is kept.
xml::Element deleteEmptyProperties(xml::Element tree);

// Rewrites the link texts of the group at groupPath (a field path relative to tree, "." for tree itself):
// "," between earlier filled members, operatorText before the last filled member, empty after it. Members
// are counted up to the first blank one. Returns false when the group does not exist.
bool updateLogicalOperatorGroup(xml::Element tree, const QString &groupPath, const QString &memberName,
                                const QString &linkName, const QString &operatorText);

} // namespace vorlex::model
