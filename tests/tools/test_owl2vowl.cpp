// The converter: the RDF/XML our export writes, other RDF/XML, malformed input, and the real executable.
#include "json_out.h"
#include "support/test_support.h"
#include "vowl_builder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace vorlex::owl2vowl;

namespace {

const QString L = QStringLiteral("http://vorlex.example/ontology#");

// The converted file with its two halves joined per id, for readable checks.
struct Vowl
{
    QJsonObject root;
    QHash<QString, QJsonObject> node;  // id -> classAttribute plus "type"
    QHash<QString, QJsonObject> edge;  // id -> propertyAttribute plus "type"
    QHash<QString, QString> nodeByIri; // iri -> id
    QHash<QString, QString> edgeByIri; // iri -> id
    QStringList nodeIds, edgeIds;      // in file order

    // Invalid or empty JSON parses to an empty object, so every array is empty and the result has
    // no nodes or edges. Tests then fail on their comparisons instead of crashing.
    static Vowl from(const QByteArray &json)
    {
        Vowl v;
        // The parsed top-level object; the header and namespace checks read it directly, while the
        // four arrays are joined into the maps below.
        v.root = QJsonDocument::fromJson(json).object();
        // Base entries are read first, so the order lists follow the base arrays. An attribute
        // entry whose id has no base entry still lands in out but not in order, so loops over
        // nodeIds or edgeIds skip it while lookups by id find it.
        const auto join = [](const QJsonArray &base, const QJsonArray &attrs, QHash<QString, QJsonObject> &out,
                             QHash<QString, QString> &byIri, QStringList &order) {
            for (const QJsonValue &b : base) {
                order.append(b[u"id"].toString());
                // A duplicate id in a base array is appended to order twice, and integrityProblem
                // reports it.
                out[b[u"id"].toString()].insert(QStringLiteral("type"), b[u"type"]);
            }
            for (const QJsonValue &a : attrs) {
                QJsonObject &target = out[a[u"id"].toString()];
                const QJsonObject o = a.toObject();
                // Every attribute key is copied over the base entry, so an attribute "type" key
                // would replace the base type.
                for (auto it = o.begin(); it != o.end(); ++it)
                    target.insert(it.key(), it.value());
                // Only entries that carry an iri are indexed, so generated unions and subclass
                // edges can be reached only through ids stored on other entries.
                if (o.contains(u"iri"))
                    byIri.insert(o[u"iri"].toString(), o[u"id"].toString());
            }
        };
        // Class arrays fill the node maps and property arrays fill the edge maps; both use the
        // same join.
        join(v.root[u"class"].toArray(), v.root[u"classAttribute"].toArray(), v.node, v.nodeByIri, v.nodeIds);
        join(v.root[u"property"].toArray(), v.root[u"propertyAttribute"].toArray(), v.edge, v.edgeByIri, v.edgeIds);
        return v;
    }

    // An unknown IRI maps to an empty id and then to an empty object, so a wrong IRI shows up as a
    // failed comparison against empty values.
    QJsonObject nodeAt(const QString &iri) const { return node.value(nodeByIri.value(iri)); }
    QJsonObject edgeAt(const QString &iri) const { return edge.value(edgeByIri.value(iri)); }
    // Returns the id, not the object; the result is empty when the IRI was never indexed.
    QString id(const QString &iri) const { return nodeByIri.value(iri); }

    // Sorted, so tests compare the multiset of node types whatever order the file uses.
    QStringList typesOfNodes() const
    {
        QStringList t;
        for (const QString &i : nodeIds)
            t.append(node[i][u"type"].toString());
        t.sort();
        return t;
    }

    // Every domain, range and member points at a node, and ids are unique across nodes and edges.
    QString integrityProblem() const
    {
        QSet<QString> ids;
        // Nodes and edges share one id space, so a node and an edge with the same id count as a
        // duplicate. Only the first problem found is returned.
        for (const QString &i : nodeIds + edgeIds) {
            if (ids.contains(i))
                return QStringLiteral("duplicate id ") + i;
            ids.insert(i);
        }
        for (const QString &i : edgeIds) {
            for (const char16_t *end : {u"domain", u"range"}) {
                // A missing domain or range reads as an empty string, which matches no node unless
                // some node's id is empty, so it is reported.
                if (!node.contains(edge[i][QStringView(end)].toString()))
                    return QStringLiteral("edge %1 has no node at its %2").arg(i, QString::fromUtf16(end));
            }
        }
        for (const QString &i : nodeIds) {
            for (const char16_t *key : {u"union", u"intersection", u"complement", u"equivalent"}) {
                // A missing member key reads as an empty array and passes.
                for (const QJsonValue &m : node[i][QStringView(key)].toArray()) {
                    if (!node.contains(m.toString()))
                        return QStringLiteral("node %1 names missing member %2").arg(i, m.toString());
                }
            }
        }
        // An empty string means no problem; tests compare it against QString().
        return {};
    }
};

// Non-string elements become empty strings, and a value that is not an array yields an empty list.
QStringList strings(const QJsonValue &v)
{
    QStringList out;
    for (const QJsonValue &x : v.toArray())
        out.append(x.toString());
    return out;
}

// On failure the converter's error is logged and an empty Vowl is returned, so the later checks
// fail with the reason visible in the log.
Vowl convert(const QByteArray &rdf)
{
    QString error;
    const std::optional<QByteArray> json = convertRdfXmlToVowl(rdf, &error);
    if (!json)
        qWarning("conversion failed: %s", qPrintable(error));
    return Vowl::from(json.value_or(QByteArray()));
}

QByteArray wrap(const QByteArray &body)
{
    return "<?xml version=\"1.0\"?>\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
           "xmlns:rdfs=\"http://www.w3.org/2000/01/rdf-schema#\" xmlns:owl=\"http://www.w3.org/2002/07/owl#\" "
           "xml:base=\"http://ex.org/o\">\n" +
           body + "\n</rdf:RDF>\n";
}

// One statement in N-Triples form as rapper writes it, with every blank node written "_:b" (labels differ
// between readers; the shape of the statements does not).
QString escapeNt(const QString &s)
{
    QString out;
    for (const char32_t c : s.toUcs4()) {
        if (c == U'"')
            out += QStringLiteral("\\\"");
        else if (c == U'\\')
            out += QStringLiteral("\\\\");
        else if (c == U'\n')
            out += QStringLiteral("\\n");
        else if (c == U'\r')
            out += QStringLiteral("\\r");
        else if (c == U'\t')
            out += QStringLiteral("\\t");
        else if (c < 0x20 || c > 0x7e)
            out += (c > 0xffff ? QStringLiteral("\\U") : QStringLiteral("\\u")) +
                   QString::number(uint(c), 16).rightJustified(c > 0xffff ? 8 : 4, u'0').toUpper();
        else
            out += QChar(char16_t(c));
    }
    return out;
}

QString ntTerm(const Term &t)
{
    // Every blank node collapses to one label, the same one substituted into rapper's output, so
    // only the shape of each statement is compared.
    if (t.isBlank())
        return QStringLiteral("_:b");
    if (t.isIri())
        return u'<' + escapeNt(t.value) + u'>';
    QString lit = u'"' + escapeNt(t.value) + u'"';
    // A language tag wins over a datatype. A literal with neither is just the escaped text in
    // quotes.
    if (!t.language.isEmpty())
        lit += u'@' + t.language;
    else if (!t.datatype.isEmpty())
        lit += QStringLiteral("^^<") + t.datatype + u'>';
    return lit;
}

QString converterPath()
{
    // The path is built at compile time by concatenating the VORLEX_DIST_DIR literal; executable()
    // skips its rows when no file exists there.
    return QStringLiteral(VORLEX_DIST_DIR "/owl2vowl/owl2vowl");
}

} // namespace

// QtTest runs each private slot as a test. Each *_data slot supplies the rows that its namesake
// reads with QFETCH.
class TestOwl2Vowl : public QObject
{
    Q_OBJECT

private slots:
    void exportShape();
    void otherConstructsFixture();
    void readerAgreesWithRapper_data();
    void readerAgreesWithRapper();
    void otherRdfXml_data();
    void otherRdfXml();
    void hostileDocumentTypes();
    void malformed_data();
    void malformed();
    void executable_data();
    void executable();
    void jsonTextMatchesQt_data();
    void jsonTextMatchesQt();
};

// The hand-written fixture follows the export: header, properties, classes, the five collection kinds.
void TestOwl2Vowl::exportShape()
{
    const QByteArray rdf =
        vorlex::test::readAll(vorlex::test::fixturePath(QStringLiteral("owl2vowl/export_shape.rdf")));
    // Fails early when the fixture cannot be read, instead of later on a confusing empty
    // conversion.
    QVERIFY(!rdf.isEmpty());
    const Vowl v = convert(rdf);
    // Integrity is checked first, so the id lookups below are known to point at real nodes.
    QCOMPARE(v.integrityProblem(), QString());

    // header
    const QJsonObject h = v.root[u"header"].toObject();
    QCOMPARE(h[u"iri"].toString(), L);
    QCOMPARE(h[u"title"].toObject(), (QJsonObject{{QStringLiteral("en"), QStringLiteral("Vorlex - OWL")}}));
    QCOMPARE(h[u"version"].toString(), QStringLiteral("0.1"));
    QCOMPARE(strings(h[u"author"]), QStringList{QStringLiteral("Olvane (Vorlex)")});
    QCOMPARE(h[u"description"][u"en"].toString(),
             QStringLiteral("This is an experimental owl-Version of a triple structured standards content."));
    QCOMPARE(h[u"other"][u"created"][0][u"value"].toString(), QStringLiteral("2026-03-03T14:05:09.123456+01:00"));
    // The description lives in its own header field and must not be repeated under "other".
    QVERIFY(!h[u"other"].toObject().contains(u"description"));
    QStringList languages = strings(h[u"languages"]);
    languages.sort();
    // Sorted because the order of the languages is not part of the check.
    QCOMPARE(languages, (QStringList{QStringLiteral("en"), QStringLiteral("undefined")}));
    QVERIFY(v.root[u"namespace"].isArray());

    // 6 plain classes (valve, tight, loose, metal, the pronoun, the superclass), 2 equivalent ones, the
    // provision, list and the generated range union, 4 intersections (conditions, properties, triple, element)
    QCOMPARE(
        v.typesOfNodes(),
        (QStringList{QStringLiteral("owl:Class"), QStringLiteral("owl:Class"), QStringLiteral("owl:Class"),
                     QStringLiteral("owl:Class"), QStringLiteral("owl:Class"), QStringLiteral("owl:Class"),
                     QStringLiteral("owl:equivalentClass"), QStringLiteral("owl:equivalentClass"),
                     QStringLiteral("owl:intersectionOf"), QStringLiteral("owl:intersectionOf"),
                     QStringLiteral("owl:intersectionOf"), QStringLiteral("owl:intersectionOf"),
                     QStringLiteral("owl:unionOf"), QStringLiteral("owl:unionOf"), QStringLiteral("owl:unionOf")}));
    // Eight properties in all, counting the subclass edge checked further down.
    QCOMPARE(v.edgeIds.size(), 8);

    // These are node ids, not IRIs. guid below stays an IRI because it is also the prefix of the
    // conditions collection and relation IRIs.
    const QString valve = v.id(L + QStringLiteral("11111111111111111111111111111111"));
    const QString pump = v.id(L + QStringLiteral("22222222222222222222222222222222"));
    const QString tight = v.id(L + QStringLiteral("33333333333333333333333333333333"));
    const QString loose = v.id(L + QStringLiteral("44444444444444444444444444444444"));
    const QString metal = v.id(L + QStringLiteral("77777777777777777777777777777777"));
    const QString pronoun = v.id(L + QStringLiteral("88888888888888888888888888888888"));
    const QString guid = L + QStringLiteral("99999999999999999999999999999999");

    // labels per language, with the IRI-based name beside them; no label for the pronoun's log ID
    QCOMPARE(v.node[valve][u"label"].toObject(),
             (QJsonObject{{QStringLiteral("IRI-based"), QStringLiteral("11111111111111111111111111111111")},
                          {QStringLiteral("undefined"), QStringLiteral("valve")}}));
    // The pronoun's class must have no language-free label.
    QVERIFY(!v.node[pronoun][u"label"].toObject().contains(u"undefined"));

    // provision collection: a union of the two system subjects, its label and comment
    const QJsonObject provision = v.nodeAt(guid);
    QCOMPARE(provision[u"type"].toString(), QStringLiteral("owl:unionOf"));
    // Members are compared in order, so the union must keep the fixture's member order.
    QCOMPARE(strings(provision[u"union"]), (QStringList{valve, pump}));
    QCOMPARE(provision[u"label"][u"undefined"].toString(),
             QStringLiteral("Requirement subject(s): shall , operator:  (and)"));
    QVERIFY(provision[u"comment"][u"undefined"].toString().startsWith(u"(EN 1234; 4; 4.2; 1): "));

    // the same main verb twice: one property, its two ranges joined in a generated anonymous union
    const QJsonObject be = v.edgeAt(L + QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"));
    QCOMPARE(be[u"type"].toString(), QStringLiteral("owl:objectProperty"));
    QCOMPARE(be[u"domain"].toString(), v.id(guid));
    // The edge's range holds an id; looking it up in node yields the generated union.
    const QJsonObject beRange = v.node[be[u"range"].toString()];
    QCOMPARE(beRange[u"type"].toString(), QStringLiteral("owl:unionOf"));
    QCOMPARE(strings(beRange[u"union"]), (QStringList{tight, loose}));
    QCOMPARE(strings(beRange[u"attributes"]), (QStringList{QStringLiteral("anonymous"), QStringLiteral("union")}));
    // Generated sets carry no IRI, so the only way to reach this one is through the edge's range.
    QVERIFY(!beRange.contains(u"iri"));

    // conditions: two collections named alike become one node with both members; the links keep their
    // percent-encoded IRI and show the word as it is
    const QJsonObject conditions = v.nodeAt(guid + QStringLiteral("conditions"));
    QCOMPARE(conditions[u"type"].toString(), QStringLiteral("owl:intersectionOf"));
    QCOMPARE(strings(conditions[u"intersection"]), (QStringList{pronoun, pump}));
    // The lookup uses the percent-encoded IRI exactly as stored, while the label is checked in
    // decoded form.
    const QJsonObject during = v.edgeAt(guid + QStringLiteral("conditionRelationw%C3%A4hrend"));
    QCOMPARE(during[u"label"][u"undefined"].toString(), QStringLiteral("während"));
    QCOMPARE(during[u"domain"].toString(), v.id(guid));
    QCOMPARE(during[u"range"].toString(), v.id(guid + QStringLiteral("conditions")));

    // syntax properties, the "empty" one included
    const QJsonObject empty = v.edgeAt(L + QStringLiteral("11111111111111111111111111111111_"
                                                          "22222222222222222222222222222222empty"));
    // "-" is the label shown for the syntax property whose IRI ends in "empty".
    QCOMPARE(empty[u"label"][u"undefined"].toString(), QStringLiteral("-"));
    QCOMPARE(empty[u"domain"].toString(), valve);
    QCOMPARE(empty[u"range"].toString(), pump);

    // has-property: the range is the named property collection nested in the property
    const QJsonObject hasProperty = v.edgeAt(L + QStringLiteral("cccccccccccccccccccccccccccccccchasProperty"));
    QCOMPARE(hasProperty[u"domain"].toString(), valve);
    // The range is a named intersection whose IRI is the property IRI without its "hasProperty"
    // suffix.
    const QJsonObject properties = v.node[hasProperty[u"range"].toString()];
    QCOMPARE(properties[u"iri"].toString(), L + QStringLiteral("cccccccccccccccccccccccccccccccc"));
    QCOMPARE(strings(properties[u"intersection"]), QStringList{metal});
    QCOMPARE(properties[u"label"][u"undefined"].toString(), QStringLiteral("metal valve"));

    // list collection: repeated members drawn once
    QCOMPARE(strings(v.nodeAt(L + QStringLiteral("ffffffffffffffffffffffffffffffff"))[u"union"]),
             (QStringList{valve, pump}));

    // subclass edge from the subclass to the superclass, which exists only by reference
    const QString component = v.id(L + QStringLiteral("55555555555555555555555555555555"));
    // A non-empty id proves that the superclass, which is only referenced, still got an indexed
    // node.
    QVERIFY(!component.isEmpty());
    bool subclassFound = false;
    // Every subclass edge found must run from valve to the superclass, and the flag proves that at
    // least one exists.
    for (const QString &e : v.edgeIds) {
        if (v.edge[e][u"type"].toString() == u"rdfs:SubClassOf") {
            QCOMPARE(v.edge[e][u"domain"].toString(), valve);
            QCOMPARE(v.edge[e][u"range"].toString(), component);
            QVERIFY(!v.edge[e].contains(u"iri"));
            subclassFound = true;
        }
    }
    QVERIFY(subclassFound);
    // The same relation is also recorded on the subclass node.
    QCOMPARE(strings(v.node[valve][u"superClasses"]), QStringList{component});

    // equivalence: listed on the class that states it; both sides typed as equivalent
    const QString housing = v.id(L + QStringLiteral("66666666666666666666666666666666"));
    // Only the class that states the equivalence lists it; the other side shows the relation
    // through its type alone.
    QCOMPARE(strings(v.node[pump][u"equivalent"]), QStringList{housing});
    QCOMPARE(v.node[housing][u"type"].toString(), QStringLiteral("owl:equivalentClass"));

    // reference property between the pronoun's class and the triple collection
    const QJsonObject refersTo = v.edgeAt(L + QStringLiteral("eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"));
    QCOMPARE(refersTo[u"domain"].toString(), pronoun);
    QCOMPARE(refersTo[u"range"].toString(), v.id(L + QStringLiteral("dddddddddddddddddddddddddddddddd")));
    // nothing of ours is external to the ontology
    for (const QString &i : v.nodeIds)
        QVERIFY(!strings(v.node[i][u"attributes"]).contains(u"external"));
}

// Labels per language, language scopes, annotations and an anonymous domain from RDF/XML of other tools.
void TestOwl2Vowl::otherConstructsFixture()
{
    // The fixture path goes straight into convert, so an unreadable file shows up as an empty
    // result that fails the header checks.
    const Vowl v =
        convert(vorlex::test::readAll(vorlex::test::fixturePath(QStringLiteral("owl2vowl/other_constructs.rdf"))));
    QCOMPARE(v.integrityProblem(), QString());
    const QJsonObject h = v.root[u"header"].toObject();
    QCOMPARE(h[u"iri"].toString(), QStringLiteral("http://ex.org/onto"));
    // Each header text keeps the language tag of its literal, region subtag included.
    QCOMPARE(h[u"title"].toObject(), (QJsonObject{{QStringLiteral("de-ch"), QStringLiteral("Other constructs")}}));
    QCOMPARE(h[u"comments"].toObject(), (QJsonObject{{QStringLiteral("en-gb"), QStringLiteral("Nested language")}}));
    QCOMPARE(h[u"labels"].toObject(), (QJsonObject{{QStringLiteral("de-ch"), QStringLiteral("Andere Konstrukte")}}));
    QCOMPARE(h[u"version"].toString(), QStringLiteral("2.0"));
    QStringList languages = strings(h[u"languages"]);
    languages.sort();
    QCOMPARE(languages, (QStringList{QStringLiteral("de"), QStringLiteral("de-ch"), QStringLiteral("en-gb"),
                                     QStringLiteral("fr"), QStringLiteral("undefined")}));

    const QJsonObject valve = v.nodeAt(QStringLiteral("http://ex.org/onto#Valve"));
    QCOMPARE(valve[u"label"].toObject(), (QJsonObject{{QStringLiteral("IRI-based"), QStringLiteral("Valve")},
                                                      {QStringLiteral("fr"), QStringLiteral("soupape")},
                                                      {QStringLiteral("de"), QStringLiteral("Ventil")}}));
    // An rdfs:seeAlso that points at a resource is kept as an annotation of type "iri".
    QCOMPARE(valve[u"annotations"][u"seeAlso"][0][u"value"].toString(), QStringLiteral("http://ex.org/sub/page.html"));
    QCOMPARE(valve[u"annotations"][u"seeAlso"][0][u"type"].toString(), QStringLiteral("iri"));
    // a subclass of owl:Thing draws no edge; the one of Component does
    QCOMPARE(strings(valve[u"superClasses"]), QStringList{v.id(QStringLiteral("http://ex.org/onto#Component"))});

    const QJsonObject holds = v.edgeAt(QStringLiteral("http://ex.org/onto#holds"));
    // The domain is an anonymous union with no IRI, reachable only through the edge.
    const QJsonObject domain = v.node[holds[u"domain"].toString()];
    QCOMPARE(domain[u"type"].toString(), QStringLiteral("owl:unionOf"));
    QCOMPARE(strings(domain[u"union"]), (QStringList{v.id(QStringLiteral("http://ex.org/onto#Valve")),
                                                     v.id(QStringLiteral("http://ex.org/onto#Component"))}));
    QVERIFY(!domain.contains(u"iri"));
    QCOMPARE(holds[u"range"].toString(), v.id(QStringLiteral("http://ex.org/onto#Component")));
    // Three nodes: Valve, Component and the domain union, so the subclass of owl:Thing adds no
    // Thing node here.
    QCOMPARE(v.nodeIds.size(), 3);
}

// Our reader and an independent RDF/XML parser find the same statements in the same documents.
void TestOwl2Vowl::readerAgreesWithRapper_data()
{
    // Fixture names are relative and are resolved through fixturePath, the same way the test body
    // resolves them.
    QTest::addColumn<QString>("fixture");
    QTest::newRow("export shape") << QStringLiteral("owl2vowl/export_shape.rdf");
    QTest::newRow("other constructs") << QStringLiteral("owl2vowl/other_constructs.rdf");
}

void TestOwl2Vowl::readerAgreesWithRapper()
{
    QFETCH(QString, fixture);
    // The comparison needs the external rapper tool; when it is absent the row is skipped, not
    // failed.
    const QString rapper = QStandardPaths::findExecutable(QStringLiteral("rapper"));
    if (rapper.isEmpty())
        QSKIP("rapper (raptor2-utils) is not installed");
    const QString path = vorlex::test::fixturePath(fixture);
    QProcess p;
    // -q suppresses progress messages, and -i/-o select RDF/XML input and N-Triples output.
    p.start(rapper, {QStringLiteral("-q"), QStringLiteral("-i"), QStringLiteral("rdfxml"), QStringLiteral("-o"),
                     QStringLiteral("ntriples"), path});
    // Waits up to 60 seconds, so a hang fails the row instead of blocking the suite.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QStringList expected;
    // Any blank node label in rapper's output becomes "_:b", matching ntTerm.
    const QRegularExpression blank(QStringLiteral("_:\\w+"));
    for (const QByteArray &line : p.readAllStandardOutput().split('\n')) {
        // Empty lines, such as the one after the final newline, are dropped so both lists hold
        // statements only.
        if (!line.trimmed().isEmpty())
            expected.append(QString::fromUtf8(line).replace(blank, QStringLiteral("_:b")));
    }

    // Calls the converter's reader directly, without the conversion step, so any disagreement
    // points at parsing.
    const ReadResult read = readRdfXml(vorlex::test::readAll(path));
    QVERIFY2(read.graph, qPrintable(read.error));
    QStringList got;
    for (const Triple &t : read.graph->triples())
        got.append(ntTerm(t.subject) + QStringLiteral(" <") + t.predicate + QStringLiteral("> ") + ntTerm(t.object) +
                   QStringLiteral(" ."));
    // Both lists are sorted because statement order is not compared.
    expected.sort();
    got.sort();
    QCOMPARE(got, expected);
}

// RDF/XML written by other tools: each row lists "type name" of every node and "type name domain->range" of
// every edge, where name is the IRI-based label, "anon" for generated sets and "Thing"/"Literal".
void TestOwl2Vowl::otherRdfXml_data()
{
    // body goes inside wrap(); nodes and edges are the expected summary lines, in any order.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("nodes");
    QTest::addColumn<QStringList>("edges");

    // rdf:ID and a relative rdf:about both resolve against the base, and an rdf:Description typed
    // owl:Class counts as a class. The subclass edge has no IRI, so it is listed as "-".
    QTest::newRow("rdf:ID, relative about, typed description")
        << QByteArray(
               "<owl:Class rdf:ID=\"A\"/>"
               "<rdf:Description rdf:about=\"#B\"><rdf:type rdf:resource=\"http://www.w3.org/2002/07/owl#Class\"/>"
               "<rdfs:subClassOf rdf:resource=\"#A\"/></rdf:Description>")
        << QStringList{QStringLiteral("owl:Class A"), QStringLiteral("owl:Class B")}
        << QStringList{QStringLiteral("rdfs:SubClassOf - B->A")};
    // Each property end that is not given falls back to an owl:Thing node; the three missing ends
    // here give two Thing nodes.
    QTest::newRow("property without domain or range ends at Thing")
        << QByteArray(
               "<owl:Class rdf:about=\"#A\"/><owl:ObjectProperty rdf:about=\"#p\"><rdfs:domain rdf:resource=\"#A\"/>"
               "</owl:ObjectProperty><owl:ObjectProperty rdf:about=\"#q\"/>")
        << QStringList{QStringLiteral("owl:Class A"), QStringLiteral("owl:Thing Thing"),
                       QStringLiteral("owl:Thing Thing")}
        << QStringList{QStringLiteral("owl:objectProperty p A->Thing"),
                       QStringLiteral("owl:objectProperty q Thing->Thing")};
    // A range of xsd:string gives a datatype node named by its IRI fragment. Without a range, the
    // datatype property ends at an rdfs:Literal node.
    QTest::newRow("datatype property gets its own datatype node")
        << QByteArray(
               "<owl:Class rdf:about=\"#A\"/><owl:DatatypeProperty rdf:about=\"#d\"><rdfs:domain rdf:resource=\"#A\"/>"
               "<rdfs:range rdf:resource=\"http://www.w3.org/2001/XMLSchema#string\"/></owl:DatatypeProperty>"
               "<owl:DatatypeProperty rdf:about=\"#e\" rdfs:label=\"e\"><rdfs:domain rdf:resource=\"#A\"/>"
               "</owl:DatatypeProperty>")
        << QStringList{QStringLiteral("owl:Class A"), QStringLiteral("rdfs:Datatype string"),
                       QStringLiteral("rdfs:Literal Literal")}
        << QStringList{QStringLiteral("owl:datatypeProperty d A->string"),
                       QStringLiteral("owl:datatypeProperty e A->Literal")};
    // Only A, B and the union appear as nodes. Because integrity must also pass, the union may not
    // list the blank nodeID member as a dangling id.
    QTest::newRow("anonymous union as domain, nodeID list members")
        << QByteArray(
               "<owl:ObjectProperty rdf:about=\"#p\"><rdfs:domain><owl:Class><owl:unionOf rdf:parseType=\"Collection\">"
               "<owl:Class rdf:about=\"#A\"/><rdf:Description rdf:nodeID=\"x\"/><owl:Class rdf:about=\"#B\"/>"
               "</owl:unionOf></owl:Class></rdfs:domain><rdfs:range rdf:resource=\"#B\"/></owl:ObjectProperty>")
        << QStringList{QStringLiteral("owl:Class A"), QStringLiteral("owl:Class B"), QStringLiteral("owl:unionOf anon")}
        << QStringList{QStringLiteral("owl:objectProperty p anon->B")};
    // A restriction, an XML literal, an unqualified element, rdf:li, an individual, an empty
    // parseType Resource and AllDisjointClasses must leave only class A and no edge, without an
    // error.
    QTest::newRow("unknown constructs are skipped")
        << QByteArray(
               "<owl:Class rdf:about=\"#A\"><rdfs:subClassOf><owl:Restriction><owl:onProperty rdf:resource=\"#p\"/>"
               "<owl:someValuesFrom rdf:resource=\"#B\"/></owl:Restriction></rdfs:subClassOf>"
               "<rdfs:comment rdf:parseType=\"Literal\"><b>bold</b> text</rdfs:comment>"
               "<unqualified>x</unqualified><rdf:li>one</rdf:li></owl:Class>"
               "<owl:NamedIndividual rdf:about=\"#i\"><rdf:type rdf:resource=\"#A\"/></owl:NamedIndividual>"
               "<rdf:Description rdf:parseType=\"Resource\"/><owl:AllDisjointClasses/>")
        << QStringList{QStringLiteral("owl:Class A")} << QStringList{};
    // The ontology IRI equals the base, so the class in another namespace is marked external while
    // A is not.
    QTest::newRow("class outside the ontology is external")
        << QByteArray("<owl:Ontology rdf:about=\"http://ex.org/o\"/><owl:Class rdf:about=\"#A\"/>"
                      "<owl:Class rdf:about=\"http://other.org/x#C\"/>")
        << QStringList{QStringLiteral("owl:Class A"), QStringLiteral("owl:Class C external")} << QStringList{};
    // The wrapped empty body is still a complete document and must convert to no nodes and no
    // edges.
    QTest::newRow("empty document") << QByteArray() << QStringList{} << QStringList{};
}

void TestOwl2Vowl::otherRdfXml()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, nodes);
    QFETCH(QStringList, edges);
    const Vowl v = convert(wrap(body));
    // Integrity runs on every row, so a dangling member or end fails even when the summaries
    // match.
    QCOMPARE(v.integrityProblem(), QString());
    // Thing and Literal nodes are named by the local part of their type, e.g. "owl:Thing" gives
    // "Thing". Named nodes use their IRI-based label, and anything without an IRI is "anon".
    const auto name = [&](const QString &id) {
        const QJsonObject n = v.node[id];
        if (n[u"type"].toString() == u"owl:Thing" || n[u"type"].toString() == u"rdfs:Literal")
            return n[u"type"].toString().section(u':', 1);
        return n.contains(u"iri") ? n[u"label"][u"IRI-based"].toString() : QStringLiteral("anon");
    };
    QStringList gotNodes, gotEdges;
    for (const QString &i : v.nodeIds) {
        QString entry = v.node[i][u"type"].toString() + u' ' + name(i);
        if (strings(v.node[i][u"attributes"]).contains(u"external"))
            entry += QStringLiteral(" external");
        gotNodes.append(entry);
    }
    for (const QString &i : v.edgeIds) {
        const QJsonObject e = v.edge[i];
        // Edges without an IRI, such as subclass edges, are labelled "-".
        const QString label = e.contains(u"iri") ? e[u"label"][u"IRI-based"].toString() : QStringLiteral("-");
        gotEdges.append(e[u"type"].toString() + u' ' + label + u' ' + name(e[u"domain"].toString()) + u"->" +
                        name(e[u"range"].toString()));
    }
    // All four lists are sorted, so neither the file order nor the row order matters.
    gotNodes.sort();
    gotEdges.sort();
    nodes.sort();
    edges.sort();
    QCOMPARE(gotNodes, nodes);
    QCOMPARE(gotEdges, edges);
}

// Entities: internal ones (common in RDF/XML from ontology editors) expand; external ones are never fetched.
void TestOwl2Vowl::hostileDocumentTypes()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A file with a known marker text serves as the target of the external entity.
    const QString secretPath = dir.filePath(QStringLiteral("secret.txt"));
    QVERIFY(vorlex::test::writeAll(secretPath, "TOPSECRET"));
    const QByteArray external =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE rdf:RDF [<!ENTITY ext SYSTEM \"file://" + secretPath.toUtf8() +
        "\">]>\n<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
        "xmlns:rdfs=\"http://www.w3.org/2000/01/rdf-schema#\" "
        "xmlns:owl=\"http://www.w3.org/2002/07/owl#\"><owl:Class rdf:about=\"http://ex.org/o#A\">"
        "<rdfs:label>&ext;</rdfs:label></owl:Class></rdf:RDF>";
    QString error;
    const std::optional<QByteArray> json = convertRdfXmlToVowl(external, &error);
    // Either outcome passes: a failure with a message, or output that does not contain the marker.
    if (json)
        QVERIFY(!json->contains("TOPSECRET"));
    else
        QVERIFY(!error.isEmpty());

    const QByteArray internal =
        "<?xml version=\"1.0\"?>\n<!DOCTYPE rdf:RDF [<!ENTITY o \"http://ex.org/o#\">]>\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\" "
        "xmlns:owl=\"http://www.w3.org/2002/07/owl#\"><owl:Class rdf:about=\"&o;A\"/></rdf:RDF>";
    const Vowl v = convert(internal);
    QVERIFY(v.nodeByIri.contains(QStringLiteral("http://ex.org/o#A")));

    // Billion laughs: the reader's expansion limit stops it with an error instead of exhausting memory.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY l0 \"lollollollollollollollollollol\">";
    // l0 is 30 characters, and each of l1 to l9 holds ten references to the previous entity, so
    // &l9; would expand to 30 × 10^9 = 3×10^10 characters.
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            laughs += "&l" + QByteArray::number(i - 1) + ";";
        laughs += "\">";
    }
    laughs += "]><r xmlns=\"http://ex.org/\">&l9;</r>";
    // The conversion must fail and must report a non-empty message.
    QVERIFY(!convertRdfXmlToVowl(laughs, &error));
    QVERIFY(!error.isEmpty());
}

void TestOwl2Vowl::malformed_data()
{
    QTest::addColumn<QByteArray>("data");
    // Every row must fail, and the error must start with "line ", even for input with no content
    // at all.
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not XML") << QByteArray("{\"this\": \"is json\"}");
    // Cut to its first 200 bytes, the document ends before its closing root tag.
    QTest::newRow("truncated") << wrap("<owl:Class rdf:about=\"#A\">").left(200);
    QTest::newRow("mismatched tags") << wrap("<owl:Class rdf:about=\"#A\"></owl:ObjectProperty>");
    QTest::newRow("undeclared prefix") << wrap("<foo:Class rdf:about=\"#A\"/>");
    QTest::newRow("invalid UTF-8") << wrap("<owl:Class rdf:about=\"#A\"><rdfs:label>\xff\xfe</rdfs:label></owl:Class>");
    // A second rdf:RDF element follows the complete first root.
    QTest::newRow("two roots") << QByteArray(wrap("") + "<rdf:RDF xmlns:rdf=\"x\"/>");
    QByteArray deep;
    // 2000 repeats of two opening tags give 4000 nesting levels, none of them closed.
    for (int i = 0; i < 2000; ++i)
        deep += "<rdf:Description><rdfs:seeAlso>";
    QTest::newRow("nesting too deep") << wrap(deep);
}

void TestOwl2Vowl::malformed()
{
    QFETCH(QByteArray, data);
    QString error;
    QVERIFY(!convertRdfXmlToVowl(data, &error));
    // The full error text is printed when the prefix check fails.
    QVERIFY2(error.startsWith(u"line "), qPrintable(error));
}

// The real program as the ontology view runs it.
void TestOwl2Vowl::executable_data()
{
    QTest::addColumn<QString>("input"); // fixture name, or a name that does not exist
    // When true, the output path points into a folder that is never created.
    QTest::addColumn<bool>("outputInMissingFolder");
    QTest::addColumn<int>("exitCode");
    // classCount is checked only on success, stderrPart only on failure.
    QTest::addColumn<int>("classCount");
    QTest::addColumn<QString>("stderrPart");
    // 15 is the same node count that exportShape checks by type.
    QTest::newRow("export shape") << QStringLiteral("export_shape.rdf") << false << 0 << 15 << QString();
    QTest::newRow("malformed") << QStringLiteral("malformed.rdf") << false << 1 << 0 << QStringLiteral("line 4");
    QTest::newRow("missing input") << QStringLiteral("absent.rdf") << false << 1 << 0 << QStringLiteral("cannot read");
    QTest::newRow("unwritable output") << QStringLiteral("export_shape.rdf") << true << 1 << 0
                                       << QStringLiteral("cannot write");
}

void TestOwl2Vowl::executable()
{
    QFETCH(QString, input);
    QFETCH(bool, outputInMissingFolder);
    QFETCH(int, exitCode);
    QFETCH(int, classCount);
    QFETCH(QString, stderrPart);
    // Skips rather than fails when the program has not been built.
    if (!QFileInfo::exists(converterPath()))
        QSKIP("owl2vowl has not been built into the program folder");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The "missing" subfolder is never created, so the converter's write must fail.
    const QString output = outputInMissingFolder ? dir.filePath(QStringLiteral("missing/out.json"))
                                                 : dir.filePath(QStringLiteral("out.json"));
    QProcess p;
    p.start(converterPath(), {QStringLiteral("-file"), vorlex::test::fixturePath(QStringLiteral("owl2vowl/") + input),
                              QStringLiteral("-output"), output});
    QVERIFY(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    // QVERIFY2 instead of QCOMPARE, so stderr is printed when the exit code differs.
    QVERIFY2(p.exitCode() == exitCode, qPrintable(err));
    if (exitCode != 0) {
        QVERIFY2(err.contains(stderrPart), qPrintable(err));
        // A failed run must leave no output file behind, not even a partial one.
        QVERIFY(!QFileInfo::exists(output));
        return;
    }
    // A successful run writes nothing to stderr.
    QVERIFY(err.isEmpty());
    const QJsonDocument doc = QJsonDocument::fromJson(vorlex::test::readAll(output));
    // Only the number of class entries is checked here; their content is covered by exportShape.
    QCOMPARE(doc[u"class"].toArray().size(), classCount);
}

// The converter writes its JSON itself; the bytes must be those QJsonDocument writes for the same tree, for
// every kind of string a label or IRI may hold.
void TestOwl2Vowl::jsonTextMatchesQt_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("plain") << QStringLiteral("valve / pump: 12 bar");
    QTest::newRow("quotes and backslash") << QStringLiteral("a \"b\" \\ c");
    QTest::newRow("named controls") << QStringLiteral("\b\f\n\r\t");
    // U+007F and U+0000 are included beside the lower controls; U+0000 is last.
    QTest::newRow("other controls") << (QString(QChar(0x01)) + QChar(0x1f) + QChar(0x7f) + QChar(0x00));
    QTest::newRow("two and three byte") << QStringLiteral("während ▸ 中文 \u2028");
    QTest::newRow("surrogate pair") << QString::fromUcs4(U"x\U0001F600y");
    // Unpaired surrogate halves at the start, after a character and at the very end, so both
    // writers must treat invalid UTF-16 the same way.
    QTest::newRow("lone high surrogate") << (QString(QChar(0xd83d)) + u'x');
    QTest::newRow("lone low surrogate") << (u'x' + QString(QChar(0xde00)));
    QTest::newRow("high at end") << QString(QChar(0xdbff));
}

void TestOwl2Vowl::jsonTextMatchesQt()
{
    // text serves as a value, as a key and as array elements, so every escaping path sees it.
    QFETCH(QString, text);
    // Keys out of order, a replaced key, nesting, empty containers and a number.
    json::Object mine;
    // Keys are inserted out of sorted order. QJsonObject keeps its keys sorted, so the handwritten
    // writer must emit them sorted too.
    mine.insert(QStringLiteral("zeta"), text);
    mine.insert(text, QStringLiteral("key"));
    mine.insert(QStringLiteral("alpha"), 1);
    // The second insert replaces the value; the Qt tree holds only 0.
    mine.insert(QStringLiteral("alpha"), 0);
    mine.insert(QStringLiteral("empty object"), json::Object());
    mine.insert(QStringLiteral("empty array"), json::Array());
    json::Object inner{{QStringLiteral("b"), text}, {QStringLiteral("a"), json::Array::fromStringList({text, text})}};
    json::Array list;
    list.append(inner);
    list.append(text);
    // The list is set through arrayAt and then extended through it again. The Qt tree expects
    // three elements with the empty object last, so that append must reach the stored array.
    mine.arrayAt(QStringLiteral("list")) = list;
    mine.arrayAt(QStringLiteral("list")).append(json::Object());

    QJsonObject qtInner{{QStringLiteral("b"), text}, {QStringLiteral("a"), QJsonArray{text, text}}};
    QJsonObject qt{{QStringLiteral("zeta"), text},
                   {text, QStringLiteral("key")},
                   {QStringLiteral("alpha"), 0},
                   {QStringLiteral("empty object"), QJsonObject()},
                   {QStringLiteral("empty array"), QJsonArray()},
                   {QStringLiteral("list"), QJsonArray{qtInner, text, QJsonObject()}}};
    // Compares the indented output of both writers byte for byte.
    QCOMPARE(json::toIndentedJson(mine), QJsonDocument(qt).toJson(QJsonDocument::Indented));
}

// Runs the tests without a GUI application. The .moc include is needed because a Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestOwl2Vowl)
#include "test_owl2vowl.moc"
