// Loading a NISO STS document and reading its records: the entry points of the reader.
//
// parseNisoDocument is the fast form of the reader's steps: it finds the records on a second thread while this
// one writes them. The steps one after the other (extractParagraphs, processParagraphs, extractTables,
// createOriginalElementFromSentences) are the reference; both change together, and tests/sources checks that
// they give the same bytes on every fixture and sample document.
#include "sources/nisosts_parser.h"
#include "sources/nisosts_extract_p.h"
#include "sources/nisosts_records_p.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <condition_variable>
#include <cstdio>
#include <future>
#include <iterator>
#include <mutex>
#include <system_error>

using namespace Qt::StringLiterals;

namespace vorlex::sources {

namespace {

void printReadError(const QString &path)
{
    const QByteArray line = "Error reading file " + path.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

// The SHA-256 of a file's bytes, computed beside the parse for large files: it costs about a third of the parse
// and needs nothing from it.
class FileDigest
{
public:
    explicit FileDigest(const QByteArray &bytes) : m_bytes(bytes)
    {
        constexpr qsizetype besideParseFrom = 1024 * 1024;
        if (bytes.size() < besideParseFrom)
            return;
        try {
            m_pending = std::async(std::launch::async, [bytes] { return sha256(bytes); });
        } catch (const std::system_error &) {
            // No thread to be had: computed in line by hex().
        }
    }

    QString hex()
    {
        const QByteArray digest = m_pending.valid() ? m_pending.get() : sha256(m_bytes);
        return QString::fromLatin1(digest.toHex());
    }

private:
    static QByteArray sha256(const QByteArray &bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    QByteArray m_bytes;
    std::future<QByteArray> m_pending;
};

// Records handed from the thread that finds them to the one that writes them, in batches.
class RecordQueue
{
public:
    void push(std::vector<SentenceRecord> &batch)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                m_pending.swap(batch);
            else
                std::move(batch.begin(), batch.end(), std::back_inserter(m_pending));
        }
        batch.clear();
        m_ready.notify_one();
    }

    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_one();
    }

    // The records pushed since the last call, waiting for some; false once closed and empty.
    bool pop(std::vector<SentenceRecord> &out)
    {
        out.clear();
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_pending.empty() || m_closed; });
        if (m_pending.empty())
            return false;
        out.swap(m_pending);
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<SentenceRecord> m_pending;
    bool m_closed = false;
};

} // namespace

std::optional<LoadedDocument> loadXmlFile(const QString &path, QString *error)
{
    QFileInfo info(path);
    if (!info.exists()) {
        if (error)
            *error = u"File not found: "_s + path;
        return std::nullopt;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"Cannot read "_s + path + u": "_s + file.errorString();
        printReadError(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = u"Cannot read "_s + path + u": "_s + file.errorString();
        printReadError(path);
        return std::nullopt;
    }
    FileDigest digest(bytes);
    xml::ParseError parseError;
    xml::ParseOptions parseOptions;
    parseOptions.dropCommentsAndPIs = true;
    std::optional<xml::Document> doc = xml::Document::parseMemory(bytes, path, &parseError, parseOptions);
    if (!doc || doc->isNull() || doc->root().isNull()) {
        if (error)
            *error = parseError.toString();
        printReadError(path);
        return std::nullopt;
    }
    LoadedDocument loaded;
    loaded.document = std::move(*doc);
    loaded.fileHash = digest.hex();
    return loaded;
}

xml::Document parseNisoDocument(const LoadedDocument &loaded, const QString &path, const NisoParseOptions &options)
{
    const xml::Element root = loaded.document.root();
    const DocumentMetadata metadata = readDocumentMetadata(loaded);
    // The sentences are found on a second thread while this one writes the records found so far: finding them
    // is string work, writing them is tree building, which takes longer. Both threads only read the loaded
    // document. The finder also works out the chapters and their order.
    RecordQueue queue;
    auto produce = [&queue, root] {
        struct Closer
        {
            RecordQueue &queue;
            ~Closer() { queue.close(); }
        } closer{queue};
        constexpr size_t batchSize = 64;
        ChapterFiller filler;
        std::vector<QString> chapters;
        std::vector<SentenceRecord> batch;
        batch.reserve(batchSize);
        auto found = [&](SentenceRecord &&record) {
            filler.fill(record);
            chapters.push_back(record.chapter);
            batch.push_back(std::move(record));
            if (batch.size() >= batchSize) {
                queue.push(batch);
                batch.reserve(batchSize);
            }
        };
        emitSentenceRecords(extractParagraphs(root), found);
        for (SentenceRecord &table : extractTables(root))
            found(std::move(table));
        queue.push(batch);
        std::vector<const QString *> order;
        order.reserve(chapters.size());
        for (const QString &chapter : chapters)
            order.push_back(&chapter);
        return chapterOrder(order);
    };
    std::future<std::vector<size_t>> producer;
    std::vector<size_t> order;
    try {
        producer = std::async(std::launch::async, produce);
    } catch (const std::system_error &) {
        order = produce();
    }
    RecordWriter writer(path, metadata, options, false);
    std::vector<SentenceRecord> batch;
    while (queue.pop(batch))
        writer.add(std::move(batch));
    if (producer.valid())
        order = producer.get();
    return writer.finish(std::move(order));
}

std::optional<xml::Document> parseNisoFile(const QString &path, const NisoParseOptions &options)
{
    const std::optional<LoadedDocument> loaded = loadXmlFile(path);
    if (!loaded)
        return std::nullopt;
    return parseNisoDocument(*loaded, path, options);
}

} // namespace vorlex::sources
