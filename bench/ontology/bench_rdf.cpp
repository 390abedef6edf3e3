// Speed of the RDF/OWL export of a 2,000-provision collection linked to a generated term database, and of the
// converter on that export, next to the raw libxml2 parse of the collection. Two collections:
//   every_slot: every term field of every provision linked (the worst case: 170,000 links, a 60 MB export);
//   realistic:  what an analyst links: subject, predicate and object of the first system and of the first
//               action performance with its main verb, the modal verb, the first condition in every second
//               provision and a second system in every third (about ten links per provision, 21,000 in all).
// The converter runs as a child process; its CPU time is the counter converterCpu_s.
//   bench_rdf [--benchmark_...]
#include "collection/collection_file.h"
#include "model/builders.h"
#include "model/triple_list.h"
#include "ontology/rdf_export.h"
#include "ontology/vowl_view.h"
#include "term_db_generator.h"
#include "terminology/term_database.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace vorlex;

namespace {

// Number of provisions in each generated collection; each one sits in its own provisionContainer
// next to a metadata element.
constexpr int collectionSize = 2000;

// One temporary directory for the whole run, made on first call; term.db, both collections and
// their .rdf and .json outputs all live in it, and QTemporaryDir removes it when the static is
// destroyed at exit.
QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Joins a bare name to the work directory, e.g. "term.db" becomes <workdir>/term.db.
QString path(const char *name)
{
    return workDir().filePath(QLatin1String(name));
}

// The term database opened by prepare(), kept in a static so benchmark functions, which get only
// their state and variant, can reach it; it stays null until prepare() succeeds.
std::unique_ptr<terminology::TermDatabase> &database()
{
    static std::unique_ptr<terminology::TermDatabase> db;
    return db;
}

// The values double as indexes into the two-slot caches in loaded(), so they must stay 0 and 1.
enum Variant
{
    EverySlot = 0,
    Realistic = 1,
};

// Stem "collection" for EverySlot and "realistic" for Realistic, plus the extension:
// variantPath(Realistic, ".rdf") is <workdir>/realistic.rdf.
QString variantPath(Variant v, const char *extension)
{
    return path(v == EverySlot ? "collection" : "realistic") + QLatin1String(extension);
}

// The fields an analyst links in the realistic collection (see the head of the file).
QStringList realisticFields(int k)
{
    QStringList fields;
    // Adds the three paths of one triple below the given element: subject/subject, predicate and
    // object/object.
    const auto triple = [&fields](const QString &at) {
        fields << at + u"/subject/subject" << at + u"/predicate" << at + u"/object/object";
    };
    triple(QStringLiteral("./systems/system[1]"));
    triple(QStringLiteral("./actionPerformances/actionPerformance[1]/performance"));
    // These two and the two triples above are in every provision, so each has at least 3 + 3 + 2 =
    // 8 fields.
    fields << QStringLiteral("./actionPerformances/actionPerformance[1]/mainverb")
           << QStringLiteral("./actionPerformances/modalverb");
    // Worked counts: k = 1 gives 8 fields, k = 2 gives 11, k = 3 gives 11, k = 6 gives 14.
    if (k % 2 == 0)
        triple(QStringLiteral("./conditions/condition[1]"));
    if (k % 3 == 0)
        triple(QStringLiteral("./systems/system[2]"));
    return fields;
}

// A provision whose term fields carry stored log IDs with their element texts, with "and"/"or" groups and a
// condition word: every term field (EverySlot, with a property on every system subject) or the realistic few.
xml::OwnedElement linkedProvision(Variant v, int k, const terminology::SqlRows &logRows, qsizetype &next)
{
    // Every provision starts from the model's empty provision, so each field path used below must
    // already exist in it.
    xml::Document doc = xml::Document::fromElement(model::createEmptyProvision());
    xml::Element root = doc.root();
    // The GUID is k in hexadecimal, zero-padded to 32 characters; k = 255 gives 30 zeros and then
    // "ff".
    root.setAttribute(QStringLiteral("GUID"), QStringLiteral("%1").arg(k, 32, 16, QLatin1Char('0')));
    // Takes the next log row in turn, wrapping with the modulo when the rows run out, and writes
    // its UUID as termID and its element text as text; next is shared by all provisions of one
    // collection, so links keep walking through the rows. prepare() rejects an empty row set
    // before this runs.
    const auto link = [&](xml::Element e) {
        const auto &row = logRows.at(next++ % logRows.size());
        e.setAttribute(QStringLiteral("termID"), row.value(0).toString());
        e.setText(row.value(1).toString());
    };
    if (v == Realistic) {
        for (const QString &field : realisticFields(k)) {
            xml::Element e = xml::findByFieldPath(root, field);
            // A missing field gives an empty OwnedElement, which prepare() reports as an error.
            if (!e)
                return {};
            link(e);
            // A particle next to a linked field gets the text "le".
            if (xml::Element particle = e.parent().firstChild(QStringLiteral("particle")))
                particle.setText(QStringLiteral("le"));
        }
        // The condition word goes only into provisions that got the condition triple.
        if (k % 2 == 0)
            xml::findByFieldPath(root, QStringLiteral("./conditions/condition[1]/externalLink"))
                .setText(QStringLiteral("si"));
        // Provisions with a second system get a joining word: odd k gives "et" (k = 3), even k
        // gives "ou" (k = 6).
        if (k % 3 == 0)
            xml::findByFieldPath(root, QStringLiteral("./systems/internalLink[1]"))
                .setText(k % 2 ? QStringLiteral("et") : QStringLiteral("ou"));
        // Copies the root out so the provision outlives the local document.
        return root.copy();
    }
    // EverySlot links every element that already carries a termID attribute in the empty
    // provision, so the link count follows the empty provision's slots.
    for (xml::Element e : root.iter()) {
        if (e.hasAttribute(QStringLiteral("termID")))
            link(e);
        else if (e.hasTag("externalLink"))
            e.setText(QStringLiteral("si"));
        else if (e.hasTag("particle"))
            e.setText(QStringLiteral("le"));
    }
    // In each group with exactly two internalLink children the first gets "," and the second "et"
    // or "ou"; groups with any other count stay as they are.
    for (const char *group : {"./systems", "./actionPerformances", "./conditions"}) {
        auto links = xml::findByFieldPath(root, QLatin1String(group)).children(QStringLiteral("internalLink"));
        if (links.size() == 2) {
            links[0].setText(QStringLiteral(","));
            links[1].setText(k % 2 ? QStringLiteral("et") : QStringLiteral("ou"));
        }
    }
    return root.copy();
}

// Builds all shared data before any benchmark runs: a term database of 20,000 terms and 200,000
// log rows, then both collections as XML files. Returns false with *error set at the first failing
// step, and main then exits with 1.
bool prepare(QString *error)
{
    bench::TermDbShape shape;
    shape.terms = 20000;
    shape.logRows = 200000;
    bench::GeneratedTermDb generated;
    if (!bench::generateTermDatabase(path("term.db"), QStringLiteral(VORLEX_SOURCE_DIR "/termDB/term.sql"), shape,
                                     &generated, error))
        return false;
    // The connection through which loading and every export read the terms.
    database() = terminology::TermDatabase::open(path("term.db"), error);
    if (!database())
        return false;
    // The log IDs to link, read through a connection of the benchmark's own.
    const std::unique_ptr<terminology::SqliteConnection> raw =
        terminology::SqliteConnection::open(path("term.db"), error);
    if (!raw)
        return false;
    // At most 170,000 rows; if fewer come back, linkedProvision reuses them in turn through its
    // modulo.
    const auto rows =
        raw->query(QStringLiteral("SELECT UUID, COMPLETE_ELEMENT FROM Log WHERE USED_TABLE = 'Terms' LIMIT 170000"));
    if (!rows || rows->isEmpty()) {
        *error = QStringLiteral("no log rows in the generated database");
        return false;
    }
    // next restarts at 0 for each variant, so both collections link from the same first rows.
    for (const Variant v : {EverySlot, Realistic}) {
        xml::Document doc = xml::Document::withRoot(QStringLiteral("provisionCollection"));
        qsizetype next = 0;
        for (int k = 0; k < collectionSize; ++k) {
            xml::Element container = doc.root().appendNew(QStringLiteral("provisionContainer"));
            container.append(collection::createMetaDataElement());
            xml::OwnedElement provision = linkedProvision(v, k, *rows, next);
            if (!provision.get()) {
                *error = QStringLiteral("a realistic field is missing from the empty provision");
                return false;
            }
            container.append(std::move(provision));
        }
        // A short write counts as a failure just as a failed open does.
        const QByteArray bytes = xml::toFileForm(doc);
        QFile file(variantPath(v, ".xml"));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            *error = QStringLiteral("cannot write the collection");
            return false;
        }
    }
    return true;
}

// A collection loaded from its file together with the triple list built from it.
struct Loaded
{
    xml::Document collection;
    model::TripleList list;
};

// Loads a variant on the first call, before the timed loop of the benchmark that asks, and keeps
// it for every later benchmark; done is set before loading, so a load is tried only once per
// variant.
Loaded &loaded(Variant v)
{
    static Loaded l[2];
    static bool done[2] = {false, false};
    if (!done[v]) {
        done[v] = true;
        terminology::DatabaseTermDataSource source(database().get());
        collection::CollectionReadResult read = collection::loadProvisionsFile(variantPath(v, ".xml"), &source);
        // The triple list is built from the loaded root against the term database before the
        // document is moved into the cache.
        l[v].list = model::updateTripleList(read.collection.root(), true, QString(), {}, &source).list;
        l[v].collection = std::move(read.collection);
        // VORLEX_BENCH_STORED_TRIPLES=1: the collection's triples are stored in the term database, as saving
        // the collection in the program stores them, so that the export also writes the triple collections.
        if (qEnvironmentVariableIsSet("VORLEX_BENCH_STORED_TRIPLES")) {
            QString error;
            const std::unique_ptr<terminology::SqliteConnection> c =
                terminology::SqliteConnection::open(path("term.db"), &error);
            if (!c) {
                std::fprintf(stderr, "%s\n", qPrintable(error));
                std::abort();
            }
            // One transaction around all inserts; INSERT OR IGNORE skips a triple ID that is
            // already stored instead of failing.
            terminology::SqliteConnection::Transaction tx(*c);
            for (const model::TripleListEntry &entry : l[v].list)
                c->execute(QStringLiteral("INSERT OR IGNORE INTO Triples (UUID, TRIPLE_STRING) VALUES (?, ?)"),
                           {entry.tripleId, entry.tripleText});
            tx.commit();
        }
    }
    return l[v];
}

// The parse floor: parsing the collection file alone, with nothing built from it.
void rawLibxml2Parse(benchmark::State &state, Variant v)
{
    for (auto _ : state) {
        auto doc = xml::Document::parseFile(variantPath(v, ".xml"));
        if (!doc)
            state.SkipWithError("collection does not parse");
        benchmark::DoNotOptimize(doc);
    }
    // Throughput is the collection file's size times the iterations run.
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(variantPath(v, ".xml")).size());
}

// The exporter is made inside the loop, so its construction is timed too; each iteration
// overwrites the same .rdf file.
void rdfExport(benchmark::State &state, Variant v)
{
    Loaded &l = loaded(v);
    qsizetype size = 0;
    for (auto _ : state) {
        ontology::RDFExport exporter(l.collection.root(), variantPath(v, ".xml"), l.list, database().get());
        exporter.setLanguage(model::Language::French);
        QString error;
        if (!exporter.writeProvisionsToRDF(variantPath(v, ".rdf"), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // The size of the last export becomes the rdfBytes counter.
        size = QFileInfo(variantPath(v, ".rdf")).size();
    }
    // VORLEX_BENCH_WRITE_RDF=path keeps a copy of the export (for timing the converter on its own).
    if (const QByteArray keep = qgetenv("VORLEX_BENCH_WRITE_RDF"); !keep.isEmpty()) {
        // EverySlot keeps the given path and realistic appends ".realistic", so both exports can
        // be kept side by side; the old target is removed first because QFile::copy does not
        // overwrite.
        const QString target = QString::fromLocal8Bit(keep) + (v == EverySlot ? u"" : u".realistic");
        QFile::remove(target);
        QFile::copy(variantPath(v, ".rdf"), target);
    }
    state.counters["rdfBytes"] = double(size);
    state.counters["tripleEntries"] = double(l.list.size());
}

// The parts of the export: reading the ID table alone, and building the document in memory (no text).
void rdfIdTable(benchmark::State &state, Variant v)
{
    Loaded &l = loaded(v);
    // Made once outside the loop, so only readIdTable is timed.
    ontology::RDFExport exporter(l.collection.root(), variantPath(v, ".xml"), l.list, database().get());
    for (auto _ : state) {
        QString error;
        if (!exporter.readIdTable(&error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    // Entries in the ID table after the last read.
    state.counters["rows"] = double(exporter.idTable().size());
}

void rdfBuildDocument(benchmark::State &state, Variant v)
{
    Loaded &l = loaded(v);
    for (auto _ : state) {
        // Builds the ontology in memory; nothing is written to disk.
        ontology::RDFExport exporter(l.collection.root(), variantPath(v, ".xml"), l.list, database().get());
        exporter.setLanguage(model::Language::French);
        QString error;
        std::optional<xml::Document> doc = exporter.buildOntology(&error);
        if (!doc) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
}

// User plus system CPU seconds of all waited-for child processes so far; e.g. 1 s 200,000 µs user
// and 0 s 300,000 µs system give 1.5. Callers take differences, so earlier children do not count.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Needs the .rdf that rdfExport wrote for the same variant; benchmarks run in registration order,
// so that file exists unless a filter left rdfExport out.
void converter(benchmark::State &state, Variant v)
{
    if (!QFileInfo::exists(variantPath(v, ".rdf"))) {
        state.SkipWithError("no RDF file (run rdfExport first)");
        return;
    }
    const ontology::ConverterCommand command = ontology::converterCommand(
        QStringLiteral(VORLEX_DIST_DIR), variantPath(v, ".rdf"), variantPath(v, ".json"), QString());
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        // Removes the previous JSON so every run writes it afresh.
        QFile::remove(variantPath(v, ".json"));
        QString error;
        if (!ontology::runConverter(command, variantPath(v, ".json"), nullptr, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    // Child CPU time per iteration; with one iteration per repetition it is the whole difference.
    state.counters["converterCpu_s"] = (childCpuSeconds() - cpuBefore) / double(state.iterations());
    state.counters["jsonBytes"] = double(QFileInfo(variantPath(v, ".json")).size());
}

} // namespace

// Registers fn for both variants, in milliseconds, with one iteration per repetition and only the
// aggregates over reps repetitions reported.
#define VORLEX_BENCH_BOTH(fn, reps)                                                                                    \
    BENCHMARK_CAPTURE(fn, every_slot, EverySlot)                                                                       \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->Repetitions(reps)                                                                                            \
        ->ReportAggregatesOnly(true);                                                                                  \
    BENCHMARK_CAPTURE(fn, realistic, Realistic)                                                                        \
        ->Unit(benchmark::kMillisecond)                                                                                \
        ->Iterations(1)                                                                                                \
        ->Repetitions(reps)                                                                                            \
        ->ReportAggregatesOnly(true)
// Registration order is run order: converter reads the .rdf files that rdfExport writes.
VORLEX_BENCH_BOTH(rawLibxml2Parse, 5);
VORLEX_BENCH_BOTH(rdfExport, 5);
VORLEX_BENCH_BOTH(rdfIdTable, 3);
VORLEX_BENCH_BOTH(rdfBuildDocument, 3);
VORLEX_BENCH_BOTH(converter, 5);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    if (!prepare(&error)) {
        std::fprintf(stderr, "bench_rdf: %s\n", qPrintable(error));
        return 1;
    }
    // prepare() runs before the benchmark flags are read, so the data are generated even when a
    // filter selects no benchmark.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
