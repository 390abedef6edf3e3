// Adding every sentence record of a NISO STS document to a collection file as a new provision ("Add complete
// file"). The file is read and written atomically through the collection writer, the new containers one at a
// time after the collection's own, so that a large document never makes one tree of them all; a file that
// exists but cannot be read as a collection is never written. Failures come back as values.
#pragma once

#include "collection/collection_file.h"
#include "model/clock.h"
#include "model/id_source.h"
#include "model/progress.h"
#include "xml/element.h"

#include <QString>

#include <functional>

namespace vorlex::model {
class TermDataSource;
}

namespace vorlex::collection {

struct NisoImportOptions
{
    // The workspace's clock (lastChangeDate) and ID source (provision GUIDs); null: the system clock, random
    // version-4 UUIDs.
    model::Clock *clock = nullptr;
    model::IdSource *ids = nullptr;
    // Term data for the identifier rebuild of the write; null: every log ID resolves to itself.
    const model::TermDataSource *termData = nullptr;
    // One unit per record and one for the file's replacement. A cancelled import leaves the file as it was.
    model::ProgressHooks progress;
};

struct NisoImportResult
{
    bool ok = false;
    int added = 0;
    QString error;          // names the file; empty when ok
    bool cancelled = false; // stopped through options.progress: the file was not changed (error says so)
};

// A provisionContainer for one sentence record: a new metadata element holding a copy of the record and the
// record's display text as unstructured text, its attributes taken from the record (lastChangeDate as given),
// an empty provision with the given GUID, and the two hashes.
xml::OwnedElement createNisoProvisionContainer(xml::Element record, const QString &lastChangeDate, const QString &guid);

// The same containers, built faster for many records: every container holds the same empty provision, which
// renders to the same text and contributes only its GUID to the attribute-content text. When that holds
// (checked once, at construction), the hashes are computed with a bare provision element in its place and a
// copy of the full empty provision goes in afterwards, instead of building and rendering one tree per record.
class NisoContainerBuilder
{
public:
    NisoContainerBuilder();
    xml::OwnedElement make(xml::Element record, const QString &lastChangeDate, const QString &guid) const;

private:
    friend class NisoContainerStream;
    // The container with the record's metadata but no provision yet. When a bare provision gives the hashes of
    // the empty one, they are set already (computed with the bare one standing in).
    xml::OwnedElement withoutProvision(xml::Element record, const QString &lastChangeDate, const QString &guid) const;

    xml::OwnedElement m_emptyProvision;
    // Copied per record (cheaper than building it from the lists each time), without the two children that
    // attachRecordToMetadata puts in.
    xml::OwnedElement m_recordlessMetadata;
    bool m_bareIsEquivalent = false;
};

// The containers of one write, passed to its appender one at a time (ContainerAppender): the file gets what
// out.append(builder.make(...)) gives. Every container holds the same empty provision, which the write's
// identifier rebuild and clean-up treat alike whatever its GUID and whatever metadata stands beside it; so its
// written form is made once, from a probe container prepared by the same appender, and only the GUID changes
// from one container to the next. The metadata and the hashes are built as a tree for every container.
class NisoContainerStream
{
public:
    NisoContainerStream(const NisoContainerBuilder &builder, ContainerAppender &out);
    void write(xml::Element record, const QString &lastChangeDate, const QString &guid);

private:
    const NisoContainerBuilder &m_builder;
    ContainerAppender &m_out;
    QByteArray m_head; // the written provision up to its GUID
    QByteArray m_tail; // and after it
    QByteArray m_bytes;
    bool m_useForm = false;
};

// Appends one container per record (the children of an originalElementsCollection, in order) to the collection
// file at collectionPath, creating the file when it does not exist.
NisoImportResult addAllNisoProvisionToFile(const QString &collectionPath, xml::Element records,
                                           const NisoImportOptions &options = {});

} // namespace vorlex::collection
