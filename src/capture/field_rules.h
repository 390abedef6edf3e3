// The rules the capture windows share over a working tree: where a field's text lives inside a nested
// structure (createNestedXPath_triple), the text colour of a subject or object field, the colour of a
// conditions button and of a field's term link, the shape test of loading, and bringing an older conditions
// group into the shape the condition window edits. Pure functions over the trees they are given; they read
// them, except bringConditionsIntoShape, which changes the group it is given. Nothing fails: a missing element
// gives the documented fallback.
#pragma once

#include "capture/target_pair.h"
#include "model/colors.h"
#include "terminology/term_linking.h"
#include "xml/element.h"

#include <QList>
#include <QString>

#include <optional>

namespace vorlex::capture {

// The target of a field's text element inside structure. Targets whose last step is `predicate`, `mainverb`
// or `particle`, or contains `property`, stay as they are. Otherwise the rest addresses the slot: the first
// `subject` or `object` below it (document order) whose own text is not empty is the text element, addressed
// from the slot's parent with a position on every step whose element has same-named siblings
// ("./systems/system[1]/subject/triple[1]/subject/subject"); with none, the slot's own head term when it
// exists ("./triple/subject/subject"), and when that is a nested slot itself, the head term below it (the
// path always ends on a term); nullopt when neither exists.
std::optional<QString> createNestedXPath_triple(const QString &baseElementXPath, xml::Element structure);

// The text colour of a subject or object field from its field element (the slot): blue when it holds a nested
// triple or a triple list, green when it holds properties or an article, nullopt (the colour stays) otherwise.
std::optional<model::Color> entryForeground(xml::Element fieldElement);

// The conditions button: salmon1 when a term with text within the group is not validly linked, else the
// default button face when the group has no text (or does not exist), else DarkOliveGreen1.
model::Color conditionsButtonColor(const terminology::TermLinkCache &cache, xml::Element conditions);

// The term-link background of a field: from its text element (the element at its target) and its field
// element (the first working-level steps: the slot of a subject or object field, so its head term and every
// filled property must be linked). The one rule for every path that colours a field (typing, selecting a row,
// a load, closing a sub-window), so one state always shows one colour. nullopt when the text element carries
// no termID attribute (the colour stays).
std::optional<model::Color> fieldLinkBackground(const terminology::TermLinkCache &cache, xml::Element tree,
                                                const TargetPair &target);

// The shape test of loading: every non-empty standard target whose last step is not `internalLink` addresses an
// element of structure, a target whose field element holds a triple list counting as addressing one.
bool structureHoldsTargets(xml::Element structure, const QList<TargetPair> &standardTargets);

// Brings a conditions group written by an older or hand-edited file into the shape the condition window edits:
// at least three `condition` members with an `internalLink` between neighbours, and in each member an
// `externalLink` first, a subject slot, a `predicate` and an object slot. Missing parts are inserted empty in
// their places; a slot in property form without its head term gets an empty one (a slot holding nothing but
// text gets that text as its head term); nothing present is removed or reordered. Returns true when it changed
// anything.
bool bringConditionsIntoShape(xml::Element conditions);

} // namespace vorlex::capture
