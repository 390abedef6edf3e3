// What the condition, nested-triple and property windows take out of their opener's working tree and how the
// tree they return goes back: widget-free steps over two capture models, the opener's and the sub-window's.
// A sub-window always edits a copy; the splice puts a copy of the returned tree into the opener, so no element
// of one tree is ever moved into another. Nothing fails: a path that addresses no element is skipped and the
// opener's tree stays as it was.
#pragma once

#include "capture/capture_model.h"
#include "model/id_source.h"
#include "xml/element.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace vorlex::capture {

// The field a "T" or "P" button acts on, read from its target at the press: the field number n, the tag name
// (the L-th step: `subject` or `object`), workXPath (the first L steps: the slot E in the opener's tree) and
// the target XPath X of the field's text element. nullopt when the target does not address a slot.
struct SlotOpening
{
    int field = -1;
    QString tagName;
    QString workXPath;
    QString textXPath;
};
std::optional<SlotOpening> slotOpening(const CaptureModel &opener, int rowIndex);

// A sub-window's model takes the opener's language and term database, its provision GUID, and the window path
// of the sub-tree at workXPath.
void inheritFromOpener(const CaptureModel &opener, CaptureModel &window, const QString &workXPath);

// ---- Splicing -------------------------------------------------------------------------------------------------

// Removes the element at xPath, if any, and inserts a copy of returned into the element above xPath at position
// (clamped to its children). False when the element above xPath does not exist.
bool spliceAt(xml::Element tree, const QString &xPath, int position, xml::Element returned);
// The position a returned slot goes to: subjectPositionInElement for a subject, two further for an object.
int slotPosition(int subjectPositionInElement, const QString &tagName);

// ---- Condition window -----------------------------------------------------------------------------------------

// Loads the conditions group at xPath of the opener's tree into the window (a copy, brought into shape first);
// without a group there the window keeps its empty one.
void prepareConditionsWindow(CaptureModel &opener, CaptureModel &window, const QString &xPath);
// The returned group replaces the one at xPath (even when empty) at position of the element above xPath; the
// opener's result views, term-link cache and conditions buttons follow.
void finishConditionsWindow(CaptureModel &opener, const QString &xPath, int position, xml::Element returned);

// "Remove condition(s)" of the main window: the provision's first conditions group goes and an empty group takes
// position 0; the conditions of action performances stay.
void removeConditions(CaptureModel &main);

// ---- Nested-triple window -------------------------------------------------------------------------------------

// TripleList when the slot holds a triple list, otherwise NestedTriple.
WindowKind tripleWindowForm(const CaptureModel &opener, const SlotOpening &opening);
// The properties of slot carried into the window's subject slot: a parallel walk in document order; wherever the
// window's element carries a termID it takes the text and termID of slot's element at the same position (so
// the article, which carries none, is dropped).
void carryPropertiesIntoTriple(xml::Element slot, xml::Element windowSubjectSlot);
// Fills the window: a nested structure is loaded as it is; properties become the subject of the new triple; a
// plain term becomes its subject with the term's termID.
void prepareTripleWindow(CaptureModel &opener, CaptureModel &window, const SlotOpening &opening);

// The head of a returned nested structure: the first `subject` in document order (the root included) with own
// text, and its path below the root with a position on each step that has same-named siblings ("triple[1]/
// subject/subject"); nullopt when there is none.
struct TripleHead
{
    xml::Element element;
    QString relativePath;
};
std::optional<TripleHead> tripleHead(xml::Element returned);
// What goes back for a returned nested structure: the slot of the head when it holds properties and nothing
// else of the structure has text (the result collapses to a property group, renamed for an object), else the
// structure itself; with the field's new target and text and its colour.
struct TripleResult
{
    xml::OwnedElement element;
    QString target;
    QString text;
    bool collapsed = false;
};
TripleResult tripleResult(xml::Element returned, const QString &workXPath, const QString &tagName);
// Splices the result into the opener, retargets and refills the field, colours it (green after a collapse,
// blue when the structure holds more than its head, black otherwise).
void finishTripleWindow(CaptureModel &opener, const SlotOpening &opening, xml::Element returned);

// ---- Property window ------------------------------------------------------------------------------------------

// The slot holds a nested triple or a triple list, which a property group would replace: the user is asked
// first.
bool propertiesReplaceStructure(const CaptureModel &opener, const SlotOpening &opening);
// The properties proposed from the words of a term: with two words or more the first words (up to three)
// become properties and the rest the term; each stripped of spaces, full stops, commas and colons.
struct PropertyProposal
{
    QStringList properties;
    QString term;
};
PropertyProposal proposeProperties(const QString &words);
// The relation of a property group: the last `internalLink` child whose text is neither empty nor ",".
QString propertyRelation(xml::Element slot);
// The article split off a text: (article in lower case, rest).
using ArticleSplit = std::function<std::pair<QString, QString>(const QString &)>;
// Fills the window: a copy of a slot with properties (an empty article added when it has none), otherwise a
// new slot with a new identifier and the term's termID; then the article, properties, term and relation, the
// properties proposed from the words when the slot had neither properties nor links.
void preparePropertyWindow(CaptureModel &opener, CaptureModel &window, const SlotOpening &opening, model::IdSource &ids,
                           const ArticleSplit &split);
// Splices the returned group into the opener, targets the field at its term and shows the term, green when
// the group holds more than its term.
void finishPropertyWindow(CaptureModel &opener, const SlotOpening &opening, xml::Element returned);

} // namespace vorlex::capture
