#include "sources/nisosts_parser.h"

#include "xml/bulk.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdio>
#include <future>
#include <iterator>
#include <mutex>
#include <numeric>
#include <string_view>
#include <system_error>

using namespace Qt::StringLiterals;

namespace vorlex::sources {

namespace {

// NISO STS elements carry no namespace; an element of another vocabulary with the same local name is not one.
bool isNiso(xml::Element e, const char *tag)
{
    return e.hasTag(tag) && e.namespaceUri().isEmpty();
}

bool isTbx(xml::Element e, const char *tag)
{
    return e.hasTag(tag) && e.namespaceUri() == QLatin1String(tbxNamespace);
}

// First child element with the NISO tag.
xml::Element nisoChild(xml::Element parent, const char *tag)
{
    if (!parent)
        return {};
    for (xml::Element c = parent.firstChild(); c; c = c.nextSibling()) {
        if (isNiso(c, tag))
            return c;
    }
    return {};
}

xml::Element tbxChild(xml::Element parent, const char *tag)
{
    if (!parent)
        return {};
    for (xml::Element c = parent.firstChild(); c; c = c.nextSibling()) {
        if (isTbx(c, tag))
            return c;
    }
    return {};
}

// Direct text of an element (empty when there is none or the element is null).
QString directText(xml::Element e)
{
    return e ? e.text() : QString();
}

xml::Element stdMeta(xml::Element root)
{
    return nisoChild(nisoChild(root, "front"), "std-meta");
}

// The n-th (1-based) custom-meta-group child of std-meta, or null.
xml::Element customMetaGroup(xml::Element root, int n)
{
    int seen = 0;
    xml::Element meta = stdMeta(root);
    if (!meta)
        return {};
    for (xml::Element c = meta.firstChild(); c; c = c.nextSibling()) {
        if (isNiso(c, "custom-meta-group") && ++seen == n)
            return c;
    }
    return {};
}

void printReadError(const QString &path)
{
    const QByteArray line = "Error reading file " + path.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

bool isWhitespace(QChar c)
{
    return c.isSpace();
}

// "/a/b[2]/c" -> "./b[2]/c": the steps below the root element.
QString relativeFromAbsolute(const QString &absolutePath)
{
    const qsizetype second = absolutePath.indexOf(u'/', 1);
    if (second < 0)
        return u"./"_s;
    return u"."_s + QStringView(absolutePath).mid(second);
}

struct SectionData
{
    QString id;
    QString type;
    QString specificUse;
    QString title;
    QString label;
};

// The section of an element is found from its path: the step holding the last "sec" (else the last "app")
// names the ancestor. Paths count steps, so the ancestor is reached by walking up instead of a query.
xml::Element sectionElement(xml::Element element, const QString &absolutePath)
{
    qsizetype at = absolutePath.lastIndexOf(u"sec");
    if (at < 0)
        at = absolutePath.lastIndexOf(u"app");
    if (at < 0)
        return {};
    qsizetype end = absolutePath.indexOf(u'/', at);
    if (end < 0)
        end = absolutePath.size();
    const qsizetype sectionDepth = QStringView(absolutePath).left(end).count(u'/');
    qsizetype depth = absolutePath.count(u'/');
    xml::Element section = element;
    while (section && depth > sectionDepth) {
        section = section.parent();
        --depth;
    }
    return section;
}

SectionData readSection(xml::Element section)
{
    if (!section)
        return {};
    SectionData data;
    data.id = section.attribute(u"id"_s);
    data.type = section.attribute(u"sec-type"_s);
    data.specificUse = section.attribute(u"specific-use"_s);
    data.title = directText(nisoChild(section, "title"));
    data.label = directText(nisoChild(section, "label"));
    return data;
}

// The paragraphs of one section share its values: each section is read once.
class SectionCache
{
public:
    SectionData of(xml::Element element, const QString &absolutePath)
    {
        const xml::Element section = sectionElement(element, absolutePath);
        auto it = m_sections.find(section.raw());
        if (it == m_sections.end())
            it = m_sections.insert(section.raw(), readSection(section));
        return *it;
    }

private:
    QHash<const void *, SectionData> m_sections;
};

// The element after e in document order without leaving root's subtree (what Element::iter() lists, without
// building the list).
xml::Element nextInTree(xml::Element e, xml::Element root)
{
    if (const xml::Element child = e.firstChild())
        return child;
    while (e && e != root) {
        if (const xml::Element sibling = e.nextSibling())
            return sibling;
        e = e.parent();
    }
    return {};
}

// text.trimmed().isEmpty() and text.trimmed().endsWith(c) without the copy.
bool isBlankText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isWhitespace(c); });
}

bool lastNonBlankIs(QStringView text, QChar wanted)
{
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (!isWhitespace(text[i]))
            return text[i] == wanted;
    }
    return false;
}

QString entryText(const ParagraphEntry &entry)
{
    if (entry.kind == EntryKind::Definition) {
        const xml::Element term = tbxChild(tbxChild(entry.element, "tig"), "term");
        const xml::Element definition = tbxChild(entry.element, "definition");
        if (!term || !definition)
            return {};
        return nisoElementText(term) + u" - "_s + nisoElementText(definition);
    }
    return nisoElementText(entry.element);
}

struct ReferenceLists
{
    QStringList std;
    QStringList extLink;
    QStringList xref;
};

void addReference(QStringList &list, xml::Element e)
{
    const QString text = postProcessNisoText(nisoElementText(e));
    // An empty reference would "occur" in every sentence.
    if (!text.isEmpty() && !list.contains(text))
        list.append(text);
}

// One walk over each element collects the three reference lists.
ReferenceLists collectReferences(const std::vector<xml::Element> &elements)
{
    ReferenceLists refs;
    for (const xml::Element &element : elements) {
        for (xml::Element e = element; e; e = nextInTree(e, element)) {
            if (isNiso(e, "std"))
                addReference(refs.std, e);
            else if (isNiso(e, "ext-link"))
                addReference(refs.extLink, e);
            else if (isNiso(e, "xref"))
                addReference(refs.xref, e);
        }
    }
    return refs;
}

// The references of the lists that occur in the sentence, joined with "#"; most sentences have none.
QString referencesIn(const QString &sentence, const QStringList &first, const QStringList &second = {})
{
    QString found;
    for (const QStringList *list : {&first, &second}) {
        for (const QString &ref : *list) {
            if (!sentence.contains(ref))
                continue;
            if (!found.isEmpty())
                found += u'#';
            found += ref;
        }
    }
    return found;
}

QString collapseSlashes(const QString &path)
{
    QString out;
    out.reserve(path.size());
    for (QChar c : path) {
        if (c == u'/' && out.endsWith(u'/'))
            continue;
        out.append(c);
    }
    return out;
}

// The SHA-256 of a file's bytes, computed beside the parse for large files: it costs about a third of the parse
// and needs nothing from it.
class FileDigest
{
public:
    explicit FileDigest(const QByteArray &bytes) : m_bytes(bytes)
    {
        constexpr qsizetype besideParseFrom = 1024 * 1024;
        if (bytes.size() < besideParseFrom)
            return;
        try {
            m_pending = std::async(std::launch::async, [bytes] { return sha256(bytes); });
        } catch (const std::system_error &) {
            // No thread to be had: computed in line by hex().
        }
    }

    QString hex()
    {
        const QByteArray digest = m_pending.valid() ? m_pending.get() : sha256(m_bytes);
        return QString::fromLatin1(digest.toHex());
    }

private:
    static QByteArray sha256(const QByteArray &bytes)
    {
        return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    }

    QByteArray m_bytes;
    std::future<QByteArray> m_pending;
};


} // namespace

// ---- Loading and metadata ----

std::optional<LoadedDocument> loadXmlFile(const QString &path, QString *error)
{
    QFileInfo info(path);
    if (!info.exists()) {
        if (error)
            *error = u"File not found: "_s + path;
        return std::nullopt;
    }
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = u"Cannot read "_s + path + u": "_s + file.errorString();
        printReadError(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = u"Cannot read "_s + path + u": "_s + file.errorString();
        printReadError(path);
        return std::nullopt;
    }
    FileDigest digest(bytes);
    xml::ParseError parseError;
    xml::ParseOptions parseOptions;
    parseOptions.dropCommentsAndPIs = true;
    std::optional<xml::Document> doc = xml::Document::parseMemory(bytes, path, &parseError, parseOptions);
    if (!doc || doc->isNull() || doc->root().isNull()) {
        if (error)
            *error = parseError.toString();
        printReadError(path);
        return std::nullopt;
    }
    LoadedDocument loaded;
    loaded.document = std::move(*doc);
    loaded.fileHash = digest.hex();
    return loaded;
}

std::optional<QString> getDocRef(xml::Element root)
{
    xml::Element first;
    const xml::Element meta = stdMeta(root);
    if (!meta)
        return std::nullopt;
    for (xml::Element c = meta.firstChild(); c; c = c.nextSibling()) {
        if (!isNiso(c, "std-ref"))
            continue;
        if (c.attribute(u"type"_s) == u"undated")
            return c.text();
        if (!first)
            first = c;
    }
    if (first)
        return first.text();
    return std::nullopt;
}

QString getDocType(xml::Element root)
{
    const xml::Element meta = stdMeta(root);
    const QString release = directText(nisoChild(meta, "release-version"));
    if (!release.isEmpty())
        return release;
    const xml::Element group = customMetaGroup(root, 1);
    if (!group)
        return {};
    xml::Element entries[2];
    int n = 0;
    for (xml::Element c = group.firstChild(); c && n < 2; c = c.nextSibling()) {
        if (isNiso(c, "custom-meta"))
            entries[n++] = c;
    }
    if (n < 2)
        return {};
    const xml::Element draftValue = nisoChild(entries[0], "meta-value");
    const xml::Element standardValue = nisoChild(entries[1], "meta-value");
    if (!draftValue || !standardValue)
        return {};
    const QString draft = draftValue.text();
    const QString standard = standardValue.text();
    if (standard.isEmpty() || standard == u"-") {
        if (draft.isEmpty() || draft == u"-")
            return u"Preliminary draft"_s;
        return u"Draft for enquiry"_s;
    }
    return u"Standard"_s;
}

std::optional<QString> getMetaValue(xml::Element group, const QString &name)
{
    if (!group)
        return std::nullopt;
    for (const xml::Element &entry : group.iter()) {
        if (!isNiso(entry, "custom-meta"))
            continue;
        const xml::Element metaName = nisoChild(entry, "meta-name");
        const xml::Element metaValue = nisoChild(entry, "meta-value");
        if (metaName && metaValue && metaName.text() == name)
            return metaValue.text().isNull() ? QString(u""_s) : metaValue.text();
    }
    return std::nullopt;
}

QString getDocDate(xml::Element root)
{
    const std::optional<QString> conversion = getMetaValue(customMetaGroup(root, 1), u"conversion date"_s);
    if (conversion && !conversion->isEmpty())
        return *conversion;
    const std::optional<QString> saved = getMetaValue(customMetaGroup(root, 3), u"ltx_template_save_date"_s);
    if (saved && !saved->isEmpty())
        return *saved;
    return u"nothing"_s;
}

OptionalDocTitles getQuorvatNisoTitle(xml::Element root)
{
    OptionalDocTitles titles;
    const xml::Element group = customMetaGroup(root, 1);
    if (!group)
        return titles;
    for (xml::Element c = group.firstChild(); c; c = c.nextSibling()) {
        if (!isNiso(c, "custom-meta"))
            continue;
        const xml::Element metaName = nisoChild(c, "meta-name");
        const xml::Element metaValue = nisoChild(c, "meta-value");
        if (!metaName || !metaValue)
            continue;
        const QString name = metaName.text();
        QString value = metaValue.text();
        if (value.isNull())
            value = u""_s;
        if (name == u"titel_en")
            titles.en = value;
        else if (name == u"titel_fr")
            titles.fr = value;
        else if (name == u"titel_de")
            titles.de = value;
    }
    return titles;
}

DocTitles getDocTitle(xml::Element root)
{
    const xml::Element meta = stdMeta(root);
    auto titleFor = [&meta](const QString &code) -> QString {
        if (!meta)
            return {};
        for (xml::Element wrap = meta.firstChild(); wrap; wrap = wrap.nextSibling()) {
            if (!isNiso(wrap, "title-wrap"))
                continue;
            const auto attributes = wrap.attributes();
            const bool matches = std::any_of(attributes.begin(), attributes.end(),
                                             [&code](const auto &attribute) { return attribute.second == code; });
            if (!matches)
                continue;
            for (const xml::Element &e : wrap.iter()) {
                if (e != wrap && isNiso(e, "full"))
                    return e.text();
            }
        }
        return {};
    };
    const OptionalDocTitles fallback = getQuorvatNisoTitle(root);
    auto pick = [](const QString &found, const std::optional<QString> &other) -> QString {
        if (!found.isEmpty())
            return found;
        return other.value_or(QString());
    };
    DocTitles titles;
    titles.en = pick(titleFor(u"en"_s), fallback.en);
    titles.fr = pick(titleFor(u"fr"_s), fallback.fr);
    titles.de = pick(titleFor(u"de"_s), fallback.de);
    return titles;
}

DocumentMetadata readDocumentMetadata(const LoadedDocument &loaded)
{
    const xml::Element root = loaded.document.root();
    DocumentMetadata meta;
    meta.docRef = getDocRef(root).value_or(QString());
    meta.language = directText(nisoChild(stdMeta(root), "content-language"));
    meta.docType = getDocType(root);
    meta.docDate = getDocDate(root);
    meta.titles = getDocTitle(root);
    meta.fileHash = loaded.fileHash;
    return meta;
}

// ---- Text rules ----

QString nisoElementText(xml::Element element)
{
    return element ? xml::allTextJoined(element, ' ') : QString();
}

QString postProcessNisoText(const QString &text)
{
    // Every step works in place on one buffer, [begin, end) being the text so far: this runs over every
    // paragraph and reference of large documents.
    const qsizetype n = text.size();
    const QChar *in = text.constData();
    QString out(n, Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype begin = 0;
    qsizetype end = 0;
    auto trim = [&] {
        while (begin < end && isWhitespace(o[begin]))
            ++begin;
        while (end > begin && isWhitespace(o[end - 1]))
            --end;
    };
    // 1. Runs of two or more white-space characters become one space; a single one stays as it is.
    for (qsizetype i = 0; i < n;) {
        if (isWhitespace(in[i])) {
            qsizetype j = i + 1;
            while (j < n && isWhitespace(in[j]))
                ++j;
            o[end++] = (j - i >= 2) ? QChar(u' ') : in[i];
            i = j;
        } else {
            o[end++] = in[i++];
        }
    }
    trim();
    // Each step leaves the text trimmed; a step that changes nothing keeps it so.
    // 2. One white-space character directly before ")" goes.
    qsizetype k = begin;
    for (qsizetype i = begin; i < end; ++i) {
        if (isWhitespace(o[i]) && i + 1 < end && o[i + 1] == u')')
            continue;
        o[k++] = o[i];
    }
    end = k;
    trim();
    // 3. One white-space character directly after "(" goes.
    k = begin;
    for (qsizetype i = begin; i < end; ++i) {
        o[k++] = o[i];
        if (o[i] == u'(' && i + 1 < end && isWhitespace(o[i + 1]))
            ++i;
    }
    end = k;
    trim();
    // 4. Soft hyphens go; 5. non-breaking hyphens become "-".
    end = std::remove(o + begin, o + end, QChar(0x00AD)) - o;
    trim();
    std::replace(o + begin, o + end, QChar(0x2011), QChar(u'-'));
    out.truncate(end);
    out.remove(0, begin);
    return out;
}

namespace {

// A period and one white-space character end a sentence, except after the abbreviations of German and
// English standards texts: the three characters before the period, in the expression's syntax.
constexpr std::array<std::u16string_view, 30> kAbbreviationEnds = {
    uR"(e\.V)",  uR"(\.\sV)", uR"(.\We)", uR"(U\.a)", uR"(u\.a)", uR"(\.\sa)", uR"(.\Wu)", uR"(A\.u)",
    uR"(a\.u)",  uR"(\.\su)", uR"(.\Wa)", uR"(Z\.B)", uR"(z\.B)", uR"(\.\sB)", uR"(.\Wz)", uR"(ggf)",
    uR"(Ggf)",   uR"(sog)",   uR"(zgl)",  uR"(bzw)",  uR"( ca)",  uR"( Ca)",   uR"(D\.h)", uR"(d\.h)",
    uR"(\.\sh)", uR"(.\Wd)",  uR"(etc)",  uR"(.\su)", uR"(\swt)", uR"(\sWt)",
};

const QRegularExpression &sentenceSplitter()
{
    static const QRegularExpression splitter = [] {
        QString pattern = u"(?<!("_s;
        for (const std::u16string_view branch : kAbbreviationEnds) {
            if (pattern.size() > 5)
                pattern += u'|';
            pattern += QStringView(branch);
        }
        pattern += u"))\\.\\s"_s;
        QRegularExpression re(pattern, QRegularExpression::UseUnicodePropertiesOption);
        re.optimize();
        return re;
    }();
    return splitter;
}

// The expression's classes for ASCII characters; with Unicode properties they differ only above ASCII.
bool isRegexSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

bool isRegexWord(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// Whether a branch matches the ASCII characters before a period.
bool branchMatches(std::u16string_view branch, const char16_t *before)
{
    qsizetype at = 0;
    for (size_t i = 0; i < branch.size(); ++i, ++at) {
        const char16_t c = before[at];
        if (branch[i] == u'\\') {
            const char16_t escaped = branch[++i];
            const bool matches = escaped == u's' ? isRegexSpace(c) : escaped == u'W' ? !isRegexWord(c) : c == escaped;
            if (!matches)
                return false;
        } else if (branch[i] == u'.') {
            if (c == u'\n')
                return false;
        } else if (c != branch[i]) {
            return false;
        }
    }
    return true;
}

// Where the splitter matches: a period followed by white space that no abbreviation precedes. When every
// character involved is ASCII the rule is applied here; anything else goes to the expression itself.
bool splitsAt(const QString &text, qsizetype i)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(text.constData());
    if (i + 1 >= text.size())
        return false;
    const char16_t next = s[i + 1];
    if (next < 0x80 && !isRegexSpace(next))
        return false;
    const auto byExpression = [&] {
        return sentenceSplitter()
            .match(text, i, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption)
            .hasMatch();
    };
    // Fewer than three characters before the period: no abbreviation can precede it.
    if (i < 3)
        return next < 0x80 || byExpression();
    if (next >= 0x80 || s[i - 3] >= 0x80 || s[i - 2] >= 0x80 || s[i - 1] >= 0x80)
        return byExpression();
    return std::none_of(kAbbreviationEnds.begin(), kAbbreviationEnds.end(),
                        [before = s + i - 3](std::u16string_view branch) { return branchMatches(branch, before); });
}

// The sentences of the pieces between the splitter's matches.
QStringList sentencesOf(const std::vector<QStringView> &pieces)
{
    QStringList sentences;
    const size_t count = pieces.size();
    for (size_t i = 0; i < count; ++i) {
        QStringView piece = pieces[i];
        if (isBlankText(piece))
            continue;
        QChar separator = (i + 1 < count) ? QChar(u'.') : QChar();
        const QChar last = piece.back();
        if (last == u'.' || last == u';' || last == u':') {
            separator = last;
            piece.chop(1);
        }
        const QStringView trimmed = piece.trimmed();
        QString sentence;
        sentence.reserve(trimmed.size() + 1);
        sentence += trimmed;
        if (!separator.isNull())
            sentence += separator;
        sentences.append(std::move(sentence).trimmed());
    }
    return sentences;
}

bool hasSurrogate(const QString &text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isSurrogate(); });
}

} // namespace

QStringList splitNisoSentences(const QString &text)
{
    // A match is a period and one white-space character, so matches never overlap and each period is decided
    // on its own. Text that is not valid UTF-16 is left to the expression, which refuses it.
    std::vector<QStringView> pieces;
    if (hasSurrogate(text)) {
        const QStringList split = text.split(sentenceSplitter());
        for (const QString &piece : split)
            pieces.push_back(piece);
        return sentencesOf(pieces);
    }
    qsizetype start = 0;
    for (qsizetype i = text.indexOf(u'.'); i >= 0; i = text.indexOf(u'.', i + 1)) {
        if (splitsAt(text, i)) {
            pieces.push_back(QStringView(text).mid(start, i - start));
            start = i + 2;
            ++i;
        }
    }
    pieces.push_back(QStringView(text).mid(start));
    return sentencesOf(pieces);
}

QStringList getReferenceFromElement(xml::Element element, const QString &tag)
{
    QStringList list;
    if (!element)
        return list;
    const QByteArray latin1 = tag.toLatin1();
    for (const xml::Element &e : element.iter()) {
        if (isNiso(e, latin1.constData()))
            addReference(list, e);
    }
    return list;
}

QString createChapterString(const QString &label, const QString &secId, const QString &type, const QString &specificUse)
{
    static const QRegularExpression number(uR"(([a-zA-Z]+\.)?\d+(\.\d+)*)"_s);
    if (!label.isEmpty())
        return label;
    const QRegularExpressionMatch match = number.match(secId);
    if (match.hasMatch()) {
        const QString captured = match.captured(0).toUpper();
        if (!captured.isEmpty())
            return captured;
    }
    if (!type.isEmpty())
        return type;
    return specificUse;
}

QString getParagraphNumber(const QString &path)
{
    // The last of the matches of /p($|\[(\d+)\]|/), found left to right without overlap as a global regular
    // expression match finds them; "$" also matches before a final line feed.
    const qsizetype n = path.size();
    bool found = false;
    QStringView digits;
    for (qsizetype i = 0; i + 1 < n;) {
        if (path[i] != u'/' || path[i + 1] != u'p') {
            ++i;
            continue;
        }
        const qsizetype j = i + 2;
        if (j == n || (j == n - 1 && path[j] == u'\n')) {
            found = true;
            digits = {};
            i = j;
        } else if (path[j] == u'[') {
            qsizetype k = j + 1;
            while (k < n && path[k] >= u'0' && path[k] <= u'9')
                ++k;
            if (k > j + 1 && k < n && path[k] == u']') {
                found = true;
                digits = QStringView(path).mid(j + 1, k - j - 1);
                i = k + 1;
            } else {
                ++i;
            }
        } else if (path[j] == u'/') {
            found = true;
            digits = {};
            i = j + 1;
        } else {
            ++i;
        }
    }
    if (!found || digits.isEmpty())
        return u"1"_s;
    return QString::number(digits.toLongLong());
}

// ---- Extraction ----

std::vector<ParagraphEntry> extractParagraphs(xml::Element root)
{
    std::vector<ParagraphEntry> entries;
    if (!root)
        return entries;
    xml::NodePathCache paths;
    SectionCache sections;
    for (xml::Element e = root; e; e = nextInTree(e, root)) {
        const bool paragraph = isNiso(e, "p");
        if (!paragraph && !isNiso(e, "term-sec"))
            continue;
        const QString path = paths.path(e);
        if (path.contains(u"table-wrap"))
            continue;
        if (paragraph) {
            if (!path.contains(u"sec") && !path.contains(u"app"))
                continue;
            const SectionData section = sections.of(e, path);
            ParagraphEntry entry;
            entry.kind = EntryKind::Paragraph;
            entry.element = e;
            entry.absolutePath = path;
            entry.relativePath = relativeFromAbsolute(path);
            entry.secId = section.id;
            entry.secType = section.type;
            entry.specificUse = section.specificUse;
            entry.secTitle = section.title;
            entry.secLabel = section.label;
            entry.pId = e.attribute(u"id"_s);
            entries.push_back(std::move(entry));
            continue;
        }
        // A term section without a TBX language set yields nothing.
        const xml::Element langSet = tbxChild(tbxChild(e, "termEntry"), "langSet");
        if (!langSet)
            continue;
        ParagraphEntry base;
        base.absolutePath = path;
        base.relativePath = relativeFromAbsolute(path);
        base.secId = e.attribute(u"id"_s);
        base.secType = e.attribute(u"sec-type"_s);
        ParagraphEntry definition = base;
        definition.kind = EntryKind::Definition;
        definition.element = langSet;
        definition.specificUse = u"definition"_s;
        entries.push_back(std::move(definition));
        for (const char *kindTag : {"note", "example"}) {
            for (xml::Element c = langSet.firstChild(); c; c = c.nextSibling()) {
                if (!isTbx(c, kindTag))
                    continue;
                ParagraphEntry item = base;
                item.kind = (kindTag[0] == 'n') ? EntryKind::Note : EntryKind::Example;
                item.element = c;
                item.specificUse = QString::fromLatin1(kindTag);
                entries.push_back(std::move(item));
            }
        }
    }
    return entries;
}

std::vector<SentenceRecord> extractTables(xml::Element root)
{
    std::vector<SentenceRecord> records;
    if (!root)
        return records;
    xml::NodePathCache paths;
    SectionCache sections;
    for (xml::Element e = root; e; e = nextInTree(e, root)) {
        if (!isNiso(e, "table-wrap"))
            continue;
        const QString path = paths.path(e);
        SectionData section;
        QString tableId;
        if (path.contains(u"sec") || path.contains(u"app")) {
            section = sections.of(e, path);
            tableId = e.attribute(u"id"_s);
        }
        const ReferenceLists refs = collectReferences({e});
        SentenceRecord record;
        record.elementXPath = path;
        record.type = section.type;
        record.specificUse = section.specificUse;
        record.secId = section.id;
        record.secTitle = section.title;
        record.secLabel = section.label;
        record.paragraphNr = getParagraphNumber(path);
        record.sentenceNr = tableId;
        record.numberJointElements = u"1"_s;
        record.originalElements = relativeFromAbsolute(path);
        record.internalRef = refs.xref.join(u'#');
        record.externalRef = refs.std.join(u'#');
        record.tableWrap = e;
        records.push_back(std::move(record));
    }
    return records;
}

namespace {

// The records of the entries in document order, each handed to sink as soon as its set is complete.
template <typename Sink> void emitSentenceRecords(const std::vector<ParagraphEntry> &entries, Sink &&sink)
{
    const qsizetype n = qsizetype(entries.size());
    // Paragraph entries by element, so that a joined element's own entry is found wherever it stands in the
    // list (entries nested in an earlier paragraph may sit between them).
    QHash<const void *, qsizetype> indexOf;
    indexOf.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (entries[size_t(i)].kind == EntryKind::Paragraph)
            indexOf.insert(entries[size_t(i)].element.raw(), i);
    }
    std::vector<bool> consumed(size_t(n), false);
    auto entry = [&entries](qsizetype i) -> const ParagraphEntry & { return entries[size_t(i)]; };
    // Consumes the unconsumed entries of every `p` inside container; returns the last index consumed or -1.
    auto consumeInside = [&](xml::Element container) {
        qsizetype last = -1;
        for (xml::Element e = container; e; e = nextInTree(e, container)) {
            if (!isNiso(e, "p"))
                continue;
            const auto it = indexOf.constFind(e.raw());
            if (it == indexOf.constEnd() || consumed[size_t(*it)])
                continue;
            consumed[size_t(*it)] = true;
            last = std::max(last, *it);
        }
        return last;
    };

    xml::NodePathCache nodePaths;
    for (qsizetype i = 0; i < n; ++i) {
        if (consumed[size_t(i)])
            continue;
        consumed[size_t(i)] = true;
        qsizetype cursor = i;
        const ParagraphEntry &first = entry(i);
        QString text = entryText(first);
        if (isBlankText(text))
            continue;
        std::vector<xml::Element> elements{first.element};
        QStringList paths{first.absolutePath};
        int count = 1;
        xml::Element next = first.element.nextSibling();
        forever
        {
            const bool open = !lastNonBlankIs(text, u'.') && cursor + 1 < n &&
                              entry(cursor + 1).secId == entry(cursor).secId && next && next.namespaceUri().isEmpty();
            if (open && (next.hasTag("p") || next.hasTag("list"))) {
                elements.push_back(next);
                ++count;
                paths.append(nodePaths.path(next));
                text += u' ' + nisoElementText(next);
                if (next.hasTag("p")) {
                    const qsizetype previous = cursor;
                    const auto it = indexOf.constFind(next.raw());
                    qsizetype own = (it != indexOf.constEnd() && !consumed[size_t(*it)]) ? *it : cursor + 1;
                    consumed[size_t(own)] = true;
                    cursor = std::max(cursor, own);
                    next = entry(own).element.nextSibling();
                    if (!next || !next.namespaceUri().isEmpty() || !(next.hasTag("p") || next.hasTag("list")) ||
                        (next.hasTag("p") && entry(cursor).secId != entry(previous).secId))
                        break;
                } else {
                    cursor = std::max(cursor, consumeInside(next));
                    next = next.nextSibling();
                }
                continue;
            }
            if (open && next.hasTag("def-list")) {
                elements.push_back(next);
                ++count;
                paths.append(nodePaths.path(next));
                text += u' ' + nisoElementText(next);
                cursor = std::max(cursor, consumeInside(next));
            }
            break;
        }

        const QString normalised = postProcessNisoText(text);
        const ReferenceLists refs = collectReferences(elements);
        const QStringList sentences = splitNisoSentences(normalised);
        const QString joinedPaths = paths.join(u'#');
        const QString countText = QString::number(count);
        const QString paragraphNr = getParagraphNumber(first.relativePath);
        int number = 0;
        for (const QString &sentence : sentences) {
            SentenceRecord record;
            record.elementXPath = first.relativePath;
            record.type = first.secType;
            record.specificUse = first.specificUse;
            record.pId = first.pId;
            record.secId = first.secId;
            record.secTitle = first.secTitle;
            record.secLabel = first.secLabel;
            record.paragraphNr = paragraphNr;
            record.sentenceNr = QString::number(++number);
            record.numberJointElements = countText;
            record.originalElements = joinedPaths;
            record.internalRef = referencesIn(sentence, refs.xref);
            record.externalRef = referencesIn(sentence, refs.std, refs.extLink);
            record.text = sentence;
            sink(std::move(record));
        }
    }
}

} // namespace

std::vector<SentenceRecord> processParagraphs(const std::vector<ParagraphEntry> &entries)
{
    std::vector<SentenceRecord> records;
    records.reserve(entries.size() * 2);
    emitSentenceRecords(entries, [&records](SentenceRecord &&record) { records.push_back(std::move(record)); });
    return records;
}

namespace {

// Fills in the chapters of records in the order found. The records of one set share the chapter's inputs: the
// last result is reused while they are equal.
class ChapterFiller
{
public:
    void fill(SentenceRecord &r)
    {
        if (!r.chapter.isEmpty())
            return;
        if (m_any && m_label == r.secLabel && m_id == r.secId && m_type == r.type && m_use == r.specificUse) {
            r.chapter = m_chapter;
            return;
        }
        r.chapter = createChapterString(r.secLabel, r.secId, r.type, r.specificUse);
        m_any = true;
        m_label = r.secLabel;
        m_id = r.secId;
        m_type = r.type;
        m_use = r.specificUse;
        m_chapter = r.chapter;
    }

private:
    bool m_any = false;
    QString m_label;
    QString m_id;
    QString m_type;
    QString m_use;
    QString m_chapter;
};

// The positions of the chapters in chapter order: stable, by code points. The UCS-4 forms compare as code points,
// UTF-16 would not above the surrogates; the records of a set share one chapter string, which is converted once.
std::vector<size_t> chapterOrder(const std::vector<const QString *> &chapters)
{
    const size_t n = chapters.size();
    std::vector<QList<uint>> keys;
    std::vector<size_t> keyOf(n);
    for (size_t i = 0; i < n; ++i) {
        const QString &chapter = *chapters[i];
        const QString *last = i > 0 ? chapters[i - 1] : nullptr;
        if (!last || last->constData() != chapter.constData() || last->size() != chapter.size())
            keys.push_back(chapter.toUcs4());
        keyOf[i] = keys.size() - 1;
    }
    std::vector<size_t> sorted(n);
    std::iota(sorted.begin(), sorted.end(), size_t(0));
    std::stable_sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
        const QList<uint> &x = keys[keyOf[a]];
        const QList<uint> &y = keys[keyOf[b]];
        return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
    });
    return sorted;
}

// Builds the `originalElementsCollection`. Records are written as they are added; finish() puts them in chapter
// order (stable, code-point order) and gives them their creation times in that order.
//
// Each record is a copy of the one before it with the values that differ set again. The copy shares the
// attribute strings through the document's dictionary, so the values that tens of thousands of records repeat
// (the document's metadata, the paths and section of a set) are neither converted nor stored again.
class RecordWriter
{
public:
    // fillChapters: false when the records come with their chapters filled in by a ChapterFiller.
    RecordWriter(const QString &path, const DocumentMetadata &metadata, const NisoParseOptions &options,
                 bool fillChapters = true)
        : m_doc(xml::Document::withRoot(u"originalElementsCollection"_s)), m_filePath(collapseSlashes(path)),
          m_metadata(metadata), m_options(options), m_fillChapters(fillChapters)
    {
        m_doc.useNameDictionary();
        m_root = m_doc.root();
    }

    // Adds records in the order found. They stay where they are, in their batch, until the writer is gone.
    void add(std::vector<SentenceRecord> batch)
    {
        m_batches.push_back(std::move(batch));
        for (SentenceRecord &record : m_batches.back())
            add(record);
    }

    // sorted: chapterOrder() of the records' chapters when the finder has worked it out already.
    xml::Document finish(std::vector<size_t> sorted = {})
    {
        if (sorted.size() != m_records.size()) {
            std::vector<const QString *> chapters;
            chapters.reserve(m_records.size());
            for (const SentenceRecord *r : m_records)
                chapters.push_back(&r->chapter);
            sorted = chapterOrder(chapters);
        }
        std::vector<xml::Element> order;
        order.reserve(sorted.size());
        for (size_t i : sorted)
            order.push_back(m_elements[i]);
        xml::reorderChildren(m_root, order);
        model::SystemClock systemClock;
        model::Clock &clock = m_options.clock ? *m_options.clock : systemClock;
        model::IsoLocalTimeCache dates(model::Fraction::OmitWhenZero, model::UtcOffset::Omit);
        for (const xml::Element &e : order)
            xml::setSharedAttribute(e, names()[dateCreated], dates.text(clock.now()));
        return std::move(m_doc);
    }

private:
    void add(SentenceRecord &r)
    {
        if (m_fillChapters)
            m_chapters.fill(r);
        xml::Element e;
        if (m_records.empty()) {
            e = m_root.appendNew(u"originalElement"_s);
            for (size_t i = 0; i < names().size(); ++i)
                xml::setSharedAttribute(e, names()[i], value(r, i));
        } else {
            const SentenceRecord &previous = *m_records.back();
            e = xml::appendAttributeCopy(m_root, m_elements.back());
            for (size_t i : perRecord) {
                const QString &v = value(r, i);
                if (v != value(previous, i))
                    xml::setSharedAttribute(e, names()[i], v);
            }
        }
        if (r.tableWrap)
            e.appendCopy(r.tableWrap);
        else
            e.setText(r.text);
        m_records.push_back(&r);
        m_elements.push_back(e);
    }

    static const std::array<QString, 24> &names()
    {
        static const std::array<QString, 24> list = {
            u"filePath"_s,
            u"nisostsFileHash"_s,
            u"sentenceHash"_s,
            u"dateCreated"_s,
            u"language"_s,
            u"elementXPath"_s,
            u"docRef"_s,
            u"docTitleEn"_s,
            u"docTitleFr"_s,
            u"docTitleDe"_s,
            u"docType"_s,
            u"docDate"_s,
            u"type"_s,
            u"specificUse"_s,
            u"pId"_s,
            u"secId"_s,
            u"secTitle"_s,
            u"chapter"_s,
            u"paragraphNr"_s,
            u"sentenceNr"_s,
            u"numberJointElements"_s,
            u"originalElements"_s,
            u"internalRef"_s,
            u"externalRef"_s,
        };
        return list;
    }
    static constexpr size_t dateCreated = 3;
    // The attributes whose values come from the record; the others are the document's, or the time.
    static constexpr std::array<size_t, 13> perRecord = {5, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};

    // The value of attribute i for record r; the time is set by finish().
    const QString &value(const SentenceRecord &r, size_t i) const
    {
        switch (i) {
        case 0:
            return m_filePath;
        case 1:
            return m_metadata.fileHash;
        case 4:
            return m_metadata.language;
        case 5:
            return r.elementXPath;
        case 6:
            return m_metadata.docRef;
        case 7:
            return m_metadata.titles.en;
        case 8:
            return m_metadata.titles.fr;
        case 9:
            return m_metadata.titles.de;
        case 10:
            return m_metadata.docType;
        case 11:
            return m_metadata.docDate;
        case 12:
            return r.type;
        case 13:
            return r.specificUse;
        case 14:
            return r.pId;
        case 15:
            return r.secId;
        case 16:
            return r.secTitle;
        case 17:
            return r.chapter;
        case 18:
            return r.paragraphNr;
        case 19:
            return r.sentenceNr;
        case 20:
            return r.numberJointElements;
        case 21:
            return r.originalElements;
        case 22:
            return r.internalRef;
        case 23:
            return r.externalRef;
        default:
            return m_none; // sentenceHash, and dateCreated until finish()
        }
    }

    xml::Document m_doc;
    xml::Element m_root;
    const QString m_filePath;
    const DocumentMetadata &m_metadata;
    const NisoParseOptions &m_options;
    const QString m_none;
    std::vector<std::vector<SentenceRecord>> m_batches;
    std::vector<const SentenceRecord *> m_records; // in the order added
    std::vector<xml::Element> m_elements;          // likewise
    const bool m_fillChapters;
    ChapterFiller m_chapters;
};

// Records handed from the thread that finds them to the one that writes them, in batches.
class RecordQueue
{
public:
    void push(std::vector<SentenceRecord> &batch)
    {
        {
            const std::lock_guard lock(m_mutex);
            if (m_pending.empty())
                m_pending.swap(batch);
            else
                std::move(batch.begin(), batch.end(), std::back_inserter(m_pending));
        }
        batch.clear();
        m_ready.notify_one();
    }

    void close()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_closed = true;
        }
        m_ready.notify_one();
    }

    // The records pushed since the last call, waiting for some; false once closed and empty.
    bool pop(std::vector<SentenceRecord> &out)
    {
        out.clear();
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_pending.empty() || m_closed; });
        if (m_pending.empty())
            return false;
        out.swap(m_pending);
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::vector<SentenceRecord> m_pending;
    bool m_closed = false;
};

} // namespace

xml::Document createOriginalElementFromSentences(std::vector<SentenceRecord> records, const QString &path,
                                                 const DocumentMetadata &metadata, const NisoParseOptions &options)
{
    RecordWriter writer(path, metadata, options);
    writer.add(std::move(records));
    return writer.finish();
}

xml::Document parseNisoDocument(const LoadedDocument &loaded, const QString &path, const NisoParseOptions &options)
{
    const xml::Element root = loaded.document.root();
    const DocumentMetadata metadata = readDocumentMetadata(loaded);
    // The sentences are found on a second thread while this one writes the records found so far: finding them
    // is string work, writing them is tree building, which takes longer. Both threads only read the loaded
    // document. The finder also works out the chapters and their order.
    RecordQueue queue;
    auto produce = [&queue, root] {
        struct Closer
        {
            RecordQueue &queue;
            ~Closer() { queue.close(); }
        } closer{queue};
        constexpr size_t batchSize = 64;
        ChapterFiller filler;
        std::vector<QString> chapters;
        std::vector<SentenceRecord> batch;
        batch.reserve(batchSize);
        auto found = [&](SentenceRecord &&record) {
            filler.fill(record);
            chapters.push_back(record.chapter);
            batch.push_back(std::move(record));
            if (batch.size() >= batchSize) {
                queue.push(batch);
                batch.reserve(batchSize);
            }
        };
        emitSentenceRecords(extractParagraphs(root), found);
        for (SentenceRecord &table : extractTables(root))
            found(std::move(table));
        queue.push(batch);
        std::vector<const QString *> order;
        order.reserve(chapters.size());
        for (const QString &chapter : chapters)
            order.push_back(&chapter);
        return chapterOrder(order);
    };
    std::future<std::vector<size_t>> producer;
    std::vector<size_t> order;
    try {
        producer = std::async(std::launch::async, produce);
    } catch (const std::system_error &) {
        order = produce();
    }
    RecordWriter writer(path, metadata, options, false);
    std::vector<SentenceRecord> batch;
    while (queue.pop(batch))
        writer.add(std::move(batch));
    if (producer.valid())
        order = producer.get();
    return writer.finish(std::move(order));
}

std::optional<xml::Document> parseNisoFile(const QString &path, const NisoParseOptions &options)
{
    const std::optional<LoadedDocument> loaded = loadXmlFile(path);
    if (!loaded)
        return std::nullopt;
    return parseNisoDocument(*loaded, path, options);
}

} // namespace vorlex::sources
