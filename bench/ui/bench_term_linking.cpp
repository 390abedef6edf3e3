// The terminology window as the main window opens it (offscreen), on a generated term database of 50,000 terms
// and 200,000 log rows in the program folder: a double-click on a field whose text was used before (best match,
// preset, widgets shown), on a linked field (its stored data loaded), on a new text, one keystroke in the neutral
// term field of a window just opened (the term searches of the new text, not cached yet), and the search list of
// thousands of hits dropped down. The same opening without a database is the widgets' share; the best match and
// the term search with the arguments the window passes are the database's. Targets: the term search and the best
// match <= 5 ms each (medians), several of which make up a double-click or keystroke; a double-click, the window
// shown, well under 16 ms.
//   bench_term_linking [--benchmark_...]
#include "collection/config.h"
#include "generators.h"
#include "silent_dialogs.h"
#include "term_db_generator.h"
#include "terminology/sqlite_db.h"
#include "ui/field_widgets.h"
#include "ui/main_window.h"
#include "ui/program_services.h"
#include "ui/term_linking.h"
#include "ui/terminology_window.h"
#include "xml/field_path.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace vorlex;

namespace {

[[noreturn]] void fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    std::abort();
}

// A program folder with the generated term database, the word-class database and a collection of one
// provision, and the main window started on it.
struct Program
{
    QTemporaryDir dir;
    bench::GeneratedTermDb generated;
    QString linkedId;   // a stored use of a term
    QString linkedText; // its element text
    ui::ProgramServices services = ui::ProgramServices::forProgram(QString());
    collection::Workspace workspace;
    bench::SilentDialogs dialogs;
    std::unique_ptr<QMainWindow> top;
    ui::GUI *gui = nullptr;

    Program()
    {
        QString error;
        if (!QDir(dir.path()).mkpath(QStringLiteral("termDB")))
            fail(QStringLiteral("cannot create termDB"));
        if (!bench::generateTermDatabase(dir.filePath(QStringLiteral("termDB/term.db")),
                                         QStringLiteral(VORLEX_SOURCE_DIR "/termDB/term.sql"), bench::TermDbShape{},
                                         &generated, &error))
            fail(u"cannot generate the term database: " + error);
        QFile script(QStringLiteral(VORLEX_SOURCE_DIR "/termDB/word_classes.sql"));
        if (!script.open(QIODevice::ReadOnly) ||
            !terminology::SqliteConnection::createFromScript(dir.filePath(QStringLiteral("termDB/word_classes.db")),
                                                             QString::fromUtf8(script.readAll()), &error))
            fail(u"cannot create the word-class database: " + error);
        {
            auto raw = terminology::SqliteConnection::open(generated.path, &error);
            const auto rows = raw ? raw->query(QStringLiteral("SELECT UUID, COMPLETE_ELEMENT FROM Log WHERE "
                                                              "USED_TABLE = 'Terms' LIMIT 1 OFFSET 5000"))
                                  : std::nullopt;
            if (!rows || rows->isEmpty())
                fail(u"no stored term use: " + error);
            linkedId = rows->first().value(0).toString();
            linkedText = rows->first().value(1).toString();
        }

        bench::CollectionOptions options;
        options.provisions = 1;
        const QString collection = dir.filePath(QStringLiteral("provisions.xml"));
        collection::Config config = collection::Config::defaults(dir.path());
        config.setCollectionPath(collection);
        if (!bench::writeGeneratedCollection(collection, options) ||
            !collection::writeConfigFile(dir.filePath(QStringLiteral("config.ini")), config, &error))
            fail(u"cannot write the program folder: " + error);
        services = ui::ProgramServices::forProgram(dir.path());
        services.databaseMessage = workspace.openDatabases(services.paths.wordClassesDB, services.paths.termDB);
        top = std::make_unique<QMainWindow>();
        gui = new ui::GUI(*top, workspace, services, dialogs);
        top->show();
        QCoreApplication::processEvents();
        if (!workspace.termDatabase())
            fail(QStringLiteral("the main window opened no term database"));
    }

    // The predicate field (a plain term field) shows text, linked to termId.
    ui::EntryField *predicate(const QString &text, const QString &termId)
    {
        capture::CaptureModel &model = gui->captureModel();
        model.setFieldText(1, text, capture::RunHandler::Yes);
        xml::findByFieldPath(model.workingTree(), model.target(1)->xPath)
            .setAttribute(QStringLiteral("termID"), termId);
        return qobject_cast<ui::EntryField *>(gui->fieldTable().at(1).widget);
    }

    // Double-clicks the entry and returns the terminology window shown.
    ui::TerminologyWindow *open(ui::EntryField *entry)
    {
        QTest::mouseDClick(entry, Qt::LeftButton, {}, entry->rect().center());
        QCoreApplication::processEvents();
        ui::TerminologyWindow *window = gui->termLinking().termWindow();
        if (!window)
            fail(QStringLiteral("no terminology window opened"));
        return window;
    }

    // What the window passes to the best match: the open file's name and the provision's GUID.
    QString fileName() const { return QFileInfo(gui->session().fileName().value_or(QString())).fileName(); }
    QString guid() const { return gui->session().provisionGUID(); }

    void close(ui::TerminologyWindow *window)
    {
        window->reject();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

Program &program()
{
    static Program *p = new Program;
    return *p;
}

// The double-click on entry timed until the window is shown, the window closed untimed; counts its search hits.
void timeOpening(benchmark::State &state, Program &p, ui::EntryField *entry)
{
    for (auto _ : state) {
        ui::TerminologyWindow *window = p.open(entry);
        state.PauseTiming();
        state.counters["entries"] = double(window->search()->items().size());
        p.close(window);
        state.ResumeTiming();
    }
}

void BM_DoubleClick_EarlierUse(benchmark::State &state)
{
    // An unlinked field whose text was used before: the best match presets the window.
    Program &p = program();
    ui::EntryField *entry = p.predicate(p.generated.sampleElementText, QString());
    timeOpening(state, p, entry);
}

void BM_DoubleClick_Linked(benchmark::State &state)
{
    // A linked field: the stored term loaded with its handlers.
    Program &p = program();
    ui::EntryField *entry = p.predicate(p.linkedText, p.linkedId);
    timeOpening(state, p, entry);
}

void BM_DoubleClick_NewText(benchmark::State &state)
{
    // A text never used: the best match finds nothing, the type "term" derives the terms and searches them.
    Program &p = program();
    ui::EntryField *entry = p.predicate(QStringLiteral("the safety valve"), QString());
    timeOpening(state, p, entry);
}

void BM_Window_KeystrokeInNeutralTerm(benchmark::State &state)
{
    // One key in the neutral term field of a window just opened: the term search of the new text and the
    // repaint of the window from the form.
    Program &p = program();
    ui::EntryField *entry = p.predicate(QStringLiteral("the safety valve"), QString());
    for (auto _ : state) {
        state.PauseTiming();
        ui::TerminologyWindow *window = p.open(entry);
        QLineEdit *neutral = window->neutralTerm();
        neutral->setFocus();
        neutral->end(false);
        state.ResumeTiming();
        QTest::keyClick(neutral, Qt::Key_Backspace);
        state.PauseTiming();
        p.close(window);
        state.ResumeTiming();
    }
}

void BM_SearchPopup_Linked(benchmark::State &state)
{
    // The search list of a linked field's window (thousands of hits) dropped down and closed again.
    Program &p = program();
    ui::EntryField *entry = p.predicate(p.linkedText, p.linkedId);
    ui::TerminologyWindow *window = p.open(entry);
    ui::tk::DropDown *search = window->search();
    for (auto _ : state) {
        search->showPopup();
        QCoreApplication::processEvents();
        state.PauseTiming();
        search->hidePopup();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(search->count());
    p.close(window);
}

void BM_DoubleClick_NoDatabase(benchmark::State &state)
{
    // The same opening on a new text without a term database: the window's widgets alone.
    Program &p = program();
    p.predicate(QStringLiteral("the safety valve"), QString());
    ui::TermLinkingContext context = ui::sessionTermLinkingContext(p.gui->session(), p.workspace);
    context.termDatabase = [] { return static_cast<terminology::TermDatabase *>(nullptr); };
    ui::TermLinking linking(p.gui->captureModel(), {}, *p.gui, context, nullptr);
    for (auto _ : state) {
        if (!linking.openForRow(1))
            fail(QStringLiteral("no terminology window opened"));
        QCoreApplication::processEvents();
        state.PauseTiming();
        p.close(linking.termWindow());
        state.ResumeTiming();
    }
}

void BM_BestMatch_AsTheWindowCallsIt(benchmark::State &state)
{
    // The best match with the element text, file name and GUID the double-click passes.
    Program &p = program();
    terminology::TermDatabase *db = p.workspace.termDatabase();
    const QString file = p.fileName();
    const QString guid = p.guid();
    for (auto _ : state) {
        const auto best = db->searchDBForNewCompleteElement(p.generated.sampleElementText, file, guid);
        benchmark::DoNotOptimize(best);
    }
}

void BM_TermSearch_AsTheWindowCallsIt(benchmark::State &state)
{
    // The term search of the neutral term the window derives from "the safety valve".
    Program &p = program();
    terminology::TermDatabase *db = p.workspace.termDatabase();
    for (auto _ : state) {
        const auto rows = db->getTermsMatchList(QStringLiteral("safety valve"));
        benchmark::DoNotOptimize(rows);
    }
}

constexpr int repetitions = 5;

} // namespace

BENCHMARK(BM_DoubleClick_EarlierUse)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_DoubleClick_Linked)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_DoubleClick_NewText)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_SearchPopup_Linked)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_DoubleClick_NoDatabase)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BestMatch_AsTheWindowCallsIt)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TermSearch_AsTheWindowCallsIt)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_Window_KeystrokeInNeutralTerm)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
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
