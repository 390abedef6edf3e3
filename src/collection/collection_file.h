// The provision collection file: metadata elements, the two readers, the clean-up before writing and the
// writer. Readers never fail outright: what cannot be read becomes an empty collection, as the program
// always did, but the result says why, so that no caller can overwrite a file it could not read. The writer
// refuses such files and writes atomically (QSaveFile), so a failure leaves the old file as it was.
#pragma once

#include "model/progress.h"
#include "model/triple_list.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace vorlex::model {
class TermDataSource;
}

namespace vorlex::xml {
class FileFormWriter;
}

namespace vorlex::collection {

// --- Metadata elements -------------------------------------------------------------------------------------

// "class", "contenttype", "modality", "type", "function": the classification element with every key of its
// list set to "0"; "originalElement", "unstructuredElement": an empty element of that name. Any other name
// gives a null element.
xml::OwnedElement createSubMetadataElement(const QString &name);
// A new metadata element: lastChangeDate, language, doc, chapter, paragraph, sentence empty; the seven
// children class, modality, contenttype, type, function, originalElement, unstructuredElement.
xml::OwnedElement createMetaDataElement();
// A new metadata element with the six attributes copied from metadataElement (missing ones empty) and the
// seven children in the written order: copies of the given element's children of those names (the first of
// each name), or new ones where missing. Other children are dropped. A null input gives createMetaDataElement().
xml::OwnedElement updateMetaDataElement(xml::Element metadataElement);

// --- Reading -----------------------------------------------------------------------------------------------

// What shows that a file changed: whether it exists, its size, its modification and status-change times in
// nanoseconds and, where the system has them, its device and inode (an atomic replacement by another program
// gives a new inode even with the same size and times). Equal stamps mean the file was not changed between the
// two looks, as far as the file system can tell.
struct FileStamp
{
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp &) const = default;
};
FileStamp fileStamp(const QString &filepath);

enum class ReadStatus
{
    Ok,          // parsed, root provisionCollection or savedProvisions
    EmptyFile,   // size 0: an empty collection
    Missing,     // no file at the path: an empty collection
    ParseError,  // the file exists but is not well-formed XML (or cannot be opened): an empty collection
    ForeignRoot, // well-formed, but the root is neither provisionCollection nor savedProvisions
};

struct CollectionReadResult
{
    xml::Document collection;
    ReadStatus status = ReadStatus::Ok;
    QString message; // for ParseError and ForeignRoot: what went wrong, naming the file
    // The file as it was when the read began: a write that finds it unchanged need not read it once more to
    // know that it may replace it, and a holder of the collection knows whether it still is the file's.
    FileStamp stamp;
    // The triple list of the collection (loadProvisionsFile only; empty from getSavedProvisionsFromFile). The
    // session keeps it in the workspace.
    model::TripleList tripleList;

    // False when writing to the file would destroy content that could not be read as a collection.
    bool fileMayBeReplaced() const
    {
        return status == ReadStatus::Ok || status == ReadStatus::EmptyFile || status == ReadStatus::Missing;
    }
};

// The reader for display and editing. An empty file gives an empty provisionCollection; a file that cannot
// be parsed too, after the line "Error reading file " + path on standard output. savedProvision and pre are
// renamed to provisionContainer and particle everywhere (the root keeps its tag, a foreign root too). Then the
// identifiers and the triple list are rebuilt over the whole collection (termData may be null: every log ID
// resolves to itself).
CollectionReadResult loadProvisionsFile(const QString &filepath, const model::TermDataSource *termData);

// The reader used before every change of the file. Any failure (missing file too) gives a new empty
// provisionCollection without a report; a savedProvisions root becomes provisionCollection, a foreign root
// is replaced by an empty provisionCollection; savedProvision and pre are renamed. Identifiers are not
// rebuilt here: the write that follows rebuilds them.
CollectionReadResult getSavedProvisionsFromFile(const QString &filepath);

// Renames the older layout's savedProvision and pre elements (not the root) in place; returns how many.
int renameLegacyElements(xml::Element root);

// --- Writing -----------------------------------------------------------------------------------------------

// A cleaned copy of the whole collection: blank condition (position >= 5), system (>= 3) and
// actionPerformance (>= 4) elements are removed, each with its directly preceding internalLink when that is
// blank too. Blank here: all text within, with every white-space character removed, is empty.
xml::Document cleanXMLForSaving(const xml::Document &collection);
// The same clean-up on collection itself, for a collection that is not used after it is written.
void cleanXMLForSavingInPlace(xml::Document &collection);

// The same clean-up on one subtree in place (a container written on its own: the rule looks no further than
// an element's parent, so a container cleans alone as it does inside its collection).
void cleanElementForSavingInPlace(xml::Element root);

// The bytes of a write: the identifiers of the provisionContainer elements are rebuilt in collection (it
// changes), then a cleaned copy is serialised in the file form.
QByteArray collectionFileBytes(xml::Document &collection, const model::TermDataSource *termData);

struct WriteResult
{
    bool ok = false;
    QString error;          // names the file; empty when ok
    bool cancelled = false; // stopped through the progress hooks: nothing was written (error says so)
};

// Writes the collection to filepath by the writing steps (identifiers, clean-up, serialisation). Refused,
// leaving the file untouched, when a non-empty file exists there that cannot be read as a collection (parse
// error or foreign root). The file is replaced atomically: on any failure the old file stays as it was.
WriteResult writeCollectionFile(xml::Document &collection, const QString &filepath,
                                const model::TermDataSource *termData);
// Further containers written after a collection's own, one at a time, straight into the file (for a write
// too large to hold as one tree): each gets the identifiers and the clean-up the write of the whole
// collection would give it, then is serialised as the next child of the collection root. None is kept.
class ContainerAppender
{
public:
    virtual ~ContainerAppender() = default;
    // Identifiers and clean-up of container (in place), as in the write of a collection holding it.
    virtual void prepare(xml::Element container) = 0;
    // prepare, then container written as the next child of the collection root.
    virtual void append(xml::Element container) = 0;
    // For a prepared container written in pieces: the writer, inside the collection root. Call flush() after
    // each container.
    virtual xml::FileFormWriter &writer() = 0;
    virtual void flush() = 0;
};

// writeCollectionFile for a caller that discards collection afterwards (it is cleaned in place, not copied);
// the same checks and the same bytes. The bytes go to the file as they are made.
// When readFrom is the read of this file and the file is unchanged since (its stamp), the check that it may be
// replaced is already done.
// appendContainers, when given, is called once after the collection's own children are written and passes
// further containers to the appender; the file then holds the bytes of the collection with those containers
// appended. Writers return no triple list: the list is that of the written file, made when it is read again.
// When progress is cancelled before the file is committed (appendContainers may stop early for it), the
// temporary file is dropped: the file keeps its old bytes or stays absent, and the result is cancelled.
WriteResult writeDiscardedCollectionFile(xml::Document &collection, const QString &filepath,
                                         const model::TermDataSource *termData,
                                         const CollectionReadResult *readFrom = nullptr,
                                         const std::function<void(ContainerAppender &)> &appendContainers = {},
                                         const model::ProgressHooks &progress = {});

// The write of a collection that is already prepared (identifiers rebuilt, cleaned up): serialised in the file
// form and streamed into an atomic replacement of the file, in pieces, so that the bytes are never held whole.
// Nothing is checked or changed: the caller has decided that the file may be replaced.
struct PreparedWrite
{
    WriteResult result;
    // The file as written (valid when ok and the file was not replaced by another program at once).
    FileStamp stamp;
    // Parsing the written file gives back the collection exactly as it stands in memory (see
    // xml::FileFormWriter::readsBackExactly).
    bool readsBackExactly = false;
};
PreparedWrite writePreparedCollection(const xml::Document &collection, const QString &filepath);

// Why filepath may not be replaced by a collection (it exists and is a folder, unreadable XML or a foreign
// root), or nothing when it may. Parses the file.
std::optional<WriteResult> refusalToReplace(const QString &filepath);

// The content of a new empty collection file: the declaration line and "<provisionCollection />".
QByteArray newCollectionFileBytes();
// Writes a new empty collection file, replacing any file at the path (the caller has asked the user),
// atomically.
WriteResult writeNewCollectionFile(const QString &filepath);

// Writes bytes to filepath through QSaveFile (temporary file in the same folder, then rename).
WriteResult writeFileAtomically(const QString &filepath, const QByteArray &bytes);

} // namespace vorlex::collection
