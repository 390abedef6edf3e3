// Reader of NISO STS documents: the document metadata and the sentence records (`originalElement`) that the
// source panel steps through. Everything works on a document held in memory; the caller owns the returned trees.
// Failures are values: an unreadable document gives std::nullopt (with the standard-output line of the
// program), missing metadata gives empty texts. Outside documents are parsed without network access, without
// loading a DTD and without substituting entities.
#pragma once

#include "model/clock.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vorlex::sources {

// Namespace of the terminology entries inside `term-sec` (whatever prefix the document gives it).
inline constexpr const char *tbxNamespace = "urn:iso:std:iso:30042:ed-1";

// A parsed document (without comments and processing instructions) and the SHA-256 of its raw bytes.
struct LoadedDocument
{
    xml::Document document;
    QString fileHash; // 64 lower-case hexadecimal digits
};

// Loads a NISO STS file. A missing path gives nullopt silently; a file that cannot be read or is not
// well-formed gives nullopt after writing "Error reading file <path>" to standard output. When error is given,
// it receives a description (with line and column for XML errors) for callers that show more.
std::optional<LoadedDocument> loadXmlFile(const QString &path, QString *error = nullptr);

// Document metadata; every function takes the root element of the document.
std::optional<QString> getDocRef(xml::Element root);
QString getDocType(xml::Element root);
QString getDocDate(xml::Element root);
// First `custom-meta` at any depth below group with both `meta-name` and `meta-value` whose name text equals
// name exactly: the text of its `meta-value`. Absent when group is null or nothing matches.
std::optional<QString> getMetaValue(xml::Element group, const QString &name);

struct DocTitles
{
    QString en;
    QString fr;
    QString de;
};
struct OptionalDocTitles
{
    std::optional<QString> en;
    std::optional<QString> fr;
    std::optional<QString> de;
};
DocTitles getDocTitle(xml::Element root);
OptionalDocTitles getQuorvatNisoTitle(xml::Element root);

// The document-level values every record carries.
struct DocumentMetadata
{
    QString docRef;
    QString language;
    QString docType;
    QString docDate;
    DocTitles titles;
    QString fileHash;
};
DocumentMetadata readDocumentMetadata(const LoadedDocument &loaded);

// ---- Sentence extraction ----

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

// Where the records get their creation time ("dateCreated": local time, microseconds unless they are zero).
struct NisoParseOptions
{
    model::Clock *clock = nullptr; // the workspace's; null: the system clock
};

// The `originalElementsCollection` of a document (root element of the returned document), or nullopt when
// the document cannot be loaded. While they run, both use a helper thread that only reads the loaded document;
// the clock is called on the calling thread.
std::optional<xml::Document> parseNisoFile(const QString &path, const NisoParseOptions &options = {});
// The same for a document already loaded; path is what goes into `filePath`.
xml::Document parseNisoDocument(const LoadedDocument &loaded, const QString &path,
                                const NisoParseOptions &options = {});

// Steps of parseNisoFile, public so that each rule can be checked on its own.
std::vector<ParagraphEntry> extractParagraphs(xml::Element root);
std::vector<SentenceRecord> extractTables(xml::Element root);
std::vector<SentenceRecord> processParagraphs(const std::vector<ParagraphEntry> &entries);
QString postProcessNisoText(const QString &text);
// Sentences of a normalised text, each with its separator.
QStringList splitNisoSentences(const QString &text);
// Texts (normalised, without repeats, without empty ones) of every element with the tag inside element.
QStringList getReferenceFromElement(xml::Element element, const QString &tag);
QString createChapterString(const QString &label, const QString &secId, const QString &type,
                            const QString &specificUse);
QString getParagraphNumber(const QString &path);
// Sorts the records by chapter (stable, code-point order) and builds the collection document.
xml::Document createOriginalElementFromSentences(std::vector<SentenceRecord> records, const QString &path,
                                                 const DocumentMetadata &metadata,
                                                 const NisoParseOptions &options = {});

// The text of an element for extraction: all text pieces in document order, joined with single spaces.
QString nisoElementText(xml::Element element);

} // namespace vorlex::sources
