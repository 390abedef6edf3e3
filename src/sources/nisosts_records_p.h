// Private to the NISO STS reader: the record writer, which turns SentenceRecords into the `originalElement`
// children of an `originalElementsCollection`, and the chapter rules it orders them by. The writer owns the
// document it builds until finish() hands it over; the records it is given stay alive inside it. Nothing fails.
#pragma once

#include "sources/nisosts_extract_p.h"
#include "sources/nisosts_parser.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QString>
#include <QtGlobal>

#include <vector>

namespace vorlex::sources {

// Fills in the chapters of records in the order found. The records of one set share the chapter's inputs: the
// last result is reused while they are equal.
class ChapterFiller final
{
public:
    void fill(SentenceRecord &r);

private:
    bool m_any = false;
    QString m_label;
    QString m_id;
    QString m_type;
    QString m_use;
    QString m_chapter;
};

// The positions of the chapters in chapter order: stable, by code points.
std::vector<size_t> chapterOrder(const std::vector<const QString *> &chapters);

// The values every record of one document carries, each in the form written.
struct RecordDocumentValues
{
    QString filePath;
    QString fileHash;
    QString language;
    QString docRef;
    QString titleEn;
    QString titleFr;
    QString titleDe;
    QString docType;
    QString docDate;
};

// Builds the `originalElementsCollection`. Records are written as they are added; finish() puts them in chapter
// order (stable, code-point order) and gives them their creation times in that order.
class RecordWriter final
{
public:
    // fillChapters: false when the records come with their chapters filled in by a ChapterFiller.
    RecordWriter(const QString &path, const DocumentMetadata &metadata, const NisoParseOptions &options,
                 bool fillChapters = true);

    // Adds records in the order found. They stay where they are, in their batch, until the writer is gone.
    void add(std::vector<SentenceRecord> batch);
    // sorted: chapterOrder() of the records' chapters when the caller has worked it out already.
    xml::Document finish(std::vector<size_t> sorted = {});

private:
    Q_DISABLE_COPY_MOVE(RecordWriter)

    void add(SentenceRecord &r);

    xml::Document m_doc;
    xml::Element m_root;
    const RecordDocumentValues m_document;
    const NisoParseOptions &m_options;
    std::vector<std::vector<SentenceRecord>> m_batches;
    std::vector<const SentenceRecord *> m_records; // in the order added
    std::vector<xml::Element> m_elements;          // likewise
    const bool m_fillChapters;
    ChapterFiller m_chapters;
};

// Sorts the records by chapter (stable, code-point order) and builds the collection document: the reference the
// pipelined parseNisoDocument must agree with.
xml::Document createOriginalElementFromSentences(std::vector<SentenceRecord> records, const QString &path,
                                                 const DocumentMetadata &metadata,
                                                 const NisoParseOptions &options = {});

} // namespace vorlex::sources
