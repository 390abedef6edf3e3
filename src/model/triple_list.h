// Composite identifiers of triples and the triple list. A composite identifier is the
// name-based UUID (version 3, X.500 name space) of the resolved term IDs of a triple's parts, so the same
// triple stated with the same terms gets the same identifier everywhere. The rebuild sets the identifiers in
// the `termID` attributes of the structure elements inside `provisionContainer` elements and lists every
// triple with its text and element paths. Term data comes from the caller (no term database: every log ID
// resolves to itself). Nothing here fails; a list belongs to its caller (the program's is the workspace's).
#pragma once

#include "model/id_source.h"
#include "model/term_data.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <unordered_map>
#include <vector>

namespace vorlex::model {

struct TripleListEntry
{
    QString tripleId;   // composite identifier, or the GUID of a provision; may be empty
    QString triplePath; // window path followed by the element path of the element the entry is made from
    QString tripleText;
    // Subject, predicate (or main verb) and object paths for triples and provisions, a null QString for a part
    // that has none; an empty list for a slot with properties.
    QStringList elementPaths;
    bool operator==(const TripleListEntry &) const = default;
};
using TripleList = std::vector<TripleListEntry>;

// The resolved ID of every log ID of a term data list, looked up in constant time: the first row with the
// log ID decides; a pronoun keeps its log ID, any other word class gives the row's term ID. The table holds
// shared copies of the row texts and one index per log ID, and can be asked with the UTF-8 bytes of an
// attribute without converting them.
class TermIdResolver
{
public:
    TermIdResolver() = default;
    explicit TermIdResolver(const TermDataList &termData);
    QString resolve(const QString &logId) const;
    // Appends the resolved ID of the log ID given as UTF-8 to name, as UTF-8. False, with name unchanged, when
    // a resolved ID holds UTF-16 surrogates (it could pair with a neighbour only in a QString concatenation).
    bool appendResolvedUtf8(QByteArrayView logId, QByteArray &name) const;

private:
    struct Slot
    {
        QString logId;
        QString resolved;
        bool ascii = true;      // resolved holds only ASCII
        bool surrogate = false; // resolved holds a UTF-16 surrogate
    };
    int find(QStringView logId, size_t hash) const;
    int findUtf8(QByteArrayView logId) const;

    std::vector<Slot> m_slots;
    std::vector<int> m_table; // open addressing: slot index + 1, 0 = free; size a power of two
};

// The resolved ID of a termID value (a log ID): unchanged when no row matches or the row is a pronoun.
QString replaceLogIDWithNeutralTermID(const QString &value, const TermDataList &termData);

// The composite identifier of element: for each child, the resolved ID of the first non-blank termID in its
// subtree (the child first), concatenated; empty when that holds only spaces, else its name-based UUID.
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

// Adds an entry: an entry with the same text whose path contains the new path keeps the list unchanged; one
// whose path the new path contains is replaced in place; otherwise the entry is appended.
void appendToTripleList(const QString &identifier, const QString &triplePath, const QString &tripleText,
                        const QStringList &elementPaths, TripleList &list);

// appendToTripleList with indexes, for building long lists: "is this triple ID listed" and the entries with
// the same text are found in constant time. Two paths that both hold commonPrefix only at their start can
// contain one another only as a prefix, so they share the first step after it (up to its "/"); a text with
// many entries keeps its entries by that step, and a new path is compared only with the entries of its step
// and with those whose path is not of that form. The result is exactly that of appendToTripleList.
class TripleListAppender
{
public:
    TripleListAppender(TripleList &list, const QString &commonPrefix);
    ~TripleListAppender();
    TripleListAppender(const TripleListAppender &) = delete;
    TripleListAppender &operator=(const TripleListAppender &) = delete;

    bool hasId(const QString &id) const;
    void append(TripleListEntry entry);
    // Room for entries more entries (a guess; only the memory is affected).
    void reserve(size_t entries);

private:
    struct Index;
    struct Shared;
    struct Group
    {
        int first = -1; // first entry of the text, in list order; the others follow through m_next
        int last = -1;
        int count = 0;
        std::unique_ptr<Index> index; // built once the text has more entries than a scan handles cheaply
    };
    Group &group(const QString &text);
    bool isFastPath(const QString &path) const;
    bool segmentKey(const QString &path, quint64 &hash) const;
    void link(int g, size_t entry);
    void buildIndex(int g);
    void index(int g, size_t index);
    void unindex(int g, size_t index);

    TripleList &m_list;
    QString m_prefix;
    QHash<QString, int> m_idCount;
    QHash<QString, int> m_groupOf; // text -> index in m_groups
    std::vector<Group> m_groups;
    std::vector<int> m_next;          // entry -> next entry with the same text, -1 at the end
    std::unique_ptr<Shared> m_shared; // the indexes' memory and their table of path hashes
};

// The rebuild over structure itself: sets the identifiers of every `provisionContainer` in place and adds the
// entries to list (which it extends; clear it first for a list from scratch). Used by the collection readers
// and the writer, which own the tree they pass.
void setTripleIDsInPlace(xml::Element structure, const QString &windowPath, const TermDataList &termData,
                         TripleList &list);
// The same with the term-ID table already built (a write that also rebuilds containers one at a time).
void setTripleIDsInPlace(xml::Element structure, const QString &windowPath, const TermIdResolver &resolver,
                         TripleList &list);

// The identifiers of setTripleIDsInPlace for containers that are never in one tree together (a write that
// makes them one at a time): one term-ID table, which must outlive this, serves every container, and no list is
// kept. The identifiers of a container depend on its own content only, so they are those the rebuild of a whole
// collection gives.
class ContainerIdentifierRebuild
{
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
