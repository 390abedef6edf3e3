// RDF/XML reading for the converter: a small triple graph and the reader that fills it.
// The reader owns nothing beyond the graph it returns; malformed XML gives no graph and an error naming the
// line and column. Constructs it does not understand are skipped, never fatal.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace vorlex::owl2vowl {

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

// The statements of one document in document order, with an index by subject.
class Graph
{
public:
    void add(Triple triple);
    void reserve(qsizetype triples) { m_triples.reserve(triples); }
    const QList<Triple> &triples() const { return m_triples; }
    // Indexes into triples() of the statements about a subject, in document order.
    const QList<qsizetype> &about(const Term &subject) const;
    // Subjects in the order of their first statement.
    const QList<Term> &subjects() const { return m_subjects; }

    // Objects of (subject, predicate, ?) in document order.
    QList<Term> objects(const Term &subject, const QString &predicate) const;
    bool hasType(const Term &subject, const QString &typeIri) const;
    // Items of an RDF collection starting at head; stops at rdf:nil, a broken link, or a cycle.
    QList<Term> list(const Term &head) const;

    // Namespace prefixes declared in the document (the default namespace under the empty prefix).
    QHash<QString, QString> prefixes;

private:
    QList<Triple> m_triples;
    // Subjects by IRI and by blank label, kept apart so the two name spaces never collide.
    QHash<QString, QList<qsizetype>> m_byIri;
    QHash<QString, QList<qsizetype>> m_byBlank;
    QList<Term> m_subjects;
};

struct ReadResult
{
    std::optional<Graph> graph;
    QString error; // set when graph is empty: "line L, column C: message"
};

// Reads RDF/XML. baseIri is used for relative references when the document sets no xml:base.
ReadResult readRdfXml(const QByteArray &data, const QString &baseIri = {});

namespace ns {
inline const QString rdf = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
inline const QString rdfs = QStringLiteral("http://www.w3.org/2000/01/rdf-schema#");
inline const QString owl = QStringLiteral("http://www.w3.org/2002/07/owl#");
inline const QString xml = QStringLiteral("http://www.w3.org/XML/1998/namespace");
} // namespace ns

} // namespace vorlex::owl2vowl
