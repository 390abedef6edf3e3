// Term database benchmarks on a generated database of 50,000 terms and 200,000 log rows: the term search, the
// best-match search and the term data list. Targets: search and best match <= 5 ms, term data list <= 150 ms
// (medians). The raw scan of the join without text conversion is the floor of the term data list. The
// terminology window's opening and a typed neutral term show what those searches cost as the window calls them
// (several term searches per change, one best match per opening).
#include "term_db_generator.h"

#include "model/term_id_resolver.h"
#include "terminology/term_database.h"
#include "terminology/terminology_form.h"
#include "terminology/word_classes.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace vorlex;

namespace {

struct Fixture
{
    QTemporaryDir dir;
    bench::GeneratedTermDb generated;
    std::unique_ptr<terminology::TermDatabase> db;
    // A second connection to the same file: the floors read the tables directly, and changes made through it
    // are changes the term database sees as another program's.
    std::unique_ptr<terminology::SqliteConnection> raw;
    std::unique_ptr<terminology::WordClassDatabase> words;
};

Fixture &fixture()
{
    static Fixture *f = [] {
        auto *fx = new Fixture;
        QString error;
        const QString sql = QStringLiteral(VORLEX_SOURCE_DIR "/termDB/term.sql");
        if (!bench::generateTermDatabase(fx->dir.filePath(QStringLiteral("term.db")), sql, bench::TermDbShape{},
                                         &fx->generated, &error)) {
            std::fprintf(stderr, "cannot generate the term database: %s\n", qPrintable(error));
            std::abort();
        }
        fx->db = terminology::TermDatabase::open(fx->generated.path, &error);
        if (fx->db)
            fx->raw = terminology::SqliteConnection::open(fx->generated.path, &error);
        const QString wordsPath = fx->dir.filePath(QStringLiteral("word_classes.db"));
        QFile script(QStringLiteral(VORLEX_SOURCE_DIR "/termDB/word_classes.sql"));
        if (script.open(QIODevice::ReadOnly) &&
            terminology::SqliteConnection::createFromScript(wordsPath, QString::fromUtf8(script.readAll()), &error))
            fx->words = terminology::WordClassDatabase::open(wordsPath, &error);
        if (!fx->db || !fx->raw || !fx->words) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            std::abort();
        }
        return fx;
    }();
    return *f;
}

void BM_TermSearch_OneWord(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto found = f.db->getTermsMatchList(QStringLiteral("gasket"));
        rows = found ? found->size() : -1;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_TermSearch_TwoWords(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto found = f.db->getTermsMatchList(f.generated.sampleTwoWords);
        rows = found ? found->size() : -1;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_TermSearch_TwoWords_ScanFloor(benchmark::State &state)
{
    // The floor of the word group: the database's scan with both patterns, counting rows without reading them.
    Fixture &f = fixture();
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        f.raw->forEachRow(QStringLiteral("SELECT UUID FROM Terms WHERE (PREFERRED_NAME LIKE '%' || ? || '%' OR "
                                         "PREFERRED_NAME LIKE '%' || ? || '%') AND lower(PREFERRED_NAME) <> lower(?)"),
                          {QStringLiteral("safety"), QStringLiteral("valve"), QStringLiteral("safety valve")},
                          [&rows](const terminology::SqliteConnection::RowReader &) { ++rows; });
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_TermSearch_ExactName(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto found = f.db->getTermsMatchList(f.generated.sampleTerm);
        rows = found ? found->size() : -1;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_BestMatch(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto match = f.db->searchDBForNewCompleteElement(f.generated.sampleElementText,
                                                               f.generated.sampleFileName, f.generated.sampleGuid);
        benchmark::DoNotOptimize(match);
    }
}

void BM_BestMatch_NoMatch(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        const auto match = f.db->searchDBForNewCompleteElement(QStringLiteral("no such text"),
                                                               f.generated.sampleFileName, f.generated.sampleGuid);
        benchmark::DoNotOptimize(match);
    }
}

void BM_TermDataList(benchmark::State &state)
{
    // Repeated rebuilds with no change to the database in between.
    Fixture &f = fixture();
    size_t rows = 0;
    for (auto _ : state) {
        const auto list = f.db->getLogIDTermIDList();
        rows = list ? list->size() : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_TermIdTable(benchmark::State &state)
{
    // The table of resolved IDs that every write builds from the list (once per save).
    Fixture &f = fixture();
    const model::TermDataList terms = f.db->getLogIDTermIDList().value_or(model::TermDataList());
    for (auto _ : state) {
        const model::TermIdResolver resolver(terms);
        benchmark::DoNotOptimize(resolver.resolve(QStringLiteral("no such log ID")));
    }
}

void BM_TermDataList_AfterChange(benchmark::State &state)
{
    // The read after a change to the database (the first rebuild after a write): the join read afresh. A row
    // written by another connection into a table of its own is change enough and leaves the list as it is.
    Fixture &f = fixture();
    f.raw->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS bench_touch (x)"));
    size_t rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.raw->execute(QStringLiteral("INSERT INTO bench_touch VALUES (1)"));
        state.ResumeTiming();
        const auto list = f.db->getLogIDTermIDList();
        rows = list ? list->size() : 0;
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_TermDataList_RawJoinFloor(benchmark::State &state)
{
    Fixture &f = fixture();
    size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        f.raw->forEachRow(
            QStringLiteral("SELECT Log.UUID AS LogUUID, Terms.UUID AS TermUUID, PREFERRED_NAME, COMPLETE_ELEMENT, "
                           "Terms.WORDCLASS FROM Log INNER JOIN Terms ON Terms.UUID = Log.ITEM_UUID"),
            {}, [&rows](const terminology::SqliteConnection::RowReader &) { ++rows; });
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_CompleteElementsOfOneProvision(benchmark::State &state)
{
    // The term-link cache refresh of a capture window: about 40 log IDs of one provision.
    Fixture &f = fixture();
    const auto rows = f.raw->query(QStringLiteral("SELECT UUID FROM Log LIMIT 40 OFFSET 1000"));
    QStringList ids;
    for (const auto &r : *rows)
        ids.append(r.value(0).toString());
    for (auto _ : state) {
        const auto pairs = f.db->getTermIDsAndDBCompleteElements(ids);
        benchmark::DoNotOptimize(pairs);
    }
}

// A stored use of a term: its log ID and its element text.
std::pair<QString, QString> linkedTermUse(Fixture &f)
{
    const auto rows = f.raw->query(
        QStringLiteral("SELECT UUID, COMPLETE_ELEMENT FROM Log WHERE USED_TABLE = 'Terms' LIMIT 1 OFFSET 5000"));
    if (!rows || rows->isEmpty())
        return {};
    return {rows->first().value(0).toString(), rows->first().value(1).toString()};
}

terminology::TermOpening opening(const Fixture &f, const QString &text, const QString &termId)
{
    terminology::TerminologyPlace place{
        QStringLiteral("/provisionCollection/provisionContainer[8]/provision/systems/system/subject/subject"),
        QStringLiteral("./systems/system/subject/subject"),
        f.generated.sampleGuid,
        QStringLiteral("/data/") + f.generated.sampleFileName,
        {}};
    return {place, text, text, termId};
}

void BM_TerminologyWindow_OpenLinked(benchmark::State &state)
{
    // A double-click on a linked field: the stored term loaded with every handler it runs.
    Fixture &f = fixture();
    const auto [logId, text] = linkedTermUse(f);
    for (auto _ : state) {
        terminology::TerminologyForm form(f.db.get(), f.words.get());
        form.openForTerm(opening(f, text, logId));
        benchmark::DoNotOptimize(form.fields().okEnabled);
    }
}

void BM_TerminologyWindow_OpenUnlinked(benchmark::State &state)
{
    // A double-click on an unlinked field whose text was used before: best match, then the preset.
    Fixture &f = fixture();
    for (auto _ : state) {
        terminology::TerminologyForm form(f.db.get(), f.words.get());
        form.openForTerm(opening(f, f.generated.sampleElementText, QString()));
        benchmark::DoNotOptimize(form.fields().okEnabled);
    }
}

void BM_TerminologyWindow_TypeNeutralTerm(benchmark::State &state)
{
    // One keystroke in the neutral term field of a window just opened: its handler, the term searches of the
    // new text (none cached yet) and the decision.
    Fixture &f = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<terminology::TerminologyForm>(f.db.get(), f.words.get());
        form->openForTerm(opening(f, QStringLiteral("the safety valve"), QString()));
        state.ResumeTiming();
        form->editNeutralTerm(QStringLiteral("safety valv"));
        benchmark::DoNotOptimize(form->fields().okEnabled);
    }
}

constexpr int repetitions = 9;
BENCHMARK(BM_TermSearch_OneWord)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_TermSearch_TwoWords)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_TermSearch_TwoWords_ScanFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TermSearch_ExactName)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_BestMatch)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_BestMatch_NoMatch)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_TermDataList)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_TermIdTable)->Unit(benchmark::kMillisecond)->Repetitions(repetitions)->ReportAggregatesOnly(true);
BENCHMARK(BM_TermDataList_AfterChange)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TermDataList_RawJoinFloor)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_CompleteElementsOfOneProvision)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TerminologyWindow_OpenLinked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TerminologyWindow_OpenUnlinked)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TerminologyWindow_TypeNeutralTerm)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(repetitions)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
