/*
 * Reads, cleans and writes the provision collection file. Both readers go through
 * parseCollectionFile, which sorts each failure into a ReadStatus, and then rename the older
 * layout's elements; loadProvisionsFile also rebuilds identifiers and the triple list. Writers
 * first ask refusalToReplace, unless the file's stamp shows it is unchanged since a good read.
 * They then rebuild identifiers and remove blank elements. Last, they serialise into an
 * AtomicFileWriter, either as one byte array or streamed through ChunkedFileForm in pieces of
 * about a megabyte, with StreamingAppender letting a caller add containers as they are made.
 */
#include "collection/collection_file.h"

#include "collection/identifier_rebuild.h"
#include "model/tags.h"
#include "model/term_data.h"
#include "model/triple_list.h"
#include "model/vocabularies.h"
#include "xml/serializer.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <cstdio>
#include <optional>
#include <unordered_set>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace vorlex::collection {

namespace {

const QString kCollectionTag = model::smartXmlMainElement;
// The older root tag: getSavedProvisionsFromFile renames it to kCollectionTag, loadProvisionsFile
// leaves it as it is.
const QString kLegacyCollectionTag = QStringLiteral("savedProvisions");
const QString kContainerTag = model::smartXmlProvisionContainer;
const QString kParticleTag = model::smartXmlParticle;
const QString kMetadataTag = QStringLiteral("metadata");

// The order here is the attribute order of every metadata element made by createMetaDataElement
// and updateMetaDataElement.
const std::array<QString, 6> kMetadataAttributes{
    QStringLiteral("lastChangeDate"), QStringLiteral("language"),  QStringLiteral("doc"),
    QStringLiteral("chapter"),        QStringLiteral("paragraph"), QStringLiteral("sentence"),
};
// The order here is the written child order; updateMetaDataElement puts existing children back in
// this order whatever order the file had.
const std::array<QString, 7> kMetadataChildren{
    QStringLiteral("class"),
    QStringLiteral("modality"),
    QStringLiteral("contenttype"),
    QStringLiteral("type"),
    QStringLiteral("function"),
    QStringLiteral("originalElement"),
    QStringLiteral("unstructuredElement"),
};

// A matching tag alone is not enough: an element with the same tag inside a namespace is treated
// as foreign.
bool isPlainElement(xml::Element e, const QString &tag)
{
    return e.tag() == tag && e.namespaceUri().isEmpty();
}

bool isCollectionRoot(xml::Element root)
{
    return isPlainElement(root, kCollectionTag) || isPlainElement(root, kLegacyCollectionTag);
}

xml::Document emptyCollection()
{
    return xml::Document::withRoot(kCollectionTag);
}

// The diagnostic line the program has always written for an unreadable collection file.
void reportReadError(const QString &filepath)
{
    // Written as raw bytes with the path in UTF-8, then flushed, so the line is out even if the
    // program stops soon after.
    const QByteArray line = QByteArray("Error reading file ") + filepath.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

QString foreignRootMessage(const QString &filepath, xml::Element root)
{
    return QStringLiteral("%1 is not a provision collection (its root element is \"%2\")")
        .arg(filepath, root.qualifiedTag());
}

// Parses the file; on failure fills status and message.
std::optional<xml::Document> parseCollectionFile(const QString &filepath, CollectionReadResult *result)
{
    // Existence is tested before size, so a missing path is Missing, never EmptyFile. The size
    // test applies only to regular files, so anything else at the path goes to the parser.
    const QFileInfo info(filepath);
    if (!info.exists()) {
        result->status = ReadStatus::Missing;
        result->message = QStringLiteral("%1 does not exist").arg(filepath);
        return std::nullopt;
    }
    // EmptyFile leaves message empty: it is not treated as a failure by fileMayBeReplaced.
    if (info.isFile() && info.size() == 0) {
        result->status = ReadStatus::EmptyFile;
        return std::nullopt;
    }
    xml::ParseError error;
    std::optional<xml::Document> doc = xml::Document::parseFile(filepath, &error);
    // A parse that returns a document without a root element counts as a parse error as well.
    if (!doc || doc->root().isNull()) {
        result->status = ReadStatus::ParseError;
        result->message = QStringLiteral("%1 cannot be read as XML: %2").arg(filepath, error.toString());
        return std::nullopt;
    }
    return doc;
}

#ifdef Q_OS_UNIX
// Seconds and nanoseconds are folded into one count: tv_sec 2 with tv_nsec 500 gives 2000000500.
FileStamp stampOf(const struct stat &st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + qint64(st.st_mtim.tv_nsec);
    stamp.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + qint64(st.st_ctim.tv_nsec);
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    return stamp;
}
#endif

} // namespace

// A failed stat gives the default stamp (exists false, size -1), so two looks at a missing file
// compare equal.
FileStamp fileStamp(const QString &filepath)
{
#ifdef Q_OS_UNIX
    struct stat st;
    if (::stat(QFile::encodeName(filepath).constData(), &st) != 0)
        return {};
    return stampOf(st);
#else
    // Here the times have only millisecond precision, scaled to nanoseconds, and device and inode
    // stay 0, so equality rests on existence, size and times.
    const QFileInfo info(filepath);
    if (!info.exists())
        return {};
    FileStamp stamp;
    stamp.exists = true;
    stamp.size = info.size();
    stamp.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000;
    stamp.changedNs = info.metadataChangeTime().toMSecsSinceEpoch() * 1000000;
    return stamp;
#endif
}

// The two text-holding children have no classification list; the others get every key of their
// list set to "0", and an unknown name gives a default, null OwnedElement.
xml::OwnedElement createSubMetadataElement(const QString &name)
{
    if (name == u"originalElement" || name == u"unstructuredElement")
        return xml::OwnedElement::create(name);
    const QList<model::ClassificationEntry> *list = model::classificationList(name);
    if (!list)
        return {};
    xml::OwnedElement e = xml::OwnedElement::create(name);
    for (const QString &key : model::classificationKeys(*list))
        e.get().setAttribute(key, QStringLiteral("0"));
    return e;
}

xml::OwnedElement createMetaDataElement()
{
    // Every attribute is set, even to an empty string, so each metadata element carries all six.
    xml::OwnedElement m = xml::OwnedElement::create(kMetadataTag);
    for (const QString &a : kMetadataAttributes)
        m.get().setAttribute(a, QString());
    for (const QString &c : kMetadataChildren)
        m.get().append(createSubMetadataElement(c));
    return m;
}

xml::OwnedElement updateMetaDataElement(xml::Element metadataElement)
{
    if (metadataElement.isNull())
        return createMetaDataElement();
    // The result is built fresh and the kept children are copies, so the element passed in is left
    // as it was.
    xml::OwnedElement m = xml::OwnedElement::create(kMetadataTag);
    for (const QString &a : kMetadataAttributes)
        m.get().setAttribute(a, metadataElement.attribute(a));
    for (const QString &c : kMetadataChildren) {
        // firstChild takes only the first child of each name; later duplicates and children with
        // other names are not carried over.
        const xml::Element existing = metadataElement.firstChild(c);
        m.get().append(existing.isNull() ? createSubMetadataElement(c) : existing.copy());
    }
    return m;
}

int renameLegacyElements(xml::Element root)
{
    if (root.isNull())
        return 0;
    int renamed = 0;
    // Walks every descendant of root; root itself is skipped so its tag is never changed here, and
    // the returned count covers descendants only.
    for (xml::Element e : root.iter()) {
        // Cheap tag comparison first: the namespace test builds a string.
        if (e == root)
            continue;
        if (e.hasTag("savedProvision") && e.namespaceUri().isEmpty()) {
            e.setTag(kContainerTag);
            ++renamed;
        } else if (e.hasTag("pre") && e.namespaceUri().isEmpty()) {
            e.setTag(kParticleTag);
            ++renamed;
        }
    }
    return renamed;
}

CollectionReadResult loadProvisionsFile(const QString &filepath, const model::TermDataSource *termData)
{
    CollectionReadResult result;
    // Taken before the read, so that a change during it shows as a change.
    result.stamp = fileStamp(filepath);
    // On success the parsed document is kept even when its root is foreign, so it can be shown.
    if (std::optional<xml::Document> doc = parseCollectionFile(filepath, &result)) {
        result.collection = std::move(*doc);
        const xml::Element root = result.collection.root();
        // ForeignRoot makes fileMayBeReplaced false, which is what stops a later save from
        // overwriting this file.
        if (!isCollectionRoot(root)) {
            // Shown with whatever containers the root has; the writer refuses to replace such a file.
            result.status = ReadStatus::ForeignRoot;
            result.message = foreignRootMessage(filepath, root);
        }
        renameLegacyElements(root);
    } else {
        // Only an empty file is silent: a missing file and an unparsable one both print the error
        // line.
        if (result.status != ReadStatus::EmptyFile)
            reportReadError(filepath);
        result.collection = emptyCollection();
    }
    // Runs on whatever collection resulted, including the empty one made after a failure.
    result.tripleList = rebuildIdentifiersAndTripleList(result.collection, termData);
    return result;
}

CollectionReadResult getSavedProvisionsFromFile(const QString &filepath)
{
    CollectionReadResult result;
    // Taken before the read, so that a change during it shows as a change.
    result.stamp = fileStamp(filepath);
    std::optional<xml::Document> doc = parseCollectionFile(filepath, &result);
    if (!doc) {
        result.collection = emptyCollection();
        return result;
    }
    xml::Element root = doc->root();
    // Unlike loadProvisionsFile, this reader renames the older root tag so the collection it
    // returns always has kCollectionTag.
    if (isPlainElement(root, kLegacyCollectionTag)) {
        root.setTag(kCollectionTag);
    } else if (!isPlainElement(root, kCollectionTag)) {
        result.status = ReadStatus::ForeignRoot;
        result.message = foreignRootMessage(filepath, root);
        result.collection = emptyCollection();
        return result;
    }
    renameLegacyElements(root);
    result.collection = std::move(*doc);
    return result;
}

void cleanXMLForSavingInPlace(xml::Document &copy)
{
    if (copy.isNull())
        return;
    cleanElementForSavingInPlace(copy.root());
}

// Works in two passes: first mark, then remove. Removing during the first pass would shift the
// indexInParent of later siblings and leave dead handles in all. Example: a blank condition at
// position 5 whose previous sibling is a blank internalLink at 4 is removed together with that
// link; a blank condition at position 4 stays.
void cleanElementForSavingInPlace(xml::Element root)
{
    if (root.isNull())
        return;
    const std::vector<xml::Element> all = root.iter();
    std::unordered_set<const void *> marked;
    for (const xml::Element &e : all) {
        // The lowest position among its siblings at which a blank element of this tag is removed;
        // -1 means the tag is not one of the three.
        int threshold = -1;
        if (e.hasTag(model::tag::condition))
            threshold = 5;
        else if (e.hasTag(model::tag::system))
            threshold = 3;
        else if (e.hasTag(model::tag::actionPerformance))
            threshold = 4;
        if (threshold < 0 || !e.namespaceUri().isEmpty())
            continue;
        const int position = e.indexInParent();
        if (position < threshold || !e.isBlankIgnoringAllWhitespace())
            continue;
        // The raw node serves as identity, since Element handles are values that can differ for
        // the same node.
        marked.insert(e.raw());
        // Position 0 has no previous sibling to examine.
        if (position > 0) {
            const xml::Element previous = e.previousSibling();
            if (!previous.isNull() && previous.hasTag(model::tag::internalLink) &&
                previous.isBlankIgnoringAllWhitespace())
                marked.insert(previous.raw());
        }
    }
    // Reverse document order removes descendants before their ancestors, so no handle outlives its node.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        if (marked.count(it->raw()) != 0)
            it->parent().remove(*it);
    }
}

xml::Document cleanXMLForSaving(const xml::Document &collection)
{
    // Cleans a clone so the caller's collection keeps its blank elements.
    xml::Document copy = collection.clone();
    cleanXMLForSavingInPlace(copy);
    return copy;
}

QByteArray collectionFileBytes(xml::Document &collection, const model::TermDataSource *termData)
{
    // Changes the caller's collection (identifiers) before the cleaned copy is made, so the
    // written bytes carry the rebuilt identifiers.
    rebuildIdentifiersAndTripleList(collection, termData);
    return xml::toFileForm(cleanXMLForSaving(collection));
}

namespace {

// A file replaced atomically (QSaveFile: a temporary file in the same folder, renamed at the end), written in
// pieces. After the first failure nothing more is written and finish() reports it; the old file stays.
class AtomicFileWriter
{
public:
    explicit AtomicFileWriter(const QString &filepath) : m_path(filepath), m_file(filepath)
    {
        // An open failure is only recorded; write then does nothing and finish returns the
        // message.
        if (!m_file.open(QIODevice::WriteOnly))
            m_error = QStringLiteral("Cannot write %1: %2").arg(filepath, m_file.errorString());
    }

    void write(const QByteArray &bytes)
    {
        if (!m_error.isEmpty())
            return;
        // On the first failed write the temporary file is dropped at once, so no later commit can
        // replace the old file.
        if (!xml::writeAll(m_file, bytes)) {
            m_error =
                QStringLiteral("Cannot write %1: %2. The file was left unchanged.").arg(m_path, m_file.errorString());
            m_file.cancelWriting();
        }
    }

    WriteResult finish(FileStamp *stamp = nullptr)
    {
        if (!m_error.isEmpty())
            return {false, m_error};
#ifdef Q_OS_UNIX
        // The inode of what is written, to recognise it under the file's name after the rename.
        struct stat written;
        // Flushed first so the handle is settled, then fstat gives the inode the rename will put
        // under the file's name; known is false if either step fails.
        const bool known = m_file.flush() && ::fstat(m_file.handle(), &written) == 0;
#endif
        // commit renames the temporary file over the path; until then the old file is untouched.
        if (!m_file.commit())
            return {
                false,
                QStringLiteral("Cannot write %1: %2. The file was left unchanged.").arg(m_path, m_file.errorString())};
        // The stamp is taken after the rename and cleared when its inode or device differs from
        // the written file's, or when the written one is not known.
        if (stamp) {
            *stamp = fileStamp(m_path);
#ifdef Q_OS_UNIX
            // Replaced by another program between the rename and this look: not the stamp of this write.
            if (!known || stamp->inode != quint64(written.st_ino) || stamp->device != quint64(written.st_dev))
                *stamp = FileStamp();
#endif
        }
        return {true, QString()};
    }

    // Drops the temporary file: the file at the path keeps its old bytes or stays absent.
    WriteResult cancel(const QString &message)
    {
        if (m_file.isOpen())
            m_file.cancelWriting();
        // The third field marks the result as cancelled rather than failed.
        return {false, message, true};
    }

private:
    QString m_path;
    QSaveFile m_file;
    QString m_error; // the first failure: nothing is written after it
};

// Bytes gathered up to about this size before they go to the file.
constexpr qsizetype kWriteChunk = 1 << 20;

// The file form of a collection going into an AtomicFileWriter through one buffer, which goes to the file in
// pieces of about kWriteChunk: between the root's children, and between containers appended after them.
class ChunkedFileForm
{
    Q_DISABLE_COPY_MOVE(ChunkedFileForm)

public:
    explicit ChunkedFileForm(AtomicFileWriter &file) : m_file(file), m_writer(m_buffer)
    {
        // Room for a full chunk plus a quarter (1310720 bytes), since a child can carry the buffer
        // past kWriteChunk before the next flush check.
        m_buffer.reserve(kWriteChunk + (kWriteChunk >> 2));
        // The declaration goes first, before the root's start tag written by openWithChildren.
        m_writer.declaration();
    }

    // The root's start tag and its children; the end tag is for close(), after anything appended.
    void openWithChildren(xml::Element root)
    {
        m_writer.open(root);
        // writeChildren calls back between the root's children, so the buffer is handed to the
        // file whenever it has grown past a chunk.
        m_writer.writeChildren(root, [this] { flush(); });
    }

    void flush()
    {
        // Below the chunk size nothing is written, so calling flush after every child or container
        // costs only this test.
        if (m_buffer.size() < kWriteChunk)
            return;
        m_file.write(m_buffer);
        m_buffer.resize(0); // keeps the buffer's memory for the next chunk
    }

    // The root's end tag.
    void close() { m_writer.close(); }
    // What is left in the buffer goes to the file.
    void writeRest() { m_file.write(m_buffer); }

    xml::FileFormWriter &writer() { return m_writer; }

private:
    AtomicFileWriter &m_file;
    QByteArray m_buffer;
    xml::FileFormWriter m_writer;
};

class StreamingAppender final : public ContainerAppender
{
public:
    StreamingAppender(ChunkedFileForm &out, const model::TermIdResolver &resolver) : m_out(out), m_identifiers(resolver)
    {}

    void prepare(xml::Element container) override
    {
        // Identifiers first, then clean-up: the same order the collection itself gets in
        // writeDiscardedCollectionFile.
        m_identifiers.rebuild(container);
        cleanElementForSavingInPlace(container);
    }

    void append(xml::Element container) override
    {
        prepare(container);
        m_out.writer().write(container);
        flush();
    }

    xml::FileFormWriter &writer() override { return m_out.writer(); }

    void flush() override { m_out.flush(); }

private:
    ChunkedFileForm &m_out;
    model::ContainerIdentifierRebuild m_identifiers;
};

} // namespace

WriteResult writeFileAtomically(const QString &filepath, const QByteArray &bytes)
{
    AtomicFileWriter file(filepath);
    file.write(bytes);
    return file.finish();
}

std::optional<WriteResult> refusalToReplace(const QString &filepath)
{
    const QFileInfo info(filepath);
    if (info.exists()) {
        if (info.isDir())
            return WriteResult{false, QStringLiteral("Cannot write %1: it is a folder.").arg(filepath)};
        // Whatever is there must have been readable as a collection: a file of another kind, or a damaged
        // collection, is never replaced.
        CollectionReadResult probe;
        // probe only carries the status of the parse; its collection and stamp are not used.
        if (std::optional<xml::Document> existing = parseCollectionFile(filepath, &probe)) {
            if (!isCollectionRoot(existing->root()))
                return WriteResult{false, QStringLiteral("Not saved: %1. The file was left unchanged.")
                                              .arg(foreignRootMessage(filepath, existing->root()))};
        } else if (probe.status == ReadStatus::ParseError) {
            return WriteResult{false, QStringLiteral("Not saved: %1. The file was left unchanged.").arg(probe.message)};
        }
    }
    return std::nullopt;
}

WriteResult writeCollectionFile(xml::Document &collection, const QString &filepath,
                                const model::TermDataSource *termData)
{
    // The refusal is checked before any bytes are built, so a refused write leaves collection
    // unchanged.
    if (std::optional<WriteResult> refused = refusalToReplace(filepath))
        return *refused;
    return writeFileAtomically(filepath, collectionFileBytes(collection, termData));
}

WriteResult writeDiscardedCollectionFile(xml::Document &collection, const QString &filepath,
                                         const model::TermDataSource *termData, const CollectionReadResult *readFrom,
                                         const std::function<void(ContainerAppender &)> &appendContainers,
                                         const model::ProgressHooks &progress)
{
    const QString cancelled = QStringLiteral("Cancelled: %1 was not changed.").arg(filepath);
    // Checked before anything is read or changed, so an early cancel leaves both the file and
    // collection untouched.
    if (progress.cancelled())
        return {false, cancelled, true};
    bool unchangedSinceRead = false;
    // Only a read that succeeded on an existing file can vouch for it; any stamp difference, or no
    // such read, falls back to parsing the file again.
    if (readFrom && readFrom->status == ReadStatus::Ok && readFrom->stamp.exists)
        unchangedSinceRead = fileStamp(filepath) == readFrom->stamp;
    if (!unchangedSinceRead)
        if (std::optional<WriteResult> refused = refusalToReplace(filepath))
            return *refused;
    // Read and indexed once for the collection and the added containers alike.
    const model::TermIdResolver resolver = termIdResolver(termData);
    rebuildIdentifiersAndTripleList(collection, resolver);
    cleanXMLForSavingInPlace(collection);

    AtomicFileWriter file(filepath);
    ChunkedFileForm out(file);
    // A null root writes only the declaration.
    if (const xml::Element root = collection.root()) {
        out.openWithChildren(root);
        if (appendContainers) {
            StreamingAppender appender(out, resolver);
            appendContainers(appender);
        }
        out.close();
    }
    // Checked after every container has gone into the writer but before the rest of the buffer and
    // the commit, so a cancel here still leaves the old file.
    if (progress.cancelled())
        return file.cancel(cancelled);
    out.writeRest();
    return file.finish();
}

PreparedWrite writePreparedCollection(const xml::Document &collection, const QString &filepath)
{
    PreparedWrite written;
    AtomicFileWriter file(filepath);
    ChunkedFileForm out(file);
    if (const xml::Element root = collection.root()) {
        out.openWithChildren(root);
        out.close();
    }
    out.writeRest();
    written.result = file.finish(&written.stamp);
    // readsBackExactly counts only for a successful write; a failed one reports false whatever the
    // writer says.
    written.readsBackExactly = written.result.ok && out.writer().readsBackExactly();
    return written;
}

QByteArray newCollectionFileBytes()
{
    return xml::toFileForm(emptyCollection());
}

WriteResult writeNewCollectionFile(const QString &filepath)
{
    // No refusalToReplace here: any file at the path is replaced.
    return writeFileAtomically(filepath, newCollectionFileBytes());
}

} // namespace vorlex::collection
