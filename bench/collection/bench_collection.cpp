// Reading and writing a 2,000-provision collection file, against the floor of libxml2 alone on the same file:
// the raw parse for reading, the raw parse plus xmlSaveFile for writing. Run on demand; prints the figures.
#include "collection/collection_file.h"
#include "generators.h"
#include "xml/serializer.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

constexpr int kProvisions = 2000;

struct Fixture
{
    QTemporaryDir dir;
    QString path;
    QByteArray pathBytes;
    Fixture()
    {
        path = dir.filePath(u"collection.xml"_s);
        pathBytes = path.toLocal8Bit();
        bench::CollectionOptions options;
        options.provisions = kProvisions;
        options.hiddenEvery = 50;
        if (!bench::writeGeneratedCollection(path, options))
            std::fprintf(stderr, "cannot write %s\n", pathBytes.constData());
        std::fprintf(stderr, "collection of %d provisions: %lld bytes\n", kProvisions,
                     static_cast<long long>(QFileInfo(path).size()));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

// The program refuses every external entity, which also stops xmlReadFile from opening a file by name once
// the XML layer is set up; reading from a descriptor is the same parse of the same bytes.
xmlDocPtr rawParse(const QByteArray &file)
{
    const int fd = ::open(file.constData(), O_RDONLY);
    xmlDocPtr doc = fd >= 0 ? xmlReadFd(fd, file.constData(), nullptr, XML_PARSE_NONET) : nullptr;
    if (fd >= 0)
        ::close(fd);
    return doc;
}

void BM_RawParse(benchmark::State &state)
{
    const QByteArray &file = fixture().pathBytes;
    for (auto _ : state) {
        xmlDocPtr doc = rawParse(file);
        if (!doc)
            state.SkipWithError("raw parse failed");
        xmlFreeDoc(doc);
    }
}

void BM_RawParseAndSave(benchmark::State &state)
{
    const QByteArray &file = fixture().pathBytes;
    const QByteArray out = fixture().dir.filePath(u"raw_out.xml"_s).toLocal8Bit();
    for (auto _ : state) {
        xmlDocPtr doc = rawParse(file);
        if (!doc || xmlSaveFile(out.constData(), doc) < 0)
            state.SkipWithError("raw parse or save failed");
        xmlFreeDoc(doc);
    }
}

// The XML layer's own parse (safe options, errors as values): what both readers start with.
void BM_XmlLayerParse(benchmark::State &state)
{
    const QString &path = fixture().path;
    for (auto _ : state) {
        std::optional<xml::Document> doc = xml::Document::parseFile(path);
        if (!doc)
            state.SkipWithError("parse failed");
    }
}

void BM_ReadForDisplay(benchmark::State &state)
{
    const QString &path = fixture().path;
    for (auto _ : state) {
        collection::CollectionReadResult r = collection::loadProvisionsFile(path, nullptr);
        benchmark::DoNotOptimize(r.collection.raw());
    }
}

void BM_ReadBeforeChange(benchmark::State &state)
{
    const QString &path = fixture().path;
    for (auto _ : state) {
        collection::CollectionReadResult r = collection::getSavedProvisionsFromFile(path);
        benchmark::DoNotOptimize(r.collection.raw());
    }
}

// The parse that every write includes, plus clean-up and serialisation: comparable with raw parse + save.
void BM_ReadCleanSerialise(benchmark::State &state)
{
    const QString &path = fixture().path;
    for (auto _ : state) {
        collection::CollectionReadResult r = collection::getSavedProvisionsFromFile(path);
        QByteArray bytes = xml::toFileForm(collection::cleanXMLForSaving(r.collection));
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_CleanSerialise(benchmark::State &state)
{
    collection::CollectionReadResult r = collection::getSavedProvisionsFromFile(fixture().path);
    for (auto _ : state) {
        QByteArray bytes = xml::toFileForm(collection::cleanXMLForSaving(r.collection));
        benchmark::DoNotOptimize(bytes.data());
    }
}

// The whole write of the program: the check of the file it replaces, identifiers, clean-up, serialisation
// and the atomic replacement on disk.
void BM_WriteCollectionFile(benchmark::State &state)
{
    collection::CollectionReadResult r = collection::getSavedProvisionsFromFile(fixture().path);
    const QString out = fixture().dir.filePath(u"written.xml"_s);
    for (auto _ : state) {
        collection::WriteResult w = collection::writeCollectionFile(r.collection, out, nullptr);
        if (!w.ok)
            state.SkipWithError(w.error.toLocal8Bit().constData());
    }
}

void configure(benchmark::internal::Benchmark *b)
{
    b->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
}

} // namespace

BENCHMARK(BM_RawParse)->Apply(configure);
BENCHMARK(BM_XmlLayerParse)->Apply(configure);
BENCHMARK(BM_ReadForDisplay)->Apply(configure);
BENCHMARK(BM_ReadBeforeChange)->Apply(configure);
BENCHMARK(BM_RawParseAndSave)->Apply(configure);
BENCHMARK(BM_ReadCleanSerialise)->Apply(configure);
BENCHMARK(BM_CleanSerialise)->Apply(configure);
BENCHMARK(BM_WriteCollectionFile)->Apply(configure);

BENCHMARK_MAIN();
