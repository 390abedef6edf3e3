// Speed of one keystroke in the main window's model: the change handler of a field (the element's text, its
// term-link colour, the tree groups, both operator groups, the modality, the result views: reordering, marks,
// pruning, colour segments, plain text and the pretty-printed XML) on a fully filled provision whose every term
// is linked, in property form and with slots nested two levels deep; and a load of such a provision (clear,
// then loadDataIntoNewWindow). A frame is 16 ms.
//   bench_capture_model [--benchmark_...]
#include "capture/capture_model.h"
#include "capture/classification.h"
#include "generators.h"
#include "xml/document.h"

#include <benchmark/benchmark.h>

using namespace vorlex;

namespace {

struct Provision
{
    xml::Document tree;
    terminology::TermLinkCache cache;
};

// The first provision of a generated collection, with the term links of its uses.
Provision generatedProvision(int nestingDepth)
{
    bench::CollectionOptions options;
    options.provisions = 1;
    options.nestingDepth = nestingDepth;
    bench::GeneratedCollection generated = bench::generateCollection(options);
    const xml::Element provision = generated.collection.root()
                                       .firstChild(QStringLiteral("provisionContainer"))
                                       .firstChild(QStringLiteral("provision"));
    std::vector<std::pair<QString, QString>> pairs;
    for (const auto &use : generated.termUses)
        pairs.emplace_back(use.logId, use.term);
    return {xml::Document::fromElement(provision.copy()), terminology::TermLinkCache(std::move(pairs))};
}

// A main-window model showing the provision, with the classification frames whose modality follows.
struct MainWindow
{
    xml::Document metadata = xml::Document::withRoot(QStringLiteral("metadata"));
    capture::ClassificationPanel panel{[this] { return metadata.root(); }};
    capture::CaptureModel model{capture::WindowKind::Main, QStringLiteral("gui")};

    explicit MainWindow(const Provision &p)
    {
        model.setClassificationPanel(&panel);
        capture::CaptureSources sources;
        sources.language = [] { return model::Language::English; };
        sources.metadata = [this] { return metadata.root(); };
        model.setSources(sources);
        model.loadDataIntoNewWindow(model, p.tree.root());
        model.setTermLinkCache(p.cache);
    }
};

void keystroke(benchmark::State &state, int nestingDepth, int field)
{
    const Provision p = generatedProvision(nestingDepth);
    MainWindow window(p);
    const QString base = window.model.fieldText(field);
    int i = 0;
    for (auto _ : state) {
        window.model.setFieldText(field, base + QChar(u'a' + (i++ % 26)), capture::RunHandler::Yes);
        benchmark::DoNotOptimize(window.model.resultViews());
    }
    state.counters["xmlChars"] = double(window.model.resultViews().xml.size());
    state.counters["segments"] = double(window.model.resultViews().segments.size());
}

void keystrokeSubjectFlat(benchmark::State &state)
{
    keystroke(state, 0, 0);
}
void keystrokeObjectNested(benchmark::State &state)
{
    keystroke(state, 2, 8);
}
void keystrokeOperatorNested(benchmark::State &state)
{
    keystroke(state, 2, 3);
}

void loadProvision(benchmark::State &state)
{
    const Provision p = generatedProvision(int(state.range(0)));
    MainWindow window(p);
    for (auto _ : state) {
        window.model.clearData();
        window.model.loadDataIntoNewWindow(window.model, p.tree.root());
        benchmark::DoNotOptimize(window.model.resultViews());
    }
}

} // namespace

BENCHMARK(keystrokeSubjectFlat)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(keystrokeObjectNested)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(keystrokeOperatorNested)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(loadProvision)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
