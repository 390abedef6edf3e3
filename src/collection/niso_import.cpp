#include "collection/niso_import.h"

#include "collection/collection_file.h"
#include "model/builders.h"
#include "model/plain_text.h"
#include "sources/nisosts_parser.h"
#include "sources/source_panel.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace vorlex::collection {

namespace {

void fillMetadata(xml::Element meta, xml::Element record, const QDateTime &now)
{
    sources::attachRecordToMetadata(meta, record);
    const sources::RecordMetadataFields fields = sources::metadataFieldsFromRecord(record);
    meta.setAttribute(u"lastChangeDate"_s, sources::isoDateTimeWithMicroseconds(now));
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

xml::OwnedElement createNisoProvisionContainer(xml::Element record, const QDateTime &now, const QString &guid)
{
    // The metadata element is already in the written form (new element, the two record children replaced at
    // the end), so passing it through updateMetaDataElement would only copy it once more.
    xml::OwnedElement container = xml::OwnedElement::create(u"provisionContainer"_s);
    xml::Element c = container.get();
    xml::OwnedElement metadata = createMetaDataElement();
    fillMetadata(metadata.get(), record, now);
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

xml::OwnedElement NisoContainerBuilder::make(xml::Element record, const QDateTime &now, const QString &guid) const
{
    xml::OwnedElement container = xml::OwnedElement::create(u"provisionContainer"_s);
    fill(container.get(), record, now, guid);
    return container;
}

xml::Element NisoContainerBuilder::appendTo(xml::Element parent, xml::Element record, const QDateTime &now,
                                            const QString &guid) const
{
    xml::Element container = parent.appendNew(u"provisionContainer"_s);
    fill(container, record, now, guid);
    return container;
}

void NisoContainerBuilder::fill(xml::Element c, xml::Element record, const QDateTime &now, const QString &guid) const
{
    fillMetadata(c.appendCopy(m_recordlessMetadata.get()), record, now);
    if (!m_bareIsEquivalent) {
        c.appendCopy(m_emptyProvision.get()).setAttribute(u"GUID"_s, guid);
        setHashes(c);
        return;
    }
    xml::Element bare = c.appendNew(u"provision"_s);
    bare.setAttribute(u"GUID"_s, guid);
    setHashes(c);
    c.remove(bare);
    c.appendCopy(m_emptyProvision.get()).setAttribute(u"GUID"_s, guid);
}

NisoImportResult addAllNisoProvisionToFile(const QString &collectionPath, xml::Element records,
                                           const NisoImportOptions &options)
{
    NisoImportResult result;
    if (collectionPath.isEmpty()) {
        result.error = u"No collection file is open."_s;
        return result;
    }
    CollectionReadResult read = getSavedProvisionsFromFile(collectionPath);
    if (!read.fileMayBeReplaced()) {
        result.error = read.message.isEmpty()
                           ? collectionPath + u" cannot be read as a provision collection; it was not changed."_s
                           : read.message;
        return result;
    }
    // Thousands of containers with the same few dozen names and values: stored once each.
    read.collection.useNameDictionary();
    xml::Element root = read.collection.root();
    int added = 0;
    const NisoContainerBuilder builder;
    if (records) {
        for (xml::Element record = records.firstChild(); record; record = record.nextSibling()) {
            const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
            const QString guid =
                options.newGuid ? options.newGuid() : QUuid::createUuid().toString(QUuid::Id128).toLower();
            builder.appendTo(root, record, now, guid);
            ++added;
        }
    }
    // The collection read here is not used after the write, so the clean-up needs no copy of it.
    const WriteResult written = writeDiscardedCollectionFile(read.collection, collectionPath, options.termData, &read);
    if (!written.ok) {
        result.error = written.error;
        return result;
    }
    result.ok = true;
    result.added = added;
    return result;
}

} // namespace vorlex::collection
