// Speed of the name-based UUIDs (version 3) of composite triple identifiers: Qt's QUuid::createUuidV3, the
// shared model::nameBasedUuidHex (from a QString, and from the UTF-8 bytes the rebuild holds), and a
// hand-written version reusing one MD5 object that the rebuild once carried as a fast path (kept here only as
// the comparison that decided against it). Beside them the rebuild of a generated collection, with the number
// of identifiers it hashes, to put the per-name figures into proportion.
//   bench_name_uuid [--benchmark_...]
#include "generators.h"
#include "model/id_source.h"
#include "model/triple_list.h"

#include <QCryptographicHash>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <vector>

using namespace vorlex;

namespace {

const QUuid &x500Namespace()
{
    static const QUuid ns(QStringLiteral("6ba7b814-9dad-11d1-80b4-00c04fd430c8"));
    return ns;
}

// The former fast path: one reused MD5 object, the 32 digits written into a buffer.
class ReusedHashUuidV3
{
public:
    ReusedHashUuidV3() : m_hash(QCryptographicHash::Md5), m_namespace(x500Namespace().toRfc4122()) {}

    void hex(QByteArrayView name, char *out)
    {
        m_hash.reset();
        m_hash.addData(m_namespace);
        m_hash.addData(name);
        const QByteArrayView md5 = m_hash.resultView();
        static const char digits[] = "0123456789abcdef";
        for (int i = 0; i < 16; ++i) {
            auto b = static_cast<unsigned char>(md5[i]);
            if (i == 6)
                b = static_cast<unsigned char>((b & 0x0F) | 0x30);
            else if (i == 8)
                b = static_cast<unsigned char>((b & 0x3F) | 0x80);
            out[2 * i] = digits[b >> 4];
            out[2 * i + 1] = digits[b & 0x0F];
        }
    }

private:
    QCryptographicHash m_hash;
    QByteArray m_namespace;
};

constexpr size_t nameCount = 1024;

// Names shaped like the rebuild's: the resolved IDs (32 hex digits) of two to four parts, joined.
const std::vector<QByteArray> &names()
{
    static const std::vector<QByteArray> list = [] {
        std::vector<QByteArray> out;
        quint64 x = 0x9E3779B97F4A7C15ull;
        for (size_t k = 0; k < nameCount; ++k) {
            QByteArray name;
            for (size_t p = 0; p < 2 + k % 3; ++p) {
                for (int half = 0; half < 2; ++half) {
                    x ^= x << 13;
                    x ^= x >> 7;
                    x ^= x << 17;
                    name += QByteArray::number(x, 16).rightJustified(16, '0');
                }
            }
            out.push_back(name);
        }
        return out;
    }();
    return list;
}

void reusedHashFastPath(benchmark::State &state)
{
    const auto &list = names();
    ReusedHashUuidV3 uuid;
    char id[32];
    size_t i = 0;
    for (auto _ : state) {
        uuid.hex(list[i++ % nameCount], id);
        benchmark::DoNotOptimize(id);
    }
}

void qtCreateUuidV3(benchmark::State &state)
{
    const auto &list = names();
    size_t i = 0;
    for (auto _ : state) {
        QByteArray id = QUuid::createUuidV3(x500Namespace(), list[i++ % nameCount]).toByteArray(QUuid::Id128);
        benchmark::DoNotOptimize(id);
    }
}

void sharedFromUtf8(benchmark::State &state)
{
    const auto &list = names();
    size_t i = 0;
    for (auto _ : state) {
        QByteArray id = model::nameBasedUuidHexUtf8(list[i++ % nameCount]);
        benchmark::DoNotOptimize(id);
    }
}

void sharedFromQString(benchmark::State &state)
{
    std::vector<QString> list;
    for (const QByteArray &n : names())
        list.push_back(QString::fromLatin1(n));
    size_t i = 0;
    for (auto _ : state) {
        QString id = model::nameBasedUuidHex(list[i++ % nameCount]);
        benchmark::DoNotOptimize(id);
    }
}

bool isStructureTag(const xml::Element &e)
{
    return e.hasTag("subject") || e.hasTag("predicate") || e.hasTag("object") || e.hasTag("triple") ||
           e.hasTag("system") || e.hasTag("performance") || e.hasTag("condition");
}

// One rebuild of a generated collection (state.range(0) provisions, slots nested state.range(1) levels) on a
// fresh copy each time; uuids counts the structure elements left with a composite identifier (each one hash).
void rebuild(benchmark::State &state)
{
    bench::CollectionOptions options;
    options.provisions = int(state.range(0));
    options.nestingDepth = int(state.range(1));
    const xml::Document original = bench::generateCollection(options).collection;
    size_t entries = 0;
    size_t uuids = 0;
    for (auto _ : state) {
        state.PauseTiming();
        xml::Document doc = original.clone();
        state.ResumeTiming();
        model::TripleList list;
        model::setTripleIDsInPlace(doc.root(), QString(), model::TermDataList(), list);
        entries = list.size();
        benchmark::DoNotOptimize(list);
        if (uuids == 0) {
            state.PauseTiming();
            for (xml::Element e : doc.root().iter()) {
                if (isStructureTag(e) && e.attribute(QStringLiteral("termID")).size() == 32)
                    ++uuids;
            }
            state.ResumeTiming();
        }
    }
    state.counters["entries"] = double(entries);
    state.counters["uuids"] = double(uuids);
}

} // namespace

BENCHMARK(reusedHashFastPath)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(qtCreateUuidV3)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(sharedFromUtf8)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(sharedFromQString)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(rebuild)
    ->Args({2000, 0})
    ->Args({500, 4})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
