// libFuzzer entry: any bytes must either convert or give an error, never crash or hang.
#include "vowl_builder.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString error;
    (void)vorlex::owl2vowl::convertRdfXmlToVowl(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)), &error);
    return 0;
}
