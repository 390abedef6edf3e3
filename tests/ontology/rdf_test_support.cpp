/*
 * Helpers shared by the ontology tests, used in a fixed order: seedValveTerms fills a
 * TermDbFixture's database, loadCollection reads a collection file and brings it to the state of a
 * saved export set, and exportRdf runs RDFExport over that set with a fixed clock and a chosen
 * language. The rest read the RDF/XML output back: once it is parsed into an xml::Document,
 * topLevel, findAbout and countAbout pick root-level elements by qualified tag and rdf:about, and
 * setKind, members, childTexts and childResources look one level down. Every identifier they
 * return passes through stripLocal, so tests compare bare local names such as "g1" or "tValve".
 * sectionOf works on the raw bytes instead, since it needs the section comments that parsing does
 * not hand back.
 */
#include "rdf_test_support.h"

#include "collection/collection_file.h"
#include "terminology/term_database.h"

#include <QRegularExpression>

namespace vorlex::test {

namespace {

// attributeNS matches on this namespace URI, not on a prefix, so rdf:about and rdf:resource are
// found whatever prefix the exporter bound to it.
const QString rdfNs = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");

// Strips the local namespace, so a full local IRI ending in "g1" becomes "g1". Any IRI outside it
// comes back whole with a leading '!', so it can never equal a bare local name that a test
// expects.
QString stripLocal(const QString &iri)
{
    const QString l = ontology::localNamespace();
    return iri.startsWith(l) ? iri.mid(l.size()) : u'!' + iri;
}

} // namespace

// Each insert returns a bool, and the && chains stop at the first one that fails, so false means
// some rows are missing. No transaction wraps the inserts, so rows written before a failure stay
// in the database.
bool seedValveTerms(TermDbFixture &fixture)
{
    auto &c = fixture.sql();
    // Fills the three Terms columns by position as (ID, preferred name, word class). Only the name
    // is read as UTF-8; the ID and class are Latin-1.
    const auto term = [&c](const char *id, const char *name, const char *wordClass) {
        return c.execute(QStringLiteral("INSERT INTO Terms VALUES (?, ?, ?)"),
                         {QLatin1String(id), QString::fromUtf8(name), QLatin1String(wordClass)});
    };
    // (log ID, date, item, table, element text, xpath, provision)
    const auto log = [&c](const char *id, double date, const char *item, const char *table, const char *text,
                          const char *xpath = "", const char *guid = "") {
        // A positional insert into the Log table's ten columns. The fifth is always empty, the
        // seventh is always 'add' and the last is always 'valves.xml'. xpath and guid default to
        // "", so most rows are tied to no place and no provision.
        return c.execute(QStringLiteral("INSERT INTO Log VALUES (?, ?, ?, ?, '', ?, 'add', ?, ?, 'valves.xml')"),
                         {QLatin1String(id), date, QLatin1String(item), QLatin1String(table), QString::fromUtf8(text),
                          QLatin1String(xpath), QLatin1String(guid)});
    };
    // Relations rows are (ID, from item, relation name, to item), all taken as Latin-1.
    const auto relation = [&c](const char *id, const char *a, const char *name, const char *b) {
        return c.execute(QStringLiteral("INSERT INTO Relations VALUES (?, ?, ?, ?)"),
                         {QLatin1String(id), QLatin1String(a), QLatin1String(name), QLatin1String(b)});
    };
    // The place where the "refers to" relation is logged. The three "it" rows below share it or
    // differ from it, so the export has to choose among uses of the same term by place and date.
    const char *itPlace = "/provisionCollection/provisionContainer[2]/provision/systems/system[2]/subject/subject";
    // Nine terms: the valve fixtures link to them through log IDs, not term IDs.
    bool ok = term("tValve", "valve", "noun") && term("tTight", "tight", "adjective") && term("tBe", "be", "verb") &&
              term("tIt", "it", "pronoun") && term("tSafety", "safety", "adjective") &&
              term("tPressure", "pressure", "noun") && term("tVessel", "vessel", "noun") &&
              term("tContain", "contain", "verb") && term("tPV", "pressure vessel", "noun");
    // The dates only set the order of the rows. lBe's text carries marks around "be" that the
    // export strips from the label, and lContain2's text "contains" differs from its term name
    // "contain", which is why labels show the used form.
    ok = ok && log("lValve1", 1, "tValve", "Terms", "valve") && log("lValve2", 2, "tValve", "Terms", "valves") &&
         log("lValve3", 3, "tValve", "Terms", "valve") && log("lTight", 4, "tTight", "Terms", "tight") &&
         log("lTight2", 5, "tTight", "Terms", "tight") && log("lTight3", 6, "tTight", "Terms", "tight") &&
         log("lBe", 7, "tBe", "Terms", "\\o+be\\o+") && log("lBe2", 8, "tBe", "Terms", "be") &&
         log("lBe3", 9, "tBe", "Terms", "be") && log("lSafety", 10, "tSafety", "Terms", "safety") &&
         log("lPressure", 11, "tPressure", "Terms", "pressure") &&
         log("lPressure2", 12, "tPressure", "Terms", "pressure") &&
         log("lPressure3", 13, "tPressure", "Terms", "pressure") && log("lVessel", 14, "tVessel", "Terms", "vessel") &&
         log("lVessel2", 15, "tVessel", "Terms", "vessel") && log("lVessel3", 16, "tVessel", "Terms", "vessel") &&
         log("lContain", 17, "tContain", "Terms", "contain") && log("lContain2", 18, "tContain", "Terms", "contains") &&
         log("lItCond", 19, "tIt", "Terms", "it") && log("lBe4", 26, "tBe", "Terms", "be") &&
         log("lPV", 27, "tPV", "Terms", "pressure vessel");
    // Three uses of "it": the one at the relation's place (newest there), an older one at the same place, and
    // a newer one elsewhere.
    ok = ok && log("lItOld", 20, "tIt", "Terms", "it", itPlace, "g2") &&
         log("lIt", 21, "tIt", "Terms", "it", itPlace, "g2") &&
         log("lItElsewhere", 22, "tIt", "Terms", "it", "/provisionCollection/provisionContainer[2]/provision", "g2");
    // Values_Ranges takes (ID, unit) and Ref takes three columns. The log rows lVal and lRef are
    // what make vVal and rRef resolvable from a log ID.
    ok = ok && c.execute(QStringLiteral("INSERT INTO Values_Ranges VALUES ('vVal', 'bar')")) &&
         log("lVal", 23, "vVal", "Values_Ranges", "10 bar") &&
         c.execute(QStringLiteral("INSERT INTO Ref VALUES ('rRef', 'global', '')")) &&
         log("lRef", 24, "rRef", "Ref", "EN 13445");
    // pressure vessel subClass of vessel, stored from both sides; vessel equivalent to valve; it refers to valve.
    ok = ok && relation("rSub", "tPV", "subClass of", "tVessel") &&
         relation("rSuper", "tVessel", "superClass of", "tPV") &&
         relation("rEq", "tVessel", "equivalent to", "tValve") && relation("rRefers", "tIt", "refers to", "tValve") &&
         log("lRel", 25, "rRefers", "Relations", "it", itPlace, "g2") && relation("rUnused", "tX", "refers to", "tY");
    // Reached whether or not every insert worked; ok is false as soon as one of them fails.
    return ok;
}

// Identifiers come out of the read rebuilt from the database's term data, so tests can't write
// them literally and must look them up by field path. Both the collection and the triple list
// returned are the saved set's. As a result the triple paths point at elements of the cleaned
// collection, not at the file as written.
LoadedCollection loadCollection(const QString &path, terminology::TermDatabase *db)
{
    // One term data source over db, used by both the read and exportSetAsSaved; it is a local and
    // ends with this call.
    terminology::DatabaseTermDataSource source(db);
    collection::CollectionReadResult read = collection::loadProvisionsFile(path, &source);
    // As the save before an export leaves it: cleaned up and rebuilt a second time, so that outer identifiers
    // agree with the inner ones they are made of.
    ontology::ExportSet saved =
        ontology::exportSetAsSaved(read.collection.root(), ontology::Identifiers::Rebuilt, &source);
    return {std::move(saved.set), std::move(saved.tripleList)};
}

// Returns the RDF/XML bytes without writing a file, or nullopt with *error filled. The exporter
// reads the term database itself, apart from the source used in loading.
std::optional<QByteArray> exportRdf(const LoadedCollection &loaded, const QString &path, terminology::TermDatabase *db,
                                    model::Language language, QString *error)
{
    ontology::RDFExport exporter(loaded.collection.root(), path, loaded.tripleList, db);
    exporter.setLanguage(language);
    // A fixed instant with a six-digit fraction, so dct:created and with it the whole output are
    // byte-identical from run to run. That is what lets emptyExport compare against a stored file.
    FixedClock clock(model::TimePoint(std::chrono::seconds(1709474709) + std::chrono::microseconds(123456)));
    // clock is a local that stays alive until the write below has returned.
    exporter.setClock(clock);
    return exporter.writeProvisionsToRDF(error);
}

// Null element or missing attribute aside, the result is a bare local ID, or a '!'-prefixed IRI
// for anything outside the local namespace.
QString rdfAbout(xml::Element e)
{
    return stripLocal(e.attributeNS(rdfNs, QStringLiteral("about")));
}

QString rdfResource(xml::Element e)
{
    return stripLocal(e.attributeNS(rdfNs, QStringLiteral("resource")));
}

// Looks at direct children of the root only, in document order, matched on the tag as written with
// its prefix. So a class nested inside a property's range, as in hasProperty, is never returned.
std::vector<xml::Element> topLevel(const xml::Document &doc, const QString &qualifiedTag)
{
    std::vector<xml::Element> out;
    for (const xml::Element e : doc.root().children()) {
        if (e.qualifiedTag() == qualifiedTag)
            out.push_back(e);
    }
    return out;
}

// Returns the first match, or a default-constructed Element when there is none. Callers test it
// with QVERIFY or isNull.
xml::Element findAbout(const xml::Document &doc, const QString &qualifiedTag, const QString &id)
{
    for (const xml::Element e : topLevel(doc, qualifiedTag)) {
        if (rdfAbout(e) == id)
            return e;
    }
    return {};
}

// Counts every root-level element with that tag and ID, so it sees duplicates that findAbout would
// hide. Tests use it to check that a term gets one class and that a condition relation appears
// twice.
int countAbout(const xml::Document &doc, const QString &qualifiedTag, const QString &id)
{
    int n = 0;
    for (const xml::Element e : topLevel(doc, qualifiedTag))
        n += rdfAbout(e) == id ? 1 : 0;
    return n;
}

// Returns the unprefixed tag of the first unionOf or intersectionOf child, for example "unionOf".
// A plain term class has neither child, so it yields empty, and classes() relies on that to tell
// term classes from collections.
QString setKind(xml::Element cls)
{
    for (const xml::Element e : cls.children()) {
        if (e.qualifiedTag() == u"owl:unionOf" || e.qualifiedTag() == u"owl:intersectionOf")
            return e.tag();
    }
    return {};
}

// Collects the rdf:about of each child of every unionOf or intersectionOf child, keeping document
// order. Test expectations such as {slot, "lIt"} therefore fix the order of members too.
QStringList members(xml::Element cls)
{
    QStringList out;
    for (const xml::Element e : cls.children()) {
        if (e.qualifiedTag() == u"owl:unionOf" || e.qualifiedTag() == u"owl:intersectionOf") {
            for (const xml::Element d : e.children())
                out.append(rdfAbout(d));
        }
    }
    return out;
}

// Direct children only, in document order. A repeated child gives repeated texts, and no match
// gives an empty list.
QStringList childTexts(xml::Element e, const QString &qualifiedTag)
{
    QStringList out;
    for (const xml::Element c : e.children()) {
        if (c.qualifiedTag() == qualifiedTag)
            out.append(c.text());
    }
    return out;
}

// Like childTexts, but it reads each matching child's rdf:resource through the same namespace
// stripping.
QStringList childResources(xml::Element e, const QString &qualifiedTag)
{
    QStringList out;
    for (const xml::Element c : e.children()) {
        if (c.qualifiedTag() == qualifiedTag)
            out.append(rdfResource(c));
    }
    return out;
}

// Finds the first occurrence of needle in the raw bytes, then scans only the text before it for
// section comments. The last match, the nearest header above, wins. For example, with "<!--//
// Provision Collections  //-->" as the closest header before g1's class, the result is "//
// Provision Collections  //" with its slashes and padding. It returns empty when the needle is
// absent or no header precedes it.
QString sectionOf(const QByteArray &output, const QByteArray &needle)
{
    const qsizetype at = output.indexOf(needle);
    if (at < 0)
        return {};
    // The regex is built once per process. "[^/]" rejects a comment that opens with three slashes,
    // and "[^\n]*" keeps a match on one line, so only single-line "<!--//...//-->" headers count.
    static const QRegularExpression comment(QStringLiteral("<!--(//[^/][^\n]*//)-->"));
    QString section;
    auto it = comment.globalMatch(QString::fromUtf8(output.left(at)));
    while (it.hasNext())
        section = it.next().captured(1);
    return section;
}

} // namespace vorlex::test
