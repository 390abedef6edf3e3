/*
 * Builds the empty provision skeleton as an XML tree. Each builder owns one element created with
 * its tag and takes its children by move, appending each child's element in order. LogicalXMLSet
 * places an internalLink carrying its operator before each further member, so a set of three reads
 * member, link, member, link, member. createEmptyProvision puts together conditions, systems and
 * action performances, three of each, with empty texts and IDs, and hands out the finished
 * element.
 */
#include "model/builders.h"

#include "model/tags.h"

namespace vorlex::model {

namespace {

const QString &emptyText()
{
    // One shared empty string, made on the first call, serves every const QString& parameter
    // below.
    static const QString empty;
    return empty;
}

TermElement emptyTerm(const char *type)
{
    // Text and termID are both empty; only the tag, taken from the char tag name, differs.
    return TermElement(emptyText(), emptyText(), latin1(type));
}

} // namespace

void XMLElement::appendElement(XMLElement &&other)
{
    // A null element on either side appends nothing and reports nothing.
    if (m_element.isNull() || other.isNull())
        return;
    m_element.get().append(other.getXML());
}

TermElement::TermElement(const QString &text, const QString &termID, const QString &type)
    : XMLElement(xml::OwnedElement::create(type))
{
    // The termID attribute is written even when empty, so every term element carries it.
    m_element.get().setAttribute(latin1(attr::termID), termID);
    m_element.get().setText(text);
}

Provision::Provision(XMLElement &&conditions, XMLElement &&systems, XMLElement &&actionsPerformances)
    : XMLElement(xml::OwnedElement::create(latin1(tag::provision)))
{
    // The GUID attribute is created empty.
    m_element.get().setAttribute(latin1(attr::GUID), QString());
    appendElement(std::move(conditions));
    appendElement(std::move(systems));
    appendElement(std::move(actionsPerformances));
}

SemanticTriple::SemanticTriple(const QString &tag) : XMLElement(xml::OwnedElement::create(tag)) {}

void SemanticTriple::appendParts(XMLElement &&subject, XMLElement &&predicate, XMLElement &&object)
{
    appendElement(std::move(subject));
    appendElement(std::move(predicate));
    appendElement(std::move(object));
}

System::System(XMLElement &&subject, XMLElement &&predicate, XMLElement &&object) : SemanticTriple(latin1(tag::system))
{
    appendParts(std::move(subject), std::move(predicate), std::move(object));
}

Performance::Performance(XMLElement &&subject, XMLElement &&predicate, XMLElement &&object)
    : SemanticTriple(latin1(tag::performance))
{
    appendParts(std::move(subject), std::move(predicate), std::move(object));
}

Condition::Condition(const QString &linkToProvision, XMLElement &&subject, XMLElement &&predicate, XMLElement &&object)
    : SemanticTriple(latin1(tag::condition))
{
    // The externalLink comes first, before subject, predicate and object.
    m_element.get().appendNew(latin1(tag::externalLink)).setText(linkToProvision);
    appendParts(std::move(subject), std::move(predicate), std::move(object));
}

ActionPerformance::ActionPerformance(XMLElement &&mainVerb, XMLElement &&performance)
    : XMLElement(xml::OwnedElement::create(latin1(tag::actionPerformance)))
{
    appendElement(std::move(mainVerb));
    appendElement(std::move(performance));
}

LogicalXMLSet::LogicalXMLSet(const QString &tag, const QString &logicalOperator)
    : XMLElement(xml::OwnedElement::create(tag)), m_operator(logicalOperator)
{}

void LogicalXMLSet::appendSet(XMLElement &&builder)
{
    if (m_element.isNull())
        return;
    // With the empty operator that every caller in this code passes, the link element's text is
    // empty.
    m_element.get().appendNew(latin1(tag::internalLink)).setText(m_operator);
    appendElement(std::move(builder));
}

Subject_or_Object_with_Properties::Subject_or_Object_with_Properties(XMLElement &&firstProperty,
                                                                     const QString &logicalOperator,
                                                                     const QString &tagName)
    : LogicalXMLSet(tagName, logicalOperator)
{
    // The particle comes before the first property.
    m_element.get().appendNew(latin1(tag::particle));
    appendElement(std::move(firstProperty));
}

AllSystems::AllSystems(XMLElement &&system, const QString &logicalOperator)
    : LogicalXMLSet(latin1(tag::systems), logicalOperator)
{
    appendElement(std::move(system));
}

AllConditions::AllConditions(XMLElement &&condition, const QString &logicalOperator)
    : LogicalXMLSet(latin1(tag::conditions), logicalOperator)
{
    appendElement(std::move(condition));
}

AllActionPerformances::AllActionPerformances(XMLElement &&modalVerb, XMLElement &&actionPerformance,
                                             const QString &logicalOperator)
    : LogicalXMLSet(latin1(tag::actionPerformances), logicalOperator)
{
    appendElement(std::move(modalVerb));
    appendElement(std::move(actionPerformance));
}

Subject_or_Object_with_Properties createEmptySubjectOrObjectXML(const QString &tagName)
{
    // Child order of the result: particle, property, internalLink, property, internalLink,
    // property, then an element named tagName itself.
    Subject_or_Object_with_Properties slot(emptyTerm(tag::property), emptyText(), tagName);
    slot.appendSet(emptyTerm(tag::property));
    slot.appendSet(emptyTerm(tag::property));
    // Appended directly, with no internalLink before it.
    slot.appendElement(TermElement(emptyText(), emptyText(), tagName));
    return slot;
}

namespace {

Condition emptyCondition()
{
    return Condition(emptyText(), createEmptySubjectOrObjectXML(latin1(tag::subject)), emptyTerm(tag::predicate),
                     createEmptySubjectOrObjectXML(latin1(tag::object)));
}

System emptySystem()
{
    return System(createEmptySubjectOrObjectXML(latin1(tag::subject)), emptyTerm(tag::predicate),
                  createEmptySubjectOrObjectXML(latin1(tag::object)));
}

Performance emptyPerformance()
{
    return Performance(createEmptySubjectOrObjectXML(latin1(tag::subject)), emptyTerm(tag::predicate),
                       createEmptySubjectOrObjectXML(latin1(tag::object)));
}

} // namespace

AllConditions createEmptyConditionXML()
{
    AllConditions conditions(emptyCondition(), emptyText());
    conditions.appendSet(emptyCondition());
    conditions.appendSet(emptyCondition());
    return conditions;
}

xml::OwnedElement createEmptyProvision()
{
    AllSystems systems(emptySystem(), emptyText());
    systems.appendSet(emptySystem());
    systems.appendSet(emptySystem());

    // Each main verb and performance is its own object, because each is moved into a separate
    // ActionPerformance.
    TermElement modalVerb = emptyTerm(tag::modalverb);
    TermElement mainVerb1 = emptyTerm(tag::mainverb);
    TermElement mainVerb2 = emptyTerm(tag::mainverb);
    TermElement mainVerb3 = emptyTerm(tag::mainverb);
    Performance performance1 = emptyPerformance();
    Performance performance2 = emptyPerformance();
    Performance performance3 = emptyPerformance();
    AllActionPerformances actionPerformances(
        std::move(modalVerb), ActionPerformance(std::move(mainVerb1), std::move(performance1)), emptyText());
    actionPerformances.appendSet(ActionPerformance(std::move(mainVerb2), std::move(performance2)));
    actionPerformances.appendSet(ActionPerformance(std::move(mainVerb3), std::move(performance3)));

    Provision provision(createEmptyConditionXML(), std::move(systems), std::move(actionPerformances));
    // The provision's element is handed out; the builder objects go out of scope after it.
    return provision.getXML();
}

} // namespace vorlex::model
