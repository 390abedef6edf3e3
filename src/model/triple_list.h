// Composite identifiers of triples and the triple list. A composite identifier is the
// name-based UUID (version 3, X.500 name space) of the resolved term IDs of a triple's parts, so the same
// triple stated with the same terms gets the same identifier everywhere. The rebuild sets the identifiers in
// the `termID` attributes of the structure elements inside `provisionContainer` elements and lists every
// triple with its text and element paths. Term data comes from the caller (no term database: every log ID
// resolves to itself). Nothing here fails; a list belongs to its caller (the program's is the workspace's).
// The resolved ID is in term_id_resolver.h, the list's append rule in triple_list_appender.h; the rebuild's
// definition on the element tree, against which the fast rebuild is tested, in triple_list_reference.h.
#pragma once

#include "model/id_source.h"
#include "model/term_data.h"
#include "model/term_id_resolver.h"
#include "model/triple_list_appender.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QString>
#include <QStringList>

namespace vorlex::model {

// The composite identifier of element: for each child, the resolved ID of the first non-blank termID in its
// subtree (the child first), concatenated; empty when that holds only spaces, else its name-based UUID. The
// term data form resolves by replaceLogIDWithNeutralTermID (the definition), the other by the resolver's table.
QString generateCompositeUUID(xml::Element element, const TermDataList &termData);
QString generateCompositeUUID(xml::Element element, const TermIdResolver &resolver);

// The first element named name in element's subtree (element included) in document order whose own text
// holds a character other than a space and, when withID, whose termID does too; null when there is none.
xml::Element getFirstElementWithContent(xml::Element element, const QString &name, bool withID);
// The parent of element, found in tree by element's element path (null when tree has no such element).
xml::Element getParentElement(xml::Element tree, xml::Element element);
// The element has a `property` or `particle` child whose text holds a character other than a space.
bool elementHasProperty(xml::Element element);
// The element has children `subject`, `predicate` and `object`, one of which holds a non-space character.
bool elementHasTriple(xml::Element element);
// The element has a `triple` child that holds a character other than a space.
bool elementHasTripleList(xml::Element element);

// The path and text of one part of a triple; a null path when the part has none.
struct TextElementData
{
    QString path;
    QString text;
    bool operator==(const TextElementData &) const = default;
};
TextElementData getTextElementData(xml::Element element, xml::Element tree, const QString &windowPath);

// The rebuild over structure itself: sets the identifiers of every `provisionContainer` in place and adds the
// entries to list (which it extends; clear it first for a list from scratch). Used by the collection readers
// and the writer, which own the tree they pass.
// Identifiers reach their final values in one rebuild: an element's composite identifier is computed after
// those of its descendants, so it uses their new values, and a second rebuild changes nothing. The entries
// are made in document order (a provision before its triples, a triple before those nested in it), with the
// final identifiers.
void setTripleIDsInPlace(xml::Element structure, const QString &windowPath, const TermDataList &termData,
                         TripleList &list);
// The same with the term-ID table already built (a write that also rebuilds containers one at a time).
void setTripleIDsInPlace(xml::Element structure, const QString &windowPath, const TermIdResolver &resolver,
                         TripleList &list);

// The identifiers of setTripleIDsInPlace for containers that are never in one tree together (a write that
// makes them one at a time): one term-ID table, which must outlive this, serves every container, and no list is
// kept. The identifiers of a container depend on its own content only, so they are those the rebuild of a whole
// collection gives.
class ContainerIdentifierRebuild final
{
    Q_DISABLE_COPY_MOVE(ContainerIdentifierRebuild)

public:
    explicit ContainerIdentifierRebuild(const TermIdResolver &resolver);
    void rebuild(xml::Element container);

private:
    const TermIdResolver &m_resolver;
    TripleList m_list;
};

struct TripleListUpdate
{
    xml::Document structure; // a copy of the structure given, with its identifiers set
    TripleList list;
};
// The rebuild on a copy of structure, starting from list or, with deleteExistingList, from an empty list.
// termData may be null (no term data: every log ID resolves to itself); it is read once per call.
TripleListUpdate updateTripleList(xml::Element structure, bool deleteExistingList, const QString &windowPath,
                                  const TripleList &list, const TermDataSource *termData);

} // namespace vorlex::model
