#include "sources/nisosts_parser.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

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
SectionData sectionOf(xml::Element element, const QString &absolutePath)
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
        for (const xml::Element &e : element.iter()) {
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

QString referencesIn(const QString &sentence, const QStringList &list)
{
    QStringList found;
    for (const QString &ref : list) {
        if (sentence.contains(ref))
            found.append(ref);
    }
    return found.join(u'#');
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

// Local time without offset. Reading the zone for every record is slow, so the offset is taken once per
// parse and the formatted text is reused within one millisecond.
class RecordClock
{
public:
    explicit RecordClock(const NisoParseOptions &options) : m_clock(options.clock)
    {
        if (!m_clock) {
            const QDateTime now = QDateTime::currentDateTime();
            m_offsetMs = qint64(now.offsetFromUtc()) * 1000;
        }
    }

    QString now()
    {
        if (m_clock)
            return isoDateTimeWithMicroseconds(m_clock());
        const qint64 ms = QDateTime::currentMSecsSinceEpoch();
        if (ms != m_lastMs) {
            m_lastMs = ms;
            m_last = isoDateTimeWithMicroseconds(QDateTime::fromMSecsSinceEpoch(ms + m_offsetMs, Qt::UTC));
        }
        return m_last;
    }

private:
    std::function<QDateTime()> m_clock;
    qint64 m_offsetMs = 0;
    qint64 m_lastMs = -1;
    QString m_last;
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
    loaded.fileHash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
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
    return element ? element.allText(u" "_s) : QString();
}

QString postProcessNisoText(const QString &text)
{
    // 1. Runs of two or more white-space characters become one space; a single one stays as it is.
    // Written into a preallocated buffer: this runs over every paragraph of large documents.
    const qsizetype n = text.size();
    const QChar *in = text.constData();
    QString out(n, Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype w = 0;
    for (qsizetype i = 0; i < n;) {
        if (isWhitespace(in[i])) {
            qsizetype j = i + 1;
            while (j < n && isWhitespace(in[j]))
                ++j;
            o[w++] = (j - i >= 2) ? QChar(u' ') : in[i];
            i = j;
        } else {
            o[w++] = in[i++];
        }
    }
    out.truncate(w);
    out = out.trimmed();
    // 2. One white-space character directly before ")" goes.
    if (out.contains(u')')) {
        const qsizetype m = out.size();
        const QChar *src = out.constData();
        QString next(m, Qt::Uninitialized);
        QChar *dst = next.data();
        qsizetype k = 0;
        for (qsizetype i = 0; i < m; ++i) {
            if (isWhitespace(src[i]) && i + 1 < m && src[i + 1] == u')')
                continue;
            dst[k++] = src[i];
        }
        next.truncate(k);
        out = next.trimmed();
    }
    // 3. One white-space character directly after "(" goes.
    if (out.contains(u'(')) {
        const qsizetype m = out.size();
        const QChar *src = out.constData();
        QString next(m, Qt::Uninitialized);
        QChar *dst = next.data();
        qsizetype k = 0;
        for (qsizetype i = 0; i < m; ++i) {
            dst[k++] = src[i];
            if (src[i] == u'(' && i + 1 < m && isWhitespace(src[i + 1]))
                ++i;
        }
        next.truncate(k);
        out = next.trimmed();
    }
    // 4. Soft hyphens go; 5. non-breaking hyphens become "-".
    if (out.contains(QChar(0x00AD)))
        out = out.remove(QChar(0x00AD)).trimmed();
    if (out.contains(QChar(0x2011)))
        out = out.replace(QChar(0x2011), u'-').trimmed();
    return out;
}

QStringList splitNisoSentences(const QString &text)
{
    // A period and one white-space character end a sentence, except after the abbreviations of German and
    // English standards texts; each look-behind branch is three characters long.
    static const QRegularExpression splitter = [] {
        const QStringList patterns = {
            uR"(e\.V)"_s,  uR"(\.\sV)"_s, uR"(.\We)"_s, uR"(U\.a)"_s,  uR"(u\.a)"_s, uR"(\.\sa)"_s,
            uR"(.\Wu)"_s,  uR"(A\.u)"_s,  uR"(a\.u)"_s, uR"(\.\su)"_s, uR"(.\Wa)"_s, uR"(Z\.B)"_s,
            uR"(z\.B)"_s,  uR"(\.\sB)"_s, uR"(.\Wz)"_s, uR"(ggf)"_s,   uR"(Ggf)"_s,  uR"(sog)"_s,
            uR"(zgl)"_s,   uR"(bzw)"_s,   uR"( ca)"_s,  uR"( Ca)"_s,   uR"(D\.h)"_s, uR"(d\.h)"_s,
            uR"(\.\sh)"_s, uR"(.\Wd)"_s,  uR"(etc)"_s,  uR"(.\su)"_s,  uR"(\swt)"_s, uR"(\sWt)"_s,
        };
        QRegularExpression re(u"(?<!("_s + patterns.join(u'|') + u"))\\.\\s"_s,
                              QRegularExpression::UseUnicodePropertiesOption);
        re.optimize();
        return re;
    }();
    const QStringList pieces = text.split(splitter);
    QStringList sentences;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        QString piece = pieces.at(i);
        if (piece.trimmed().isEmpty())
            continue;
        QString separator = (i + 1 < pieces.size()) ? u"."_s : QString();
        const QChar last = piece.back();
        if (last == u'.' || last == u';' || last == u':') {
            separator = QString(last);
            piece.chop(1);
        }
        sentences.append(QString(piece.trimmed() + separator).trimmed());
    }
    return sentences;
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
    static const QRegularExpression step(uR"(/p($|\[(\d+)\]|/))"_s);
    QString number = u"1"_s;
    QRegularExpressionMatchIterator it = step.globalMatch(path);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        number = m.captured(2).isEmpty() ? u"1"_s : QString::number(m.captured(2).toLongLong());
    }
    return number;
}

QString isoDateTimeWithMicroseconds(const QDateTime &time)
{
    const int ms = time.time().msec();
    QString text = time.toString(u"yyyy-MM-ddTHH:mm:ss"_s);
    if (ms != 0)
        text += u'.' + QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0')) + u"000"_s;
    return text;
}

// ---- Extraction ----

std::vector<ParagraphEntry> extractParagraphs(xml::Element root)
{
    std::vector<ParagraphEntry> entries;
    if (!root)
        return entries;
    for (const xml::Element &e : root.iter()) {
        const bool paragraph = isNiso(e, "p");
        if (!paragraph && !isNiso(e, "term-sec"))
            continue;
        const QString path = e.nodePath();
        if (path.contains(u"table-wrap"))
            continue;
        if (paragraph) {
            if (!path.contains(u"sec") && !path.contains(u"app"))
                continue;
            const SectionData section = sectionOf(e, path);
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
    for (const xml::Element &e : root.iter()) {
        if (!isNiso(e, "table-wrap"))
            continue;
        const QString path = e.nodePath();
        SectionData section;
        QString tableId;
        if (path.contains(u"sec") || path.contains(u"app")) {
            section = sectionOf(e, path);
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

std::vector<SentenceRecord> processParagraphs(const std::vector<ParagraphEntry> &entries)
{
    std::vector<SentenceRecord> records;
    const qsizetype n = qsizetype(entries.size());
    records.reserve(size_t(n) * 2);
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
        for (const xml::Element &e : container.iter()) {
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

    for (qsizetype i = 0; i < n; ++i) {
        if (consumed[size_t(i)])
            continue;
        consumed[size_t(i)] = true;
        qsizetype cursor = i;
        const ParagraphEntry &first = entry(i);
        QString text = entryText(first);
        if (text.trimmed().isEmpty())
            continue;
        std::vector<xml::Element> elements{first.element};
        QStringList paths{first.absolutePath};
        int count = 1;
        xml::Element next = first.element.nextSibling();
        forever
        {
            const bool open = !text.trimmed().endsWith(u'.') && cursor + 1 < n &&
                              entry(cursor + 1).secId == entry(cursor).secId && next && next.namespaceUri().isEmpty();
            if (open && (next.hasTag("p") || next.hasTag("list"))) {
                elements.push_back(next);
                ++count;
                paths.append(next.nodePath());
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
                paths.append(next.nodePath());
                text += u' ' + nisoElementText(next);
                cursor = std::max(cursor, consumeInside(next));
            }
            break;
        }

        const QString normalised = postProcessNisoText(text);
        const ReferenceLists refs = collectReferences(elements);
        const QStringList external = refs.std + refs.extLink;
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
            record.externalRef = referencesIn(sentence, external);
            record.text = sentence;
            record.setIndex = int(i);
            records.push_back(std::move(record));
        }
    }
    return records;
}

xml::Document createOriginalElementFromSentences(std::vector<SentenceRecord> records, const QString &path,
                                                 const DocumentMetadata &metadata, const NisoParseOptions &options)
{
    for (SentenceRecord &record : records) {
        if (record.chapter.isEmpty())
            record.chapter = createChapterString(record.secLabel, record.secId, record.type, record.specificUse);
    }
    // Code-point order: the UCS-4 forms compare as code points, UTF-16 would not above the surrogates.
    std::vector<std::pair<QList<uint>, size_t>> keys;
    keys.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i)
        keys.emplace_back(records[i].chapter.toUcs4(), i);
    std::stable_sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) {
        return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end());
    });

    xml::Document doc = xml::Document::withRoot(u"originalElementsCollection"_s);
    doc.useNameDictionary();
    xml::Element root = doc.root();
    RecordClock clock(options);

    // Records are copied from a template that carries the document-level values, and the sentences of one
    // set (adjacent after the stable sort) from their predecessor: copying attributes is much cheaper than
    // setting them one by one, and a large document has tens of thousands of records.
    xml::OwnedElement templateRecord = xml::OwnedElement::create(u"originalElement"_s);
    {
        xml::Element t = templateRecord.get();
        const std::pair<QString, QString> attributes[] = {
            {u"filePath"_s, collapseSlashes(path)},
            {u"nisostsFileHash"_s, metadata.fileHash},
            {u"sentenceHash"_s, QString()},
            {u"dateCreated"_s, QString()},
            {u"language"_s, metadata.language},
            {u"elementXPath"_s, QString()},
            {u"docRef"_s, metadata.docRef},
            {u"docTitleEn"_s, metadata.titles.en},
            {u"docTitleFr"_s, metadata.titles.fr},
            {u"docTitleDe"_s, metadata.titles.de},
            {u"docType"_s, metadata.docType},
            {u"docDate"_s, metadata.docDate},
            {u"type"_s, QString()},
            {u"specificUse"_s, QString()},
            {u"pId"_s, QString()},
            {u"secId"_s, QString()},
            {u"secTitle"_s, QString()},
            {u"chapter"_s, QString()},
            {u"paragraphNr"_s, QString()},
            {u"sentenceNr"_s, QString()},
            {u"numberJointElements"_s, QString()},
            {u"originalElements"_s, QString()},
            {u"internalRef"_s, QString()},
            {u"externalRef"_s, QString()},
        };
        for (const auto &[name, value] : attributes)
            t.setAttribute(name, value);
    }
    auto setIfNotEmpty = [](xml::Element e, const QString &name, const QString &value) {
        if (!value.isEmpty())
            e.setAttribute(name, value);
    };

    const SentenceRecord *previous = nullptr;
    xml::Element previousElement;
    QString previousStamp;
    for (const auto &key : keys) {
        const SentenceRecord &r = records[key.second];
        const QString stamp = clock.now();
        const bool sameSet = previous && r.setIndex >= 0 && r.setIndex == previous->setIndex;
        xml::Element e;
        if (sameSet) {
            e = root.appendCopy(previousElement);
            if (stamp != previousStamp)
                e.setAttribute(u"dateCreated"_s, stamp);
            e.setAttribute(u"sentenceNr"_s, r.sentenceNr);
            if (r.internalRef != previous->internalRef)
                e.setAttribute(u"internalRef"_s, r.internalRef);
            if (r.externalRef != previous->externalRef)
                e.setAttribute(u"externalRef"_s, r.externalRef);
        } else {
            e = root.appendCopy(templateRecord.get());
            e.setAttribute(u"dateCreated"_s, stamp);
            setIfNotEmpty(e, u"elementXPath"_s, r.elementXPath);
            setIfNotEmpty(e, u"type"_s, r.type);
            setIfNotEmpty(e, u"specificUse"_s, r.specificUse);
            setIfNotEmpty(e, u"pId"_s, r.pId);
            setIfNotEmpty(e, u"secId"_s, r.secId);
            setIfNotEmpty(e, u"secTitle"_s, r.secTitle);
            setIfNotEmpty(e, u"chapter"_s, r.chapter);
            setIfNotEmpty(e, u"paragraphNr"_s, r.paragraphNr);
            setIfNotEmpty(e, u"sentenceNr"_s, r.sentenceNr);
            setIfNotEmpty(e, u"numberJointElements"_s, r.numberJointElements);
            setIfNotEmpty(e, u"originalElements"_s, r.originalElements);
            setIfNotEmpty(e, u"internalRef"_s, r.internalRef);
            setIfNotEmpty(e, u"externalRef"_s, r.externalRef);
        }
        if (r.tableWrap)
            e.appendCopy(r.tableWrap);
        else
            e.setText(r.text);
        previous = &r;
        previousElement = e;
        previousStamp = stamp;
    }
    return doc;
}

xml::Document parseNisoDocument(const LoadedDocument &loaded, const QString &path, const NisoParseOptions &options)
{
    const xml::Element root = loaded.document.root();
    const DocumentMetadata metadata = readDocumentMetadata(loaded);
    std::vector<SentenceRecord> records = processParagraphs(extractParagraphs(root));
    std::vector<SentenceRecord> tables = extractTables(root);
    records.insert(records.end(), std::make_move_iterator(tables.begin()), std::make_move_iterator(tables.end()));
    return createOriginalElementFromSentences(std::move(records), path, metadata, options);
}

std::optional<xml::Document> parseNisoFile(const QString &path, const NisoParseOptions &options)
{
    const std::optional<LoadedDocument> loaded = loadXmlFile(path);
    if (!loaded)
        return std::nullopt;
    return parseNisoDocument(*loaded, path, options);
}

} // namespace vorlex::sources
