/*
 * Stores an RDF graph compactly. IRIs and language tags are interned into StringPools, which copy
 * bytes into large blocks and map texts to small ids through an open-addressing table. Literal
 * texts share the IRI pool's blocks without being interned. Statements are triples of TermRefs and
 * predicate ids. The constructor pre-interns a fixed vocabulary, add records each statement and
 * its first-seen subjects, and finish builds the per-subject index that about and firstObject
 * read, so these two see only statements added before finish. toReadable turns the compact form
 * into a Graph of QString terms.
 */
#include "rdf_graph.h"

#include <cstring>
#include <functional>

namespace vorlex::owl2vowl {

namespace {
// Blocks are 1 MiB. Texts longer than a quarter of a block, 256 KiB, get a block of their own.
constexpr std::size_t blockSize = std::size_t(1) << 20;
} // namespace

StringPool::StringPool()
{
    // The slot count must stay a power of two, because probing masks with size minus one. A slot
    // holds id plus one, so 0 means empty.
    m_slots.assign(1024, 0);
}

std::string_view StringPool::store(std::string_view text)
{
    // Empty text allocates nothing and gives a default view.
    if (text.empty())
        return {};
    // Blocks are never freed or moved while the pool lives, so every returned view stays valid.
    // When a new shared block is opened, whatever was left in the old one is wasted. For example,
    // with 100 bytes left, a 300-byte text opens a new block and loses those 100 bytes. A
    // 300000-byte text gets its own block and leaves the 100 bytes for later small texts.
    if (text.size() > m_left) {
        if (text.size() > blockSize / 4) {
            // Large texts get a block of their own; the current block stays open for small ones.
            m_blocks.emplace_back(new char[text.size()]);
            std::memcpy(m_blocks.back().get(), text.data(), text.size());
            return {m_blocks.back().get(), text.size()};
        }
        m_blocks.emplace_back(new char[blockSize]);
        m_free = m_blocks.back().get();
        m_left = blockSize;
    }
    std::memcpy(m_free, text.data(), text.size());
    const std::string_view stored(m_free, text.size());
    m_free += text.size();
    m_left -= text.size();
    return stored;
}

// Doubles the table and reinserts every id using its stored hash, so no text is hashed again.
// Linear probing finds the first empty slot.
void StringPool::grow()
{
    std::vector<std::uint32_t> table(m_slots.size() * 2, 0);
    const std::size_t mask = table.size() - 1;
    for (std::uint32_t id = 0; id < m_strings.size(); ++id) {
        std::size_t i = m_hashes[id] & mask;
        while (table[i] != 0)
            i = (i + 1) & mask;
        table[i] = id + 1;
    }
    m_slots.swap(table);
}

// Linear probing compares the stored hash before the text, so most mismatches cost no string
// comparison. A text already present returns its existing id, and new ids follow insertion order.
std::uint32_t StringPool::intern(std::string_view text)
{
    const std::size_t hash = std::hash<std::string_view>()(text);
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (const std::uint32_t slot = m_slots[i]) {
        if (m_hashes[slot - 1] == hash && m_strings[slot - 1] == text)
            return slot - 1;
        i = (i + 1) & mask;
    }
    const auto id = std::uint32_t(m_strings.size());
    m_strings.push_back(store(text));
    m_hashes.push_back(hash);
    m_slots[i] = id + 1;
    // Keeps the table at most half full, so the probe loop always reaches an empty slot. For
    // example, the 513th string in 1024 slots grows the table to 2048.
    if (m_strings.size() * 2 > m_slots.size())
        grow();
    return id;
}

CompactGraph::CompactGraph()
{
    // Each helper interns the namespace IRI concatenated with the local name.
    const auto rdf = [this](std::string_view local) { iris.intern(std::string(ns::rdf) + std::string(local)); };
    const auto rdfs = [this](std::string_view local) { iris.intern(std::string(ns::rdfs) + std::string(local)); };
    const auto owl = [this](std::string_view local) { iris.intern(std::string(ns::owl) + std::string(local)); };
    // The order of vocab's constants.
    rdf("type");
    rdf("Description");
    rdf("li");
    rdf("XMLLiteral");
    rdf("nil");
    rdf("first");
    rdf("rest");
    owl("Thing");
    owl("Ontology");
    owl("Class");
    rdfs("Class");
    owl("ObjectProperty");
    owl("DatatypeProperty");
    owl("unionOf");
    owl("intersectionOf");
    owl("disjointUnionOf");
    owl("complementOf");
    owl("equivalentClass");
    rdfs("subClassOf");
    rdfs("label");
    rdfs("comment");
    rdfs("seeAlso");
    rdfs("isDefinedBy");
    owl("inverseOf");
    rdfs("domain");
    rdfs("range");
    rdfs("Literal");
    owl("imports");
    owl("FunctionalProperty");
    owl("InverseFunctionalProperty");
    owl("TransitiveProperty");
    owl("SymmetricProperty");
    owl("AsymmetricProperty");
    owl("ReflexiveProperty");
    owl("IrreflexiveProperty");
    // Interns the empty tag, so a literal without a language still has a language id that reads
    // back as empty text.
    languages.intern({});
}

// The literal's text is stored in the IRI pool's blocks but not interned, so identical texts are
// kept separately. A datatype of 0 means none. Otherwise it is an IRI id plus one, as toReadable
// reads it.
std::uint32_t CompactGraph::addLiteral(std::string_view text, std::uint32_t language, std::uint32_t datatype)
{
    literals.push_back({iris.store(text), language, datatype});
    return std::uint32_t(literals.size() - 1);
}

void CompactGraph::add(TermRef subject, std::uint32_t predicate, TermRef object)
{
    // IRI and blank subjects have separate seen-bitmaps, because their ids overlap. Each bitmap
    // grows to at least double its size, so `m_subjects` lists each subject once, in first-seen
    // order.
    std::vector<bool> &seen = subject.isBlank() ? m_seenBlank : m_seenIri;
    const std::uint32_t id = subject.id();
    if (id >= seen.size())
        seen.resize(std::max<std::size_t>(id + 1, seen.size() * 2), false);
    if (!seen[id]) {
        seen[id] = true;
        m_subjects.push_back(subject);
    }
    m_triples.push_back({subject, predicate, object});
}

// Each subject id must be below iris.size() or blankCount. For example, take statements with
// subjects I1, B0, I1, I0. The IRI starts become [0,1,3] and the blank starts [3,4], giving
// m_order [3,0,2,1]. I0's statement comes first, then I1's two in input order, then B0's. Blank
// ranges follow all IRI ranges.
void CompactGraph::finish()
{
    // Counting sort of the statements by subject keeps document order within a subject.
    m_iriStart.assign(std::size_t(iris.size()) + 1, 0);
    m_blankStart.assign(std::size_t(blankCount) + 1, 0);
    for (const CompactTriple &t : m_triples)
        ++(t.subject.isBlank() ? m_blankStart : m_iriStart)[t.subject.id() + 1];
    for (std::size_t i = 1; i < m_iriStart.size(); ++i)
        m_iriStart[i] += m_iriStart[i - 1];
    m_blankStart[0] = m_iriStart.back();
    for (std::size_t i = 1; i < m_blankStart.size(); ++i)
        m_blankStart[i] += m_blankStart[i - 1];
    m_order.resize(m_triples.size());
    std::vector<std::uint32_t> nextIri(m_iriStart.begin(), m_iriStart.end() - 1);
    std::vector<std::uint32_t> nextBlank(m_blankStart.begin(), m_blankStart.end() - 1);
    for (std::uint32_t i = 0; i < m_triples.size(); ++i) {
        const TermRef s = m_triples[i].subject;
        m_order[(s.isBlank() ? nextBlank : nextIri)[s.id()]++] = i;
    }
}

// Returns the span of m_order entries for the subject. A literal, or an id with no slot in the
// index, gives a pair of null pointers, which loops iterate zero times.
std::pair<const std::uint32_t *, const std::uint32_t *> CompactGraph::about(TermRef subject) const
{
    const std::vector<std::uint32_t> *start = nullptr;
    if (subject.isIri())
        start = &m_iriStart;
    else if (subject.isBlank())
        start = &m_blankStart;
    if (!start || std::size_t(subject.id()) + 1 >= start->size())
        return {nullptr, nullptr};
    const std::uint32_t *base = m_order.data();
    return {base + (*start)[subject.id()], base + (*start)[subject.id() + 1]};
}

// Because the sort kept input order, this is the earliest statement added with that subject and
// predicate.
std::optional<TermRef> CompactGraph::firstObject(TermRef subject, std::uint32_t predicate) const
{
    const auto [begin, end] = about(subject);
    for (const std::uint32_t *i = begin; i != end; ++i) {
        if (m_triples[*i].predicate == predicate)
            return m_triples[*i].object;
    }
    return std::nullopt;
}

namespace {
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
} // namespace

// Blank nodes are named `b` followed by their id, so blank 7 becomes `b7`. Predicates and nonzero
// datatypes are looked up in the IRI pool, with the datatype minus one. Statements come out in the
// order triples() gives them.
Graph toReadable(const CompactGraph &graph)
{
    const auto term = [&graph](TermRef t) -> Term {
        switch (t.kind()) {
        case TermRef::Iri:
            return {Term::Kind::Iri, text(graph.iri(t)), {}, {}};
        case TermRef::Blank:
            return {Term::Kind::Blank, QStringLiteral("b%1").arg(t.id()), {}, {}};
        default: {
            const LiteralValue &l = graph.literal(t);
            return {Term::Kind::Literal, text(l.text), text(graph.languages.at(l.language)),
                    l.datatype ? text(graph.iris.at(l.datatype - 1)) : QString()};
        }
        }
    };
    Graph out;
    out.prefixes = graph.prefixes;
    for (const CompactTriple &t : graph.triples())
        out.add({term(t.subject), text(graph.iris.at(t.predicate)), term(t.object)});
    return out;
}

} // namespace vorlex::owl2vowl
