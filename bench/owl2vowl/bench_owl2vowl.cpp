// Converter speed on an export-shaped ontology of 2,000 provisions: the raw XML parse floors (libxml2's SAX
// parser with no handlers, which the converter reads with, and QXmlStreamReader's tokenizer), reading
// RDF/XML into triples, and the whole conversion to indented VOWL JSON. Set VORLEX_BENCH_WRITE_RDF=path to
// keep the generated document (for trying the viewer on a large graph).
#include "vowl_builder.h"

#include <libxml/parser.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace {

// Prefix of every rdf:about and rdf:resource below, and also the default namespace and xml:base of
// the document.
const QByteArray L = "http://vorlex.example/ontology#";

// Hex of the kind name followed by n in hex, left-padded with '0' to 32 characters or cut to its
// last 32; hexId("prov", 10) is "70726f76a" with 23 leading zeros.
QByteArray hexId(const char *kind, int n)
{
    QByteArray id = QByteArray(kind).toHex() + QByteArray::number(n, 16);
    return id.rightJustified(32, '0').right(32);
}

// Appends one owl:ObjectProperty with a label, domain and range, each reference prefixed with L.
void property(QByteArray &out, const QByteArray &about, const QByteArray &label, const QByteArray &domain,
              const QByteArray &range)
{
    out += "   <owl:ObjectProperty rdf:about=\"" + L + about + "\">\n      <rdfs:label>" + label +
           "</rdfs:label>\n      <rdfs:domain rdf:resource=\"" + L + domain +
           "\"/>\n      <rdfs:range rdf:resource=\"" + L + range + "\"/>\n   </owl:ObjectProperty>\n";
}

// Appends a named owl:Class whose op element (unionOf or intersectionOf) lists the items as an RDF
// collection; indent lets it nest inside a property's range.
void collection(QByteArray &out, const QByteArray &indent, const QByteArray &about, const char *op,
                const QList<QByteArray> &items, const QByteArray &label)
{
    out += indent + "<owl:Class rdf:about=\"" + L + about + "\">\n" + indent + "   <owl:" + op +
           " rdf:parseType=\"Collection\">\n";
    for (const QByteArray &item : items)
        out += indent + "      <rdf:Description rdf:about=\"" + L + item + "\"/>\n";
    out += indent + "   </owl:" + op + ">\n" + indent + "   <rdfs:label>" + label + "</rdfs:label>\n" + indent +
           "</owl:Class>\n";
}

// Terms come from a pool of 600 so classes repeat across provisions, as real collections do.
QByteArray exportShapedOntology(int provisions)
{
    QByteArray props, classes, collections;
    // The modulo makes IDs repeat across provisions: term(5) and term(605) are the same class.
    const auto term = [](int n) { return hexId("term", n % 600); };
    for (int i = 0; i < provisions; ++i) {
        // Per provision, four pool terms (s, s2, o, p) and five IDs unique to it.
        const QByteArray guid = hexId("prov", i), s = term(i * 7), s2 = term(i * 7 + 3), o = term(i * 11 + 1),
                         p = term(i * 13 + 2), verb = hexId("verb", i), pred = hexId("pred", i),
                         slot = hexId("slot", i), triple = hexId("trip", i), element = hexId("elem", i);
        // The verb from the provision to o, the "if" relation from the provision to its conditions
        // class, and the predicate from s to o.
        property(props, verb, "be", guid, o);
        property(props, guid + "conditionRelationif", "if", guid, guid + "conditions");
        property(props, pred, "has", s, o);
        // A hasProperty property on s whose range is the nested intersection class written next.
        props += "   <owl:ObjectProperty rdf:about=\"" + L + slot +
                 "hasProperty\">\n      <rdfs:label>has property"
                 "</rdfs:label>\n      <rdfs:domain rdf:resource=\"" +
                 L + s + "\"/>\n      <rdfs:range>\n";
        collection(props, "         ", slot, "intersectionOf", {p}, "metal valve " + QByteArray::number(i));
        props += "      </rdfs:range>\n   </owl:ObjectProperty>\n";
        // s, o and p are declared once per provision, so a repeated term is declared several
        // times; only s gets a subClassOf.
        for (const QByteArray &c : {s, o, p}) {
            classes += "   <owl:Class rdf:about=\"" + L + c + "\">\n";
            if (c == s)
                classes += "      <rdfs:subClassOf rdf:resource=\"" + L + term(i + 5) + "\"/>\n";
            classes += "      <rdfs:label>term " + c.right(4) + "</rdfs:label>\n   </owl:Class>\n";
        }
        // Four collection classes per provision: the union of two subjects under the provision's
        // GUID, its conditions, a triple and an element.
        collection(collections, "   ", guid, "unionOf", {s, s2}, "Requirement subject(s): shall , operator:  (and)");
        collection(collections, "   ", guid + "conditions", "intersectionOf", {o}, "condition(s)");
        collection(collections, "   ", triple, "intersectionOf", {s, o}, "the valve has the seat");
        collection(collections, "   ", element, "intersectionOf", {s, p}, "the valve be tight");
    }
    // Document order: ontology header, all properties, all classes, then all collections.
    return "<?xml version=\"1.0\"?>\n<rdf:RDF xmlns=\"" + L + "\" xml:base=\"" + L +
           "\" xmlns:owl=\"http://www.w3.org/2002/07/owl#\" xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns:rdfs=\"http://www.w3.org/2000/01/rdf-schema#\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n"
           "   <owl:Ontology rdf:about=\"" +
           L + "\" xml:lang=\"EN\">\n      <dc:creator>Olvane (Vorlex)</dc:creator>\n   </owl:Ontology>\n" + props +
           classes + collections + "</rdf:RDF>\n";
}

// Built once on first use and shared by every benchmark, so generation stays outside all timings;
// if the VORLEX_BENCH_WRITE_RDF file cannot be opened, nothing is written.
const QByteArray &input()
{
    static const QByteArray data = [] {
        QByteArray d = exportShapedOntology(2000);
        if (const QByteArray path = qgetenv("VORLEX_BENCH_WRITE_RDF"); !path.isEmpty()) {
            QFile f(QString::fromLocal8Bit(path));
            if (f.open(QIODevice::WriteOnly))
                f.write(d);
        }
        return d;
    }();
    return data;
}

// Counts every token to the end; an error also ends the loop, since atEnd() is true after one.
void BM_XmlTokenizeFloor(benchmark::State &state)
{
    for (auto _ : state) {
        QXmlStreamReader xml(input());
        qsizetype tokens = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            ++tokens;
        }
        benchmark::DoNotOptimize(tokens);
    }
    state.counters["MB"] = double(input().size()) / 1e6;
}

void BM_LibxmlSaxFloor(benchmark::State &state)
{
    // A zeroed handler with the SAX2 magic: libxml2 tokenizes and checks well-formedness but calls
    // nothing.
    xmlSAXHandler sax{};
    sax.initialized = XML_SAX2_MAGIC;
    for (auto _ : state) {
        xmlParserCtxtPtr ctxt = xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr);
        // XML_PARSE_NONET stops the parser from fetching anything over the network.
        xmlCtxtUseOptions(ctxt, XML_PARSE_NONET);
        const QByteArray &data = input();
        // Fed in chunks of 1 << 18 = 262,144 bytes, the last one shorter; the call with terminate
        // set to 1 then ends the document.
        for (qsizetype at = 0; at < data.size(); at += 1 << 18)
            xmlParseChunk(ctxt, data.constData() + at, int(std::min<qsizetype>(data.size() - at, 1 << 18)), 0);
        xmlParseChunk(ctxt, nullptr, 0, 1);
        if (!ctxt->wellFormed)
            state.SkipWithError("not well-formed");
        xmlFreeParserCtxt(ctxt);
    }
    state.counters["MB"] = double(input().size()) / 1e6;
}

void BM_ReadRdfXml(benchmark::State &state)
{
    qsizetype triples = 0;
    for (auto _ : state) {
        const auto result = vorlex::owl2vowl::readRdfXmlCompact(input());
        // -1 marks a read that produced no graph.
        triples = result.graph ? qsizetype(result.graph->triples().size()) : -1;
        benchmark::DoNotOptimize(triples);
    }
    state.counters["triples"] = double(triples);
}

// The mapping and the JSON text, on a graph read once: what the conversion adds to reading.
void BM_BuildVowlFromGraph(benchmark::State &state)
{
    // Read once outside the loop, so only the mapping and the JSON text are timed.
    const auto read = vorlex::owl2vowl::readRdfXmlCompact(input());
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray vowl = vorlex::owl2vowl::buildVowlJson(*read.graph);
        bytes = vowl.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["jsonBytes"] = double(bytes);
}

void BM_ConvertToVowlJson(benchmark::State &state)
{
    qsizetype bytes = 0;
    for (auto _ : state) {
        QString error;
        const auto json = vorlex::owl2vowl::convertRdfXmlToVowl(input(), &error);
        // -1 marks a failed conversion.
        bytes = json ? json->size() : -1;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["json_MB"] = double(bytes) / 1e6;
}

} // namespace

// Each benchmark reports only aggregates over five repetitions, in milliseconds.
BENCHMARK(BM_XmlTokenizeFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_LibxmlSaxFloor)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ReadRdfXml)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BuildVowlFromGraph)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_ConvertToVowlJson)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();
