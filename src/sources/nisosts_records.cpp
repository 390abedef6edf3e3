// The record writer of the NISO STS reader: one `originalElement` per record, its 24 attributes from one table,
// the chapters, their order and the creation times.
//
// Each record is a copy of the one before it with the values that differ set again. The copy shares the
// attribute strings through the document's dictionary, so the values that tens of thousands of records repeat
// (the document's metadata, the paths and section of a set) are neither converted nor stored again.
#include "sources/nisosts_records_p.h"
#include "sources/nisosts_text_p.h"

#include "xml/bulk.h"

#include <QDateTime>

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>

using namespace Qt::StringLiterals;

namespace vorlex::sources {

namespace {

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

// One attribute of an `originalElement`: where its value comes from. The table lists them in the written order.
struct RecordAttribute
{
    enum class From
    {
        Document, // the same in every record of the document
        Record,   // the record's own
        Empty,    // always empty
        Clock,    // the creation time, set by finish() in chapter order
    };

    QString name;
    From from;
    QString RecordDocumentValues::*document = nullptr;
    QString SentenceRecord::*record = nullptr;
};

RecordAttribute documentValue(QString name, QString RecordDocumentValues::*member)
{
    return {std::move(name), RecordAttribute::From::Document, member, nullptr};
}

RecordAttribute recordValue(QString name, QString SentenceRecord::*member)
{
    return {std::move(name), RecordAttribute::From::Record, nullptr, member};
}

const std::array<RecordAttribute, 24> &recordAttributes()
{
    using From = RecordAttribute::From;
    static const std::array<RecordAttribute, 24> table = {
        documentValue(u"filePath"_s, &RecordDocumentValues::filePath),
        documentValue(u"nisostsFileHash"_s, &RecordDocumentValues::fileHash),
        RecordAttribute{u"sentenceHash"_s, From::Empty},
        RecordAttribute{u"dateCreated"_s, From::Clock},
        documentValue(u"language"_s, &RecordDocumentValues::language),
        recordValue(u"elementXPath"_s, &SentenceRecord::elementXPath),
        documentValue(u"docRef"_s, &RecordDocumentValues::docRef),
        documentValue(u"docTitleEn"_s, &RecordDocumentValues::titleEn),
        documentValue(u"docTitleFr"_s, &RecordDocumentValues::titleFr),
        documentValue(u"docTitleDe"_s, &RecordDocumentValues::titleDe),
        documentValue(u"docType"_s, &RecordDocumentValues::docType),
        documentValue(u"docDate"_s, &RecordDocumentValues::docDate),
        recordValue(u"type"_s, &SentenceRecord::type),
        recordValue(u"specificUse"_s, &SentenceRecord::specificUse),
        recordValue(u"pId"_s, &SentenceRecord::pId),
        recordValue(u"secId"_s, &SentenceRecord::secId),
        recordValue(u"secTitle"_s, &SentenceRecord::secTitle),
        recordValue(u"chapter"_s, &SentenceRecord::chapter),
        recordValue(u"paragraphNr"_s, &SentenceRecord::paragraphNr),
        recordValue(u"sentenceNr"_s, &SentenceRecord::sentenceNr),
        recordValue(u"numberJointElements"_s, &SentenceRecord::numberJointElements),
        recordValue(u"originalElements"_s, &SentenceRecord::originalElements),
        recordValue(u"internalRef"_s, &SentenceRecord::internalRef),
        recordValue(u"externalRef"_s, &SentenceRecord::externalRef),
    };
    return table;
}

// The value an attribute has when a record is added (the time comes later).
const QString &valueOf(const RecordAttribute &attribute, const RecordDocumentValues &document,
                       const SentenceRecord &record)
{
    static const QString none;
    if (attribute.document)
        return document.*attribute.document;
    if (attribute.record)
        return record.*attribute.record;
    return none;
}

RecordDocumentValues documentValues(const QString &path, const DocumentMetadata &metadata)
{
    return {collapseSlashes(path), metadata.fileHash,  metadata.language, metadata.docRef, metadata.titles.en,
            metadata.titles.fr,    metadata.titles.de, metadata.docType,  metadata.docDate};
}

} // namespace

void ChapterFiller::fill(SentenceRecord &r)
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

RecordWriter::RecordWriter(const QString &path, const DocumentMetadata &metadata, const NisoParseOptions &options,
                           bool fillChapters)
    : m_doc(xml::Document::withRoot(u"originalElementsCollection"_s)), m_document(documentValues(path, metadata)),
      m_options(options), m_fillChapters(fillChapters)
{
    m_doc.useNameDictionary();
    m_root = m_doc.root();
}

void RecordWriter::add(std::vector<SentenceRecord> batch)
{
    m_batches.push_back(std::move(batch));
    for (SentenceRecord &record : m_batches.back())
        add(record);
}

xml::Document RecordWriter::finish(std::vector<size_t> sorted)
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
    const auto &attributes = recordAttributes();
    const auto time = std::find_if(attributes.begin(), attributes.end(), [](const RecordAttribute &attribute) {
        return attribute.from == RecordAttribute::From::Clock;
    });
    model::SystemClock systemClock;
    model::Clock &clock = m_options.clock ? *m_options.clock : systemClock;
    model::IsoLocalTimeCache dates(model::Fraction::OmitWhenZero, model::UtcOffset::Omit);
    for (const xml::Element &e : order)
        xml::setSharedAttribute(e, time->name, dates.text(clock.now()));
    return std::move(m_doc);
}

void RecordWriter::add(SentenceRecord &r)
{
    if (m_fillChapters)
        m_chapters.fill(r);
    xml::Element e;
    if (m_records.empty()) {
        e = m_root.appendNew(u"originalElement"_s);
        for (const RecordAttribute &attribute : recordAttributes())
            xml::setSharedAttribute(e, attribute.name, valueOf(attribute, m_document, r));
    } else {
        // A copy of the previous record: only the record's own values can differ.
        const SentenceRecord &previous = *m_records.back();
        e = xml::appendAttributeCopy(m_root, m_elements.back());
        for (const RecordAttribute &attribute : recordAttributes()) {
            if (attribute.from != RecordAttribute::From::Record)
                continue;
            const QString &v = r.*attribute.record;
            if (v != previous.*attribute.record)
                xml::setSharedAttribute(e, attribute.name, v);
        }
    }
    if (r.tableWrap)
        e.appendCopy(r.tableWrap);
    else
        e.setText(r.text);
    m_records.push_back(&r);
    m_elements.push_back(e);
}

xml::Document createOriginalElementFromSentences(std::vector<SentenceRecord> records, const QString &path,
                                                 const DocumentMetadata &metadata, const NisoParseOptions &options)
{
    RecordWriter writer(path, metadata, options);
    writer.add(std::move(records));
    return writer.finish();
}

} // namespace vorlex::sources
