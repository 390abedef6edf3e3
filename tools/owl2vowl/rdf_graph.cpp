#include "rdf_graph.h"

#include <QSet>

namespace vorlex::owl2vowl {
namespace {
// Vocabulary IRIs used on hot paths, built once.
const QString rdfType = ns::rdf + u"type";
const QString rdfNil = ns::rdf + u"nil";
const QString rdfFirst = ns::rdf + u"first";
const QString rdfRest = ns::rdf + u"rest";
} // namespace

void Graph::add(Triple triple)
{
    auto &index = triple.subject.isBlank() ? m_byBlank : m_byIri;
    auto it = index.find(triple.subject.value);
    if (it == index.end()) {
        it = index.insert(triple.subject.value, {});
        m_subjects.append(triple.subject);
    }
    it->append(m_triples.size());
    m_triples.append(std::move(triple));
}

const QList<qsizetype> &Graph::about(const Term &subject) const
{
    static const QList<qsizetype> none;
    if (subject.isLiteral())
        return none;
    const auto &index = subject.isBlank() ? m_byBlank : m_byIri;
    const auto it = index.constFind(subject.value);
    return it == index.cend() ? none : *it;
}

QList<Term> Graph::objects(const Term &subject, const QString &predicate) const
{
    QList<Term> result;
    for (const qsizetype i : about(subject)) {
        if (m_triples[i].predicate == predicate)
            result.append(m_triples[i].object);
    }
    return result;
}

bool Graph::hasType(const Term &subject, const QString &typeIri) const
{
    const QList<Term> types = objects(subject, rdfType);
    return std::any_of(types.cbegin(), types.cend(), [&](const Term &t) { return t.isIri() && t.value == typeIri; });
}

QList<Term> Graph::list(const Term &head) const
{
    QList<Term> items;
    QSet<QString> seenBlank, seenIri;
    const QString nil = rdfNil;
    Term cell = head;
    while (!cell.isLiteral() && !(cell.isIri() && cell.value == nil)) {
        QSet<QString> &seen = cell.isBlank() ? seenBlank : seenIri;
        if (seen.contains(cell.value))
            break;
        seen.insert(cell.value);
        const QList<Term> first = objects(cell, rdfFirst);
        const QList<Term> rest = objects(cell, rdfRest);
        if (first.isEmpty())
            break;
        items.append(first.front());
        if (rest.isEmpty())
            break;
        cell = rest.front();
    }
    return items;
}

} // namespace vorlex::owl2vowl
