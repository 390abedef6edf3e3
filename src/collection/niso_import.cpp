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

xml::OwnedElement metadataForRecord(xml::OwnedElement metadata, xml::Element record, const QDateTime &now)
{
    xml::Element meta = metadata.get();
    sources::attachRecordToMetadata(meta, record);
    const sources::RecordMetadataFields fields = sources::metadataFieldsFromRecord(record);
    meta.setAttribute(u"lastChangeDate"_s, sources::isoDateTimeWithMicroseconds(now));
    meta.setAttribute(u"language"_s, fields.language);
    meta.setAttribute(u"doc"_s, fields.doc);
    meta.setAttribute(u"chapter"_s, fields.chapter);
    meta.setAttribute(u"paragraph"_s, fields.paragraph);
    meta.setAttribute(u"sentence"_s, fields.sentence);
    return metadata;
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
    c.append(metadataForRecord(createMetaDataElement(), record, now));
    xml::OwnedElement provision = model::createEmptyProvision();
    provision.get().setAttribute(u"GUID"_s, guid);
    c.append(std::move(provision));
    setHashes(c);
    return container;
}

NisoContainerBuilder::NisoContainerBuilder()
    : m_emptyProvision(model::createEmptyProvision()), m_emptyMetadata(createMetaDataElement())
{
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
    xml::Element c = container.get();
    c.append(metadataForRecord(m_emptyMetadata.get().copy(), record, now));
    if (!m_bareIsEquivalent) {
        xml::OwnedElement provision = m_emptyProvision.get().copy();
        provision.get().setAttribute(u"GUID"_s, guid);
        c.append(std::move(provision));
        setHashes(c);
        return container;
    }
    xml::Element bare = c.appendNew(u"provision"_s);
    bare.setAttribute(u"GUID"_s, guid);
    setHashes(c);
    xml::OwnedElement provision = m_emptyProvision.get().copy();
    provision.get().setAttribute(u"GUID"_s, guid);
    c.replace(bare, std::move(provision));
    return container;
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
    xml::Element root = read.collection.root();
    int added = 0;
    const NisoContainerBuilder builder;
    if (records) {
        for (xml::Element record = records.firstChild(); record; record = record.nextSibling()) {
            const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
            const QString guid =
                options.newGuid ? options.newGuid() : QUuid::createUuid().toString(QUuid::Id128).toLower();
            root.append(builder.make(record, now, guid));
            ++added;
        }
    }
    // The collection read here is not used after the write, so the clean-up needs no copy of it.
    const WriteResult written = writeDiscardedCollectionFile(read.collection, collectionPath, options.termData);
    if (!written.ok) {
        result.error = written.error;
        return result;
    }
    result.ok = true;
    result.added = added;
    return result;
}

} // namespace vorlex::collection
