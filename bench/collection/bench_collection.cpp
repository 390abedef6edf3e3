// Reading and writing a 2,000-provision collection file, against the floor of libxml2 alone on the same file:
// the raw parse for reading, the raw parse plus xmlSaveFile for writing. The save cycle of the open-file
// session (change check, write, reload into the session) is measured against the second floor in one run, and
// its peak memory against the file size. Run on demand; prints the figures.
#include "collection/collection_file.h"
#include "collection/config.h"
#include "collection/session.h"
#include "collection/workspace.h"
#include "generators.h"
#include "support/silent_editor.h"
#include "xml/serializer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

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

// --- The save cycle of the session --------------------------------------------------------------------------

// A session on a copy of the generated collection with provision 1000 in the editor.
struct SaveCycle
{
    QTemporaryDir dir;
    test::SilentEditor editor; // the window's side does nothing: what is measured is the session's own work
    collection::Workspace workspace;
    std::unique_ptr<collection::Session> session;
    int edits = 0;

    SaveCycle()
    {
        const QString path = dir.filePath(u"provisions.xml"_s);
        QFile::copy(fixture().path, path);
        collection::Config config = collection::Config::defaults(dir.path());
        config.lastPath = dir.path();
        config.lastXmlFile = u"provisions.xml"_s;
        QString error;
        collection::writeConfigFile(dir.filePath(u"config.ini"_s), config, &error);
        collection::SessionEnvironment env;
        env.configFilePath = dir.filePath(u"config.ini"_s);
        env.scriptpath = dir.path();
        session = std::make_unique<collection::Session>(editor, workspace, env);
        session->readConfig();
        session->loadFileToGUI(path);
        // The first save gives the generated file the identifiers of the program; cycles after it are alike.
        run();
    }

    // One changed provision saved: the change check of navigation, the save, the reload into the session.
    bool run()
    {
        session->setChosenNumberProvisions(u"1000"_s);
        for (xml::Element e : session->xmlStructure().iter(u"predicate"_s)) {
            e.setText(u"is edited %1 times"_s.arg(++edits));
            break;
        }
        if (!session->currentProvisionHasBeenChanged())
            return false;
        return session->saveProvisionXMLToFile() == collection::Session::SaveOutcome::Saved;
    }
};

void BM_SaveCycle(benchmark::State &state)
{
    SaveCycle cycle;
    for (auto _ : state) {
        if (!cycle.run())
            state.SkipWithError("save cycle did not save");
    }
}

// The raw floor of a write (libxml2 parse + xmlSaveFile of the same file) and the save cycle timed in turn,
// pair by pair, so that a slow spell of the machine falls on both sides of a pair; the median of the per-pair
// ratios is the figure (target: at most 2).
void BM_SaveCycleToRawRatio(benchmark::State &state)
{
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    SaveCycle cycle;
    const QByteArray out = cycle.dir.filePath(u"raw_out.xml"_s).toLocal8Bit();
    const QByteArray file = cycle.dir.filePath(u"provisions.xml"_s).toLocal8Bit();
    std::vector<double> ratios;
    std::vector<double> raws;
    std::vector<double> cycles;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        xmlDocPtr doc = rawParse(file);
        if (!doc || xmlSaveFile(out.constData(), doc) < 0)
            state.SkipWithError("raw parse or save failed");
        xmlFreeDoc(doc);
        const auto t1 = Clock::now();
        if (!cycle.run())
            state.SkipWithError("save cycle did not save");
        const auto t2 = Clock::now();
        raws.push_back(ms(t1 - t0));
        cycles.push_back(ms(t2 - t1));
        ratios.push_back(ms(t2 - t1) / ms(t1 - t0));
    }
    auto median = [](std::vector<double> &v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["raw_ms"] = median(raws);
    state.counters["cycle_ms"] = median(cycles);
    state.counters["ratio"] = median(ratios);
    std::fprintf(stderr, "save cycle: raw parse + xmlSaveFile %.1f ms, cycle %.1f ms, ratio %.2f (medians of %zu)\n",
                 median(raws), median(cycles), median(ratios), ratios.size());
}

// Resident set size and its high-water mark in kB (Linux /proc).
std::pair<long, long> residentKb()
{
    long rss = -1;
    long hwm = -1;
    QFile status(u"/proc/self/status"_s);
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').value(0).toLong();
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    return {rss, hwm};
}

bool resetPeak()
{
    QFile clear(u"/proc/self/clear_refs"_s);
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Peak memory of one save cycle against the file size: the high-water mark of the resident set is reset
// before the cycle (Linux), and what it rises to above the resident set before the cycle is the cycle's peak.
// Also printed: what the open session holds, against the file size.
void BM_SaveCyclePeakMemory(benchmark::State &state)
{
    const long before = residentKb().first;
    SaveCycle cycle;
    const double fileKb = double(QFileInfo(cycle.dir.filePath(u"provisions.xml"_s)).size()) / 1024.0;
    malloc_trim(0);
    const long held = residentKb().first - before;
    long peak = -1;
    for (auto _ : state) {
        malloc_trim(0);
        const long start = residentKb().first;
        if (!resetPeak()) {
            state.SkipWithError("cannot reset the peak resident set (/proc/self/clear_refs)");
            break;
        }
        if (!cycle.run())
            state.SkipWithError("save cycle did not save");
        peak = std::max(peak, residentKb().second - start);
    }
    state.counters["file_MB"] = fileKb / 1024.0;
    state.counters["session_held_x_file"] = double(held) / fileKb;
    state.counters["cycle_peak_x_file"] = double(peak) / fileKb;
    std::fprintf(stderr,
                 "save cycle memory: file %.1f MB, session holds %.1f MB (%.1fx), cycle peak %.1f MB above it "
                 "(%.1fx the file)\n",
                 fileKb / 1024.0, double(held) / 1024.0, double(held) / fileKb, double(peak) / 1024.0,
                 double(peak) / fileKb);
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
BENCHMARK(BM_SaveCycle)->Apply(configure);
BENCHMARK(BM_SaveCycleToRawRatio)->Unit(benchmark::kMillisecond)->Iterations(21);
BENCHMARK(BM_SaveCyclePeakMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
