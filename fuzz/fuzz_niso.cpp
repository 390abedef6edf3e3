// The NISO STS reader on arbitrary bytes: it loads or refuses, never crashes, and its records serialise.
#include "fuzz_support.h"

#include "model/clock.h"
#include "sources/nisosts_parser.h"
#include "xml/serializer.h"

#include <chrono>

using namespace vorlex;

namespace {
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(quiet);
    std::freopen("/dev/null", "w", stdout);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    const QString path = fuzz::writeScratch("niso.xml", fuzz::bytes(data, size));
    // A fixed time: what is checked must not depend on when the input runs.
    class FixedClock final : public model::Clock
    {
    public:
        model::TimePoint now() override { return model::TimePoint(std::chrono::seconds(1704164645)); }
    } clock;
    sources::NisoParseOptions options;
    options.clock = &clock;
    if (std::optional<xml::Document> records = sources::parseNisoFile(path, options)) {
        const QByteArray bytes = xml::toFileForm(*records);
        if (!xml::Document::parseMemory(bytes, QStringLiteral("records")))
            fuzz::fail("sentence records do not serialise to well-formed XML", bytes);
    }
    return 0;
}
