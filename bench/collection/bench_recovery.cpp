// Writing the recovery file of one full provision (three conditions, systems and action performances, subject
// and object slots nested two levels deep, with its metadata), which the main window does at most once a second
// while the user types: the copies taken from the editor, the serialisation, and the atomic write through
// QSaveFile into a folder on the build's disk. Printed against the per-keystroke budget of 16 ms.
#include "collection/recovery.h"
#include "generators.h"
#include "xml/serializer.h"

#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace vorlex;
using namespace Qt::StringLiterals;

namespace {

struct Provision
{
    xml::Document metadata;
    xml::Document provision;
    Provision()
    {
        bench::CollectionOptions options;
        options.provisions = 1;
        options.nestingDepth = 2;
        const bench::GeneratedCollection generated = bench::generateCollection(options);
        const xml::Element container = generated.collection.root().firstChild(u"provisionContainer"_s);
        metadata = xml::Document::fromElement(container.firstChild(u"metadata"_s).copy());
        provision = xml::Document::fromElement(container.firstChild(u"provision"_s).copy());
        std::fprintf(stderr, "provision: %lld bytes in file form, budget per keystroke 16 ms\n",
                     static_cast<long long>(xml::elementToFileForm(provision.root()).size()));
    }
};

Provision &provision()
{
    static Provision p;
    return p;
}

collection::RecoveryState stateOf(const Provision &p)
{
    // What Session::recoveryState takes from the editor: copies of both trees.
    collection::RecoveryState state;
    state.collectionFile = u"/home/analyst/work/provisions.xml"_s;
    state.provisionNumber = u"12"_s;
    state.baseHash = QString(64, u'a');
    state.savedAt = QDateTime::currentDateTime();
    state.metadata = xml::Document::fromElement(p.metadata.root().copy());
    state.provision = xml::Document::fromElement(p.provision.root().copy());
    return state;
}

void BM_RecoveryCopyAndSerialize(benchmark::State &st)
{
    const Provision &p = provision();
    for (auto _ : st) {
        QByteArray bytes = collection::serializeRecovery(stateOf(p));
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_RecoveryCopyAndSerialize)->Unit(benchmark::kMillisecond);

void BM_RecoveryWrite(benchmark::State &st)
{
    const Provision &p = provision();
    // On the disk of the build, not a memory file system: QSaveFile syncs before it renames.
    QTemporaryDir dir(QDir::current().filePath(u"bench_recovery_XXXXXX"_s));
    const QString path = dir.filePath(u"recovery.xml"_s);
    QString error;
    for (auto _ : st) {
        if (!collection::writeRecoveryFile(path, stateOf(p), &error)) {
            st.SkipWithError(qPrintable(error));
            break;
        }
    }
}
BENCHMARK(BM_RecoveryWrite)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
