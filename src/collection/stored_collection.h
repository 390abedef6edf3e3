// The open collection file as the session holds it: the collection as last read for display or as last
// written, with the file's stamp at that moment. A change of the file normally reads it, changes it, writes it
// and reads the written file back; this class does the same with the tree it holds while the file is provably
// the one it wrote (same stamp, a tree that reads back exactly, identifiers already at rest), and falls back
// to reading the file otherwise, so the result is the same either way. A failed write leaves both the file and
// the tree as they were. Owned by the session; not thread-safe.
#pragma once

#include "collection/collection_file.h"
#include "model/term_data.h"
#include "model/triple_list.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QString>

#include <functional>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vorlex::model {
class TermDataSource;
}

namespace vorlex::collection {

// The edits of one change of the collection, made on the children of its root through this, which remembers
// what they touched: the write rebuilds and cleans only the containers whose content is new, and a failed
// write takes the edits back.
class CollectionChange final
{
public:
    explicit CollectionChange(xml::Element root, bool canUndo);
    ~CollectionChange();
    Q_DISABLE_COPY_MOVE(CollectionChange)

    xml::Element root() const { return m_root; }
    // The provisionContainer children in file order.
    std::vector<xml::Element> containers() const;

    // container at the place of the child old (old goes); container is then new content.
    void replace(xml::Element old, xml::OwnedElement container);
    // container as the last child of the root; new content.
    void append(xml::OwnedElement container);
    // A new tag for a child (hide, restore); a child that becomes a provisionContainer is new content.
    void setTag(xml::Element child, const QString &tag);
    // The child goes, with its tail.
    void remove(xml::Element child);

    // The provisionContainer children placed or restored by this change.
    const std::vector<xml::Element> &freshContainers() const { return m_fresh; }
    bool isEmpty() const { return m_steps.empty(); }
    // Whether undo() gives back the very nodes of before (true unless a node was taken out and put back,
    // which may leave namespace declarations on it that it did not carry).
    bool undoIsExact() const;
    // Takes every edit back, the last first.
    void undo();

private:
    struct Step;
    xml::Element m_root;
    bool m_canUndo;
    std::vector<Step> m_steps;
    std::vector<xml::Element> m_fresh;
};

// The term data of one change, read once: the list and the table of resolved IDs built from it (the table
// costs as much as the reading; a save that also sets the identifiers of the provision it hashes builds it once).
struct TermReading
{
    explicit TermReading(const model::TermDataSource *termData);
    model::TermDataList list;
    model::TermIdResolver resolver;
};

class StoredCollection final
{
public:
    StoredCollection() = default;
    Q_DISABLE_COPY_MOVE(StoredCollection)

    // The display read of the file (loadProvisionsFile); the result without its collection, which is held.
    CollectionReadResult load(const QString &path, const model::TermDataSource *termData);

    // The collection as the display read gives it (null before the first load).
    const xml::Document &collection() const { return m_collection; }
    ReadStatus status() const { return m_status; }
    // For ParseError and ForeignRoot: what went wrong, naming the file.
    const QString &message() const { return m_message; }

    // The file at path is unchanged since the collection was read from it or written to it, and the reader
    // before a change reads its containers as they are held here: their SHA256Hash values are the file's.
    bool matchesFile(const QString &path) const;

    enum class Outcome
    {
        Written,   // the file was written; collection() is what the display read of it gives
        Unchanged, // the edit declined; nothing was written and nothing changed
        Refused,   // the file cannot be read as a collection; nothing was written (error says why)
        Failed,    // the write failed; the file and collection() are as they were (error says why)
    };
    struct ChangeResult
    {
        Outcome outcome = Outcome::Unchanged;
        QString error;
        // Written only: collection() is the tree held before, changed; the nodes of the containers that are
        // not among changedContainers() are those of before, with the same content apart from identifiers.
        bool keptTree = false;
    };
    // Every change of the file: the collection as the reader before a change gives it, edited by edit (which
    // returns false to write nothing), with rebuilt identifiers and the clean-up, written; then the written
    // file as the display read gives it. The tree held stands in for the file read and for the file read
    // back whenever that gives the same result.
    ChangeResult change(const QString &path, const model::TermDataSource *termData,
                        const std::function<bool(CollectionChange &)> &edit);
    // The same with the term data already read from termData (which a failed read back reads again).
    ChangeResult change(const QString &path, const model::TermDataSource *termData, const TermReading &terms,
                        const std::function<bool(CollectionChange &)> &edit);

    // The containers placed or restored by the last change that kept the tree.
    const std::unordered_set<const void *> &changedContainers() const { return m_changed; }
    // The triple list of the collection held, made by the last load or write; hands it over (the session keeps
    // it in the workspace) and is empty afterwards.
    model::TripleList takeTripleList() { return std::exchange(m_tripleList, model::TripleList()); }

private:
    bool canChangeInPlace(const QString &path, const model::TermDataList &terms) const;
    ChangeResult changeInPlace(const QString &path, const model::TermDataSource *termData, const TermReading &terms,
                               const std::function<bool(CollectionChange &)> &edit);
    ChangeResult changeFromFile(const QString &path, const model::TermDataSource *termData, const TermReading &terms,
                                const std::function<bool(CollectionChange &)> &edit);
    // Takes the edits back after a declined edit or a failed write.
    void takeBack(CollectionChange &change);
    // After a write: the collection written becomes the one held, as the display read of the file gives it;
    // false when the file had to be read back for that.
    bool adoptWritten(const QString &path, const model::TermDataSource *termData, const TermReading &terms,
                      const PreparedWrite &written, const std::vector<xml::Element> &toCheck);

    xml::Document m_collection;
    ReadStatus m_status = ReadStatus::Missing;
    QString m_message;
    QString m_path;
    FileStamp m_stamp;
    // The collection held is exactly what the reader before a change gives from the file, it is cleaned up,
    // and a rebuild with the term data of m_terms changes none of its identifiers.
    bool m_asStored = false;
    model::TermDataList m_terms; // what the identifiers were rebuilt from (only the columns they depend on)
    std::unordered_set<const void *> m_changed;
    model::TripleList m_tripleList;
};

} // namespace vorlex::collection
