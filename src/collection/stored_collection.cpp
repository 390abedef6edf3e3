#include "collection/stored_collection.h"

#include "collection/identifier_rebuild.h"
#include "model/tags.h"
#include "model/triple_list.h"
#include "xml/rebuild_support.h"

namespace vorlex::collection {

namespace {

const QString kContainerTag = model::smartXmlProvisionContainer;
const QByteArray kTermIdAttribute = QByteArrayLiteral("termID");

bool isContainer(xml::Element e)
{
    return e.tag() == kContainerTag && e.namespaceUri().isEmpty();
}

bool sameTermData(const model::TermDataList &a, const model::TermDataList &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const model::TermDataRow &x = a[i];
        const model::TermDataRow &y = b[i];
        if (x.logId != y.logId || x.termId != y.termId || x.wordClass != y.wordClass ||
            x.preferredName != y.preferredName || x.completeElement != y.completeElement)
            return false;
    }
    return true;
}

} // namespace

// ---- CollectionChange ---------------------------------------------------------------------------------------

struct CollectionChange::Step
{
    enum class Kind
    {
        Replace, // placed stands where taken stood
        Append,  // placed was appended
        Tag,     // placed had the tag oldTag (and the content of before, when kept)
        Remove,  // taken stood at index
    };
    Kind kind;
    xml::Element placed;
    xml::OwnedElement taken;
    QString oldTag;
    int index = -1;
};

CollectionChange::CollectionChange(xml::Element root, bool canUndo) : m_root(root), m_canUndo(canUndo) {}

CollectionChange::~CollectionChange() = default;

std::vector<xml::Element> CollectionChange::containers() const
{
    return m_root.children(kContainerTag);
}

void CollectionChange::replace(xml::Element old, xml::OwnedElement container)
{
    const xml::Element placed = container.get();
    xml::OwnedElement taken = m_root.replace(old, std::move(container));
    if (isContainer(placed))
        m_fresh.push_back(placed);
    m_steps.push_back({Step::Kind::Replace, placed, m_canUndo ? std::move(taken) : xml::OwnedElement(), {}, -1});
}

void CollectionChange::append(xml::OwnedElement container)
{
    const xml::Element placed = m_root.append(std::move(container));
    if (isContainer(placed))
        m_fresh.push_back(placed);
    m_steps.push_back({Step::Kind::Append, placed, {}, {}, -1});
}

void CollectionChange::setTag(xml::Element child, const QString &tag)
{
    Step step{Step::Kind::Tag, child, {}, child.tag(), -1};
    const bool wasContainer = isContainer(child);
    // A restored container gets new identifiers in the write: its content of before goes back on undo.
    if (m_canUndo && !wasContainer && tag == kContainerTag)
        step.taken = child.copy();
    child.setTag(tag);
    if (!wasContainer && isContainer(child))
        m_fresh.push_back(child);
    m_steps.push_back(std::move(step));
}

void CollectionChange::remove(xml::Element child)
{
    const int index = child.indexInParent();
    if (m_canUndo) {
        m_steps.push_back({Step::Kind::Remove, {}, m_root.take(child), {}, index});
    } else {
        m_root.remove(child);
        m_steps.push_back({Step::Kind::Remove, {}, {}, {}, index});
    }
}

bool CollectionChange::undoIsExact() const
{
    for (const Step &step : m_steps) {
        if (step.kind == Step::Kind::Replace || step.kind == Step::Kind::Remove ||
            (step.kind == Step::Kind::Tag && !step.taken.isNull()))
            return false;
    }
    return true;
}

void CollectionChange::undo()
{
    if (!m_canUndo)
        return;
    for (auto it = m_steps.rbegin(); it != m_steps.rend(); ++it) {
        Step &step = *it;
        switch (step.kind) {
        case Step::Kind::Replace:
            m_root.replace(step.placed, std::move(step.taken));
            break;
        case Step::Kind::Append:
            m_root.remove(step.placed);
            break;
        case Step::Kind::Tag:
            if (step.taken.isNull())
                step.placed.setTag(step.oldTag);
            else
                m_root.replace(step.placed, std::move(step.taken));
            break;
        case Step::Kind::Remove:
            m_root.insert(step.index, std::move(step.taken));
            break;
        }
    }
    m_steps.clear();
    m_fresh.clear();
}

// ---- StoredCollection ---------------------------------------------------------------------------------------

CollectionReadResult StoredCollection::load(const QString &path, const model::TermDataSource *termData)
{
    CollectionReadResult read = loadProvisionsFile(path, termData);
    m_collection = std::move(read.collection);
    m_tripleList = std::move(read.tripleList);
    m_status = read.status;
    m_message = read.message;
    m_path = path;
    m_stamp = read.stamp;
    // Whether a file written elsewhere is cleaned up and has its identifiers at rest is not known: the first
    // change reads it as always and finds out.
    m_asStored = false;
    m_terms.clear();
    m_changed.clear();
    return read;
}

bool StoredCollection::matchesFile(const QString &path) const
{
    // A foreign root is shown with its containers but read as an empty collection before a change.
    return !m_collection.isNull() && path == m_path && m_status != ReadStatus::ForeignRoot &&
           fileStamp(path) == m_stamp;
}

bool StoredCollection::canChangeInPlace(const QString &path, const model::TermDataList &terms) const
{
    return m_asStored && !m_collection.isNull() && path == m_path && m_stamp.exists && fileStamp(path) == m_stamp &&
           sameTermData(terms, m_terms);
}

TermReading::TermReading(const model::TermDataSource *termData)
    : list(termData ? termData->termDataList() : model::TermDataList()), resolver(list)
{}

StoredCollection::ChangeResult StoredCollection::change(const QString &path, const model::TermDataSource *termData,
                                                        const std::function<bool(CollectionChange &)> &edit)
{
    // Read once for the write and the read back, as both would read it.
    return change(path, termData, TermReading(termData), edit);
}

StoredCollection::ChangeResult StoredCollection::change(const QString &path, const model::TermDataSource *termData,
                                                        const TermReading &terms,
                                                        const std::function<bool(CollectionChange &)> &edit)
{
    if (canChangeInPlace(path, terms.list))
        return changeInPlace(path, termData, terms, edit);
    return changeFromFile(path, termData, terms, edit);
}

StoredCollection::ChangeResult StoredCollection::changeInPlace(const QString &path,
                                                               const model::TermDataSource *termData,
                                                               const TermReading &terms,
                                                               const std::function<bool(CollectionChange &)> &edit)
{
    CollectionChange change(m_collection.root(), true);
    if (!edit(change)) {
        takeBack(change);
        return {};
    }
    // Every container but the new ones is as written before, cleaned up and with identifiers that a rebuild
    // leaves as they are (and a container's identifiers and clean-up depend on that container alone): the
    // write's rebuild and clean-up of the whole collection change the new containers only.
    model::ContainerIdentifierRebuild identifiers(terms.resolver);
    for (const xml::Element &container : change.freshContainers()) {
        identifiers.rebuild(container);
        cleanElementForSavingInPlace(container);
    }
    const PreparedWrite written = writePreparedCollection(m_collection, path);
    if (!written.result.ok) {
        takeBack(change);
        return {Outcome::Failed, written.result.error, false};
    }
    m_changed.clear();
    for (const xml::Element &container : change.freshContainers())
        m_changed.insert(container.raw());
    const bool kept = adoptWritten(path, termData, terms, written, change.freshContainers());
    return {Outcome::Written, QString(), kept};
}

void StoredCollection::takeBack(CollectionChange &change)
{
    const bool exact = change.undoIsExact();
    change.undo();
    // Nodes taken out and put back may carry namespace declarations of their own now: the same elements, but
    // the next change reads the file rather than trust the bytes they would write.
    if (!exact)
        m_asStored = false;
}

StoredCollection::ChangeResult StoredCollection::changeFromFile(const QString &path,
                                                                const model::TermDataSource *termData,
                                                                const TermReading &terms,
                                                                const std::function<bool(CollectionChange &)> &edit)
{
    CollectionReadResult read = getSavedProvisionsFromFile(path);
    if (!read.fileMayBeReplaced())
        return {Outcome::Refused, read.message, false};
    CollectionChange change(read.collection.root(), false);
    if (!edit(change))
        return {};
    // A file that changed since the read is checked again before it is replaced.
    if (read.status != ReadStatus::Ok || fileStamp(path) != read.stamp)
        if (std::optional<WriteResult> refused = refusalToReplace(path))
            return {Outcome::Failed, refused->error, false};
    // The list of this rebuild is not kept: the read back below makes the list of the file written.
    rebuildIdentifiersAndTripleList(read.collection, terms.resolver);
    cleanXMLForSavingInPlace(read.collection);
    const PreparedWrite written = writePreparedCollection(read.collection, path);
    if (!written.result.ok)
        return {Outcome::Failed, written.result.error, false};
    m_collection = std::move(read.collection);
    m_changed.clear();
    adoptWritten(path, termData, terms, written, {m_collection.root()});
    return {Outcome::Written, QString(), false};
}

bool StoredCollection::adoptWritten(const QString &path, const model::TermDataSource *termData,
                                    const TermReading &terms, const PreparedWrite &written,
                                    const std::vector<xml::Element> &toCheck)
{
    if (!written.readsBackExactly || !written.stamp.exists) {
        // The tree written does not stand for the file: read it back as the file is.
        load(path, termData);
        return false;
    }
    // What the display read does to the file just written: legacy names, then identifiers and triple list.
    // Only the subtrees in toCheck can differ from a file read back; the rest is as written before.
    int renamed = 0;
    std::vector<QByteArray> before;
    before.reserve(toCheck.size());
    for (const xml::Element &subtree : toCheck) {
        renamed += renameLegacyElements(subtree);
        before.push_back(xml::attributeSnapshot(subtree, kTermIdAttribute));
    }
    m_tripleList = rebuildIdentifiersAndTripleList(m_collection, terms.resolver);
    bool atRest = renamed == 0;
    for (size_t i = 0; atRest && i < toCheck.size(); ++i)
        atRest = xml::attributeSnapshot(toCheck[i], kTermIdAttribute) == before[i];
    const xml::Element root = m_collection.root();
    m_status = ReadStatus::Ok;
    m_path = path;
    m_stamp = written.stamp;
    // When the read back renamed or re-identified something, the tree shown is not the file's bytes: the next
    // change reads the file.
    m_asStored = atRest && root.tag() == model::smartXmlMainElement && root.namespaceUri().isEmpty();
    m_terms = terms.list;
    m_message.clear();
    return true;
}

} // namespace vorlex::collection
