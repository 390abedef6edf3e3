// Speed of the RDF/OWL export of a 2,000-provision collection whose every term field is linked to a generated
// term database, and of the converter on that export, next to the raw libxml2 parse of the collection.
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

#include <cstdio>
#include <memory>

using namespace vorlex;

namespace {

constexpr int collectionSize = 2000;

QTemporaryDir &workDir()
{
    static QTemporaryDir dir;
    return dir;
}

QString path(const char *name)
{
    return workDir().filePath(QLatin1String(name));
}

std::unique_ptr<terminology::TermDatabase> &database()
{
    static std::unique_ptr<terminology::TermDatabase> db;
    return db;
}

// A filled provision whose term fields carry stored log IDs with their element texts, with "and"/"or" groups,
// a condition word and a property on every system subject.
xml::OwnedElement linkedProvision(int k, const terminology::SqlRows &logRows, qsizetype &next)
{
    xml::Document doc = xml::Document::fromElement(model::createEmptyProvision());
    xml::Element root = doc.root();
    root.setAttribute(QStringLiteral("GUID"), QStringLiteral("%1").arg(k, 32, 16, QLatin1Char('0')));
    for (xml::Element e : root.iter()) {
        if (e.hasAttribute(QStringLiteral("termID"))) {
            const auto &row = logRows.at(next++ % logRows.size());
            e.setAttribute(QStringLiteral("termID"), row.value(0).toString());
            e.setText(row.value(1).toString());
        } else if (e.hasTag("externalLink")) {
            e.setText(QStringLiteral("si"));
        } else if (e.hasTag("particle")) {
            e.setText(QStringLiteral("le"));
        }
    }
    for (const char *group : {"./systems", "./actionPerformances", "./conditions"}) {
        auto links = xml::findByFieldPath(root, QLatin1String(group)).children(QStringLiteral("internalLink"));
        if (links.size() == 2) {
            links[0].setText(QStringLiteral(","));
            links[1].setText(k % 2 ? QStringLiteral("et") : QStringLiteral("ou"));
        }
    }
    return root.copy();
}

bool prepare(QString *error)
{
    bench::TermDbShape shape;
    shape.terms = 20000;
    shape.logRows = 200000;
    bench::GeneratedTermDb generated;
    if (!bench::generateTermDatabase(path("term.db"), QStringLiteral(VORLEX_SOURCE_DIR "/termDB/term.sql"), shape,
                                     &generated, error))
        return false;
    database() = terminology::TermDatabase::open(path("term.db"), error);
    if (!database())
        return false;
    const auto rows = database()->connection().query(
        QStringLiteral("SELECT UUID, COMPLETE_ELEMENT FROM Log WHERE USED_TABLE = 'Terms' LIMIT 170000"));
    if (!rows || rows->isEmpty()) {
        *error = QStringLiteral("no log rows in the generated database");
        return false;
    }
    xml::Document doc = xml::Document::withRoot(QStringLiteral("provisionCollection"));
    qsizetype next = 0;
    for (int k = 0; k < collectionSize; ++k) {
        xml::Element container = doc.root().appendNew(QStringLiteral("provisionContainer"));
        container.append(collection::createMetaDataElement());
        container.append(linkedProvision(k, *rows, next));
    }
    const QByteArray bytes = xml::toFileForm(doc);
    QFile file(path("collection.xml"));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("cannot write the collection");
        return false;
    }
    return true;
}

struct Loaded
{
    xml::Document collection;
    model::TripleList list;
};

Loaded &loaded()
{
    static Loaded l = [] {
        terminology::DatabaseTermDataSource source(database().get());
        collection::CollectionReadResult read = collection::loadProvisionsFile(path("collection.xml"), &source);
        Loaded out;
        out.list = model::updateTripleList(read.collection.root(), true, QString(), {}, &source).list;
        out.collection = std::move(read.collection);
        return out;
    }();
    return l;
}

void rawLibxml2Parse(benchmark::State &state)
{
    for (auto _ : state) {
        auto doc = xml::Document::parseFile(path("collection.xml"));
        if (!doc)
            state.SkipWithError("collection does not parse");
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * QFileInfo(path("collection.xml")).size());
}

void rdfExport(benchmark::State &state)
{
    Loaded &l = loaded();
    qsizetype size = 0;
    for (auto _ : state) {
        ontology::RDFExport exporter(l.collection.root(), path("collection.xml"), l.list, database().get());
        exporter.setLanguage(model::Language::French);
        QString error;
        if (!exporter.writeProvisionsToRDF(path("collection.rdf"), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        size = QFileInfo(path("collection.rdf")).size();
    }
    // VORLEX_BENCH_WRITE_RDF=path keeps a copy of the export (for timing the converter on its own).
    if (const QByteArray keep = qgetenv("VORLEX_BENCH_WRITE_RDF"); !keep.isEmpty()) {
        QFile::remove(QString::fromLocal8Bit(keep));
        QFile::copy(path("collection.rdf"), QString::fromLocal8Bit(keep));
    }
    state.counters["rdfBytes"] = double(size);
    state.counters["tripleEntries"] = double(l.list.size());
}

void converter(benchmark::State &state)
{
    if (!QFileInfo::exists(path("collection.rdf"))) {
        state.SkipWithError("no RDF file (run rdfExport first)");
        return;
    }
    const ontology::ConverterCommand command = ontology::converterCommand(
        QStringLiteral(VORLEX_DIST_DIR), path("collection.rdf"), path("collection.json"), QString());
    for (auto _ : state) {
        QFile::remove(path("collection.json"));
        QString error;
        if (!ontology::runConverter(command, path("collection.json"), nullptr, &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
    }
    state.counters["jsonBytes"] = double(QFileInfo(path("collection.json")).size());
}

} // namespace

BENCHMARK(rawLibxml2Parse)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(rdfExport)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(converter)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString error;
    if (!prepare(&error)) {
        std::fprintf(stderr, "bench_rdf: %s\n", qPrintable(error));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
