// The mapping works on numbers (IRI, blank and node ids) and writes the JSON text directly, member by member
// in the sorted key order the indented writer uses; only the small header goes through the JSON tree.
#include "vowl_builder.h"

#include "json_out.h"

#include <QJsonDocument>

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <unordered_set>

namespace vorlex::owl2vowl {
namespace {

constexpr std::uint32_t none = UINT32_MAX;
// Generated elements (Things, literals) carry this base, as the viewer's other data files do.
constexpr std::string_view generatedBase = "http://owl2vowl.de";

// Returns the position of the last c, or -1 when there is none, so callers can always add 1 to get
// the start of the tail: with no occurrence the tail is the whole string.
std::ptrdiff_t lastOf(std::string_view s, char c)
{
    const std::size_t at = s.rfind(c);
    return at == std::string_view::npos ? -1 : std::ptrdiff_t(at);
}

// Local name of an annotation property: what follows the last '/', ':' or '#'.
std::string_view localName(std::string_view iri)
{
    const std::ptrdiff_t cut = std::max({lastOf(iri, '/'), lastOf(iri, ':'), lastOf(iri, '#')});
    return iri.substr(std::size_t(cut + 1));
}

// The name shown when an element has no label: after the first '#', else after the last '/'.
std::string_view iriBasedLabel(std::string_view iri)
{
    const std::size_t hash = iri.find('#');
    if (hash != std::string_view::npos)
        return iri.substr(hash + 1);
    return iri.substr(std::size_t(lastOf(iri, '/') + 1));
}

std::string_view baseIriOf(std::string_view iri)
{
    const std::size_t hash = iri.find('#');
    if (hash != std::string_view::npos)
        return iri.substr(0, hash);
    const std::ptrdiff_t slash = lastOf(iri, '/');
    return slash > 0 ? iri.substr(0, std::size_t(slash)) : iri;
}

// Converts a UTF-8 view to a QString, both for the slow key comparison and for the JSON tree used
// by the header.
QString qs(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Key order of the JSON writer: UTF-16 code units. Byte order of UTF-8 is code point order, which differs
// only between characters above U+FFFF and those from U+E000; such keys are compared as UTF-16.
bool keyLess(std::string_view a, std::string_view b)
{
    // Bytes 0xEE and 0xEF lead UTF-8 sequences for U+E000..U+FFFF, and bytes 0xF0 and up lead
    // sequences above U+FFFF. Continuation bytes are below 0xC0, so plain ASCII and most other
    // text take the fast byte comparison. For example, U+10000 sorts after U+E000 by bytes but
    // before it in UTF-16, because its lead surrogate is below 0xE000.
    const auto special = [](std::string_view s) {
        return std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xee; });
    };
    if (!special(a) && !special(b))
        return a < b;
    return qs(a) < qs(b);
}

// Four spaces per level, the same indentation the indented writer uses for the header, so the
// hand-written parts and the tree-written part line up.
void indent(QByteArray &out, int level)
{
    out.append(qsizetype(4) * level, ' ');
}

void string(QByteArray &out, std::string_view s)
{
    json::appendUtf8String(out, s.data(), qsizetype(s.size()));
}

// A uint32_t has at most ten decimal digits, so the 16-byte buffer always suffices. Element ids
// are written quoted (42 becomes "42"), while the instance count is written as a bare number.
void number(QByteArray &out, std::uint32_t n, bool quoted)
{
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, n);
    if (quoted)
        out += '"';
    out.append(buffer, result.ptr - buffer);
    if (quoted)
        out += '"';
}

// An object or array being written: separators and the closing indentation.
class Container
{
public:
    // The opening bracket is written here, but nothing closes the container automatically. Every
    // Container must get an explicit close() after its last key() or item(), and nested values
    // should be written at inner().
    Container(QByteArray &out, int level, bool object) : m_out(out), m_level(level), m_object(object)
    {
        m_out += object ? "{\n" : "[\n";
    }
    // Each member gets a separator, the inner indentation, the quoted name and ": ". The caller
    // then appends the value itself.
    void key(std::string_view name)
    {
        next();
        string(m_out, name);
        m_out += ": ";
    }
    void item() { next(); }
    // An empty container still gets a newline and the closing indentation. At level 1 this gives
    // "[\n    ]", the same shape as the literal "namespace" array written by write.
    void close()
    {
        if (!m_first)
            m_out += '\n';
        indent(m_out, m_level);
        m_out += m_object ? '}' : ']';
    }
    int inner() const { return m_level + 1; }

private:
    // A comma goes before every entry except the first, so no trailing comma is ever written.
    void next()
    {
        if (!m_first)
            m_out += ",\n";
        m_first = false;
        indent(m_out, m_level + 1);
    }
    QByteArray &m_out;
    int m_level;
    bool m_object;
    bool m_first = true;
};

// Ids are written as quoted strings, matching the "id" members of the elements they refer to.
void idArray(QByteArray &out, int level, const std::vector<std::uint32_t> &ids)
{
    Container a(out, level, false);
    for (const std::uint32_t id : ids) {
        a.item();
        number(out, id, true);
    }
    a.close();
}

void stringArray(QByteArray &out, int level, const std::vector<std::string_view> &items)
{
    Container a(out, level, false);
    for (const std::string_view s : items) {
        a.item();
        string(out, s);
    }
    a.close();
}

// A linear search that keeps the first-seen order. The lists here are the operands or ends of a
// single element, so they stay short.
void appendUnique(std::vector<std::uint32_t> &list, std::uint32_t value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// A language map being collected: a key given again replaces its value, as in a JSON object.
struct TextMap
{
    // Kept in insertion order until write sorts them by key.
    std::vector<std::pair<std::string_view, std::string_view>> entries;

    // A repeated key keeps its original position but takes the later value. For example, two
    // rdfs:label literals tagged "en" leave only the second one.
    void insert(std::string_view key, std::string_view value)
    {
        for (auto &e : entries) {
            if (e.first == key) {
                e.second = value;
                return;
            }
        }
        entries.emplace_back(key, value);
    }
    // Sorts the entries in place with keyLess, so the members come out in the same order the
    // indented writer would give. An empty map writes an empty object.
    void write(QByteArray &out, int level)
    {
        std::sort(entries.begin(), entries.end(),
                  [](const auto &a, const auto &b) { return keyLess(a.first, b.first); });
        Container o(out, level, true);
        for (const auto &[key, value] : entries) {
            o.key(key);
            string(out, value);
        }
        o.close();
    }
};

// Kinds of nodes that have no class of their own in the graph: a generated Thing, the range node
// of a datatype property that names a datatype, and the one whose range is rdfs:Literal or
// unstated. None covers classes from the graph and generated unions.
enum class Fixed : std::uint8_t
{
    None,
    Thing,
    Datatype,
    Literal,
};

struct Node
{
    // The id written to JSON. It comes from the counter shared with edges, so it differs from the
    // node's index in m_nodes.
    std::uint32_t out = 0;
    TermRef term;
    bool hasTerm = false; // absent for generated Things, datatype nodes and unions
    Fixed fixed = Fixed::None;
    // Index into graph.iris for named classes and fixed nodes; it stays none for anonymous nodes.
    std::uint32_t iri = none;
    bool anonymous = false;
    // Set on both classes of an owl:equivalentClass link; it only changes the type that nodeType
    // reports.
    bool equivalentSide = false;
    // Every list holds output ids (Node::out), not indices into m_nodes, so it can be written
    // directly.
    std::vector<std::uint32_t> unionOf, intersectionOf, complementOf, disjointUnionOf, equivalent, subClasses,
        superClasses;
};

enum class EdgeType : std::uint8_t
{
    Object,
    Datatype,
    SubClass,
};

struct Edge
{
    // Output id drawn from the same counter as node ids.
    std::uint32_t out = 0;
    EdgeType type = EdgeType::Object;
    std::uint32_t iri = none;
    // Output ids of the end nodes. Either may still be none until fillMissingEnds gives it a
    // Thing.
    std::uint32_t domain = none, range = none;
    // Bit k is set when the property is typed with characteristicNames[k].first.
    std::uint8_t characteristics = 0;
    // The IRI of the first owl:inverseOf object. run turns it into the inverse edge's output id
    // once all properties exist.
    std::uint32_t inverseIri = none;
    std::uint32_t inverse = none;
};

// The position in this table is the bit number in Edge::characteristics and the order in which the
// names appear among an edge's attributes.
constexpr std::pair<std::uint32_t, std::string_view> characteristicNames[] = {
    {vocab::owlFunctionalProperty, "functional"},   {vocab::owlInverseFunctionalProperty, "inverse functional"},
    {vocab::owlTransitiveProperty, "transitive"},   {vocab::owlSymmetricProperty, "symmetric"},
    {vocab::owlAsymmetricProperty, "asymmetric"},   {vocab::owlReflexiveProperty, "reflexive"},
    {vocab::owlIrreflexiveProperty, "irreflexive"},
};

// Holds all state of one conversion. The free functions at the end build a new Builder for each
// call and run it once.
class Builder final
{
public:
    // The lookup tables are indexed directly by IRI id or blank id. In them, none means no node or
    // edge yet, 0 means the cell was never stamped, and -1 means the predicate's vocabulary is not
    // yet known.
    explicit Builder(const CompactGraph &graph) : m_g(graph)
    {
        m_nodeByIri.assign(graph.iris.size(), none);
        m_edgeByIri.assign(graph.iris.size(), none);
        m_nodeByBlank.assign(graph.blankCount, none);
        m_stampIri.assign(graph.iris.size(), 0);
        m_stampBlank.assign(graph.blankCount, 0);
        m_vocabulary.assign(graph.iris.size(), -1);
    }

    // Collects classes and properties, resolves inverses, describes nodes, gives open property
    // ends a Thing, and finally writes the document.
    QByteArray run()
    {
        // One pass over the named subjects sorts them by their declared types, in document order.
        std::vector<TermRef> classes, objectProperties, datatypeProperties;
        for (const TermRef s : m_g.subjects()) {
            if (!s.isIri())
                continue;
            bool isClass = false, isObject = false, isDatatype = false;
            const auto [begin, end] = m_g.about(s);
            for (const std::uint32_t *i = begin; i != end; ++i) {
                const CompactTriple &t = m_g.triples()[*i];
                // Only rdf:type statements with an IRI object decide what a subject is.
                if (t.predicate != vocab::rdfType || !t.object.isIri())
                    continue;
                const std::uint32_t type = t.object.id();
                isClass = isClass || type == vocab::owlClass || type == vocab::rdfsClass;
                isObject = isObject || type == vocab::owlObjectProperty;
                isDatatype = isDatatype || type == vocab::owlDatatypeProperty;
                // Only the first subject typed owl:Ontology counts as the ontology; any later one
                // is ignored.
                if (type == vocab::owlOntology && m_ontology == none)
                    m_ontology = s.id();
            }
            // owl:Thing never gets a node of its own. Things are generated per edge by
            // fillMissingEnds.
            if (isClass && s.id() != vocab::owlThing)
                classes.push_back(s);
            // A subject typed as both object and datatype property becomes only an object
            // property.
            if (isObject)
                objectProperties.push_back(s);
            else if (isDatatype)
                datatypeProperties.push_back(s);
        }
        // Classes are made first and so get the lowest output ids. Properties then add nodes for
        // their domains, ranges and unions as they are met.
        for (const TermRef s : classes)
            namedNode(s);
        for (const TermRef s : objectProperties)
            property(s, false);
        for (const TermRef s : datatypeProperties)
            property(s, true);
        // Runs after every property has an edge, because an inverse may be declared later in the
        // document. An inverse IRI that is not a collected property leaves inverse as none.
        for (Edge &e : m_edges) {
            if (e.inverseIri != none && m_edgeByIri[e.inverseIri] != none)
                e.inverse = m_edges[m_edgeByIri[e.inverseIri]].out;
        }
        // Describing a node may reference new ones (members, superclasses); they are described in turn.
        for (std::size_t i = 0; i < m_nodes.size(); ++i)
            describeNode(i);
        // Must follow describeNode. Subclass edges always have both ends, so only property edges
        // can be left open here.
        fillMissingEnds();
        QByteArray out;
        write(out);
        return out;
    }

    // The same document handed to sink in pieces of about a megabyte; false when the sink refused one.
    bool run(const JsonSink &sink)
    {
        // The sink is set before run(), so write's maybeFlush sends full buffers during the run.
        // The remainder is then sent with last set, so the sink is called at least once even when
        // the remainder is empty.
        m_sink = &sink;
        const QByteArray rest = run();
        flush(rest, true);
        return m_sinkOk;
    }

private:
    // Nodes and edges draw from one counter, so ids are unique across the class and property
    // arrays. For example, two classes get 0 and 1, the first property gets 2, and a union made
    // for that property's domain gets 3.
    std::uint32_t nextId() { return m_counter++; }

    std::string_view text(std::uint32_t iriId) const { return m_g.iris.at(iriId); }

    // Returns the index in m_nodes, not the output id. Callers read m_nodes[index].out when they
    // need the id.
    std::size_t addNode(Node node)
    {
        node.out = nextId();
        m_nodes.push_back(std::move(node));
        return m_nodes.size() - 1;
    }

    // One node per IRI: a class met again as a superclass, domain or operand reuses the node
    // already made.
    std::size_t namedNode(TermRef term)
    {
        if (m_nodeByIri[term.id()] != none)
            return m_nodeByIri[term.id()];
        Node node;
        node.term = term;
        node.hasTerm = true;
        node.iri = term.id();
        const std::size_t index = addNode(std::move(node));
        m_nodeByIri[term.id()] = std::uint32_t(index);
        return index;
    }

    // owl:disjointUnionOf is not checked here, so a blank node carrying only that predicate is not
    // drawn.
    bool isSetExpression(TermRef t) const
    {
        return m_g.firstObject(t, vocab::owlUnionOf) || m_g.firstObject(t, vocab::owlIntersectionOf) ||
               m_g.firstObject(t, vocab::owlComplementOf);
    }

    // The node standing for a class expression; nothing for literals, owl:Thing and anonymous classes that
    // are not set expressions (restrictions and the like are not drawn).
    std::uint32_t nodeFor(TermRef t)
    {
        if (t.isLiteral() || (t.isIri() && t.id() == vocab::owlThing))
            return none;
        if (t.isIri())
            return std::uint32_t(namedNode(t));
        // A blank node already drawn is reused, so a set expression shared by two statements
        // becomes one node.
        if (m_nodeByBlank[t.id()] != none)
            return m_nodeByBlank[t.id()];
        if (!isSetExpression(t))
            return none;
        Node node;
        node.term = t;
        node.hasTerm = true;
        node.anonymous = true;
        const auto index = std::uint32_t(addNode(std::move(node)));
        m_nodeByBlank[t.id()] = index;
        return index;
    }

    // A generated anonymous union of several nodes (several domains or ranges of one property).
    std::size_t unionNode(std::vector<std::uint32_t> memberIds)
    {
        Node node;
        node.anonymous = true;
        node.unionOf = std::move(memberIds);
        return addNode(std::move(node));
    }

    // Items of an RDF collection starting at head; stops at rdf:nil, a broken link, or a cycle.
    const std::vector<TermRef> &list(TermRef head)
    {
        m_list.clear();
        ++m_stamp;
        TermRef cell = head;
        // A literal or rdf:nil ends the list. Other IRI cells are followed like blank ones.
        while (!cell.isLiteral() && !(cell.isIri() && cell.id() == vocab::rdfNil)) {
            std::uint32_t &stamp = cell.isBlank() ? m_stampBlank[cell.id()] : m_stampIri[cell.id()];
            if (stamp == m_stamp)
                break;
            stamp = m_stamp;
            const std::optional<TermRef> first = m_g.firstObject(cell, vocab::rdfFirst);
            if (!first)
                break;
            m_list.push_back(*first);
            const std::optional<TermRef> rest = m_g.firstObject(cell, vocab::rdfRest);
            if (!rest)
                break;
            cell = *rest;
        }
        return m_list;
    }

    // Merges the operands stated on expression into the node at index: lists for union,
    // intersection and disjoint union, single objects for complement. Operands that are not drawn,
    // and references to the node itself, are dropped.
    void readSetOperands(std::size_t index, TermRef expression)
    {
        // Plain variables, not a structured binding: older compilers cannot capture those in a lambda.
        const auto about = m_g.about(expression);
        const std::uint32_t *const begin = about.first;
        const std::uint32_t *const end = about.second;
        const auto operands = [&](std::uint32_t predicate) {
            std::vector<std::uint32_t> ids;
            for (const std::uint32_t *i = begin; i != end; ++i) {
                const CompactTriple &t = m_g.triples()[*i];
                if (t.predicate != predicate)
                    continue;
                // nodeFor never reads a list, so the items stay as they are while the loop runs.
                for (const TermRef item : list(t.object)) {
                    const std::uint32_t member = nodeFor(item);
                    // member == index skips a class listed among its own operands.
                    if (member != none && member != index)
                        appendUnique(ids, m_nodes[member].out);
                }
            }
            return ids;
        };
        const std::vector<std::uint32_t> u = operands(vocab::owlUnionOf);
        const std::vector<std::uint32_t> in = operands(vocab::owlIntersectionOf);
        const std::vector<std::uint32_t> d = operands(vocab::owlDisjointUnionOf);
        // owl:complementOf names one class directly rather than a list.
        std::vector<std::uint32_t> c;
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (t.predicate != vocab::owlComplementOf)
                continue;
            const std::uint32_t member = nodeFor(t.object);
            if (member != none && member != index)
                appendUnique(c, m_nodes[member].out);
        }
        // The reference is taken only now: nodeFor may append to m_nodes, and a reference held
        // across those calls could dangle after the vector grows.
        Node &node = m_nodes[index];
        for (const std::uint32_t id : u)
            appendUnique(node.unionOf, id);
        for (const std::uint32_t id : in)
            appendUnique(node.intersectionOf, id);
        for (const std::uint32_t id : d)
            appendUnique(node.disjointUnionOf, id);
        for (const std::uint32_t id : c)
            appendUnique(node.complementOf, id);
    }

    // run calls this by index while m_nodes grows, so nodes created here (operands, superclasses)
    // are described in the same loop. Nodes without a term are skipped. Blank nodes only read
    // their operands. A named class also takes the operands of blank classes it is equivalent to,
    // and gets equivalent links and subclass edges.
    void describeNode(std::size_t index)
    {
        if (!m_nodes[index].hasTerm)
            return;
        const TermRef term = m_nodes[index].term;
        readSetOperands(index, term);
        if (term.isBlank())
            return;
        const auto [begin, end] = m_g.about(term);
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (t.predicate != vocab::owlEquivalentClass)
                continue;
            // A class equivalent to an anonymous union or intersection takes its operands itself,
            // so it is drawn as that set expression rather than as a separate node.
            if (t.object.isBlank()) {
                readSetOperands(index, t.object);
                continue;
            }
            const std::uint32_t target = nodeFor(t.object);
            // The link is listed only on the subject's side, but both classes are flagged so both
            // report owl:equivalentClass as type.
            if (target != none && target != index) {
                // m_nodes is indexed again after nodeFor, since nodeFor may have grown the vector.
                appendUnique(m_nodes[index].equivalent, m_nodes[target].out);
                m_nodes[index].equivalentSide = true;
                m_nodes[target].equivalentSide = true;
            }
        }
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (t.predicate != vocab::rdfsSubClassOf || !t.object.isIri())
                continue; // restrictions and anonymous classes give no subclass edge
            const std::uint32_t target = nodeFor(t.object);
            if (target == none || target == index)
                continue;
            // Taken after nodeFor for the same reason. A superclass stated twice gives only one
            // edge.
            const std::vector<std::uint32_t> &supers = m_nodes[index].superClasses;
            if (std::find(supers.begin(), supers.end(), m_nodes[target].out) != supers.end())
                continue;
            // The subclass edge takes its id only now, so subclass edges get ids after the nodes
            // described before them.
            Edge edge;
            edge.out = nextId();
            edge.type = EdgeType::SubClass;
            edge.domain = m_nodes[index].out;
            edge.range = m_nodes[target].out;
            m_nodes[index].superClasses.push_back(m_nodes[target].out);
            m_nodes[target].subClasses.push_back(m_nodes[index].out);
            m_edges.push_back(edge);
        }
    }

    // One end of a property: nothing when unstated, the node when one, a generated union when several.
    std::uint32_t propertyEnd(TermRef p, std::uint32_t predicate)
    {
        std::vector<std::uint32_t> ids;
        const auto [begin, end] = m_g.about(p);
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (t.predicate != predicate)
                continue;
            const std::uint32_t node = nodeFor(t.object);
            if (node != none)
                appendUnique(ids, m_nodes[node].out);
        }
        if (ids.empty())
            return none;
        if (ids.size() == 1)
            return ids.front();
        return m_nodes[unionNode(std::move(ids))].out;
    }

    void property(TermRef p, bool datatype)
    {
        // A property already collected keeps its first edge.
        if (m_edgeByIri[p.id()] != none)
            return;
        Edge edge;
        edge.out = nextId();
        edge.iri = p.id();
        edge.type = datatype ? EdgeType::Datatype : EdgeType::Object;
        const auto [begin, end] = m_g.about(p);
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (t.predicate != vocab::rdfType || !t.object.isIri())
                continue;
            for (std::size_t k = 0; k < std::size(characteristicNames); ++k) {
                if (t.object.id() == characteristicNames[k].first)
                    edge.characteristics |= std::uint8_t(1u << k);
            }
        }
        // Only the first owl:inverseOf object is read, and only when it is an IRI.
        if (const std::optional<TermRef> inverse = m_g.firstObject(p, vocab::owlInverseOf); inverse && inverse->isIri())
            edge.inverseIri = inverse->id();
        // The domain is resolved before the range, so nodes made for it get the lower ids.
        edge.domain = propertyEnd(p, vocab::rdfsDomain);
        // A datatype property ignores class ranges; it always gets a new range node from
        // datatypeNode.
        edge.range = datatype ? datatypeNode(p) : propertyEnd(p, vocab::rdfsRange);
        // Stores the index in m_edges, not the output id; run uses it to look up inverse edges.
        m_edgeByIri[p.id()] = std::uint32_t(m_edges.size());
        m_edges.push_back(edge);
    }

    // Every datatype property gets a node of its own for its range, as the viewer expects.
    std::uint32_t datatypeNode(TermRef p)
    {
        std::uint32_t range = none;
        const auto [begin, end] = m_g.about(p);
        for (const std::uint32_t *i = begin; i != end && range == none; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (t.predicate == vocab::rdfsRange && t.object.isIri())
                range = t.object.id();
        }
        Node node;
        if (range == none || range == vocab::rdfsLiteral) {
            node.fixed = Fixed::Literal;
            node.iri = vocab::rdfsLiteral;
        } else {
            node.fixed = Fixed::Datatype;
            node.iri = range;
        }
        return m_nodes[addNode(std::move(node))].out;
    }

    // Each call makes a separate Thing node; sharing is decided by fillMissingEnds.
    std::uint32_t thingNode()
    {
        Node node;
        node.fixed = Fixed::Thing;
        node.iri = vocab::owlThing;
        return m_nodes[addNode(std::move(node))].out;
    }

    // A property without domain or range ends at owl:Thing; one Thing per node at the other end.
    void fillMissingEnds()
    {
        std::unordered_map<std::uint32_t, std::uint32_t> thingBeside;
        const auto thingFor = [&](std::uint32_t otherEnd) {
            const auto it = thingBeside.find(otherEnd);
            if (it != thingBeside.end())
                return it->second;
            const std::uint32_t thing = thingNode();
            thingBeside.emplace(otherEnd, thing);
            return thing;
        };
        // thingNode appends to m_nodes only, so iterating m_edges by reference here stays valid.
        for (Edge &e : m_edges) {
            if (e.domain == none && e.range == none)
                e.domain = e.range = thingNode();
            else if (e.domain == none)
                e.domain = thingFor(e.range);
            else if (e.range == none)
                e.range = thingFor(e.domain);
        }
    }

    // ---- Annotations ----

    // Statements of vocabularies other than RDF, RDFS and OWL, besides literal ones and the two RDFS
    // annotation properties, are annotations; structural statements are not.
    bool isAnnotation(const CompactTriple &t)
    {
        if (t.object.isBlank())
            return false;
        if (t.object.isLiteral())
            return true;
        if (t.predicate == vocab::rdfsSeeAlso || t.predicate == vocab::rdfsIsDefinedBy)
            return true;
        std::int8_t &known = m_vocabulary[t.predicate];
        if (known < 0) {
            const std::string_view p = text(t.predicate);
            known = p.starts_with(ns::rdf) || p.starts_with(ns::rdfs) || p.starts_with(ns::owl) ? 1 : 0;
        }
        return known == 0;
    }

    std::string_view languageKey(TermRef literal) const
    {
        // Language id 0 stands for a literal without a language tag, which is written as
        // "undefined".
        const std::uint32_t language = m_g.literal(literal).language;
        return language == 0 ? std::string_view("undefined") : m_g.languages.at(language);
    }

    void noteLanguage(TermRef literal)
    {
        // The set removes duplicates while the vector keeps the order in which languages were
        // first met.
        const std::string_view key = languageKey(literal);
        if (m_languageSet.insert(key).second)
            m_languages.push_back(key);
    }

    void noteLanguages(TermRef subject)
    {
        const auto [begin, end] = m_g.about(subject);
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (t.object.isLiteral() && isAnnotation(t))
                noteLanguage(t.object);
        }
    }

    // A literal gives its text and any other term gives its IRI text.
    std::string_view valueText(TermRef object) const
    {
        return object.isLiteral() ? m_g.literal(object).text : text(object.id());
    }

    // A single instance, m_annotations, is reused for every element and cleared by gather, so its
    // maps keep their capacity between elements.
    struct Annotations
    {
        TextMap label, comment, description;
        // Groups of values keyed by the predicate's local name, in first-seen order; writeOther
        // sorts them.
        std::vector<std::pair<std::string_view, std::vector<TermRef>>> other;

        void clear()
        {
            label.entries.clear();
            comment.entries.clear();
            description.entries.clear();
            other.clear();
        }
    };

    // label, comment, description and the other annotations of a named element.
    void gather(std::uint32_t iri, Annotations &a)
    {
        a.clear();
        if (const std::string_view iriBased = iriBasedLabel(text(iri)); !iriBased.empty())
            a.label.insert("IRI-based", iriBased);
        const auto [begin, end] = m_g.about(TermRef::make(TermRef::Iri, iri));
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            if (!isAnnotation(t))
                continue;
            // Grouping is by local name, so predicates from different vocabularies with the same
            // local name share one group; any literal predicate named "description" fills the
            // description map.
            const std::string_view id = localName(text(t.predicate));
            if (t.object.isLiteral() && t.predicate == vocab::rdfsLabel) {
                a.label.insert(languageKey(t.object), m_g.literal(t.object).text);
            } else if (t.object.isLiteral() && t.predicate == vocab::rdfsComment) {
                a.comment.insert(languageKey(t.object), m_g.literal(t.object).text);
            } else if (t.object.isLiteral() && id == "description") {
                a.description.insert(languageKey(t.object), m_g.literal(t.object).text);
            } else {
                auto it = std::find_if(a.other.begin(), a.other.end(), [&](const auto &o) { return o.first == id; });
                if (it == a.other.end()) {
                    a.other.emplace_back(id, std::vector<TermRef>());
                    it = a.other.end() - 1;
                }
                it->second.push_back(t.object);
            }
        }
    }

    // The members are written in alphabetical key order (identifier, language, type, value), as
    // the indented writer would emit them.
    void writeAnnotationObject(QByteArray &out, int level, std::string_view id, TermRef value)
    {
        Container o(out, level, true);
        o.key("identifier");
        string(out, id);
        o.key("language");
        string(out, value.isLiteral() ? languageKey(value) : std::string_view("undefined"));
        o.key("type");
        string(out, value.isLiteral() ? "label" : "iri");
        o.key("value");
        string(out, valueText(value));
        o.close();
    }

    // Sorts a.other in place by key. The values inside each group keep document order.
    void writeOther(QByteArray &out, int level, Annotations &a)
    {
        std::sort(a.other.begin(), a.other.end(),
                  [](const auto &x, const auto &y) { return keyLess(x.first, y.first); });
        Container o(out, level, true);
        for (const auto &[id, values] : a.other) {
            o.key(id);
            Container list(out, o.inner(), false);
            for (const TermRef v : values) {
                list.item();
                writeAnnotationObject(out, list.inner(), id, v);
            }
            list.close();
        }
        o.close();
    }

    // ---- Output ----

    // An element outside the ontology's namespace is drawn as external.
    bool isExternal(std::string_view iri) const
    {
        if (m_ontology == none)
            return false;
        const auto trimmed = [](std::string_view s) {
            if (!s.empty() && s.back() == '#')
                s.remove_suffix(1);
            return s;
        };
        const std::string_view onto = trimmed(text(m_ontology));
        const std::string_view element = trimmed(iri);
        const std::size_t hash = element.find('#');
        const std::ptrdiff_t slash = lastOf(element, '/');
        return !(element == onto || (hash != std::string_view::npos && element.substr(0, hash) == onto) ||
                 (slash >= 0 && element.substr(0, std::size_t(slash + 1)) == onto));
    }

    // Base IRIs are listed once each, in first-seen order.
    void noteBaseIri(std::string_view base)
    {
        if (m_baseIriSet.insert(base).second)
            m_baseIris.push_back(base);
    }

    // The fixed kinds come first. Among the set kinds, intersection takes precedence over union,
    // union over complement, complement over disjoint union, and any of them over equivalence. For
    // example, a class with both union operands and an equivalent class is typed owl:unionOf.
    static std::string_view nodeType(const Node &n)
    {
        switch (n.fixed) {
        case Fixed::Thing:
            return "owl:Thing";
        case Fixed::Datatype:
            return "rdfs:Datatype";
        case Fixed::Literal:
            return "rdfs:Literal";
        case Fixed::None:
            break;
        }
        if (!n.intersectionOf.empty())
            return "owl:intersectionOf";
        if (!n.unionOf.empty())
            return "owl:unionOf";
        if (!n.complementOf.empty())
            return "owl:complementOf";
        if (!n.disjointUnionOf.empty())
            return "owl:disjointUnionOf";
        if (n.equivalentSide)
            return "owl:equivalentClass";
        return "owl:Class";
    }

    // Members are written in alphabetical key order: annotations, attributes, baseIri, comment,
    // complement, description, disjointUnion, equivalent, id, instances, intersection, iri, label,
    // subClasses, superClasses, union. A new member must be placed at its sorted position.
    // m_annotations is filled only for named nodes and is read only under named, so values left
    // over from another element are never written.
    void writeNodeAttribute(QByteArray &out, int level, const Node &n)
    {
        const bool named = n.hasTerm && !n.anonymous;
        if (named)
            gather(n.iri, m_annotations);
        std::vector<std::string_view> &attributes = m_attributes;
        attributes.clear();
        std::string_view base;
        if (n.anonymous) {
            attributes.push_back("anonymous");
        } else {
            // Things use the generated base. Datatype and Literal nodes take the base of their own
            // IRI, but only class nodes add their base to the header list and get the external
            // check.
            base = n.fixed == Fixed::Thing ? generatedBase : baseIriOf(text(n.iri));
            if (n.fixed == Fixed::None) {
                noteBaseIri(base);
                if (isExternal(text(n.iri)))
                    attributes.push_back("external");
            }
        }
        // Attribute names follow this table order, after "anonymous" or "external" and before
        // "datatype".
        const std::pair<std::string_view, const std::vector<std::uint32_t> *> lists[] = {
            {"union", &n.unionOf},
            {"intersection", &n.intersectionOf},
            {"complement", &n.complementOf},
            {"disjointUnion", &n.disjointUnionOf},
            {"equivalent", &n.equivalent}};
        for (const auto &[key, list] : lists) {
            if (!list->empty())
                attributes.push_back(key);
        }
        if (n.fixed == Fixed::Datatype || n.fixed == Fixed::Literal)
            attributes.push_back("datatype");

        Container o(out, level, true);
        if (named && !m_annotations.other.empty()) {
            o.key("annotations");
            writeOther(out, o.inner(), m_annotations);
        }
        if (!attributes.empty()) {
            o.key("attributes");
            stringArray(out, o.inner(), attributes);
        }
        if (!n.anonymous) {
            o.key("baseIri");
            string(out, base);
        }
        if (named && !m_annotations.comment.entries.empty()) {
            o.key("comment");
            m_annotations.comment.write(out, o.inner());
        }
        if (!n.complementOf.empty()) {
            o.key("complement");
            idArray(out, o.inner(), n.complementOf);
        }
        if (named && !m_annotations.description.entries.empty()) {
            o.key("description");
            m_annotations.description.write(out, o.inner());
        }
        if (!n.disjointUnionOf.empty()) {
            o.key("disjointUnion");
            idArray(out, o.inner(), n.disjointUnionOf);
        }
        if (!n.equivalent.empty()) {
            o.key("equivalent");
            idArray(out, o.inner(), n.equivalent);
        }
        o.key("id");
        number(out, n.out, true);
        // Only class nodes carry an instance count, and it is always 0.
        if (n.fixed == Fixed::None) {
            o.key("instances");
            number(out, 0, false);
        }
        if (!n.intersectionOf.empty()) {
            o.key("intersection");
            idArray(out, o.inner(), n.intersectionOf);
        }
        if (!n.anonymous) {
            o.key("iri");
            string(out, text(n.iri));
        }
        // Class nodes write a label only when gather found one. Fixed nodes always get a generated
        // label.
        switch (n.fixed) {
        case Fixed::None:
            if (named && !m_annotations.label.entries.empty()) {
                o.key("label");
                m_annotations.label.write(out, o.inner());
            }
            break;
        case Fixed::Thing: {
            o.key("label");
            TextMap label;
            label.insert("undefined", "Thing");
            label.write(out, o.inner());
            break;
        }
        case Fixed::Literal: {
            o.key("label");
            TextMap label;
            label.insert("IRI-based", "Literal");
            label.insert("undefined", "Literal");
            label.write(out, o.inner());
            break;
        }
        case Fixed::Datatype: {
            o.key("label");
            TextMap label;
            label.insert("IRI-based", iriBasedLabel(text(n.iri)));
            label.write(out, o.inner());
            break;
        }
        }
        if (!n.subClasses.empty()) {
            o.key("subClasses");
            idArray(out, o.inner(), n.subClasses);
        }
        if (!n.superClasses.empty()) {
            o.key("superClasses");
            idArray(out, o.inner(), n.superClasses);
        }
        if (!n.unionOf.empty()) {
            o.key("union");
            idArray(out, o.inner(), n.unionOf);
        }
        o.close();
    }

    // Members are written in alphabetical key order: annotations, attributes, baseIri, comment,
    // description, domain, id, inverse, iri, label, range. Subclass edges have no IRI, so they
    // write only attributes, domain, id and range, with attributes "anonymous" and "object".
    void writeEdgeAttribute(QByteArray &out, int level, const Edge &e)
    {
        const bool named = e.iri != none;
        if (named)
            gather(e.iri, m_annotations);
        std::vector<std::string_view> &attributes = m_attributes;
        attributes.clear();
        switch (e.type) {
        case EdgeType::Object:
            attributes.push_back("object");
            break;
        case EdgeType::Datatype:
            attributes.push_back("datatype");
            break;
        case EdgeType::SubClass:
            attributes.push_back("anonymous");
            attributes.push_back("object");
            break;
        }
        // Characteristic names follow the order of characteristicNames, whatever the order of the
        // rdf:type statements.
        for (std::size_t k = 0; k < std::size(characteristicNames); ++k) {
            if (e.characteristics & (1u << k))
                attributes.push_back(characteristicNames[k].second);
        }
        // Only named edges can be external; subclass edges never are.
        if (named && isExternal(text(e.iri)))
            attributes.push_back("external");

        Container o(out, level, true);
        if (named && !m_annotations.other.empty()) {
            o.key("annotations");
            writeOther(out, o.inner(), m_annotations);
        }
        o.key("attributes");
        stringArray(out, o.inner(), attributes);
        if (named) {
            o.key("baseIri");
            string(out, baseIriOf(text(e.iri)));
        }
        if (named && !m_annotations.comment.entries.empty()) {
            o.key("comment");
            m_annotations.comment.write(out, o.inner());
        }
        if (named && !m_annotations.description.entries.empty()) {
            o.key("description");
            m_annotations.description.write(out, o.inner());
        }
        o.key("domain");
        number(out, e.domain, true);
        o.key("id");
        number(out, e.out, true);
        if (e.inverse != none) {
            o.key("inverse");
            number(out, e.inverse, true);
        }
        if (named) {
            o.key("iri");
            string(out, text(e.iri));
        }
        if (named && !m_annotations.label.entries.empty()) {
            o.key("label");
            m_annotations.label.write(out, o.inner());
        }
        o.key("range");
        number(out, e.range, true);
        o.close();
    }

    // Leaves out empty objects, so the header lists only the sections that have content.
    static void insertIfAny(json::Object &target, const QString &key, json::Object value)
    {
        if (!value.isEmpty())
            target.insert(key, std::move(value));
    }

    // The tree form of writeAnnotationObject, used by the header.
    json::Object annotationObject(const QString &id, TermRef value)
    {
        return {{QStringLiteral("identifier"), id},
                {QStringLiteral("language"), value.isLiteral() ? qs(languageKey(value)) : QStringLiteral("undefined")},
                {QStringLiteral("value"), qs(valueText(value))},
                {QStringLiteral("type"), value.isLiteral() ? QStringLiteral("label") : QStringLiteral("iri")}};
    }

    // With no ontology the header starts empty, and write still adds the languages, base IRIs and
    // prefixes to it.
    json::Object header()
    {
        json::Object h;
        if (m_ontology == none)
            return h;
        h.insert(QStringLiteral("iri"), qs(text(m_ontology)));
        json::Object title, description, labels, comments, other;
        json::Array authors;
        QString version;
        const auto [begin, end] = m_g.about(TermRef::make(TermRef::Iri, m_ontology));
        for (const std::uint32_t *i = begin; i != end; ++i) {
            const CompactTriple &t = m_g.triples()[*i];
            // Blank objects, rdf:type and owl:imports statements are left out of the header
            // entirely.
            if (t.object.isBlank() || t.predicate == vocab::rdfType || t.predicate == vocab::owlImports)
                continue;
            const QString id = qs(localName(text(t.predicate)));
            // write calls this after noting the languages of properties and nodes, so the
            // ontology's own languages come last.
            if (t.object.isLiteral())
                noteLanguage(t.object);
            const QString key = t.object.isLiteral() ? qs(languageKey(t.object)) : QStringLiteral("undefined");
            const QString value = qs(valueText(t.object));
            // Label, comment and description values go only to their own maps, and deprecated
            // statements are dropped. Title, creator and version values are also kept under
            // "other".
            if (id == u"label") {
                labels.insert(key, value);
                continue;
            }
            if (id == u"comment") {
                comments.insert(key, value);
                continue;
            }
            if (id == u"description") {
                description.insert(key, value);
                continue;
            }
            if (id == u"deprecated")
                continue;
            if (id == u"title")
                title.insert(key, value);
            else if (id == u"creator")
                authors.append(value);
            else if (id == u"versionInfo" && version.isEmpty())
                version = value;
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

    static json::Array toArray(const std::vector<std::string_view> &items)
    {
        json::Array a;
        for (const std::string_view s : items)
            a.append(qs(s));
        return a;
    }

    // Once the sink refuses a piece, it is not called again and run returns false. With last set,
    // the sink is called even for an empty remainder.
    void flush(const QByteArray &out, bool last = false)
    {
        if (m_sinkOk && (last || !out.isEmpty()))
            m_sinkOk = (*m_sink)(out);
    }

    // With a sink, a full buffer goes out and is reused (a document of a hundred megabytes is never held).
    void maybeFlush(QByteArray &out)
    {
        if (!m_sink || out.size() < (qsizetype(1) << 20))
            return;
        flush(out);
        out.resize(0);
    }

    void write(QByteArray &out)
    {
        // With a sink, the buffer is sized for one piece plus the element that can overrun it.
        // Without one, the size is a rough estimate per node and edge.
        out.reserve(m_sink ? (qsizetype(1) << 20) + 65536 : qsizetype(m_nodes.size() + m_edges.size()) * 600 + 4096);
        // Top-level keys are written in sorted order: _comment, class, classAttribute, header,
        // namespace, property, propertyAttribute.
        out += "{\n    \"_comment\": \"Created with the Vorlex owl2vowl converter\",\n    \"class\": ";
        {
            Container a(out, 1, false);
            for (const Node &n : m_nodes) {
                a.item();
                Container o(out, 2, true);
                o.key("id");
                number(out, n.out, true);
                o.key("type");
                string(out, nodeType(n));
                o.close();
                maybeFlush(out);
            }
            a.close();
        }
        out += ",\n    \"classAttribute\": ";
        {
            Container a(out, 1, false);
            for (const Node &n : m_nodes) {
                a.item();
                // writeNodeAttribute notes the base IRIs of class nodes, which is why the header
                // is built only after this array.
                writeNodeAttribute(out, 2, n);
                maybeFlush(out);
            }
            a.close();
        }
        // The header lists the languages of the annotations in the order they were met (properties first,
        // then nodes in the order they were made, then the ontology's own) and the base IRIs of named nodes,
        // then of properties.
        for (const Edge &e : m_edges) {
            if (e.iri != none) {
                noteLanguages(TermRef::make(TermRef::Iri, e.iri));
                noteBaseIri(baseIriOf(text(e.iri)));
            }
        }
        for (const Node &n : m_nodes) {
            if (n.hasTerm && !n.anonymous)
                noteLanguages(n.term);
        }
        // Built after all languages and base IRIs are noted, so its lists are complete.
        json::Object h = header();
        if (!m_languages.empty())
            h.insert(QStringLiteral("languages"), toArray(m_languages));
        if (!m_baseIris.empty())
            h.insert(QStringLiteral("baseIris"), toArray(m_baseIris));
        json::Object prefixes;
        // Copies the graph's prefix map, each prefix mapped to its namespace.
        for (auto it = m_g.prefixes.cbegin(); it != m_g.prefixes.cend(); ++it)
            prefixes.insert(it.key(), it.value());
        insertIfAny(h, QStringLiteral("prefixList"), std::move(prefixes));
        out += ",\n    \"header\": ";
        // The header is the one section written from a JSON tree, indented to level 1 to match the
        // surrounding text.
        json::appendIndented(out, h, 1);
        // The namespace array is always written empty.
        out += ",\n    \"namespace\": [\n    ],\n    \"property\": ";
        {
            Container a(out, 1, false);
            for (const Edge &e : m_edges) {
                a.item();
                Container o(out, 2, true);
                o.key("id");
                number(out, e.out, true);
                o.key("type");
                string(out, e.type == EdgeType::Object     ? "owl:objectProperty"
                            : e.type == EdgeType::Datatype ? "owl:datatypeProperty"
                                                           : "rdfs:SubClassOf");
                o.close();
                maybeFlush(out);
            }
            a.close();
        }
        out += ",\n    \"propertyAttribute\": ";
        {
            Container a(out, 1, false);
            for (const Edge &e : m_edges) {
                a.item();
                writeEdgeAttribute(out, 2, e);
                maybeFlush(out);
            }
            a.close();
        }
        out += "\n}\n";
    }

    const CompactGraph &m_g;
    std::uint32_t m_ontology = none;
    std::uint32_t m_counter = 0;
    std::vector<Node> m_nodes;
    std::vector<Edge> m_edges;
    std::vector<std::uint32_t> m_nodeByIri, m_nodeByBlank, m_edgeByIri;
    std::vector<std::uint32_t> m_stampIri, m_stampBlank;
    std::uint32_t m_stamp = 0;
    std::vector<TermRef> m_list;
    std::vector<std::int8_t> m_vocabulary;
    std::vector<std::string_view> m_languages, m_baseIris;
    std::unordered_set<std::string_view> m_languageSet, m_baseIriSet;
    Annotations m_annotations;
    std::vector<std::string_view> m_attributes;
    const JsonSink *m_sink = nullptr;
    bool m_sinkOk = true;
};

} // namespace

// Holds the whole document in memory.
QByteArray buildVowlJson(const CompactGraph &graph)
{
    return Builder(graph).run();
}

// Streams the document to sink in pieces and returns false if the sink refused one.
bool writeVowlJson(const CompactGraph &graph, const JsonSink &sink)
{
    return Builder(graph).run(sink);
}

// Builds the text and parses it back into a QJsonObject, so it costs a full parse on top of the
// build.
QJsonObject buildVowl(const CompactGraph &graph)
{
    return QJsonDocument::fromJson(buildVowlJson(graph)).object();
}

// When reading fails, the reader's error is copied to *error if a pointer is given, and no
// document is built.
std::optional<QByteArray> convertRdfXmlToVowl(const QByteArray &rdfXml, QString *error)
{
    const CompactReadResult read = readRdfXmlCompact(rdfXml);
    if (!read.graph) {
        if (error)
            *error = read.error;
        return std::nullopt;
    }
    return buildVowlJson(*read.graph);
}

} // namespace vorlex::owl2vowl
