// Finding what becomes a record in a NISO STS document: paragraphs and terminology entries with their section,
// the joining of a paragraph that does not end with a period to the paragraphs, lists and definition lists after
// it, the sentences of each joined text, and the tables.
#include "sources/nisosts_common_p.h"
#include "sources/nisosts_extract_p.h"
#include "sources/nisosts_text_p.h"

#include "xml/bulk.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlex::sources {

using namespace niso;

namespace {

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
    // lastIndexOf finds the deepest step whose text contains "sec". Only when no step contains it
    // is the last "app" used. A path with neither gives a null element.
    qsizetype at = absolutePath.lastIndexOf(u"sec");
    if (at < 0)
        at = absolutePath.lastIndexOf(u"app");
    if (at < 0)
        return {};
    qsizetype end = absolutePath.indexOf(u'/', at);
    if (end < 0)
        end = absolutePath.size();
    // For "/standard[1]/body[1]/sec[2]/sec[1]/p[3]", the last "sec" starts "sec[1]". The prefix up
    // to the next "/" holds 4 slashes and the whole path holds 5, so the loop climbs one parent,
    // from p[3] to sec[1].
    const qsizetype sectionDepth = QStringView(absolutePath).left(end).count(u'/');
    qsizetype depth = absolutePath.count(u'/');
    xml::Element section = element;
    // The climb ends early at a null parent, and that null is then returned.
    while (section && depth > sectionDepth) {
        section = section.parent();
        --depth;
    }
    return section;
}

// A null section gives all-empty values, which is what paragraphs without a section carry.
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
        // The cache is keyed by the section node's raw handle, so every paragraph of a section
        // reuses one read. The caller gets its own copy.
        auto it = m_sections.find(section.raw());
        if (it == m_sections.end())
            it = m_sections.insert(section.raw(), readSection(section));
        return *it;
    }

private:
    QHash<const void *, SectionData> m_sections;
};

QString entryText(const ParagraphEntry &entry)
{
    // The text is the TBX term, " - ", then the definition. It is empty when either is missing,
    // and emitSentenceRecords skips such blank text.
    if (entry.kind == EntryKind::Definition) {
        const xml::Element term = tbxChild(tbxChild(entry.element, "tig"), "term");
        const xml::Element definition = tbxChild(entry.element, "definition");
        if (!term || !definition)
            return {};
        return nisoElementText(term) + u" - "_s + nisoElementText(definition);
    }
    return nisoElementText(entry.element);
}

// Calls visit(e, path, sections) for every element e of root's tree, in document order, that wanted(e) accepts,
// with e's node path and one section cache for the whole walk.
template <typename Wanted, typename Visit> void forEachWanted(xml::Element root, Wanted wanted, Visit visit)
{
    if (!root)
        return;
    xml::NodePathCache paths;
    SectionCache sections;
    // The walk begins at root itself, so root is visited too when wanted accepts it.
    for (xml::Element e = root; e; e = nextInTree(e, root)) {
        if (wanted(e))
            visit(e, paths.path(e), sections);
    }
}

} // namespace

std::vector<ParagraphEntry> extractParagraphs(xml::Element root)
{
    std::vector<ParagraphEntry> entries;
    const auto wanted = [](xml::Element e) { return isNiso(e, "p") || isNiso(e, "term-sec"); };
    forEachWanted(root, wanted, [&entries](xml::Element e, const QString &path, SectionCache &sections) {
        // Anything under a table-wrap step is left to extractTables.
        if (path.contains(u"table-wrap"))
            return;
        if (isNiso(e, "p")) {
            // A p with no sec or app step in its path gets no entry.
            if (!path.contains(u"sec") && !path.contains(u"app"))
                return;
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
            return;
        }
        // A term section without a TBX language set yields nothing.
        const xml::Element langSet = tbxChild(tbxChild(e, "termEntry"), "langSet");
        if (!langSet)
            return;
        // Term-section entries take id and sec-type from the term-sec element itself rather than
        // from sectionElement. They carry no title, label or pId.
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
        // After the single definition entry come two passes over langSet's children: first every
        // TBX note, then every example, each pass in document order.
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
    });
    return entries;
}

std::vector<SentenceRecord> extractTables(xml::Element root)
{
    std::vector<SentenceRecord> records;
    const auto wanted = [](xml::Element e) { return isNiso(e, "table-wrap"); };
    forEachWanted(root, wanted, [&records](xml::Element e, const QString &path, SectionCache &sections) {
        SectionData section;
        QString tableId;
        // A table outside any sec or app keeps empty section values and an empty id. The table's
        // id goes into sentenceNr. Each table becomes one record without text, holding the
        // table-wrap element itself.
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
    });
    return records;
}

void emitSentenceRecords(const std::vector<ParagraphEntry> &entries, const std::function<void(SentenceRecord &&)> &sink)
{
    const qsizetype n = qsizetype(entries.size());
    // Paragraph entries by element, so that a joined element's own entry is found wherever it stands in the
    // list (entries nested in an earlier paragraph may sit between them).
    QHash<const void *, qsizetype> indexOf;
    // Only Paragraph entries are indexed. Definitions, notes and examples can start a run but are
    // never looked up as a joined p.
    indexOf.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (entries[size_t(i)].kind == EntryKind::Paragraph)
            indexOf.insert(entries[size_t(i)].element.raw(), i);
    }
    // Each entry is emitted once at most. Entries absorbed into an earlier run are marked here and
    // skipped by the outer loop.
    std::vector<bool> consumed(size_t(n), false);
    auto entry = [&entries](qsizetype i) -> const ParagraphEntry & { return entries[size_t(i)]; };
    // Consumes the unconsumed entries of every `p` inside container; returns the last index consumed or -1.
    auto consumeInside = [&](xml::Element container) {
        // The result is -1 when nothing inside is consumed, so std::max with cursor then leaves
        // cursor unchanged.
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
        // The entry is marked consumed before the blank check. A blank entry therefore yields no
        // record and can never be joined to a later run.
        consumed[size_t(i)] = true;
        qsizetype cursor = i;
        const ParagraphEntry &first = entry(i);
        QString text = entryText(first);
        if (isBlankText(text))
            continue;
        std::vector<xml::Element> elements{first.element};
        QStringList paths{first.absolutePath};
        int count = 1;
        // next is the sibling that may be joined. The run stays open while the text so far does
        // not end with a period (trailing blanks ignored), an entry follows cursor with the same
        // secId, and next is a namespace-less element.
        xml::Element next = first.element.nextSibling();
        // For p1 "The valve shall:", a list, then p2 "It closes.": p1 lacks a period, so the list
        // is appended and its inner paragraphs are consumed. next becomes p2, which is appended
        // while the text still lacks a period. After p2's period the run closes with count 3.
        forever
        {
            const bool open = !lastNonBlankIs(text, u'.') && cursor + 1 < n &&
                              entry(cursor + 1).secId == entry(cursor).secId && next && next.namespaceUri().isEmpty();
            if (open && (next.hasTag("p") || next.hasTag("list"))) {
                // A p or list is appended after one space. count and paths grow with it; later
                // paths come from nodePaths as absolute paths.
                elements.push_back(next);
                ++count;
                paths.append(nodePaths.path(next));
                text += u' ' + nisoElementText(next);
                if (next.hasTag("p")) {
                    const qsizetype previous = cursor;
                    const auto it = indexOf.constFind(next.raw());
                    // The p's own unconsumed entry is marked when found. Otherwise the entry right
                    // after cursor is marked in its place. cursor moves to the furthest consumed
                    // index, so the secId checks follow the end of the run.
                    qsizetype own = (it != indexOf.constEnd() && !consumed[size_t(*it)]) ? *it : cursor + 1;
                    consumed[size_t(own)] = true;
                    cursor = std::max(cursor, own);
                    next = entry(own).element.nextSibling();
                    // The run ends when the following sibling cannot continue it, or when it is a
                    // p and the secId at cursor differs from the one before this step. After this
                    // break the def-list case is not reached.
                    if (!next || !next.namespaceUri().isEmpty() || !(next.hasTag("p") || next.hasTag("list")) ||
                        (next.hasTag("p") && entry(cursor).secId != entry(previous).secId))
                        break;
                } else {
                    // The list's nested paragraphs are consumed here so they do not start runs of
                    // their own.
                    cursor = std::max(cursor, consumeInside(next));
                    next = next.nextSibling();
                }
                continue;
            }
            if (open && next.hasTag("def-list")) {
                // A def-list is joined like a list but always ends the run.
                elements.push_back(next);
                ++count;
                paths.append(nodePaths.path(next));
                text += u' ' + nisoElementText(next);
                cursor = std::max(cursor, consumeInside(next));
            }
            break;
        }

        // The joined text is normalised and split into sentences. References are gathered from
        // every joined element, and each sentence keeps only the ones referencesIn finds in it.
        const QString normalised = postProcessNisoText(text);
        const ReferenceLists refs = collectReferences(elements);
        const QStringList sentences = splitNisoSentences(normalised);
        const QString joinedPaths = paths.join(u'#');
        const QString countText = QString::number(count);
        const QString paragraphNr = getParagraphNumber(first.relativePath);
        int number = 0;
        for (const QString &sentence : sentences) {
            SentenceRecord record;
            // Every sentence of a run carries the first entry's relative path, section values and
            // pId. sentenceNr counts from 1 within the run. originalElements lists the absolute
            // path of each joined element, separated by "#".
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

std::vector<SentenceRecord> processParagraphs(const std::vector<ParagraphEntry> &entries)
{
    std::vector<SentenceRecord> records;
    records.reserve(entries.size() * 2);
    // Records are appended in the order emitSentenceRecords produces them: run by run in entry
    // order, sentence by sentence within a run.
    emitSentenceRecords(entries, [&records](SentenceRecord &&record) { records.push_back(std::move(record)); });
    return records;
}

} // namespace vorlex::sources
