// Term database benchmarks on a generated database of 50,000 terms and 200,000 log rows: the term search, the
// best-match search and the term data list. Targets: search and best match <= 5 ms, term data list <= 150 ms
// (medians). The raw scan of the join without text conversion is the floor of the term data list.
#include "term_db_generator.h"

#include "terminology/term_database.h"

#include <QCoreApplication>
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
        if (!fx->db || !fx->raw) {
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
