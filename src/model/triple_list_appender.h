// Adding an entry to a triple list: the definition (appendToTripleList, a walk over the list) and an indexed
// appender that gives the same list in constant time per entry, for the rebuild of a whole collection. The
// appender works on a list the caller owns, which must outlive it. Nothing here fails.
#pragma once

#include <QString>
#include <QStringList>

#include <memory>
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

// Adds an entry: an entry with the same text whose path contains the new path keeps the list unchanged; one
// whose path the new path contains is replaced in place; otherwise the entry is appended.
void appendToTripleList(const QString &identifier, const QString &triplePath, const QString &tripleText,
                        const QStringList &elementPaths, TripleList &list);

// appendToTripleList with indexes, for building long lists: "is this triple ID listed" and the entries with
// the same text are found in constant time. Two paths that both hold commonPrefix only at their start can
// contain one another only as a prefix, so they share the first step after it (up to its "/"); a text with
// many entries keeps its entries by that step, and a new path is compared only with the entries of its step
// and with those whose path is not of that form. The result is exactly that of appendToTripleList.
class TripleListAppender final
{
    Q_DISABLE_COPY_MOVE(TripleListAppender)

public:
    TripleListAppender(TripleList &list, const QString &commonPrefix);
    ~TripleListAppender();

    bool hasId(const QString &id) const;
    void append(TripleListEntry entry);
    // Room for entries more entries (a guess; only the memory is affected).
    void reserve(size_t entries);

private:
    class Index;
    std::unique_ptr<Index> m_index;
};

} // namespace vorlex::model
