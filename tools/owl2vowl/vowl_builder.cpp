#include "vowl_builder.h"

#include "json_out.h"

#include <QJsonDocument>
#include <QSet>

namespace vorlex::owl2vowl {
namespace {

// Vocabulary IRIs used on hot paths, built once.
const QString owlThing = ns::owl + u"Thing";
const QString rdfType = ns::rdf + u"type";
const QString owlOntology = ns::owl + u"Ontology";
const QString owlClass = ns::owl + u"Class";
const QString rdfsClass = ns::rdfs + u"Class";
const QString owlObjectProperty = ns::owl + u"ObjectProperty";
const QString owlDatatypeProperty = ns::owl + u"DatatypeProperty";
const QString owlComplementOf = ns::owl + u"complementOf";
const QString owlEquivalentClass = ns::owl + u"equivalentClass";
const QString rdfsSubClassOf = ns::rdfs + u"subClassOf";
const QString rdfsLabel = ns::rdfs + u"label";
const QString rdfsComment = ns::rdfs + u"comment";
const QString rdfsSeeAlso = ns::rdfs + u"seeAlso";
const QString rdfsIsDefinedBy = ns::rdfs + u"isDefinedBy";
const QString owlInverseOf = ns::owl + u"inverseOf";
const QString rdfsDomain = ns::rdfs + u"domain";
const QString rdfsRange = ns::rdfs + u"range";
const QString rdfsLiteral = ns::rdfs + u"Literal";
const QString owlImports = ns::owl + u"imports";

const QString thingIri = owlThing;
// Generated elements (Things, literals) carry this base, as the viewer's other data files do.
const QString generatedBase = QStringLiteral("http://owl2vowl.de");

// Local name of an annotation property: what follows the last '/', ':' or '#'.
QString localName(const QString &iri)
{
    const qsizetype cut = std::max({iri.lastIndexOf(u'/'), iri.lastIndexOf(u':'), iri.lastIndexOf(u'#')});
    return iri.mid(cut + 1);
}

// The name shown when an element has no label: after the first '#', else after the last '/'.
QString iriBasedLabel(const QString &iri)
{
    const qsizetype hash = iri.indexOf(u'#');
    return hash >= 0 ? iri.mid(hash + 1) : iri.mid(iri.lastIndexOf(u'/') + 1);
}

QString baseIriOf(const QString &iri)
{
    const qsizetype hash = iri.indexOf(u'#');
    if (hash >= 0)
        return iri.left(hash);
    const qsizetype slash = iri.lastIndexOf(u'/');
    return slash > 0 ? iri.left(slash) : iri;
}

QString languageKey(const Term &literal)
{
    return literal.language.isEmpty() ? QStringLiteral("undefined") : literal.language;
}

void appendUnique(QStringList &list, const QString &value)
{
    if (!list.contains(value))
        list.append(value);
}

json::Array toArray(const QStringList &list)
{
    return json::Array::fromStringList(list);
}

struct Node
{
    QString id;
    std::optional<Term> term; // absent for generated Things and datatype nodes
    QString fixedType;        // owl:Thing, rdfs:Datatype, rdfs:Literal; empty for classes
    QString iri;
    bool anonymous = false;
    bool equivalentSide = false;
    QStringList unionOf, intersectionOf, complementOf, disjointUnionOf, equivalent, subClasses, superClasses;
    json::Object extra; // label, comment, description, annotations, attributes of fixed nodes
};

struct Edge
{
    QString id;
    QString type;
    QString iri;
    QString domain, range;
    QStringList attributes;
    QString inverseIri;
    json::Object extra;
};

class Builder final
{
public:
    explicit Builder(const Graph &graph) : m_g(graph) {}

    json::Object run()
    {
        // One pass over the named subjects sorts them by their declared types, in document order.
        QList<Term> classes, objectProperties, datatypeProperties;
        for (const Term &s : m_g.subjects()) {
            if (!s.isIri())
                continue;
            bool isClass = false, isObject = false, isDatatype = false;
            for (const qsizetype i : m_g.about(s)) {
                const Triple &t = m_g.triples()[i];
                if (t.predicate != rdfType || !t.object.isIri())
                    continue;
                const QString &type = t.object.value;
                isClass = isClass || type == owlClass || type == rdfsClass;
                isObject = isObject || type == owlObjectProperty;
                isDatatype = isDatatype || type == owlDatatypeProperty;
                if (type == owlOntology && !m_ontology)
                    m_ontology = s;
            }
            if (isClass && s.value != thingIri)
                classes.append(s);
            if (isObject)
                objectProperties.append(s);
            else if (isDatatype)
                datatypeProperties.append(s);
        }
        for (const Term &s : classes)
            namedNode(s);
        for (const Term &s : objectProperties)
            property(s, false);
        for (const Term &s : datatypeProperties)
            property(s, true);
        for (Edge &e : m_edges) {
            if (!e.inverseIri.isEmpty() && m_edgeByIri.contains(e.inverseIri))
                e.extra.insert(QStringLiteral("inverse"), m_edges[m_edgeByIri.value(e.inverseIri)].id);
        }
        // Describing a node may reference new ones (members, superclasses); they are described in turn.
        for (qsizetype i = 0; i < m_nodes.size(); ++i)
            describeNode(i);
        fillMissingEnds();
        return document();
    }

private:
    QString nextId() { return QString::number(m_counter++); }

    qsizetype addNode(Node node)
    {
        node.id = nextId();
        m_nodes.append(std::move(node));
        return m_nodes.size() - 1;
    }

    qsizetype namedNode(const Term &term)
    {
        const auto it = m_nodeByIri.constFind(term.value);
        if (it != m_nodeByIri.cend())
            return *it;
        Node node;
        node.term = term;
        node.iri = term.value;
        const qsizetype index = addNode(std::move(node));
        m_nodeByIri.insert(term.value, index);
        return index;
    }

    bool isSetExpression(const Term &t) const
    {
        for (const QString &p :
             {QStringLiteral("unionOf"), QStringLiteral("intersectionOf"), QStringLiteral("complementOf")}) {
            if (!m_g.objects(t, ns::owl + p).isEmpty())
                return true;
        }
        return false;
    }

    // The node standing for a class expression; nothing for literals, owl:Thing and anonymous classes that
    // are not set expressions (restrictions and the like are not drawn).
    std::optional<qsizetype> nodeFor(const Term &t)
    {
        if (t.isLiteral() || (t.isIri() && t.value == thingIri))
            return std::nullopt;
        if (t.isIri())
            return namedNode(t);
        const auto it = m_nodeByBlank.constFind(t.value);
        if (it != m_nodeByBlank.cend())
            return *it;
        if (!isSetExpression(t))
            return std::nullopt;
        Node node;
        node.term = t;
        node.anonymous = true;
        const qsizetype index = addNode(std::move(node));
        m_nodeByBlank.insert(t.value, index);
        return index;
    }

    // A generated anonymous union of several nodes (several domains or ranges of one property).
    qsizetype unionNode(const QStringList &memberIds)
    {
        Node node;
        node.anonymous = true;
        node.unionOf = memberIds;
        return addNode(std::move(node));
    }

    void readSetOperands(qsizetype index, const Term &expression)
    {
        const auto operands = [&](const QString &predicate) {
            QStringList ids;
            for (const Term &head : m_g.objects(expression, ns::owl + predicate)) {
                for (const Term &item : m_g.list(head)) {
                    if (const auto member = nodeFor(item); member && *member != index)
                        appendUnique(ids, m_nodes[*member].id);
                }
            }
            return ids;
        };
        const QStringList u = operands(QStringLiteral("unionOf"));
        const QStringList i = operands(QStringLiteral("intersectionOf"));
        const QStringList d = operands(QStringLiteral("disjointUnionOf"));
        QStringList c;
        for (const Term &operand : m_g.objects(expression, owlComplementOf)) {
            if (const auto member = nodeFor(operand); member && *member != index)
                appendUnique(c, m_nodes[*member].id);
        }
        Node &node = m_nodes[index];
        for (const QString &id : u)
            appendUnique(node.unionOf, id);
        for (const QString &id : i)
            appendUnique(node.intersectionOf, id);
        for (const QString &id : d)
            appendUnique(node.disjointUnionOf, id);
        for (const QString &id : c)
            appendUnique(node.complementOf, id);
    }

    void describeNode(qsizetype index)
    {
        if (!m_nodes[index].term)
            return;
        const Term term = *m_nodes[index].term;
        readSetOperands(index, term);
        if (term.isBlank())
            return;
        for (const Term &other : m_g.objects(term, owlEquivalentClass)) {
            if (other.isBlank()) {
                readSetOperands(index, other);
            } else if (const auto target = nodeFor(other); target && *target != index) {
                appendUnique(m_nodes[index].equivalent, m_nodes[*target].id);
                m_nodes[index].equivalentSide = true;
                m_nodes[*target].equivalentSide = true;
            }
        }
        for (const Term &super : m_g.objects(term, rdfsSubClassOf)) {
            if (!super.isIri())
                continue; // restrictions and anonymous classes give no subclass edge
            const auto target = nodeFor(super);
            if (!target || *target == index || m_nodes[index].superClasses.contains(m_nodes[*target].id))
                continue;
            Edge edge;
            edge.id = nextId();
            edge.type = QStringLiteral("rdfs:SubClassOf");
            edge.domain = m_nodes[index].id;
            edge.range = m_nodes[*target].id;
            edge.attributes = {QStringLiteral("anonymous"), QStringLiteral("object")};
            m_nodes[index].superClasses.append(m_nodes[*target].id);
            m_nodes[*target].subClasses.append(m_nodes[index].id);
            m_edges.append(std::move(edge));
        }
        m_nodes[index].extra = annotations(term);
    }

    // label, comment, description and the other annotations of a named element.
    json::Object annotations(const Term &subject)
    {
        json::Object label;
        if (const QString iriBased = iriBasedLabel(subject.value); !iriBased.isEmpty())
            label.insert(QStringLiteral("IRI-based"), iriBased);
        json::Object comment, description, other;
        for (const qsizetype i : m_g.about(subject)) {
            const Triple &t = m_g.triples()[i];
            if (!isAnnotation(t))
                continue;
            const QString id = localName(t.predicate);
            if (t.object.isLiteral())
                noteLanguage(t.object);
            if (t.object.isLiteral() && t.predicate == rdfsLabel) {
                label.insert(languageKey(t.object), t.object.value);
            } else if (t.object.isLiteral() && t.predicate == rdfsComment) {
                comment.insert(languageKey(t.object), t.object.value);
            } else if (t.object.isLiteral() && id == u"description") {
                description.insert(languageKey(t.object), t.object.value);
            } else {
                other.arrayAt(id).append(annotationObject(id, t.object));
            }
        }
        json::Object result;
        insertIfAny(result, QStringLiteral("label"), label);
        insertIfAny(result, QStringLiteral("comment"), comment);
        insertIfAny(result, QStringLiteral("description"), description);
        insertIfAny(result, QStringLiteral("annotations"), other);
        return result;
    }

    // Literal statements, and IRI statements of vocabularies other than RDF, RDFS and OWL (except the two
    // RDFS annotation properties); structural statements are not annotations.
    bool isAnnotation(const Triple &t) const
    {
        if (t.object.isBlank())
            return false;
        if (t.object.isLiteral())
            return true;
        if (t.predicate == rdfsSeeAlso || t.predicate == rdfsIsDefinedBy)
            return true;
        return !t.predicate.startsWith(ns::rdf) && !t.predicate.startsWith(ns::rdfs) &&
               !t.predicate.startsWith(ns::owl);
    }

    json::Object annotationObject(const QString &id, const Term &value)
    {
        return {{QStringLiteral("identifier"), id},
                {QStringLiteral("language"), value.isLiteral() ? languageKey(value) : QStringLiteral("undefined")},
                {QStringLiteral("value"), value.value},
                {QStringLiteral("type"), value.isLiteral() ? QStringLiteral("label") : QStringLiteral("iri")}};
    }

    void noteLanguage(const Term &literal) { appendUnique(m_languages, languageKey(literal)); }

    static void insertIfAny(json::Object &target, const QString &key, json::Object value)
    {
        if (!value.isEmpty())
            target.insert(key, std::move(value));
    }

    // One end of a property: nothing when unstated, the node when one, a generated union when several.
    QString propertyEnd(const QList<Term> &terms)
    {
        QStringList ids;
        for (const Term &t : terms) {
            if (const auto node = nodeFor(t))
                appendUnique(ids, m_nodes[*node].id);
        }
        if (ids.isEmpty())
            return {};
        if (ids.size() == 1)
            return ids.front();
        return m_nodes[unionNode(ids)].id;
    }

    void property(const Term &p, bool datatype)
    {
        if (m_edgeByIri.contains(p.value))
            return;
        Edge edge;
        edge.id = nextId();
        edge.iri = p.value;
        edge.type = datatype ? QStringLiteral("owl:datatypeProperty") : QStringLiteral("owl:objectProperty");
        edge.attributes.append(datatype ? QStringLiteral("datatype") : QStringLiteral("object"));
        const std::pair<const char16_t *, QString> characteristics[] = {
            {u"FunctionalProperty", QStringLiteral("functional")},
            {u"InverseFunctionalProperty", QStringLiteral("inverse functional")},
            {u"TransitiveProperty", QStringLiteral("transitive")},
            {u"SymmetricProperty", QStringLiteral("symmetric")},
            {u"AsymmetricProperty", QStringLiteral("asymmetric")},
            {u"ReflexiveProperty", QStringLiteral("reflexive")},
            {u"IrreflexiveProperty", QStringLiteral("irreflexive")}};
        for (const auto &[type, attribute] : characteristics) {
            if (m_g.hasType(p, ns::owl + QString::fromUtf16(type)))
                edge.attributes.append(attribute);
        }
        if (const QList<Term> inverse = m_g.objects(p, owlInverseOf); !inverse.isEmpty() && inverse.front().isIri())
            edge.inverseIri = inverse.front().value;
        edge.extra = annotations(p);
        edge.domain = propertyEnd(m_g.objects(p, rdfsDomain));
        if (datatype)
            edge.range = datatypeNode(m_g.objects(p, rdfsRange));
        else
            edge.range = propertyEnd(m_g.objects(p, rdfsRange));
        m_edgeByIri.insert(p.value, m_edges.size());
        m_edges.append(std::move(edge));
    }

    // Every datatype property gets a node of its own for its range, as the viewer expects.
    QString datatypeNode(const QList<Term> &ranges)
    {
        Node node;
        const auto it = std::find_if(ranges.cbegin(), ranges.cend(), [](const Term &t) { return t.isIri(); });
        const QString literalIri = rdfsLiteral;
        if (it == ranges.cend() || it->value == literalIri) {
            node.fixedType = QStringLiteral("rdfs:Literal");
            node.iri = literalIri;
            node.extra.insert(QStringLiteral("label"),
                              json::Object{{QStringLiteral("IRI-based"), QStringLiteral("Literal")},
                                           {QStringLiteral("undefined"), QStringLiteral("Literal")}});
        } else {
            node.fixedType = QStringLiteral("rdfs:Datatype");
            node.iri = it->value;
            node.extra.insert(QStringLiteral("label"),
                              json::Object{{QStringLiteral("IRI-based"), iriBasedLabel(it->value)}});
        }
        node.extra.insert(QStringLiteral("attributes"), toArray({QStringLiteral("datatype")}));
        return m_nodes[addNode(std::move(node))].id;
    }

    qsizetype thingNode()
    {
        Node node;
        node.fixedType = QStringLiteral("owl:Thing");
        node.iri = thingIri;
        node.extra.insert(QStringLiteral("label"),
                          json::Object{{QStringLiteral("undefined"), QStringLiteral("Thing")}});
        return addNode(std::move(node));
    }

    // A property without domain or range ends at owl:Thing; one Thing per node at the other end.
    void fillMissingEnds()
    {
        QHash<QString, QString> thingBeside;
        const auto thingFor = [&](const QString &otherEnd) {
            auto it = thingBeside.find(otherEnd);
            if (it == thingBeside.end())
                it = thingBeside.insert(otherEnd, m_nodes[thingNode()].id);
            return *it;
        };
        for (Edge &e : m_edges) {
            if (e.domain.isEmpty() && e.range.isEmpty()) {
                e.domain = e.range = m_nodes[thingNode()].id;
            } else if (e.domain.isEmpty()) {
                e.domain = thingFor(e.range);
            } else if (e.range.isEmpty()) {
                e.range = thingFor(e.domain);
            }
        }
    }

    // An element outside the ontology's namespace is drawn as external.
    bool isExternal(const QString &iri) const
    {
        if (!m_ontology)
            return false;
        const auto trimmed = [](QString s) {
            if (s.endsWith(u'#'))
                s.chop(1);
            return s;
        };
        const QString onto = trimmed(m_ontology->value);
        const QString element = trimmed(iri);
        const qsizetype hash = element.indexOf(u'#');
        const qsizetype slash = element.lastIndexOf(u'/');
        const bool inside = element == onto || (hash >= 0 && element.left(hash) == onto) ||
                            (slash >= 0 && element.left(slash + 1) == onto);
        return !inside;
    }

    QString nodeType(const Node &n) const
    {
        if (!n.fixedType.isEmpty())
            return n.fixedType;
        if (!n.intersectionOf.isEmpty())
            return QStringLiteral("owl:intersectionOf");
        if (!n.unionOf.isEmpty())
            return QStringLiteral("owl:unionOf");
        if (!n.complementOf.isEmpty())
            return QStringLiteral("owl:complementOf");
        if (!n.disjointUnionOf.isEmpty())
            return QStringLiteral("owl:disjointUnionOf");
        if (n.equivalentSide)
            return QStringLiteral("owl:equivalentClass");
        return QStringLiteral("owl:Class");
    }

    json::Object nodeAttribute(const Node &n)
    {
        json::Object a = n.extra;
        a.insert(QStringLiteral("id"), n.id);
        QStringList attributes;
        if (n.anonymous) {
            attributes.append(QStringLiteral("anonymous"));
        } else {
            a.insert(QStringLiteral("iri"), n.iri);
            const QString base = n.fixedType == u"owl:Thing" ? generatedBase : baseIriOf(n.iri);
            a.insert(QStringLiteral("baseIri"), base);
            if (n.fixedType.isEmpty()) {
                appendUnique(m_baseIris, base);
                if (isExternal(n.iri))
                    attributes.append(QStringLiteral("external"));
            }
        }
        const std::pair<QString, const QStringList *> lists[] = {{QStringLiteral("union"), &n.unionOf},
                                                                 {QStringLiteral("intersection"), &n.intersectionOf},
                                                                 {QStringLiteral("complement"), &n.complementOf},
                                                                 {QStringLiteral("disjointUnion"), &n.disjointUnionOf},
                                                                 {QStringLiteral("equivalent"), &n.equivalent}};
        for (const auto &[key, list] : lists) {
            if (list->isEmpty())
                continue;
            a.insert(key, toArray(*list));
            attributes.append(key);
        }
        if (!n.subClasses.isEmpty())
            a.insert(QStringLiteral("subClasses"), toArray(n.subClasses));
        if (!n.superClasses.isEmpty())
            a.insert(QStringLiteral("superClasses"), toArray(n.superClasses));
        if (!attributes.isEmpty())
            a.insert(QStringLiteral("attributes"), toArray(attributes));
        if (n.fixedType.isEmpty())
            a.insert(QStringLiteral("instances"), 0);
        return a;
    }

    json::Object edgeAttribute(const Edge &e)
    {
        json::Object a = e.extra;
        a.insert(QStringLiteral("id"), e.id);
        QStringList attributes = e.attributes;
        if (!e.iri.isEmpty()) {
            a.insert(QStringLiteral("iri"), e.iri);
            const QString base = baseIriOf(e.iri);
            a.insert(QStringLiteral("baseIri"), base);
            appendUnique(m_baseIris, base);
            if (isExternal(e.iri))
                attributes.append(QStringLiteral("external"));
        }
        a.insert(QStringLiteral("domain"), e.domain);
        a.insert(QStringLiteral("range"), e.range);
        a.insert(QStringLiteral("attributes"), toArray(attributes));
        return a;
    }

    json::Object header()
    {
        json::Object h;
        if (!m_ontology)
            return h;
        h.insert(QStringLiteral("iri"), m_ontology->value);
        json::Object title, description, labels, comments, other;
        json::Array authors;
        QString version;
        for (const qsizetype i : m_g.about(*m_ontology)) {
            const Triple &t = m_g.triples()[i];
            if (t.object.isBlank() || t.predicate == rdfType || t.predicate == owlImports)
                continue;
            const QString id = localName(t.predicate);
            if (t.object.isLiteral())
                noteLanguage(t.object);
            const QString key = languageKey(t.object);
            if (id == u"label") {
                labels.insert(key, t.object.value);
                continue;
            }
            if (id == u"comment") {
                comments.insert(key, t.object.value);
                continue;
            }
            if (id == u"description") {
                description.insert(key, t.object.value);
                continue;
            }
            if (id == u"deprecated")
                continue;
            if (id == u"title")
                title.insert(key, t.object.value);
            else if (id == u"creator")
                authors.append(t.object.value);
            else if (id == u"versionInfo" && version.isEmpty())
                version = t.object.value;
            other.arrayAt(id).append(annotationObject(id, t.object));
        }
        insertIfAny(h, QStringLiteral("title"), title);
        if (!version.isEmpty())
            h.insert(QStringLiteral("version"), version);
        if (!authors.isEmpty())
            h.insert(QStringLiteral("author"), std::move(authors));
        insertIfAny(h, QStringLiteral("description"), description);
        insertIfAny(h, QStringLiteral("labels"), labels);
        insertIfAny(h, QStringLiteral("comments"), comments);
        insertIfAny(h, QStringLiteral("other"), other);
        return h;
    }

    json::Object document()
    {
        json::Array classes, classAttributes, properties, propertyAttributes;
        classes.items.reserve(size_t(m_nodes.size()));
        classAttributes.items.reserve(size_t(m_nodes.size()));
        properties.items.reserve(size_t(m_edges.size()));
        propertyAttributes.items.reserve(size_t(m_edges.size()));
        for (const Node &n : m_nodes) {
            classes.append(json::Object{{QStringLiteral("id"), n.id}, {QStringLiteral("type"), nodeType(n)}});
            classAttributes.append(nodeAttribute(n));
        }
        for (const Edge &e : m_edges) {
            properties.append(json::Object{{QStringLiteral("id"), e.id}, {QStringLiteral("type"), e.type}});
            propertyAttributes.append(edgeAttribute(e));
        }
        json::Object h = header();
        if (!m_languages.isEmpty())
            h.insert(QStringLiteral("languages"), toArray(m_languages));
        if (!m_baseIris.isEmpty())
            h.insert(QStringLiteral("baseIris"), toArray(m_baseIris));
        json::Object prefixes;
        for (auto it = m_g.prefixes.cbegin(); it != m_g.prefixes.cend(); ++it)
            prefixes.insert(it.key(), it.value());
        insertIfAny(h, QStringLiteral("prefixList"), std::move(prefixes));

        json::Object root;
        root.insert(QStringLiteral("_comment"), QStringLiteral("Created with the Vorlex owl2vowl converter"));
        root.insert(QStringLiteral("header"), std::move(h));
        root.insert(QStringLiteral("namespace"), json::Array());
        root.insert(QStringLiteral("class"), std::move(classes));
        root.insert(QStringLiteral("classAttribute"), std::move(classAttributes));
        root.insert(QStringLiteral("property"), std::move(properties));
        root.insert(QStringLiteral("propertyAttribute"), std::move(propertyAttributes));
        return root;
    }

    const Graph &m_g;
    std::optional<Term> m_ontology;
    int m_counter = 0;
    QList<Node> m_nodes;
    QHash<QString, qsizetype> m_nodeByIri;
    QHash<QString, qsizetype> m_nodeByBlank;
    QList<Edge> m_edges;
    QHash<QString, qsizetype> m_edgeByIri;
    QStringList m_languages;
    QStringList m_baseIris;
};

} // namespace

QByteArray buildVowlJson(const Graph &graph)
{
    return json::toIndentedJson(Builder(graph).run());
}

QJsonObject buildVowl(const Graph &graph)
{
    return QJsonDocument::fromJson(buildVowlJson(graph)).object();
}

std::optional<QByteArray> convertRdfXmlToVowl(const QByteArray &rdfXml, QString *error)
{
    ReadResult read = readRdfXml(rdfXml);
    if (!read.graph) {
        if (error)
            *error = read.error;
        return std::nullopt;
    }
    return buildVowlJson(*read.graph);
}

} // namespace vorlex::owl2vowl
