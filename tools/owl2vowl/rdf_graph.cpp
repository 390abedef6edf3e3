#include "rdf_graph.h"

#include <QSet>

namespace vorlex::owl2vowl {

void Graph::add(Triple triple)
{
    const QString key = triple.subject.key();
    auto it = m_bySubject.find(key);
    if (it == m_bySubject.end()) {
        it = m_bySubject.insert(key, {});
        m_subjects.append(triple.subject);
    }
    it->append(m_triples.size());
    m_triples.append(std::move(triple));
}

QList<Term> Graph::objects(const Term &subject, const QString &predicate) const
{
    QList<Term> result;
    const auto it = m_bySubject.constFind(subject.key());
    if (it == m_bySubject.cend())
        return result;
    for (const qsizetype i : *it) {
        if (m_triples[i].predicate == predicate)
            result.append(m_triples[i].object);
    }
    return result;
}

bool Graph::hasType(const Term &subject, const QString &typeIri) const
{
    const QList<Term> types = objects(subject, ns::rdf + u"type");
    return std::any_of(types.cbegin(), types.cend(), [&](const Term &t) { return t.isIri() && t.value == typeIri; });
}

QList<Term> Graph::list(const Term &head) const
{
    QList<Term> items;
    QSet<QString> seen;
    const QString nil = ns::rdf + u"nil";
    Term cell = head;
    while (!cell.isLiteral() && !(cell.isIri() && cell.value == nil)) {
        if (seen.contains(cell.key()))
            break;
        seen.insert(cell.key());
        const QList<Term> first = objects(cell, ns::rdf + u"first");
        const QList<Term> rest = objects(cell, ns::rdf + u"rest");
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
