// ReqIF 1.0 export of a provision collection: one SPEC-OBJECT of the type "Provision" per visible provision,
// with 21 values, and one SPECIFICATION that lists them in file order. Datatypes, types and attribute
// definitions carry fixed identifiers and dates; the two run dates are taken once per program run (by the workspace).
// The document is built as an element tree and written in the collection file's serialised form; the file is replaced
// atomically and failures come back as a message naming the file. The collection is read only.
#pragma once

#include "model/clock.h"
#include "model/progress.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <vector>

namespace vorlex::collection {

// The program title written as the tool identifiers of the header.
inline constexpr char16_t reqIfProgramTitle[] = u"Vorlex - Olvane v0.9";

// The header's creation time and the LAST-CHANGE of every specification object: local time with its offset
// from UTC, e.g. "2021-07-05T11:26:36.127948+02:00", the fraction left out when it is zero. The workspace reads
// them once, when the program starts, so that every export of one run carries the same dates.
struct ReqIfRunDates
{
    QString creationTime;
    QString lastChange;

    // Two readings of the clock, now.
    static ReqIfRunDates read(model::Clock &clock);
};

// The proposed name for a collection path: the text after the last "/" without its last extension
// ("provisions.xml" gives "provisions", "a.b.xml" gives "a.b", a name without "." gives "").
QString reqIfProposedName(const QString &collectionPath);

// Everything the document needs besides the containers.
struct ReqIfHeader
{
    QString title;              // TITLE and the SPECIFICATION's LONG-NAME
    QString collectionFileName; // named in the SPECIFICATION's description
    QString toolId = QString::fromUtf16(reqIfProgramTitle);
    ReqIfRunDates dates;
};

// "_" followed by the 32-hex name-based identifier (version 3, X.500 name space) of a name.
QString reqIfDerivedIdentifier(const QString &name);

// The type text of a container: "design (...)" when any of integral, constraint, interface, functional is
// set, else "activity (...)" when activity or verification is set, else empty; the keys set, joined by "; ".
QString reqIfTypeText(xml::Element container);

// The keys of a classification element whose value is "1", in attribute order, joined by "; ".
QString reqIfCheckedKeys(xml::Element classification);

// The cleaned copy of a source table in the XHTML vocabulary (elements named "xhtml:..."), ready to be put
// into a value's xhtml:div. usedIds holds every identifier of the document and the ids kept so far; kept
// ids are added to it.
xml::OwnedElement cleanNisoTableForReqIf(xml::Element table, QSet<QString> *usedIds);

// The source table of a container (the table inside the source record's table-wrap), or a null Element.
xml::Element sourceTableOf(xml::Element container);

// Builds the whole document for the containers (the visible provisions in file order).
xml::Document buildReqIfDocument(const std::vector<xml::Element> &containers, const ReqIfHeader &header);

// The document in the collection file's serialised form.
QByteArray writeProvisionsToReqIF(const std::vector<xml::Element> &containers, const ReqIfHeader &header);

// Writes the document to fileName atomically; false with a message naming the file on failure. Progress
// counts one unit per container and one for the file's replacement; when cancelled, false with *cancelled set
// and nothing written (an existing file keeps its bytes).
bool writeProvisionsToReqIF(const QString &fileName, const std::vector<xml::Element> &containers,
                            const ReqIfHeader &header, QString *error, const model::ProgressHooks &progress = {},
                            bool *cancelled = nullptr);

} // namespace vorlex::collection
