// RDF/XML reading for the converter: the triple graph and the reader that fills it.
// The converter works on a compact graph: IRIs and blank nodes are numbers into tables that hold each text
// once, literals are numbers into a literal table, and the statements about a subject are found through an
// index built once after reading. A readable form with texts (Graph) is derived from it for callers that want
// to inspect statements. Malformed XML gives no graph and an error naming the line and column. Constructs the
// reader does not understand are skipped, never fatal.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace vorlex::owl2vowl {

// ---- Compact graph ----------------------------------------------------------------------------------------

// Holds texts once each and hands out dense numbers for them, in the order they were first seen.
class StringPool
{
public:
    StringPool();
    std::uint32_t intern(std::string_view text);
    std::string_view at(std::uint32_t id) const { return m_strings[id]; }
    std::uint32_t size() const { return std::uint32_t(m_strings.size()); }
    // A text kept without interning (literal values); the view stays valid as long as the pool.
    std::string_view store(std::string_view text);

private:
    void grow();

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    std::size_t m_left = 0;
    std::vector<std::string_view> m_strings;
    std::vector<std::uint32_t> m_slots; // id + 1, 0 = empty; open addressing
    std::vector<std::size_t> m_hashes;  // hash of each interned text
};

// An RDF term as a number: IRI, blank node or literal, each kind counting from 0.
struct TermRef
{
    enum Kind : std::uint32_t
    {
        Iri = 0,
        Blank = 1,
        Literal = 2,
    };
    std::uint32_t bits = 0;

    static TermRef make(Kind kind, std::uint32_t id) { return {(std::uint32_t(kind) << 30) | id}; }
    Kind kind() const { return Kind(bits >> 30); }
    std::uint32_t id() const { return bits & 0x3fffffffu; }
    bool isIri() const { return kind() == Iri; }
    bool isBlank() const { return kind() == Blank; }
    bool isLiteral() const { return kind() == Literal; }
    friend bool operator==(TermRef a, TermRef b) { return a.bits == b.bits; }
};

struct CompactTriple
{
    TermRef subject;
    std::uint32_t predicate; // IRI id
    TermRef object;
};

struct LiteralValue
{
    std::string_view text;
    std::uint32_t language; // id in languages(); 0 is "no language"
    std::uint32_t datatype; // IRI id + 1; 0 is "plain"
};

// IRIs the converter compares against, interned first so that their ids are these constants.
namespace vocab {
enum : std::uint32_t
{
    rdfType,
    rdfDescription,
    rdfLi,
    rdfXMLLiteral,
    rdfNil,
    rdfFirst,
    rdfRest,
    owlThing,
    owlOntology,
    owlClass,
    rdfsClass,
    owlObjectProperty,
    owlDatatypeProperty,
    owlUnionOf,
    owlIntersectionOf,
    owlDisjointUnionOf,
    owlComplementOf,
    owlEquivalentClass,
    rdfsSubClassOf,
    rdfsLabel,
    rdfsComment,
    rdfsSeeAlso,
    rdfsIsDefinedBy,
    owlInverseOf,
    rdfsDomain,
    rdfsRange,
    rdfsLiteral,
    owlImports,
    owlFunctionalProperty,
    owlInverseFunctionalProperty,
    owlTransitiveProperty,
    owlSymmetricProperty,
    owlAsymmetricProperty,
    owlReflexiveProperty,
    owlIrreflexiveProperty,
    count
};
} // namespace vocab

class CompactGraph
{
public:
    CompactGraph();

    StringPool iris;      // every IRI (subjects, predicates, objects, datatypes)
    StringPool languages; // lower-case language tags; id 0 is ""
    std::vector<LiteralValue> literals;
    std::uint32_t blankCount = 0;
    // Namespace prefixes declared in the document (the default namespace under the empty prefix).
    QHash<QString, QString> prefixes;

    std::uint32_t newBlank() { return blankCount++; }
    std::uint32_t addLiteral(std::string_view text, std::uint32_t language, std::uint32_t datatype);
    void add(TermRef subject, std::uint32_t predicate, TermRef object);

    // Builds the subject index; call once after the last add().
    void finish();

    const std::vector<CompactTriple> &triples() const { return m_triples; }
    // Subjects in the order of their first statement.
    const std::vector<TermRef> &subjects() const { return m_subjects; }
    // Indexes into triples() of the statements about a subject, in document order (after finish()).
    std::pair<const std::uint32_t *, const std::uint32_t *> about(TermRef subject) const;
    // The first object of (subject, predicate, ?), if any.
    std::optional<TermRef> firstObject(TermRef subject, std::uint32_t predicate) const;

    std::string_view iri(TermRef t) const { return iris.at(t.id()); }
    const LiteralValue &literal(TermRef t) const { return literals[t.id()]; }

private:
    std::vector<CompactTriple> m_triples;
    std::vector<TermRef> m_subjects;
    std::vector<bool> m_seenIri, m_seenBlank;
    std::vector<std::uint32_t> m_iriStart, m_blankStart, m_order;
};

struct CompactReadResult
{
    std::unique_ptr<CompactGraph> graph;
    QString error; // set when graph is empty: "line L, column C: message"
};

// Reads RDF/XML with libxml2's SAX parser: no network, no external entities or DTDs, internal entities
// expanded within libxml2's amplification limits. baseIri is used for relative references when the document
// sets no xml:base.
CompactReadResult readRdfXmlCompact(const QByteArray &data, const QString &baseIri = {});

// ---- Readable graph -------------------------------------------------------------------------------------------

// One RDF term. Blank node labels are local to one document.
struct Term
{
    enum class Kind
    {
        Iri,
        Blank,
        Literal
    };
    Kind kind = Kind::Iri;
    QString value;    // IRI, blank label, or the literal's lexical form
    QString language; // literals only, lower case; empty when untagged
    QString datatype; // literals only; empty when plain

    bool isIri() const { return kind == Kind::Iri; }
    bool isBlank() const { return kind == Kind::Blank; }
    bool isLiteral() const { return kind == Kind::Literal; }
    friend bool operator==(const Term &, const Term &) = default;
};

struct Triple
{
    Term subject;
    QString predicate; // always an IRI
    Term object;
};

// The statements of one document in document order, as texts.
class Graph
{
public:
    const QList<Triple> &triples() const { return m_triples; }
    void add(Triple triple) { m_triples.append(std::move(triple)); }
    // Namespace prefixes declared in the document (the default namespace under the empty prefix).
    QHash<QString, QString> prefixes;

private:
    QList<Triple> m_triples;
};

struct ReadResult
{
    std::optional<Graph> graph;
    QString error; // set when graph is empty: "line L, column C: message"
};

// Reads RDF/XML into the readable form (same reader as readRdfXmlCompact).
ReadResult readRdfXml(const QByteArray &data, const QString &baseIri = {});
Graph toReadable(const CompactGraph &graph);

namespace ns {
inline constexpr std::string_view rdf = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
inline constexpr std::string_view rdfs = "http://www.w3.org/2000/01/rdf-schema#";
inline constexpr std::string_view owl = "http://www.w3.org/2002/07/owl#";
inline constexpr std::string_view xml = "http://www.w3.org/XML/1998/namespace";
} // namespace ns

} // namespace vorlex::owl2vowl
