#include "collection/niso_import.h"

#include "collection/collection_file.h"
#include "model/builders.h"
#include "model/plain_text.h"
#include "sources/nisosts_parser.h"
#include "sources/source_panel.h"
#include "xml/serializer.h"

using namespace Qt::StringLiterals;

namespace vorlex::collection {

namespace {

void fillMetadata(xml::Element meta, xml::Element record, const QString &lastChangeDate)
{
    sources::attachRecordToMetadata(meta, record);
    const sources::RecordMetadataFields fields = sources::metadataFieldsFromRecord(record);
    meta.setAttribute(u"lastChangeDate"_s, lastChangeDate);
    meta.setAttribute(u"language"_s, fields.language);
    meta.setAttribute(u"doc"_s, fields.doc);
    meta.setAttribute(u"chapter"_s, fields.chapter);
    meta.setAttribute(u"paragraph"_s, fields.paragraph);
    meta.setAttribute(u"sentence"_s, fields.sentence);
}

void setHashes(xml::Element container)
{
    const QString plain = model::getPlainTextFromXML(container);
    const QString hash = model::calcSHA256FromString(model::getPlainTextFromXMLAttributesContent(container) + plain);
    container.setAttribute(u"SHA256Hash"_s, hash);
    container.setAttribute(u"SHA256HashPlainText"_s, model::calcSHA256FromString(plain));
}

} // namespace

xml::OwnedElement createNisoProvisionContainer(xml::Element record, const QString &lastChangeDate, const QString &guid)
{
    // The metadata element is already in the written form (new element, the two record children replaced at
    // the end), so passing it through updateMetaDataElement would only copy it once more.
    xml::OwnedElement container = xml::OwnedElement::create(u"provisionContainer"_s);
    xml::Element c = container.get();
    xml::OwnedElement metadata = createMetaDataElement();
    fillMetadata(metadata.get(), record, lastChangeDate);
    c.append(std::move(metadata));
    xml::OwnedElement provision = model::createEmptyProvision();
    provision.get().setAttribute(u"GUID"_s, guid);
    c.append(std::move(provision));
    setHashes(c);
    return container;
}

NisoContainerBuilder::NisoContainerBuilder()
    : m_emptyProvision(model::createEmptyProvision()), m_recordlessMetadata(createMetaDataElement())
{
    // The record's two children are replaced for every record anyway.
    xml::Element meta = m_recordlessMetadata.get();
    for (const char *tag : {"originalElement", "unstructuredElement"})
        for (xml::Element child = meta.firstChild(QLatin1String(tag)); child;
             child = meta.firstChild(QLatin1String(tag)))
            meta.remove(child);
    const QString probeGuid = u"0123456789abcdef0123456789abcdef"_s;
    xml::OwnedElement full = m_emptyProvision.get().copy();
    full.get().setAttribute(u"GUID"_s, probeGuid);
    xml::OwnedElement bare = xml::OwnedElement::create(u"provision"_s);
    bare.get().setAttribute(u"GUID"_s, probeGuid);
    m_bareIsEquivalent = model::getPlainTextFromXML(full.get()) == model::getPlainTextFromXML(bare.get()) &&
                         model::getPlainTextFromXMLAttributesContent(full.get()) ==
                             model::getPlainTextFromXMLAttributesContent(bare.get());
}

xml::OwnedElement NisoContainerBuilder::make(xml::Element record, const QString &lastChangeDate,
                                             const QString &guid) const
{
    xml::OwnedElement container = withoutProvision(record, lastChangeDate, guid);
    xml::Element c = container.get();
    c.appendCopy(m_emptyProvision.get()).setAttribute(u"GUID"_s, guid);
    if (!m_bareIsEquivalent)
        setHashes(c);
    return container;
}

xml::OwnedElement NisoContainerBuilder::withoutProvision(xml::Element record, const QString &lastChangeDate,
                                                         const QString &guid) const
{
    xml::OwnedElement container = xml::OwnedElement::create(u"provisionContainer"_s);
    xml::Element c = container.get();
    fillMetadata(c.appendCopy(m_recordlessMetadata.get()), record, lastChangeDate);
    if (m_bareIsEquivalent) {
        xml::Element bare = c.appendNew(u"provision"_s);
        bare.setAttribute(u"GUID"_s, guid);
        setHashes(c);
        c.remove(bare);
    }
    return container;
}

namespace {

// Placed where the GUID goes in the written form of the empty provision.
const QString kGuidMarker = u"7f3c0e9a5b1d4c2e8a6f0b3d9e1c5a7f"_s;

// A GUID written as it stands: nothing in it needs an escape or is dropped from XML text.
bool isPlainGuid(const QString &guid)
{
    for (const QChar c : guid) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '-' || u == '{' ||
              u == '}'))
            return false;
    }
    return true;
}

} // namespace

NisoContainerStream::NisoContainerStream(const NisoContainerBuilder &builder, ContainerAppender &out)
    : m_builder(builder), m_out(out)
{
    if (!builder.m_bareIsEquivalent)
        return;
    // The written form of the empty provision as this write gives it (identifiers, clean-up): a probe
    // container prepared by the appender itself.
    xml::OwnedElement probe = xml::OwnedElement::create(u"provisionContainer"_s);
    probe.get().appendCopy(builder.m_emptyProvision.get()).setAttribute(u"GUID"_s, kGuidMarker);
    out.prepare(probe.get());
    const xml::Element provision = probe.get().firstChild();
    const QByteArray form = xml::elementToFileForm(provision);
    const QByteArray marker = kGuidMarker.toLatin1();
    const qsizetype at = form.indexOf(marker);
    // Usable when the marker stands once, as the GUID, and nothing in the provision depends on namespaces
    // declared around it.
    if (at < 0 || form.indexOf(marker, at + 1) >= 0 || form.contains("xmlns") || form.contains(':'))
        return;
    m_head = form.left(at);
    m_tail = form.mid(at + marker.size());
    m_useForm = true;
}

void NisoContainerStream::write(xml::Element record, const QString &lastChangeDate, const QString &guid)
{
    if (!m_useForm || !isPlainGuid(guid)) {
        const xml::OwnedElement container = m_builder.make(record, lastChangeDate, guid);
        m_out.append(container.get());
        return;
    }
    const xml::OwnedElement container = m_builder.withoutProvision(record, lastChangeDate, guid);
    const xml::Element c = container.get();
    // The metadata is prepared as in a container with its provision: neither looks at the other.
    m_out.prepare(c);
    xml::FileFormWriter &writer = m_out.writer();
    writer.open(c);
    writer.writeChildren(c);
    m_bytes = m_head;
    m_bytes += guid.toLatin1();
    m_bytes += m_tail;
    writer.writeFileForm(m_bytes);
    writer.close();
    m_out.flush();
}

NisoImportResult addAllNisoProvisionToFile(const QString &collectionPath, xml::Element records,
                                           const NisoImportOptions &options)
{
    NisoImportResult result;
    if (collectionPath.isEmpty()) {
        result.error = u"No collection file is open."_s;
        return result;
    }
    const model::ProgressHooks &progress = options.progress;
    qint64 recordCount = 0;
    for (xml::Element record = records ? records.firstChild() : xml::Element(); record; record = record.nextSibling())
        ++recordCount;
    const qint64 total = recordCount + 1; // the last unit is the file's replacement
    progress.progress(0, total);
    if (progress.cancelled()) {
        result.cancelled = true;
        result.error = u"Cancelled: "_s + collectionPath + u" was not changed."_s;
        return result;
    }
    CollectionReadResult read = getSavedProvisionsFromFile(collectionPath);
    if (!read.fileMayBeReplaced()) {
        result.error = read.message.isEmpty()
                           ? collectionPath + u" cannot be read as a provision collection; it was not changed."_s
                           : read.message;
        return result;
    }
    int added = 0;
    const NisoContainerBuilder builder;
    // Each container is built, written and freed in turn: the collection with thousands of new containers is
    // never one tree in memory.
    model::SystemClock systemClock;
    model::RandomIdSource randomIds;
    model::Clock &clock = options.clock ? *options.clock : systemClock;
    model::IdSource &ids = options.ids ? *options.ids : randomIds;
    model::IsoLocalTimeCache dates(model::Fraction::OmitWhenZero, model::UtcOffset::Omit);
    const auto appendRecords = [&](ContainerAppender &out) {
        NisoContainerStream stream(builder, out);
        for (xml::Element record = records ? records.firstChild() : xml::Element(); record;
             record = record.nextSibling()) {
            if (progress.cancelled())
                return; // the writer drops the whole file
            stream.write(record, dates.text(clock.now()), ids.newId());
            ++added;
            progress.progress(added, total);
        }
    };
    const WriteResult written =
        writeDiscardedCollectionFile(read.collection, collectionPath, options.termData, &read, appendRecords, progress);
    if (!written.ok) {
        result.error = written.error;
        result.cancelled = written.cancelled;
        return result;
    }
    result.ok = true;
    result.added = added;
    progress.progress(total, total);
    return result;
}

} // namespace vorlex::collection
