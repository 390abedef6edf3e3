// Builders of the provision element tree: each holds one element under construction and hands it over
// with getXML(); a builder whose element was handed over (or an absent part, XMLElement()) is empty and
// is skipped wherever it is appended. Builders are used only while a shape is built.
#pragma once

#include "xml/element.h"

#include <QString>

namespace vorlex::model {

class XMLElement
{
public:
    XMLElement() = default;
    explicit XMLElement(xml::OwnedElement element) : m_element(std::move(element)) {}
    virtual ~XMLElement() = default;
    XMLElement(XMLElement &&) noexcept = default;
    XMLElement &operator=(XMLElement &&) noexcept = default;
    XMLElement(const XMLElement &) = delete;
    XMLElement &operator=(const XMLElement &) = delete;

    // Hands the built element over to the caller; the builder is empty afterwards.
    xml::OwnedElement getXML() { return std::move(m_element); }
    // The element under construction (null when empty), still owned by the builder.
    xml::Element element() const { return m_element.get(); }
    bool isNull() const { return m_element.isNull(); }

    // Appends the other builder's element as last child (nothing when it is empty).
    void appendElement(XMLElement &&other);

protected:
    xml::OwnedElement m_element;
};

// An element named type with attribute termID and the given text.
class TermElement : public XMLElement
{
public:
    TermElement(const QString &text, const QString &termID, const QString &type);
};

// `provision` with an empty GUID, then the three groups.
class Provision : public XMLElement
{
public:
    Provision(XMLElement &&conditions, XMLElement &&systems, XMLElement &&actionsPerformances);
};

// Appends subject, predicate and object, in this order, to the element its subclass created; absent
// (empty) parts are skipped.
class SemanticTriple : public XMLElement
{
protected:
    explicit SemanticTriple(const QString &tag);
    void appendParts(XMLElement &&subject, XMLElement &&predicate, XMLElement &&object);
};

class System : public SemanticTriple
{
public:
    System(XMLElement &&subject, XMLElement &&predicate, XMLElement &&object);
};

class Performance : public SemanticTriple
{
public:
    Performance(XMLElement &&subject, XMLElement &&predicate, XMLElement &&object);
};

// `condition` whose first child is `externalLink` holding linkToProvision.
class Condition : public SemanticTriple
{
public:
    Condition(const QString &linkToProvision, XMLElement &&subject, XMLElement &&predicate, XMLElement &&object);
};

class ActionPerformance : public XMLElement
{
public:
    ActionPerformance(XMLElement &&mainVerb, XMLElement &&performance);
};

// A group whose members are joined by `internalLink` elements holding the operator.
class LogicalXMLSet : public XMLElement
{
public:
    // Appends an `internalLink` with the operator as text, then the builder's element.
    void appendSet(XMLElement &&builder);

protected:
    LogicalXMLSet(const QString &tag, const QString &logicalOperator);
    QString m_operator;
};

// A slot in property form: element tagName holding an empty `particle`, then the first property.
class Subject_or_Object_with_Properties : public LogicalXMLSet
{
public:
    Subject_or_Object_with_Properties(XMLElement &&firstProperty, const QString &logicalOperator,
                                      const QString &tagName);
};

class AllSystems : public LogicalXMLSet
{
public:
    AllSystems(XMLElement &&system, const QString &logicalOperator);
};

class AllConditions : public LogicalXMLSet
{
public:
    AllConditions(XMLElement &&condition, const QString &logicalOperator);
};

class AllActionPerformances : public LogicalXMLSet
{
public:
    AllActionPerformances(XMLElement &&modalVerb, XMLElement &&actionPerformance, const QString &logicalOperator);
};

// Empty slot in property form: particle, property, internalLink, property, internalLink, property, and the
// head term named tagName; every termID empty.
Subject_or_Object_with_Properties createEmptySubjectOrObjectXML(const QString &tagName);

// `conditions` holding three empty conditions joined by two empty links.
AllConditions createEmptyConditionXML();

// The empty provision: three conditions, three systems, modal verb and three action performances;
// 182 elements, 85 with termID, 42 internalLink.
xml::OwnedElement createEmptyProvision();

} // namespace vorlex::model
