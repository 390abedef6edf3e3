// Cost of the undo history on a full provision (every slot filled, terms linked, slots nested two levels deep):
// recording one step (a snapshot of tree and metadata, serialised and compared with the state before), one
// keystroke with its recording as the main window runs it (change handler, result views, step), and putting a
// snapshot back (clear, then load). A frame, and so the budget of a keystroke, is 16 ms.
//   bench_undo_history [--benchmark_...]
#include "capture/capture_model.h"
#include "capture/undo_history.h"
#include "generators.h"
#include "xml/document.h"

#include <benchmark/benchmark.h>

using namespace vorlex;

namespace {

struct Window
{
    bench::GeneratedCollection generated;
    xml::Document tree;
    xml::Document metadata;
    capture::CaptureModel model{capture::WindowKind::Main, QStringLiteral("gui")};
    capture::UndoRecorder recorder;
    std::size_t steps = 0;

    explicit Window(int nestingDepth)
    {
        bench::CollectionOptions options;
        options.provisions = 1;
        options.nestingDepth = nestingDepth;
        generated = bench::generateCollection(options);
        const xml::Element container = generated.collection.root().firstChild(QStringLiteral("provisionContainer"));
        tree = xml::Document::fromElement(container.firstChild(QStringLiteral("provision")).copy());
        metadata = xml::Document::fromElement(container.firstChild(QStringLiteral("metadata")).copy());
        capture::CaptureSources sources;
        sources.workingTree = [this] { return tree.root(); };
        sources.metadata = [this] { return metadata.root(); };
        sources.language = [] { return model::Language::English; };
        model.setSources(sources);
        model.loadDataIntoNewWindow(model, tree.root());
        recorder.reset(snapshot());
    }
    capture::CaptureSnapshot snapshot() const { return capture::takeSnapshot(tree.root(), metadata.root(), {}); }
    void record()
    {
        if (recorder.record(snapshot()))
            ++steps;
    }
};

// One step recorded after a change of one text.
void recordStep(benchmark::State &state)
{
    Window w(int(state.range(0)));
    xml::Element predicate = w.tree.root().firstChild(QStringLiteral("systems")).firstChild(QStringLiteral("system"));
    predicate = predicate.firstChild(QStringLiteral("predicate"));
    int i = 0;
    for (auto _ : state) {
        predicate.setText(QStringLiteral("p%1").arg(i++));
        w.record();
    }
    state.counters["treeBytes"] = double(w.recorder.baseline().treeBytes.size());
    state.counters["metadataBytes"] = double(w.recorder.baseline().metadataBytes.size());
}

// A keystroke as the main window runs it: the change handler with its result views, then the step.
void keystrokeWithStep(benchmark::State &state)
{
    Window w(2);
    const QString base = w.model.fieldText(8);
    int i = 0;
    for (auto _ : state) {
        w.model.setFieldText(8, base + QChar(u'a' + (i++ % 26)), capture::RunHandler::Yes);
        w.record();
    }
}

// Undo or redo: the snapshot's copy becomes the tree, the window is cleared and loaded from it.
void restoreStep(benchmark::State &state)
{
    Window w(2);
    const capture::CaptureSnapshot s = w.snapshot();
    for (auto _ : state) {
        w.tree = xml::Document::fromElement(s.tree->root().copy());
        w.model.clearData();
        w.model.loadDataIntoNewWindow(w.model, w.tree.root());
        benchmark::DoNotOptimize(w.model.resultViews());
    }
}

} // namespace

BENCHMARK(recordStep)->Arg(0)->Arg(2)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(keystrokeWithStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(restoreStep)->Unit(benchmark::kMicrosecond)->Repetitions(3)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
