// Turns an RDF graph holding an OWL ontology into the VOWL JSON object that the ontology viewer reads:
// header, namespace, class/classAttribute (nodes) and property/propertyAttribute (edges).
// Pure function of the graph; statements it does not map are ignored.
#pragma once

#include "rdf_graph.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

namespace vorlex::owl2vowl {

// The VOWL document as indented JSON text (what the converter writes): keys in sorted order, four spaces per
// level, the bytes QJsonDocument::toJson(QJsonDocument::Indented) gives for the same tree.
QByteArray buildVowlJson(const CompactGraph &graph);
// The same text handed to sink piece by piece (for writing a large document without holding it); false when
// the sink returned false for a piece (the rest is not written).
using JsonSink = std::function<bool(const QByteArray &piece)>;
bool writeVowlJson(const CompactGraph &graph, const JsonSink &sink);
// The same document as a JSON object (parsed back from that text; for callers that inspect it).
QJsonObject buildVowl(const CompactGraph &graph);

// Reads RDF/XML and returns the indented VOWL JSON, or nothing with *error set ("line L, column C: ...").
std::optional<QByteArray> convertRdfXmlToVowl(const QByteArray &rdfXml, QString *error);

} // namespace vorlex::owl2vowl
