// Private to the NISO STS reader: what becomes a record. Paragraphs, terminology entries and tables are found in
// document order, joined paragraphs and lists become one text, and each sentence becomes a SentenceRecord.
// Entries and records point into the loaded document, which the caller keeps alive; nothing here fails.
#pragma once

#include "xml/element.h"

#include <QString>

#include <functional>
#include <vector>

namespace vorlex::sources {

enum class EntryKind
{
    Paragraph,
    Definition,
    Note,
    Example,
};

// One paragraph or terminology item, in document order. Elements point into the loaded document.
struct ParagraphEntry
{
    EntryKind kind = EntryKind::Paragraph;
    xml::Element element; // the `p`, or the TBX language set, note or example
    QString absolutePath; // of the paragraph, or of the term section for terminology items
    QString relativePath; // likewise, "./" + steps below the root
    QString secId;
    QString secType;
    QString specificUse; // for terminology items: "definition", "note" or "example"
    QString secTitle;
    QString secLabel;
    QString pId;
};

// One record before it becomes an `originalElement`: the attributes that vary per record, the sentence text,
// or the table it copies.
struct SentenceRecord
{
    QString elementXPath;
    QString type;
    QString specificUse;
    QString pId;
    QString secId;
    QString secTitle;
    QString secLabel; // input to the chapter string, not written
    QString chapter;
    QString paragraphNr;
    QString sentenceNr;
    QString numberJointElements;
    QString originalElements;
    QString internalRef;
    QString externalRef;
    QString text;
    xml::Element tableWrap; // non-null for a table record
};

std::vector<ParagraphEntry> extractParagraphs(xml::Element root);
std::vector<SentenceRecord> extractTables(xml::Element root);
// The sentence records of the entries in document order.
std::vector<SentenceRecord> processParagraphs(const std::vector<ParagraphEntry> &entries);
// The same records handed to sink one by one, each as soon as its paragraph set is complete.
void emitSentenceRecords(const std::vector<ParagraphEntry> &entries,
                         const std::function<void(SentenceRecord &&)> &sink);

} // namespace vorlex::sources
