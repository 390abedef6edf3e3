// The RDF/OWL export: a set of stored provisions becomes an OWL ontology in RDF/XML. Terms linked to the term
// database become classes, predicates and main verbs object properties, and the groups of a provision
// collections (intersections or unions of their members). The exporter reads the set and the term database
// and never changes either, nor the triple list it is given. Failures are values: a failed query of the term
// database stops the export, no file is written, and the error names what failed. A cancelled export writes
// nothing either.
#pragma once

#include "model/clock.h"
#include "model/progress.h"
#include "model/triple_list.h"
#include "model/vocabularies.h"
#include "terminology/term_database.h"
#include "xml/document.h"
#include "xml/element.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vorlex::ontology {

// The namespace of every resource the export names; one fixed value for all exports.
inline constexpr char16_t localNamespaceUri[] = u"http://vorlex.example.org/ontology#";
QString localNamespace();

// Namespaces declared on the root, in the order they are written.
inline constexpr char16_t owlNamespace[] = u"http://www.w3.org/2002/07/owl#";
inline constexpr char16_t rdfNamespace[] = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr char16_t xmlNamespace[] = u"http://www.w3.org/XML/1998/namespace";
inline constexpr char16_t xsdNamespace[] = u"http://www.w3.org/2001/XMLSchema#";
inline constexpr char16_t rdfsNamespace[] = u"http://www.w3.org/2000/01/rdf-schema#";
inline constexpr char16_t dcNamespace[] = u"http://purl.org/dc/elements/1.1/";
inline constexpr char16_t dctNamespace[] = u"http://purl.org/dc/terms/";

// The file name the save dialog proposes for a collection path: its name without folders and without its
// last extension, then ".rdf" ("C:/data/valves.part1.xml" gives "valves.part1.rdf").
QString proposedRdfFileName(const QString &collectionPath);

// The log IDs split into consecutive chunks of at most chunkSize (repeats kept), as the ID table reads them.
using terminology::chunkIds;

// The set an export walks, in the state the save before the export leaves it: a copy of the given set with the
// save's clean-up applied (blank conditions, systems and action performances after the first ones removed, as
// collection::cleanElementForSavingInPlace does) and a triple list rebuilt over that copy alone, so that its
// paths are paths in the copy. With Identifiers::Rebuilt the copy also takes the identifiers of that rebuild
// (the save's write gives them); with Identifiers::AsGiven it keeps those the set carries (a set taken from a
// collection as the save reloaded it). termData may be null: every log ID then resolves to itself.
struct ExportSet
{
    xml::Document set;
    model::TripleList tripleList;
};
enum class Identifiers
{
    AsGiven,
    Rebuilt,
};
ExportSet exportSetAsSaved(xml::Element set, Identifiers identifiers, const model::TermDataSource *termData);

// The logical operator of a group: intersection ("i"), union ("u"), or none (read as intersection).
enum class LogicalOperator
{
    None,
    Intersection,
    Union,
};

// One row of the ID table: what a log ID links to.
using IdTableRow = terminology::LinkedItem;

// The domain of an object property: an identifier (written L + id) or a given rdfs:domain element.
struct PropertyDomain
{
    QString id;
    xml::Element element; // used when not null
};

// The range of an object property: absent or empty (the domain's resource), an identifier, an owl:Class
// element (put inside a new rdfs:range) or a given rdfs:range element.
struct PropertyRange
{
    enum class Kind
    {
        Absent,
        Id,
        ClassElement,
        RangeElement,
    };
    Kind kind = Kind::Absent;
    QString id;
    xml::Element element;

    static PropertyRange absent() { return {}; }
    static PropertyRange ofId(const QString &id) { return {Kind::Id, id, {}}; }
    static PropertyRange ofClass(xml::Element cls) { return {Kind::ClassElement, {}, cls}; }
    static PropertyRange ofRangeElement(xml::Element range) { return {Kind::RangeElement, {}, range}; }
};

class RDFExport final
{
public:
    // provisionSet: a provisionCollection root (the whole collection or a copy with one container); it must
    // outlive the exporter. tripleList: the exporter's own copy. database: the term database (null counts as
    // a database whose every query fails).
    RDFExport(xml::Element provisionSet, QString collectionPath, model::TripleList tripleList,
              terminology::TermDatabase *database);
    ~RDFExport();
    RDFExport(const RDFExport &) = delete;
    RDFExport &operator=(const RDFExport &) = delete;

    // The vocabulary whose "and"/"or" and modal verbs the export reads: the workspace's; French (the start
    // language) when not set.
    void setLanguage(model::Language language) { m_language = language; }
    // The clock of dct:created ("2024-03-03T14:05:09.123456+01:00", local time with the offset from UTC): the
    // workspace's, which must outlive the exporter; the system clock when not set.
    void setClock(model::Clock &clock) { m_clock = &clock; }

    const QString &collectionPath() const { return m_collectionPath; }
    const model::TripleList &tripleList() const { return m_tripleList; }

    // Progress of the three calls below counts one unit for the parts read from the term database, one per
    // container walked and, for the two writers, one for the document's bytes (and their write). The cancel
    // flag is read between units; a cancelled call returns absent (false) with a message, writes nothing and
    // sets wasCancelled().

    // The whole export in memory: ID table, triple collections, reference properties, the walk, the document.
    std::optional<xml::Document> buildOntology(QString *error, const model::ProgressHooks &progress = {});
    // The document's bytes in the pretty form.
    std::optional<QByteArray> writeProvisionsToRDF(QString *error, const model::ProgressHooks &progress = {});
    // Writes the document to RDF_Filename, replacing an existing file atomically. On any failure or cancel no
    // file is written (an existing one stays as it was) and error says why.
    bool writeProvisionsToRDF(const QString &RDF_Filename, QString *error, const model::ProgressHooks &progress = {});
    // Whether the last of the calls above stopped because it was cancelled.
    bool wasCancelled() const { return m_cancelled; }

    // --- Building blocks (public so that tests reach them) -------------------------------------------------

    // Reads the ID table for the log IDs of the set; false with error when a query fails.
    bool readIdTable(QString *error);
    const std::vector<IdTableRow> &idTable() const { return m_idTable; }
    // The sizes of the chunks the last readIdTable sent.
    const std::vector<int> &idTableChunkSizes() const { return m_chunkSizes; }
    // The log IDs of the set, in document order with repeats.
    QStringList linkedLogIds() const;
    // The resolved ID of an ID through the ID table.
    QString resolve(const QString &id) const;

    xml::OwnedElement createCollection(const QStringList &items, LogicalOperator logicalOperator,
                                       const std::optional<QString> &collectionName) const;
    xml::OwnedElement createPropertyRelation(const QString &property, const PropertyDomain &domain,
                                             const PropertyRange &range) const;
    void addLabeltoElement(xml::Element elem) const;
    LogicalOperator getLogicalOperator(xml::Element xmlElement) const;
    QString getModality(const std::optional<QString> &modalverb) const;

private:
    std::optional<xml::Document> build(QString *error, const model::ProgressHooks &progress, qint64 unitsAfter);
    bool stopIfCancelled(const model::ProgressHooks &progress, QString *error);
    bool readRelations(QString *error);
    void createSubClassElements(xml::Element cls, const QString &dbID) const;
    bool createDBTripleCollections(QString *error);
    bool createReferenceRelation(QString *error);
    std::optional<QString> adoptIDFromRelationTable(const QString &relationID, const QString &termID, QString *error);
    xml::Document createOWLFile();
    xml::OwnedElement createRDFRootElement() const;

    // The walk (rdf_walk.cpp). False when cancelled; units are reported from firstUnit on, one per container.
    bool walkProvisions(const model::ProgressHooks &progress, qint64 firstUnit, qint64 totalUnits);
    void walkContainer(xml::Element container);
    void visit(xml::Element element);
    void createSyntaxProperty(xml::Element predicate);
    void createRDFMainTriple(xml::Element provision);
    void createTripleElementCollection(xml::Element triple);
    void createClassAndPropertyCollection(xml::Element element);
    void createListCollection(xml::Element slot);
    void createConditionCollection(xml::Element conditions);

    xml::Element m_set;
    QString m_collectionPath;
    model::TripleList m_tripleList;
    terminology::TermDatabase *m_database = nullptr;
    model::Language m_language = model::Language::French;
    model::SystemClock m_systemClock;
    model::Clock *m_clock = &m_systemClock;
    bool m_cancelled = false;

    std::vector<IdTableRow> m_idTable;
    std::vector<int> m_chunkSizes;
    QHash<QString, qsizetype> m_rowByLogId;                    // first row of a log ID
    QHash<QString, qsizetype> m_rowByItemId;                   // first row of an item ID
    QList<terminology::RelationRow> m_relations;               // whole Relations table in database order
    QHash<QString, std::vector<qsizetype>> m_relationsByUuid1; // indices into m_relations, in database order
    QHash<QString, std::vector<qsizetype>> m_relationsByUuid2;

    // Output lists, in the order their items are produced.
    std::vector<xml::OwnedElement> m_provisionProperties;
    std::vector<xml::OwnedElement> m_conditionProperties;
    std::vector<xml::OwnedElement> m_syntaxProperties;
    std::vector<xml::OwnedElement> m_propertyProperties;
    std::vector<xml::OwnedElement> m_referenceProperties;
    std::vector<xml::OwnedElement> m_classes;
    std::vector<xml::OwnedElement> m_provisionCollections;
    std::vector<xml::OwnedElement> m_conditionCollections;
    std::vector<xml::OwnedElement> m_tripleCollections;
    std::vector<xml::OwnedElement> m_listCollections;
    std::vector<xml::OwnedElement> m_tripleElementCollections;

    // Walk state.
    QSet<QString> m_emittedClasses;
    QSet<QString> m_syntaxTriples;
    struct ProvisionContext
    {
        xml::Element provision;
        QString referenceData;
        QString provisionText;
        QString guid;
        std::optional<QString> modalVerb;
        bool mainTripleDone = false;
    } m_context;
};

} // namespace vorlex::ontology
