// Shared by the ontology tests: a term database seeded for the valve fixtures, running an export over a
// collection file, and reading the RDF/XML it wrote.
#pragma once

#include "ontology/rdf_export.h"
#include "support/term_db_fixture.h"
#include "xml/document.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlex::test {

// Inserts the terms, log rows, values, references and relations the valve fixtures link to.
bool seedValveTerms(TermDbFixture &fixture);

// Loads the collection file as the program does (identifiers rebuilt with the database's term data), brings
// it into the state the save before an export leaves it (exportSetAsSaved) and holds it with its triple list.
struct LoadedCollection
{
    xml::Document collection;
    model::TripleList tripleList;
};
LoadedCollection loadCollection(const QString &path, terminology::TermDatabase *db);

// Exports the loaded collection with a fixed clock (2024-03-03 14:05:09.123456 UTC) and the given language.
std::optional<QByteArray> exportRdf(const LoadedCollection &loaded, const QString &path, terminology::TermDatabase *db,
                                    model::Language language, QString *error);

// Reading the output back as namespaced RDF/XML.
QString rdfAbout(xml::Element e);    // rdf:about without the local namespace
QString rdfResource(xml::Element e); // rdf:resource without the local namespace
std::vector<xml::Element> topLevel(const xml::Document &doc, const QString &qualifiedTag);
xml::Element findAbout(const xml::Document &doc, const QString &qualifiedTag, const QString &id);
int countAbout(const xml::Document &doc, const QString &qualifiedTag, const QString &id);
QString setKind(xml::Element cls); // "unionOf" or "intersectionOf" (empty when neither)
QStringList members(xml::Element cls);
QStringList childTexts(xml::Element e, const QString &qualifiedTag);
QStringList childResources(xml::Element e, const QString &qualifiedTag);
// The section comment that precedes the first line containing needle in the output, or empty.
QString sectionOf(const QByteArray &output, const QByteArray &needle);

} // namespace vorlex::test
