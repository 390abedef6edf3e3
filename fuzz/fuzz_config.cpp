// The config.ini reader on arbitrary text: parsing never crashes, and what parses writes a text that parses
// to the same sections, keys and values.
#include "fuzz_support.h"

#include "collection/config.h"

using namespace vorlex;

extern "C" int LLVMFuzzerTestOneInput(const unsigned char *data, size_t size)
{
    // The same bytes feed two paths: the INI text parser directly, and the configuration file
    // reader through a scratch file.
    const QByteArray input = fuzz::bytes(data, size);
    QString error;
    const std::optional<collection::IniFile> ini = collection::parseIni(QString::fromUtf8(input), &error);
    if (ini) {
        // The first write may normalise the input, so the property checked is that writing what
        // was parsed back gives exactly the text written before, not the original input.
        const QString text = collection::serializeIni(*ini);
        const std::optional<collection::IniFile> again = collection::parseIni(text, &error);
        if (!again)
            fuzz::fail("written INI does not parse", text.toUtf8(), error.toUtf8());
        if (collection::serializeIni(*again) != text)
            fuzz::fail("INI write not stable", text.toUtf8(), collection::serializeIni(*again).toUtf8());
    }
    const QString path = fuzz::writeScratch("config.ini", input);
    // Defaults are built for a fixed program folder, so every run compares against the same
    // values.
    const collection::Config defaults = collection::Config::defaults(QStringLiteral("/program/"));
    if (const std::optional<collection::Config> config = collection::readConfigFile(path, defaults, &error)) {
        const QString text = collection::configText(*config);
        const QString path2 = fuzz::writeScratch("config2.ini", text.toUtf8());
        const std::optional<collection::Config> again = collection::readConfigFile(path2, defaults, &error);
        // Compares whole Config values, not text: a written configuration must read back to the
        // same settings, or the reader's error is reported.
        if (!again || !(*again == *config))
            fuzz::fail("configuration does not survive its own write", text.toUtf8(), error.toUtf8());
    }
    return 0;
}
