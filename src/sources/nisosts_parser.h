// Reader of NISO STS documents: the document metadata and the sentence records (`originalElement`) that the
// source panel steps through. Everything works on a document held in memory; the caller owns the returned trees.
// Failures are values: an unreadable document gives std::nullopt (with the standard-output line of the
// program), missing metadata gives empty texts. Outside documents are parsed without network access, without
// loading a DTD and without substituting entities.
//
// The reader's rules live in its private headers, one seam each: nisosts_metadata_p.h (document metadata),
// nisosts_text_p.h (text clean-up, sentences, chapters, paragraph numbers), nisosts_extract_p.h (paragraphs,
// terminology entries and tables into records), nisosts_records_p.h (the record writer).
#pragma once

#include "model/clock.h"
#include "xml/document.h"

#include <QString>

#include <optional>

namespace vorlex::sources {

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

struct DocTitles
{
    QString en;
    QString fr;
    QString de;
};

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

} // namespace vorlex::sources
