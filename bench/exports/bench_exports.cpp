// The document exports and the provision list over generated collections of 500 and 2000 provisions:
// ReqIF document, plain text, HTML through the style sheet, and the list segments. Parsing the collection
// file alone is measured beside them as the floor.
#include "collection/collection_file.h"
#include "collection/export_text_html.h"
#include "collection/provision_list.h"
#include "collection/reqif.h"
#include "generators.h"
#include "model/clock.h"
#include "xml/document.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

#include <benchmark/benchmark.h>

using namespace vorlex;

namespace {

// One generated collection per provision count: its file in a temporary folder, that file read
// back, and the provisionContainer children that the ReqIF export and the provision list take.
struct Input
{
    QTemporaryDir dir;
    QString path;
    xml::Document collection;
    std::vector<xml::Element> containers;
};

const Input &input(int provisions)
{
    // Built once per count and kept for the whole run, so generating and loading are never timed
    // and every benchmark with the same Arg shares one input.
    static std::map<int, std::unique_ptr<Input>> cache;
    auto &slot = cache[provisions];
    if (!slot) {
        slot = std::make_unique<Input>();
        slot->path = slot->dir.filePath(QStringLiteral("provisions.xml"));
        bench::CollectionOptions options;
        options.provisions = provisions;
        // The generator renames every tenth container (i = 9, 19, ...) to deletedProvision, so 50
        // of 500 carry that tag instead of provisionContainer.
        options.hiddenEvery = 10;
        bench::writeGeneratedCollection(slot->path, options);
        // The exports work on the file as the program's reader returns it, not on the generator's
        // in-memory tree.
        slot->collection = collection::loadProvisionsFile(slot->path, nullptr).collection;
        slot->containers = slot->collection.root().children(QStringLiteral("provisionContainer"));
    }
    return *slot;
}

void parseFloor(benchmark::State &state)
{
    const Input &in = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(xml::Document::parseFile(in.path));
}

void reqIfDocument(benchmark::State &state)
{
    const Input &in = input(int(state.range(0)));
    collection::ReqIfHeader header;
    header.title = QStringLiteral("provisions");
    header.collectionFileName = QStringLiteral("provisions.xml");
    model::SystemClock clock;
    // The run dates are read from the clock once, outside the timed loop.
    header.dates = collection::ReqIfRunDates::read(clock);
    for (auto _ : state)
        benchmark::DoNotOptimize(collection::writeProvisionsToReqIF(in.containers, header));
}

void plainText(benchmark::State &state)
{
    const Input &in = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(collection::plainTextExportBytes(in.collection));
}

// This export takes the file path rather than the parsed document, so any reading of the file it
// does falls inside the timed loop.
void htmlPage(benchmark::State &state)
{
    const Input &in = input(int(state.range(0)));
    const QString sheet = QStringLiteral(VORLEX_SOURCE_DIR "/data/Vorlex.xsl");
    for (auto _ : state)
        benchmark::DoNotOptimize(collection::htmlExportBytes(in.path, sheet, nullptr));
}

void provisionList(benchmark::State &state)
{
    const Input &in = input(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(collection::insertProvisionsTextField(in.containers));
}

} // namespace

// Each Arg is a provision count and selects the cached input of that size.
BENCHMARK(parseFloor)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(reqIfDocument)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(plainText)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(htmlPage)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(provisionList)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
