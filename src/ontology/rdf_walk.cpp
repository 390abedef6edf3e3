// The walk through the provisions: every element of the set in document order, each container with its own
// provision context, producing the provision, condition, syntax and has-property properties, the classes and
// the provision, condition, list and triple element collections.
#include "ontology/rdf_export.h"

#include "model/swap_triples.h"
#include "model/tags.h"
#include "model/triple_list.h"
#include "xml/spaces.h"

#include <QUrl>

namespace vorlex::ontology {

namespace {

using model::latin1;
namespace tag = model::tag;

QString termIdOf(xml::Element e)
{
    return e.attribute(latin1(model::attr::termID));
}

// A non-empty termID and text with a character other than a space.
bool isLinked(xml::Element e)
{
    return !xml::onlySpaces(termIdOf(e)) && !xml::onlySpaces(e.text());
}

// "Without text": no text at all; a text of spaces counts as text.
bool hasNoText(xml::Element e)
{
    return e.text().isEmpty();
}

// The parent rule: a term whose slot carries properties stands for the slot (its composite identifier).
QString idByParentRule(xml::Element e)
{
    const xml::Element parent = e.parent();
    // Without a parent, or with a parent that has no properties, the term keeps its own termID.
    if (parent && model::elementHasProperty(parent))
        return termIdOf(parent);
    return termIdOf(e);
}

xml::Element firstLinkedSubject(xml::Element e)
{
    return model::getFirstElementWithContent(e, latin1(tag::subject), true);
}

QString reorderedText(xml::Element e)
{
    // Reordering acts on marks only, and every mark starts with a backslash: without one the reordered copy
    // equals the tree, whose plain text is then read without copying it.
    if (!e.allText().contains(u'\\'))
        return model::swap_triples::getPlainTextFromXML(e);
    return model::createReorderedTriplePlainText(e).plainText;
}

// The element that stands for a subject or object slot in a syntax property.
xml::Element slotRepresentative(xml::Element slot)
{
    if (!slot)
        return {};
    // A slot with property children stands for itself when elementHasProperty holds for it;
    // otherwise its first child with the same tag stands for it.
    if (slot.firstChild(latin1(tag::property))) {
        if (model::elementHasProperty(slot))
            return slot;
        return slot.firstChild(slot.tag());
    }
    // Without properties: a subject nested two deep gives the inner one's first linked subject, or
    // the inner one when it has none; a subject nested one deep gives that nested subject; no
    // nested subject gives the slot itself.
    if (const xml::Element nested = slot.firstChild(latin1(tag::subject))) {
        if (const xml::Element inner = nested.firstChild(latin1(tag::subject))) {
            const xml::Element linked = firstLinkedSubject(inner);
            return linked ? linked : inner;
        }
        return nested;
    }
    return slot;
}

} // namespace

// Only provision containers are walked and counted. done starts at firstUnit, so with firstUnit 1
// and three containers the reports are 2, 3 and 4 of totalUnits. Cancel is read before each
// container, so a container once started is always finished.
bool RDFExport::walkProvisions(const model::ProgressHooks &progress, qint64 firstUnit, qint64 totalUnits)
{
    qint64 done = firstUnit;
    for (const xml::Element child : m_set.children()) {
        if (child.tag() != model::smartXmlProvisionContainer)
            continue;
        if (progress.cancelled())
            return false;
        walkContainer(child);
        progress.progress(++done, totalUnits);
    }
    return true;
}

void RDFExport::walkContainer(xml::Element container)
{
    // Reset per container so the GUID, reference, texts, modal verb and main-triple flag of one
    // provision never carry into the next; the class and syntax-triple sets are not reset here and
    // span the containers.
    m_context = ProvisionContext{};
    const xml::Element metadata = container.firstChild(QStringLiteral("metadata"));
    QStringList reference;
    // The reference joins doc, chapter, paragraph and sentence with "; " and is kept only when one
    // of them is not blank; blank fields stay as empty places, so doc "A" and chapter "3" alone
    // give "A; 3; ; ".
    bool anyReference = false;
    for (const char *name : {"doc", "chapter", "paragraph", "sentence"}) {
        const QString value = metadata.attribute(QLatin1String(name));
        anyReference = anyReference || !xml::onlySpaces(value);
        reference.append(value);
    }
    if (anyReference)
        m_context.referenceData = reference.join(QStringLiteral("; "));
    const xml::Element provision = container.firstChild(latin1(tag::provision));
    m_context.provision = provision;
    // Without a provision element the GUID, text and modal verb stay empty, and
    // createRDFMainTriple returns at once when a main verb is met.
    if (provision) {
        m_context.guid = provision.attribute(latin1(model::attr::GUID));
        const xml::Element systems = provision.firstChild(latin1(tag::systems));
        const xml::Element performances = provision.firstChild(latin1(tag::actionPerformances));
        m_context.provisionText = (systems ? reorderedText(systems) : QString()) + u' ' +
                                  (performances ? reorderedText(performances) : QString());
        // Only the first modalverb directly under the action performances is read, and only when
        // it has text.
        if (const xml::Element modal = performances.firstChild(latin1(tag::modalverb)); modal && modal.hasText())
            m_context.modalVerb = modal.text();
    }
    for (const xml::Element element : container.iter()) {
        if (!(element == container))
            visit(element);
    }
}

void RDFExport::visit(xml::Element element)
{
    // Linked elements, and triples or predicates with no text at all, produce output and end the
    // visit; the list and condition cases below are reached only by the rest.
    const bool isTriple = element.hasTag(tag::triple);
    const bool isSubjectOrObject = element.hasTag(tag::subject) || element.hasTag(tag::object);
    if (isLinked(element) || ((isTriple || element.hasTag(tag::predicate)) && hasNoText(element))) {
        if (element.hasTag(tag::mainverb)) {
            // Only the first linked main verb of a container builds the main triple, which reads
            // every action performance of the provision at once.
            if (!m_context.mainTripleDone) {
                m_context.mainTripleDone = true;
                createRDFMainTriple(m_context.provision);
            }
        } else if (!isTriple && !isSubjectOrObject && !element.hasTag(tag::property)) {
            createSyntaxProperty(element);
        }
        if (isTriple)
            createTripleElementCollection(element);
        if (isSubjectOrObject || element.hasTag(tag::property))
            createClassAndPropertyCollection(element);
        return;
    }
    // An unlinked subject or object with no text that holds triples stands for a list of those
    // triples.
    if (isSubjectOrObject && hasNoText(element) && element.firstChild(latin1(tag::triple))) {
        createListCollection(element);
        return;
    }
    if (element.hasTag(tag::conditions))
        createConditionCollection(element);
}

void RDFExport::createSyntaxProperty(xml::Element predicate)
{
    const xml::Element parent = predicate.parent();
    const QString p = termIdOf(predicate);
    QString s = termIdOf(slotRepresentative(parent.firstChild(latin1(tag::subject))));
    QString o = termIdOf(slotRepresentative(parent.firstChild(latin1(tag::object))));
    // The key uses the IDs before resolving, with the unit separator character between them; the
    // set is not reset per container, so a subject, predicate and object met twice give one
    // property.
    const QString key = s + u'\x1f' + p + u'\x1f' + o;
    if (m_syntaxTriples.contains(key))
        return;
    m_syntaxTriples.insert(key);
    s = resolve(s);
    o = resolve(o);
    // No property without a subject, or when object and predicate are both blank; a blank object
    // with a predicate still gives one, with an empty range, which stands for the domain's
    // resource.
    if (xml::onlySpaces(s) || (xml::onlySpaces(o) && xml::onlySpaces(p)))
        return;
    m_syntaxProperties.push_back(createPropertyRelation(p, PropertyDomain{s, {}}, PropertyRange::ofId(o)));
}

void RDFExport::createRDFMainTriple(xml::Element provision)
{
    if (!provision)
        return;
    const QString l = localNamespace();
    const xml::Element systems = provision.firstChild(latin1(tag::systems));
    const xml::Element performances = provision.firstChild(latin1(tag::actionPerformances));

    const LogicalOperator systemsOperator = systems ? getLogicalOperator(systems) : LogicalOperator::None;
    QStringList subjects;
    for (const xml::Element system : systems.children(latin1(tag::system))) {
        if (const xml::Element subject = firstLinkedSubject(system))
            subjects.append(resolve(idByParentRule(subject)));
    }

    const LogicalOperator performancesOperator =
        performances ? getLogicalOperator(performances) : LogicalOperator::None;
    // A subject slot that holds a triple list stands for itself by its termID; otherwise the first
    // linked subject by the parent rule counts; neither gives nullopt, later an absent range.
    const auto performanceSubject = [this](xml::Element actionPerformance) -> std::optional<QString> {
        const xml::Element performance = actionPerformance.firstChild(latin1(tag::performance));
        if (!performance)
            return std::nullopt;
        const xml::Element slot = performance.firstChild(latin1(tag::subject));
        if (slot && model::elementHasTripleList(slot))
            return resolve(termIdOf(slot));
        if (const xml::Element subject = firstLinkedSubject(performance))
            return resolve(idByParentRule(subject));
        return std::nullopt;
    };
    // A linked main verb starts a group; following action performances without a main verb share it.
    std::vector<std::pair<QString, std::optional<QString>>> pairs;
    std::optional<QString> groupVerb;
    for (const xml::Element actionPerformance : performances.children(latin1(tag::actionPerformance))) {
        const xml::Element mainverb = actionPerformance.firstChild(latin1(tag::mainverb));
        // A main verb with text always closes the group; an unlinked one opens none, so verbless
        // performances after it are dropped. For verbs V1, none, unlinked "x", none the pairs are
        // (V1, first subject) and (V1, second subject) only; the linked verb's own pair is kept
        // even without a subject, a follower's only with one.
        if (mainverb && !hasNoText(mainverb)) {
            groupVerb.reset();
            if (isLinked(mainverb)) {
                groupVerb = termIdOf(mainverb);
                pairs.emplace_back(*groupVerb, performanceSubject(actionPerformance));
            }
        } else if (groupVerb) {
            if (std::optional<QString> subject = performanceSubject(actionPerformance))
                pairs.emplace_back(*groupVerb, std::move(subject));
        }
    }

    // The provision collection, named by the provision's GUID, exists only when some system has a
    // linked subject.
    if (!subjects.isEmpty()) {
        xml::OwnedElement collection = createCollection(subjects, systemsOperator, m_context.guid);
        const QString modalVerb = m_context.modalVerb.value_or(QString());
        const QString operatorText = performancesOperator == LogicalOperator::Intersection ? QStringLiteral(" (and)")
                                     : performancesOperator == LogicalOperator::Union      ? QStringLiteral(" (or)")
                                                                                           : QString();
        // With G the modality text, modal verb "must" and an intersection of performances the
        // label is "G subject(s): must , operator:  (and)"; with no modal verb and no operator it
        // is "G subject(s):  , operator: ".
        collection.get()
            .appendNew(QStringLiteral("rdfs:label"))
            .setText(getModality(m_context.modalVerb) + u" subject(s): " +
                     (modalVerb.isEmpty() ? QStringLiteral(" ") : modalVerb + u' ') + u", operator: " + operatorText);
        // The comment is the provision text, prefixed by the reference when there is one, e.g.
        // "(A; 3; ; ): text".
        collection.get()
            .appendNew(QStringLiteral("rdfs:comment"))
            .setText(m_context.referenceData.isEmpty()
                         ? m_context.provisionText
                         : u'(' + m_context.referenceData + u"): " + m_context.provisionText);
        m_provisionCollections.push_back(std::move(collection));
    }

    // Without a linked system subject there is no provision collection; the provision still is the domain.
    xml::OwnedElement domain = xml::OwnedElement::create(QStringLiteral("rdfs:domain"));
    domain.get().setAttribute(QStringLiteral("rdf:resource"), l + m_context.guid);
    // One object property per pair, in performance order; a pair without a subject gets an absent
    // range.
    for (const auto &[verb, subject] : pairs) {
        m_provisionProperties.push_back(createPropertyRelation(
            verb, PropertyDomain{{}, domain.get()}, subject ? PropertyRange::ofId(*subject) : PropertyRange::absent()));
    }
}

void RDFExport::createTripleElementCollection(xml::Element triple)
{
    // The end element of a slot: a slot with neither properties nor a triple stands by its first
    // child of the same tag; one with them and no text by its first linked subject, else itself;
    // one with them and with text gives none, and then no collection is made.
    const auto end = [&triple](const char *name) -> xml::Element {
        const xml::Element slot = triple.firstChild(QLatin1String(name));
        if (!slot)
            return {};
        if (!model::elementHasProperty(slot) && !model::elementHasTriple(slot))
            return slot.firstChild(QLatin1String(name));
        if (hasNoText(slot)) {
            const xml::Element linked = firstLinkedSubject(slot);
            return linked ? linked : slot;
        }
        return {};
    };
    const xml::Element subject = end(tag::subject);
    const xml::Element object = end(tag::object);
    if (!subject || !object)
        return;
    const QString s = resolve(termIdOf(subject));
    const QString o = resolve(termIdOf(object));
    if (xml::onlySpaces(s) || xml::onlySpaces(o))
        return;
    // An intersection of the two ends, named by the triple's termID when it has one and labeled
    // with its reordered text.
    xml::OwnedElement collection =
        createCollection({s, o}, LogicalOperator::Intersection, triple.attributeIfPresent(latin1(model::attr::termID)));
    collection.get().appendNew(QStringLiteral("rdfs:label")).setText(reorderedText(triple));
    m_tripleElementCollections.push_back(std::move(collection));
}

void RDFExport::createClassAndPropertyCollection(xml::Element element)
{
    const QString dbID = resolve(termIdOf(element));
    // A subject or object whose parent slot has property children links, through "<slot
    // termID>hasProperty", its own class to a collection of the linked properties iter finds under
    // the slot, combined by the slot's operator.
    if (element.hasTag(tag::subject) || element.hasTag(tag::object)) {
        const xml::Element slot = element.parent();
        if (slot && slot.firstChild(latin1(tag::property))) {
            QStringList properties;
            for (const xml::Element property : slot.iter(latin1(tag::property))) {
                if (isLinked(property))
                    properties.append(resolve(termIdOf(property)));
            }
            if (!properties.isEmpty()) {
                const QString slotId = termIdOf(slot);
                // The collection goes into no output list of its own; it appears only as the range
                // class of the hasProperty property.
                xml::OwnedElement collection = createCollection(properties, getLogicalOperator(slot), slotId);
                collection.get().appendNew(QStringLiteral("rdfs:label")).setText(reorderedText(slot));
                m_propertyProperties.push_back(createPropertyRelation(slotId + u"hasProperty", PropertyDomain{dbID, {}},
                                                                      PropertyRange::ofClass(collection.get())));
            }
        }
    }
    // One owl:Class per resolved ID across the walk; a term met again adds no second class.
    if (m_emittedClasses.contains(dbID))
        return;
    m_emittedClasses.insert(dbID);
    xml::OwnedElement cls = xml::OwnedElement::create(QStringLiteral("owl:Class"));
    cls.get().setAttribute(QStringLiteral("rdf:about"), localNamespace() + dbID);
    createSubClassElements(cls.get(), dbID);
    addLabeltoElement(cls.get());
    m_classes.push_back(std::move(cls));
}

void RDFExport::createListCollection(xml::Element slot)
{
    QStringList ids;
    // Each triple adds the resolved termID of the first element iter yields from it that is linked
    // or carries properties; a triple with neither adds nothing, so three triples where one has
    // none give a two-member collection.
    for (const xml::Element triple : slot.children(latin1(tag::triple))) {
        for (const xml::Element e : triple.iter()) {
            if (isLinked(e) || model::elementHasProperty(e)) {
                ids.append(resolve(termIdOf(e)));
                break;
            }
        }
    }
    if (ids.isEmpty())
        return;
    xml::OwnedElement collection =
        createCollection(ids, getLogicalOperator(slot), slot.attributeIfPresent(latin1(model::attr::termID)));
    collection.get().appendNew(QStringLiteral("rdfs:label")).setText(reorderedText(slot));
    m_listCollections.push_back(std::move(collection));
}

void RDFExport::createConditionCollection(xml::Element conditions)
{
    const LogicalOperator op = getLogicalOperator(conditions);
    QStringList subjects;
    QStringList links;
    for (const xml::Element condition : conditions.children(latin1(tag::condition))) {
        // A condition without a linked subject is skipped before its link is read, so subjects and
        // links stay paired one to one.
        const xml::Element subject = firstLinkedSubject(condition);
        if (!subject)
            continue;
        subjects.append(resolve(idByParentRule(subject)));
        // A condition without its own conditional word is tied like the one before it. An empty text is read
        // as absent, as the file form writes it.
        const QString link = condition.firstChild(latin1(tag::externalLink)).text();
        // Links "if", empty, "unless" give "if", "if", "unless"; an empty first link gives "-".
        if (link.isEmpty())
            links.append(links.isEmpty() ? QStringLiteral("-") : links.last());
        else
            links.append(link);
    }
    if (subjects.isEmpty())
        return;
    const QString l = localNamespace();
    // Named by the GUID plus "conditions"; each condition property below uses this name as range
    // and the provision's GUID as domain.
    xml::OwnedElement collection = createCollection(subjects, op, m_context.guid + u"conditions");
    collection.get().appendNew(QStringLiteral("rdfs:label")).setText(QStringLiteral("condition(s)"));
    collection.get().appendNew(QStringLiteral("rdfs:comment")).setText(reorderedText(conditions));
    m_conditionCollections.push_back(std::move(collection));
    // One property per kept condition, in condition order, so equal words give properties with the
    // same rdf:about.
    for (const QString &link : links) {
        // The word goes into the IRI percent-encoded (spaces and accents are not allowed there); the label
        // keeps it as it is.
        xml::OwnedElement prop = xml::OwnedElement::create(QStringLiteral("owl:ObjectProperty"));
        // QUrl keeps letters, digits, "-", ".", "_" and "~" and encodes the rest, so "if not"
        // gives "<GUID>conditionRelationif%20not" and "-" stays "-".
        prop.get().setAttribute(QStringLiteral("rdf:about"), l + m_context.guid + u"conditionRelation" +
                                                                 QString::fromLatin1(QUrl::toPercentEncoding(link)));
        prop.get().appendNew(QStringLiteral("rdfs:label")).setText(link);
        prop.get()
            .appendNew(QStringLiteral("rdfs:domain"))
            .setAttribute(QStringLiteral("rdf:resource"), l + m_context.guid);
        prop.get()
            .appendNew(QStringLiteral("rdfs:range"))
            .setAttribute(QStringLiteral("rdf:resource"), l + m_context.guid + u"conditions");
        m_conditionProperties.push_back(std::move(prop));
    }
}

} // namespace vorlex::ontology
