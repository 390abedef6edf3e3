// Speed of the NISO STS reader and of "Add complete file" on a generated ~5 MB document (or on the document
// given as the first argument). Prints the raw libxml2 parse of the same file as the floor to compare with.
//   bench_nisosts [DOC.xml] [--benchmark_...]
#include "collection/collection_file.h"
#include "collection/niso_import.h"
#include "model/clock.h"
#include "nisosts_generator.h"
#include "sources/nisosts_parser.h"
#include "xml/document.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace vorlex;

namespace {

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString &documentPath()
{
    static QString path;
    return path;
}

void rawLibxml2Parse(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = xml::Document::parseFile(documentPath());
        if (!doc)
            state.SkipWithError("document does not parse");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(documentPath()).size());
}

void parseNisoFile(benchmark::State &state)
{
    int64_t records = 0;
    for (auto _ : state) {
        auto doc = sources::parseNisoFile(documentPath());
        if (!doc) {
            state.SkipWithError("document does not load");
            break;
        }
        records = doc->root().childCount();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["records"] = double(records);
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(documentPath()).size());
}

// The target as one figure: raw parse and parseNisoFile timed in turn, pair by pair, so that a slow spell of this
// machine falls on both sides of a pair. Two ratios: of the calls alone (what the caller waits for), and with the
// freeing of each result included. The medians of the per-pair ratios are the figures to compare with 4.
void parseToRawRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
    std::vector<double> callRatios;
    std::vector<double> withFreeRatios;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        auto raw = xml::Document::parseFile(documentPath());
        const auto t1 = Clock::now();
        raw.reset();
        const auto t2 = Clock::now();
        auto doc = sources::parseNisoFile(documentPath());
        const auto t3 = Clock::now();
        if (!doc) {
            state.SkipWithError("document does not load");
            break;
        }
        doc.reset();
        const auto t4 = Clock::now();
        callRatios.push_back(seconds(t3 - t2) / seconds(t1 - t0));
        withFreeRatios.push_back(seconds(t4 - t2) / seconds(t2 - t0));
    }
    auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["ratio_call"] = median(callRatios);
    state.counters["ratio_with_free"] = median(withFreeRatios);
}

// The part of the import that is the reader's side: one container (metadata, record copy, empty provision,
// hashes) per record, without the collection write.
void buildContainers(benchmark::State &state)
{
    auto records = sources::parseNisoFile(documentPath());
    if (!records) {
        state.SkipWithError("document does not load");
        return;
    }
    const QString now =
        model::isoLocalTime(model::SystemClock().now(), model::Fraction::OmitWhenZero, model::UtcOffset::Omit);
    const collection::NisoContainerBuilder builder;
    for (auto _ : state) {
        int n = 0;
        for (xml::Element r = records->root().firstChild(); r; r = r.nextSibling()) {
            auto container = builder.make(r, now, QStringLiteral("%1").arg(++n, 32));
            benchmark::DoNotOptimize(container);
        }
    }
    state.counters["records"] = double(records->root().childCount());
}

void importIntoEmptyCollection(benchmark::State &state)
{
    auto records = sources::parseNisoFile(documentPath());
    if (!records) {
        state.SkipWithError("document does not load");
        return;
    }
    const QString collectionPath = workDir().filePath(QStringLiteral("collection.xml"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(collectionPath);
        state.ResumeTiming();
        const auto result = collection::addAllNisoProvisionToFile(collectionPath, records->root());
        if (!result.ok) {
            state.SkipWithError(qPrintable(result.error));
            break;
        }
    }
    state.counters["records"] = double(records->root().childCount());
    state.counters["fileMB"] = double(QFileInfo(collectionPath).size()) / 1e6;
}

// The same import as one tree through the ordinary writer (every container in the collection, then a cleaned
// copy written): shows what writing the new containers one at a time saves.
void importWithCopyingWriter(benchmark::State &state)
{
    auto records = sources::parseNisoFile(documentPath());
    if (!records) {
        state.SkipWithError("document does not load");
        return;
    }
    const QString collectionPath = workDir().filePath(QStringLiteral("collection-copying.xml"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(collectionPath);
        state.ResumeTiming();
        collection::CollectionReadResult read = collection::getSavedProvisionsFromFile(collectionPath);
        const collection::NisoContainerBuilder builder;
        const QString now =
            model::isoLocalTime(model::SystemClock().now(), model::Fraction::OmitWhenZero, model::UtcOffset::Omit);
        int n = 0;
        for (xml::Element r = records->root().firstChild(); r; r = r.nextSibling())
            read.collection.root().append(
                builder.make(r, now, QStringLiteral("%1").arg(++n, 32, 16, QLatin1Char('0'))));
        const auto written = collection::writeCollectionFile(read.collection, collectionPath, nullptr);
        if (!written.ok) {
            state.SkipWithError(qPrintable(written.error));
            break;
        }
    }
    state.counters["records"] = double(records->root().childCount());
}

} // namespace

BENCHMARK(rawLibxml2Parse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(parseNisoFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(parseToRawRatio)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(buildContainers)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true);
// One write of ~18,000 provisions takes seconds: a single run by default (--benchmark_repetitions=N for more).
BENCHMARK(importIntoEmptyCollection)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(importWithCopyingWriter)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    // A leading non-option argument names the document to measure; otherwise one is generated.
    if (argc > 1 && std::strncmp(argv[1], "--", 2) != 0) {
        documentPath() = QString::fromLocal8Bit(argv[1]);
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    } else {
        documentPath() = workDir().filePath(QStringLiteral("generated.xml"));
        QFile file(documentPath());
        const QByteArray bytes = bench::generateNisoStsDocument(5000);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(documentPath()));
            return 1;
        }
    }
    std::printf("document: %s (%.2f MB)\n", qPrintable(documentPath()), double(QFileInfo(documentPath()).size()) / 1e6);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
