// Turns an RDF graph holding an OWL ontology into the VOWL JSON object that the ontology viewer reads:
// header, namespace, class/classAttribute (nodes) and property/propertyAttribute (edges).
// Pure function of the graph; statements it does not map are ignored.
#pragma once

#include "rdf_graph.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace vorlex::owl2vowl {

// The VOWL document as indented JSON text (what the converter writes).
QByteArray buildVowlJson(const Graph &graph);
// The same document as a JSON object (parsed back from that text; for callers that inspect it).
QJsonObject buildVowl(const Graph &graph);

// Reads RDF/XML and returns the indented VOWL JSON, or nothing with *error set ("line L, column C: ...").
std::optional<QByteArray> convertRdfXmlToVowl(const QByteArray &rdfXml, QString *error);

} // namespace vorlex::owl2vowl
