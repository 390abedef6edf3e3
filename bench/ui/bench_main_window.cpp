// Speed of one keystroke in the main window with its widgets (offscreen): the key event in the main object's
// entry, the field variables, the capture model's change handler through the result views, and the widgets
// showing them (plain text, XML view), the pending paint included. The provision is a generated filled one,
// in property form and with slots nested two levels deep, with the XML view shown or behind the provision list.
// A frame is 16 ms.
//   bench_main_window [--benchmark_...]
#include "collection/config.h"
#include "generators.h"
#include "silent_dialogs.h"
#include "ui/field_widgets.h"
#include "ui/main_window.h"
#include "ui/program_services.h"

#include <QApplication>
#include <QFile>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

using namespace vorlex;

namespace {

void keystroke(benchmark::State &state)
{
    QTemporaryDir dir;
    bench::CollectionOptions options;
    options.provisions = 1;
    options.nestingDepth = int(state.range(0));
    const QString collection = dir.filePath(QStringLiteral("provisions.xml"));
    collection::Config config = collection::Config::defaults(dir.path());
    config.setCollectionPath(collection);
    QString error;
    if (!bench::writeGeneratedCollection(collection, options) ||
        !collection::writeConfigFile(dir.filePath(QStringLiteral("config.ini")), config, &error)) {
        state.SkipWithError("cannot write the program folder");
        return;
    }
    ui::ProgramServices services = ui::ProgramServices::forProgram(dir.path());
    collection::Workspace workspace;
    bench::SilentDialogs dialogs;
    QMainWindow top;
    ui::GUI gui(top, workspace, services, dialogs);
    if (state.range(1) != 0)
        gui.viewXMLTree();
    top.show();
    QCoreApplication::processEvents();
    auto *entry = qobject_cast<ui::EntryField *>(gui.fieldTable().at(8).widget);
    entry->setFocus();
    entry->end(false);
    int i = 0;
    for (auto _ : state) {
        // Type a letter, then take it back: every press is a keystroke.
        if (i++ % 2 == 0)
            QTest::keyClick(entry, 'a');
        else
            QTest::keyClick(entry, Qt::Key_Backspace);
        QCoreApplication::processEvents();
    }
    state.counters["xmlChars"] = double(gui.captureModel().resultViews().xml.size());
}

} // namespace

// Arguments: nesting depth, XML view shown (1) or the provision list (0).
BENCHMARK(keystroke)
    ->Args({0, 0})
    ->Args({0, 1})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
