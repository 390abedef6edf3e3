/*
 * Reads and writes the program's INI-style configuration and makes the label that shows the
 * collection file's path. parseIni turns text into ordered sections of lowercase keys and rejects
 * malformed or duplicate lines; serializeIni writes the same form back, continuation lines
 * included. readConfigFile lifts four known DEFAULT keys into Config fields, falls back to
 * defaults for missing ones, and keeps every other entry in other, which configText merges back
 * after the known keys. readConfig writes the defaults only when no file exists, so an unreadable
 * file is reported but never overwritten.
 */
#include "collection/config.h"

#include "collection/program_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace vorlex::collection {

namespace {

const QString kDefaultSection = QStringLiteral("DEFAULT");
const QString kLastPath = QStringLiteral("lastpath");
const QString kLastXmlFile = QStringLiteral("lastxmlfile");
const QString kLastNisoPath = QStringLiteral("lastnisopath");
const QString kLastNisoXmlFile = QStringLiteral("lastnisoxmlfile");

// Line breaks are not included: lines are already split at '\n' and a trailing '\r' is chopped
// before this test.
bool isIniSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v';
}

} // namespace

// Section names match exactly, keys without regard to case, since stored keys are lowercase.
std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const QString k = key.toLower();
    for (const Section &s : sections) {
        if (s.name != section)
            continue;
        for (const auto &[name, v] : s.entries) {
            if (name == k)
                return v;
        }
    }
    return std::nullopt;
}

// Replaces the first matching entry, otherwise appends to the first section of that name,
// otherwise appends a new section.
void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const QString k = key.toLower();
    for (Section &s : sections) {
        if (s.name != section)
            continue;
        for (auto &entry : s.entries) {
            if (entry.first == k) {
                entry.second = value;
                return;
            }
        }
        s.entries.append({k, value});
        return;
    }
    sections.append(Section{section, {{k, value}}});
}

std::optional<IniFile> parseIni(const QString &text, QString *error)
{
    IniFile ini;
    IniFile::Section *current = nullptr;
    // The entry a following indented line continues; reset by blank lines, comments and headers.
    std::pair<QString, QString> *continued = nullptr;
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString stripped = line.trimmed();
        const int lineNo = int(i + 1);
        // Blank and comment lines end a continuation as well as being skipped.
        if (stripped.isEmpty() || stripped.startsWith(u'#') || stripped.startsWith(u';')) {
            continued = nullptr;
            continue;
        }
        // line is never empty here since stripped is not. An indented line after an entry joins
        // its value even if it looks like a header or key: "a = x" then "\ty" gives "x\ny".
        if (continued && isIniSpace(line.front())) {
            continued->second += u'\n' + stripped;
            continue;
        }
        continued = nullptr;
        if (stripped.startsWith(u'[')) {
            // "[]" has size 2 and is rejected, so a section name has at least one character.
            if (!stripped.endsWith(u']') || stripped.size() < 3) {
                *error = QStringLiteral("line %1: malformed section header").arg(lineNo);
                return std::nullopt;
            }
            const QString name = stripped.mid(1, stripped.size() - 2);
            for (const IniFile::Section &s : ini.sections) {
                if (s.name == name) {
                    *error = QStringLiteral("line %1: section \"%2\" appears twice").arg(lineNo).arg(name);
                    return std::nullopt;
                }
            }
            ini.sections.append(IniFile::Section{name, {}});
            current = &ini.sections.last();
            continue;
        }
        // The first '=' or ':' splits the line, so "Path: a=b" gives key "path" and value "a=b".
        qsizetype delimiter = -1;
        for (qsizetype j = 0; j < stripped.size(); ++j) {
            if (stripped.at(j) == u'=' || stripped.at(j) == u':') {
                delimiter = j;
                break;
            }
        }
        // -1 (no delimiter) and 0 (line starts with one) both mean there is no key.
        if (delimiter <= 0) {
            *error = QStringLiteral("line %1: expected \"key = value\"").arg(lineNo);
            return std::nullopt;
        }
        if (!current) {
            *error = QStringLiteral("line %1: key before the first section header").arg(lineNo);
            return std::nullopt;
        }
        const QString key = stripped.left(delimiter).trimmed().toLower();
        const QString value = stripped.mid(delimiter + 1).trimmed();
        // Reached for a key made only of white space before the delimiter.
        if (key.isEmpty()) {
            *error = QStringLiteral("line %1: empty key").arg(lineNo);
            return std::nullopt;
        }
        for (const auto &entry : current->entries) {
            if (entry.first == key) {
                *error = QStringLiteral("line %1: key \"%2\" appears twice").arg(lineNo).arg(key);
                return std::nullopt;
            }
        }
        current->entries.append({key, value});
        continued = &current->entries.last();
    }
    return ini;
}

QString serializeIni(const IniFile &ini)
{
    QString out;
    for (const IniFile::Section &s : ini.sections) {
        out += u'[' + s.name + u"]\n";
        for (const auto &[key, value] : s.entries) {
            QString v = value;
            // A tab after each line break makes the next line a continuation, so "a\nb" is written
            // as "a\n\tb" and parseIni reads back "a\nb".
            v.replace(u'\n', QStringLiteral("\n\t"));
            out += key + u" = " + v + u'\n';
        }
        out += u'\n';
    }
    return out;
}

// "a/b/c.xml" gives {"a/b", "c.xml"}; a path without '/' gives an empty folder and the whole path
// as name.
std::pair<QString, QString> splitAtLastSlash(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0)
        return {QString(), path};
    return {path.left(slash), path.mid(slash + 1)};
}

QString Config::collectionPath() const
{
    return lastPath + u'/' + lastXmlFile;
}

QString Config::nisoPath() const
{
    return lastNisoPath + u'/' + lastNisoXmlFile;
}

namespace {

// Stores path split into its folder and file name; true when either changed.
bool storeSplitPath(const QString &path, QString &folder, QString &name)
{
    auto [newFolder, newName] = splitAtLastSlash(path);
    // Compared before storing, so the result says whether this call changed anything.
    const bool changed = newFolder != folder || newName != name;
    folder = newFolder;
    name = newName;
    return changed;
}

} // namespace

bool Config::setCollectionPath(const QString &path)
{
    return storeSplitPath(path, lastPath, lastXmlFile);
}

bool Config::setNisoPath(const QString &path)
{
    return storeSplitPath(path, lastNisoPath, lastNisoXmlFile);
}

Config Config::defaults(const QString &scriptpath)
{
    Config c;
    c.lastPath = defaultLastPath(scriptpath);
    c.lastXmlFile = QStringLiteral("provisions.xml");
    return c;
}

QString configText(const Config &config)
{
    IniFile ini;
    // The four known keys are set first, so DEFAULT always leads and their values always come from
    // the Config fields.
    ini.setValue(kDefaultSection, kLastPath, config.lastPath);
    ini.setValue(kDefaultSection, kLastXmlFile, config.lastXmlFile);
    ini.setValue(kDefaultSection, kLastNisoPath, config.lastNisoPath);
    ini.setValue(kDefaultSection, kLastNisoXmlFile, config.lastNisoXmlFile);
    for (const IniFile::Section &s : config.other.sections) {
        auto it = std::find_if(ini.sections.begin(), ini.sections.end(),
                               [&](const IniFile::Section &existing) { return existing.name == s.name; });
        if (it == ini.sections.end()) {
            ini.sections.append(IniFile::Section{s.name, {}});
            it = ini.sections.end() - 1;
        }
        // Entries from other whose key is already present are skipped, so they never override the
        // known fields or repeat a key.
        for (const auto &entry : s.entries) {
            if (std::none_of(it->entries.cbegin(), it->entries.cend(),
                             [&](const auto &e) { return e.first == entry.first; }))
                it->entries.append(entry);
        }
    }
    return serializeIni(ini);
}

std::optional<Config> readConfigFile(const QString &path, const Config &defaults, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Cannot read configuration file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read configuration file %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Stateless decoding reports invalid UTF-8 through hasError instead of leaving replacement
    // characters unnoticed.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        *error = QStringLiteral("Configuration file %1 is not UTF-8 text").arg(path);
        return std::nullopt;
    }
    // A leading byte-order mark is removed so the first line parses as a header.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString parseError;
    const std::optional<IniFile> ini = parseIni(text, &parseError);
    if (!ini) {
        *error = QStringLiteral("Configuration file %1 is not readable: %2").arg(path, parseError);
        return std::nullopt;
    }
    Config c = defaults;
    // other starts empty so nothing left in defaults' other is carried over; only what this file
    // holds is kept.
    c.other = IniFile();
    c.lastPath = ini->value(kDefaultSection, kLastPath).value_or(defaults.lastPath);
    c.lastXmlFile = ini->value(kDefaultSection, kLastXmlFile).value_or(defaults.lastXmlFile);
    c.lastNisoPath = ini->value(kDefaultSection, kLastNisoPath).value_or(defaults.lastNisoPath);
    c.lastNisoXmlFile = ini->value(kDefaultSection, kLastNisoXmlFile).value_or(defaults.lastNisoXmlFile);
    for (const IniFile::Section &s : ini->sections) {
        IniFile::Section kept{s.name, {}};
        for (const auto &entry : s.entries) {
            const bool known =
                s.name == kDefaultSection && (entry.first == kLastPath || entry.first == kLastXmlFile ||
                                              entry.first == kLastNisoPath || entry.first == kLastNisoXmlFile);
            if (!known)
                kept.entries.append(entry);
        }
        // A non-DEFAULT section is kept even when empty; DEFAULT only when it has entries besides
        // the four known keys, which configText writes anyway.
        if (s.name != kDefaultSection || !kept.entries.isEmpty())
            c.other.sections.append(kept);
    }
    return c;
}

bool writeConfigFile(const QString &path, const Config &config, QString *error)
{
    const QByteArray bytes = configText(config).toUtf8();
    // QSaveFile writes a temporary file and renames it on commit, so a failed write leaves the old
    // configuration as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write configuration file %1: %2").arg(path, file.errorString());
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        *error = QStringLiteral("Cannot write configuration file %1: %2").arg(path, file.errorString());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = QStringLiteral("Cannot write configuration file %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

ReadConfigResult readConfig(const QString &configFilePath, const QString &scriptpath)
{
    ReadConfigResult result;
    const Config defaults = Config::defaults(scriptpath);
    // An existing file is never rewritten here, even when it cannot be read: the caller gets the
    // defaults and the error.
    if (QFileInfo::exists(configFilePath)) {
        QString error;
        if (std::optional<Config> c = readConfigFile(configFilePath, defaults, &error)) {
            result.config = *c;
        } else {
            result.config = defaults;
            result.error = error;
        }
        return result;
    }
    result.config = defaults;
    QString error;
    // written tells the caller that a new file was made from the defaults.
    if (writeConfigFile(configFilePath, defaults, &error))
        result.written = true;
    else
        result.error = error;
    return result;
}

QString xmlFilePathLabelText(const QString &collectionPath)
{
    QString text = collectionPath;
    // Shown with backslashes as separators.
    text.replace(u'/', u'\\');
    // Characters are counted as code points, so a character outside the BMP is never cut in half.
    const QList<uint> codePoints = text.toUcs4();
    // Up to 34 code points are shown whole; longer paths keep their last 31 behind "...", so a
    // 40-code-point path becomes "..." plus its last 31, again 34.
    if (codePoints.size() <= 34)
        return text;
    const QList<uint> tail = codePoints.mid(codePoints.size() - 31);
    return QStringLiteral("...") + QString::fromUcs4(reinterpret_cast<const char32_t *>(tail.constData()), tail.size());
}

XmlFilePathLabel updateXMLFilePathLabel(const Config &config)
{
    const QString path = config.collectionPath();
    // Only a regular file at the path counts; a folder or a missing file gives the "No file
    // loaded" label and no path.
    if (QFileInfo(path).isFile())
        return {xmlFilePathLabelText(path), path};
    return {QStringLiteral("No file loaded"), std::nullopt};
}

} // namespace vorlex::collection
