// The collection reader and the write path: any file reads without crashing, and what was read and written
// reads again; after one settling write, further writes give the same bytes.
#include "fuzz_support.h"

#include "collection/collection_file.h"
#include "xml/serializer.h"

#include <QtGlobal>

using namespace vorlex;

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    // The display reader reports unreadable files on standard output; keep the fuzzer's output readable.
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QString path = fuzz::writeScratch("collection.xml", fuzz::bytes(data, size));
    collection::CollectionReadResult read = collection::loadProvisionsFile(path, nullptr);
    collection::CollectionReadResult before = collection::getSavedProvisionsFromFile(path);
    if (read.status != collection::ReadStatus::Ok)
        return 0;
    // Composite identifiers of a parent are computed before its slots are settled, so they may change once
    // more on the next write; from the second write on the bytes must not change.
    QByteArray previous = collection::collectionFileBytes(before.collection, nullptr);
    for (int round = 0; round < 2; ++round) {
        const QString next = fuzz::writeScratch("collection2.xml", previous);
        collection::CollectionReadResult reread = collection::getSavedProvisionsFromFile(next);
        if (reread.status != collection::ReadStatus::Ok)
            fuzz::fail("written collection does not read again", previous);
        const QByteArray written = collection::collectionFileBytes(reread.collection, nullptr);
        if (round == 1 && written != previous)
            fuzz::fail("writes do not settle", previous, written);
        previous = written;
    }
    return 0;
}
