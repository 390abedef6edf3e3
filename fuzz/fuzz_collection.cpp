// The collection reader and the write path: any file reads without crashing, and what was read and written
// reads again and writes the same bytes (the write is a fixed point).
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
    const QByteArray first = collection::collectionFileBytes(before.collection, nullptr);
    const QString path2 = fuzz::writeScratch("collection2.xml", first);
    collection::CollectionReadResult reread = collection::getSavedProvisionsFromFile(path2);
    if (reread.status != collection::ReadStatus::Ok)
        fuzz::fail("written collection does not read again", first);
    const QByteArray second = collection::collectionFileBytes(reread.collection, nullptr);
    if (first != second)
        fuzz::fail("write after read is not stable", first, second);
    return 0;
}
