// Speed of the work done on every keystroke in the main window (operator groups, reordering, mark removal,
// pruning, colour segments and plain text of a fully filled provision) and of the identifier and triple-list
// rebuild of a 2,000-provision collection, next to the raw libxml2 parse of that file as the floor; the rebuild
// also of a collection whose slots nest triples and triple lists four levels deep.
//   bench_renderings [--benchmark_...]
#include "collection/collection_file.h"
#include "generators.h"
#include "model/builders.h"
#include "model/plain_text.h"
#include "model/pruning.h"
#include "model/triple_list.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vorlex;

namespace {

// Shared by generateCollection, termData (2,000 × 85 = 170,000 rows) and the nested collection
// written in main.
constexpr int collectionSize = 2000;

// One directory for the whole process. Every benchmark reads its files from here, so main must
// write them before the benchmarks run.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString collectionPath()
{
    return workDir().filePath(QStringLiteral("collection.xml"));
}

QString nestedCollectionPath()
{
    return workDir().filePath(QStringLiteral("nested.xml"));
}

// A provision in which every field holds words and a term link, with three reordering marks; the term IDs
// of provision k repeat every 50 provisions, so some triples are shared across the collection.
xml::Document filledProvision(int k)
{
    xml::Document doc = xml::Document::fromElement(model::createEmptyProvision());
    xml::Element root = doc.root();
    // k is written as 32 zero-padded hex digits. For example, k = 26 gives thirty zeros followed
    // by "1a".
    root.setAttribute(QStringLiteral("GUID"), QStringLiteral("%1").arg(k, 32, 16, QLatin1Char('0')));
    int n = 0;
    // Elements that carry a termID attribute are numbered in document order. For example, the
    // third linked field of provision 7 gets "word2" and "L7_2". The externalLink and particle
    // branches apply only to elements without termID.
    for (xml::Element e : root.iter()) {
        if (e.hasAttribute(QStringLiteral("termID"))) {
            e.setText(QStringLiteral("word%1").arg(n));
            e.setAttribute(QStringLiteral("termID"), QStringLiteral("L%1_%2").arg(k).arg(n));
            ++n;
        } else if (e.hasTag("externalLink")) {
            e.setText(QStringLiteral("if"));
        } else if (e.hasTag("particle")) {
            e.setText(QStringLiteral("the"));
        }
    }
    // These writes run after the loop, so they replace the "wordN" text of the three fields with
    // reordering marks; the term IDs the loop set on those fields stay.
    const auto set = [&](const char *path, const char *text) {
        xml::findByFieldPath(root, QString::fromLatin1(path)).setText(QString::fromLatin1(text));
    };
    set("./conditions/condition[1]/predicate", "\\o+is\\o+");
    set("./systems/system[1]/object/object", "\\pt-material\\pt-");
    set("./actionPerformances/actionPerformance[3]/mainverb", "\\+be tested\\+");
    return doc;
}

// One row for every provision k and every n from 0 to 84. The second value uses k % 50, so L3_4
// and L53_4 both map to T3_4.
model::TermDataList termData()
{
    model::TermDataList rows;
    for (int k = 0; k < collectionSize; ++k) {
        for (int n = 0; n < 85; ++n) {
            rows.push_back({QStringLiteral("L%1_%2").arg(k).arg(n), QStringLiteral("T%1_%2").arg(k % 50).arg(n),
                            QStringLiteral("word%1").arg(n), QString(), QStringLiteral("noun")});
        }
    }
    return rows;
}

// Separate from bench::generateCollection, which is used only for the nested file. Each container
// gets fixed placeholder hashes (64 'a's and 64 'b's), a metadata element, and a copy of its
// filled provision.
QByteArray generateCollection()
{
    xml::Document doc = xml::Document::withRoot(QStringLiteral("provisionCollection"));
    for (int k = 0; k < collectionSize; ++k) {
        xml::Element container = doc.root().appendNew(QStringLiteral("provisionContainer"));
        container.setAttribute(QStringLiteral("SHA256Hash"), QString(64, QLatin1Char('a')));
        container.setAttribute(QStringLiteral("SHA256HashPlainText"), QString(64, QLatin1Char('b')));
        container.append(collection::createMetaDataElement());
        container.append(filledProvision(k).root().copy());
    }
    return xml::toFileForm(doc);
}

// Stands for one keystroke: the field text changes, the operator groups of systems and action
// performances are rebuilt, and the result views are rendered. The provision is built once,
// outside the loop.
void perKeystroke(benchmark::State &state)
{
    xml::Document tree = filledProvision(0);
    xml::Element root = tree.root();
    xml::Element field = xml::findByFieldPath(root, QStringLiteral("./systems/system[2]/object/object"));
    int i = 0;
    for (auto _ : state) {
        // Cycling through 26 letters makes each text differ from the previous one. For example, i
        // = 27 gives "wordb".
        field.setText(QStringLiteral("word") + QChar(u'a' + (i++ % 26)));
        model::updateLogicalOperatorGroup(root, QStringLiteral("./systems"), QStringLiteral("system"),
                                          QStringLiteral("internalLink"), QStringLiteral("and"));
        model::updateLogicalOperatorGroup(root, QStringLiteral("./actionPerformances"),
                                          QStringLiteral("actionPerformance"), QStringLiteral("internalLink"),
                                          QStringLiteral("or"));
        model::ResultViews views = model::renderResultViews(root);
        benchmark::DoNotOptimize(views);
    }
}

void rawLibxml2Parse(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = xml::Document::parseFile(collectionPath());
        if (!doc)
            state.SkipWithError("collection does not parse");
        benchmark::DoNotOptimize(doc);
    }
    // Bytes processed is iterations times the file size, so the report shows a throughput.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(collectionPath()).size());
}

// The file is parsed once, before timing starts. The tree is not cloned, so from the second
// iteration on each rebuild runs on the identifiers the previous one wrote.
void tripleListRebuild(benchmark::State &state, bool withTermData)
{
    auto doc = xml::Document::parseFile(collectionPath());
    if (!doc) {
        state.SkipWithError("collection does not parse");
        return;
    }
    // The 170,000 term rows are built before the loop, and termRows reports how many there were.
    const model::TermDataList data = withTermData ? termData() : model::TermDataList();
    size_t entries = 0;
    for (auto _ : state) {
        model::TripleList list;
        model::setTripleIDsInPlace(doc->root(), QString(), data, list);
        entries = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["entries"] = double(entries);
    state.counters["termRows"] = double(data.size());
}

void tripleListRebuildWithoutTermData(benchmark::State &state)
{
    tripleListRebuild(state, false);
}

void tripleListRebuildWithTermData(benchmark::State &state)
{
    tripleListRebuild(state, true);
}

// One rebuild of the nested collection as read from its file (identifiers of an older rebuild, drawn at
// random), on a fresh copy each time. rebuildsUntilUnchanged counts the rebuilds, one after the other, until
// a rebuild changes no byte (that last one included).
void tripleListRebuildNested(benchmark::State &state)
{
    auto doc = xml::Document::parseFile(nestedCollectionPath());
    if (!doc) {
        state.SkipWithError("nested collection does not parse");
        return;
    }
    // On a separate clone, the rebuild is repeated until the file form no longer changes, with a
    // cap of 50. Because before starts empty, at least one rebuild always runs. If the first
    // rebuild changes nothing, the count is 1; a count of 50 means the tree did not settle within
    // the cap.
    int rebuilds = 0;
    {
        xml::Document settling = doc->clone();
        for (QByteArray before; before != xml::toFileForm(settling) && rebuilds < 50; ++rebuilds) {
            before = xml::toFileForm(settling);
            model::TripleList list;
            model::setTripleIDsInPlace(settling.root(), QString(), model::TermDataList(), list);
        }
    }
    size_t entries = 0;
    for (auto _ : state) {
        // Cloning outside the timed part means every measured rebuild starts from the identifiers
        // as read from the file, unlike in tripleListRebuild.
        state.PauseTiming();
        xml::Document copy = doc->clone();
        state.ResumeTiming();
        model::TripleList list;
        model::setTripleIDsInPlace(copy.root(), QString(), model::TermDataList(), list);
        entries = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["entries"] = double(entries);
    state.counters["rebuildsUntilUnchanged"] = double(rebuilds);
}

// Measures the full load of the same collection file through the collection layer, to compare with
// rawLibxml2Parse.
void loadProvisionsFile(benchmark::State &state)
{
    for (auto _ : state) {
        auto read = collection::loadProvisionsFile(collectionPath(), nullptr);
        benchmark::DoNotOptimize(read);
    }
}

} // namespace

BENCHMARK(perKeystroke)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(rawLibxml2Parse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(tripleListRebuildWithoutTermData)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(tripleListRebuildWithTermData)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(tripleListRebuildNested)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(loadProvisionsFile)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);

// Both files are written before the benchmark flags are parsed. If either write fails, the program
// exits with 1 and runs no benchmark.
int main(int argc, char **argv)
{
    const QByteArray bytes = generateCollection();
    QFile file(collectionPath());
    // A short write counts as a failure, because write returns the number of bytes it actually
    // wrote.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(collectionPath()));
        return 1;
    }
    file.close();
    std::printf("collection: %d provisions, %.2f MB\n", collectionSize, double(bytes.size()) / 1e6);
    // The nested file has the same number of provisions, with slots nested four levels deep.
    bench::CollectionOptions nested;
    nested.provisions = collectionSize;
    nested.nestingDepth = 4;
    if (!bench::writeGeneratedCollection(nestedCollectionPath(), nested)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(nestedCollectionPath()));
        return 1;
    }
    std::printf("nested collection: %d provisions, %.2f MB\n", collectionSize,
                double(QFileInfo(nestedCollectionPath()).size()) / 1e6);
    benchmark::Initialize(&argc, argv);
    // Any flag the benchmark library does not recognise ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
