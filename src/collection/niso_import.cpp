#include "collection/niso_import.h"

#include "collection/collection_file.h"
#include "model/builders.h"
#include "model/plain_text.h"
#include "sources/nisosts_parser.h"
#include "sources/source_panel.h"

#include <QUuid>

using namespace Qt::StringLiterals;

namespace vorlex::collection {

xml::OwnedElement createNisoProvisionContainer(xml::Element record, const QDateTime &now, const QString &guid)
{
    xml::OwnedElement metadata = createMetaDataElement();
    xml::Element meta = metadata.get();
    sources::attachRecordToMetadata(meta, record);
    const sources::RecordMetadataFields fields = sources::metadataFieldsFromRecord(record);
    meta.setAttribute(u"lastChangeDate"_s, sources::isoDateTimeWithMicroseconds(now));
    meta.setAttribute(u"language"_s, fields.language);
    meta.setAttribute(u"doc"_s, fields.doc);
    meta.setAttribute(u"chapter"_s, fields.chapter);
    meta.setAttribute(u"paragraph"_s, fields.paragraph);
    meta.setAttribute(u"sentence"_s, fields.sentence);

    xml::OwnedElement provision = model::createEmptyProvision();
    provision.get().setAttribute(u"GUID"_s, guid);

    // The metadata element is already in the written form (new element, the two record children replaced at
    // the end), so passing it through updateMetaDataElement would only copy it once more.
    xml::OwnedElement container = xml::OwnedElement::create(u"provisionContainer"_s);
    xml::Element c = container.get();
    c.append(std::move(metadata));
    c.append(std::move(provision));
    const QString plain = model::getPlainTextFromXML(c);
    const QString hash = model::calcSHA256FromString(model::getPlainTextFromXMLAttributesContent(c) + plain);
    c.setAttribute(u"SHA256Hash"_s, hash);
    c.setAttribute(u"SHA256HashPlainText"_s, model::calcSHA256FromString(plain));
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
    if (records) {
        for (xml::Element record = records.firstChild(); record; record = record.nextSibling()) {
            const QDateTime now = options.clock ? options.clock() : QDateTime::currentDateTime();
            const QString guid =
                options.newGuid ? options.newGuid() : QUuid::createUuid().toString(QUuid::Id128).toLower();
            root.append(createNisoProvisionContainer(record, now, guid));
            ++added;
        }
    }
    const WriteResult written = writeCollectionFile(read.collection, collectionPath, options.termData);
    if (!written.ok) {
        result.error = written.error;
        return result;
    }
    result.ok = true;
    result.added = added;
    return result;
}

} // namespace vorlex::collection
