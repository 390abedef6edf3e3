// config.ini: the configuration remembered between runs. A small INI reader/writer of its own, because the
// file's format is fixed: one section [DEFAULT], lower-case keys written "key = value", one empty line at the
// end, values verbatim (no substitution). Reading fails as a value (never throws); writing is atomic.
#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vorlex::collection {

// A parsed INI file: sections in file order, each with its keys (lower-cased) and values in file order.
struct IniFile
{
    struct Section
    {
        QString name;
        QList<std::pair<QString, QString>> entries;
    };
    QList<Section> sections;

    // The value of key (matched without regard to case) in section, or nullopt.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Sets key (stored lower-case) in section, creating the section at the end and the key after the others.
    void setValue(const QString &section, const QString &key, const QString &value);
};

// Parses INI text: "[section]" headers, "key = value" or "key: value" lines (the first "=" or ":" splits;
// spaces around key and value are dropped), lines starting with "#" or ";" are comments, an indented line
// continues the previous value on a new line. Fails on a key before any section, a line that is none of
// these, a key twice in one section, or a section twice.
std::optional<IniFile> parseIni(const QString &text, QString *error);
// Writes sections in order: "[name]", then "key = value" lines (a line break inside a value continues on a
// tab-indented line), then one empty line.
QString serializeIni(const IniFile &ini);

// The four keys of the configuration.
struct Config
{
    QString lastPath;        // LastPath: folder of the last collection file, "/" separators
    QString lastXmlFile;     // LastXMLFile
    QString lastNisoPath;    // LastNisoPath: folder of the last source document
    QString lastNisoXmlFile; // LastNisoXMLFile

    // Keys and sections of the file that are not these four, kept so that a write loses nothing.
    IniFile other;

    // LastPath + "/" + LastXMLFile.
    QString collectionPath() const;
    // LastNisoPath + "/" + LastNisoXMLFile ("/" when both are empty).
    QString nisoPath() const;
    // Sets LastPath and LastXMLFile from a path split at its last "/". Returns true when either changed.
    bool setCollectionPath(const QString &path);
    // Sets LastNisoPath and LastNisoXMLFile likewise.
    bool setNisoPath(const QString &path);

    // The defaults for a program folder string: LastPath is the folder string with "//" replaced by "/",
    // LastXMLFile "provisions.xml", the source-document keys empty.
    static Config defaults(const QString &scriptpath);

    bool operator==(const Config &o) const
    {
        return lastPath == o.lastPath && lastXmlFile == o.lastXmlFile && lastNisoPath == o.lastNisoPath &&
               lastNisoXmlFile == o.lastNisoXmlFile;
    }
};

// Splits a path at its last "/": (everything before, everything after). Without "/": ("", path).
std::pair<QString, QString> splitAtLastSlash(const QString &path);

// The configuration file's text for a configuration: "[DEFAULT]", the four keys in lower case in the order
// lastpath, lastxmlfile, lastnisopath, lastnisoxmlfile, further keys, an empty line, further sections.
QString configText(const Config &config);

// Reads a configuration file. On failure (unreadable, not UTF-8, not INI) returns nullopt and a message
// naming the file. Missing keys take their value from defaults.
std::optional<Config> readConfigFile(const QString &path, const Config &defaults, QString *error);

// Writes the configuration file atomically (temporary file in the same folder, then rename). Returns false
// with a message naming the file; the old file is then unchanged.
bool writeConfigFile(const QString &path, const Config &config, QString *error);

// The start-up reading of the configuration: the file in the program folder is read when it exists (on a
// failure the defaults stay in memory and nothing is written); when it does not exist the defaults are
// written.
struct ReadConfigResult
{
    Config config;
    bool written = false; // the file was created with the defaults
    QString error;        // why the file could not be read or written; empty when all went well
};
ReadConfigResult readConfig(const QString &configFilePath, const QString &scriptpath);

// The text of the collection path label and the open file, from the configuration's collection path:
// when a file exists there, the path with "/" turned into "\" (longer than 34 characters: "..." and its last
// 31 characters); otherwise "No file loaded" and no file.
struct XmlFilePathLabel
{
    QString text;
    std::optional<QString> fileName;
};
QString xmlFilePathLabelText(const QString &collectionPath); // the label text for an existing file
XmlFilePathLabel updateXMLFilePathLabel(const Config &config);

} // namespace vorlex::collection
