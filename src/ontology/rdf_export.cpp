/*
 * Turns a provision set and a term database into an OWL document in RDF/XML and can write it to a
 * file. A build first clears every output list, then reads the ID table, then the relations, then
 * the database's stored triples, then the reference relations, stopping at the first failure or
 * cancellation; the provisions are walked next, and createOWLFile moves every list into one
 * document in a fixed section order. The ID table must be read before resolve and
 * addLabeltoElement are used, and the relations before createSubClassElements and
 * createReferenceRelation. Progress counts one unit for the database reads, one per provision
 * container, and any units the caller adds after the build.
 */
#include "ontology/rdf_export.h"

#include "collection/collection_file.h"
#include "model/swap_triples.h"
#include "model/tags.h"
#include "terminology/term_database.h"
#include "xml/field_path.h"
#include "xml/serializer.h"
#include "xml/spaces.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlex::ontology {

namespace {

// When no database is open the reason is a fixed text, and an empty lastError is reported as
// "unknown error", so the message never ends with an empty reason.
QString dbFailure(terminology::TermDatabase *db, const QString &what)
{
    const QString reason = db ? db->lastError() : QStringLiteral("no term database is open");
    return QStringLiteral("The RDF export was stopped and no file was written: the term database could not be "
                          "read (%1): %2")
        .arg(what, reason.isEmpty() ? QStringLiteral("unknown error") : reason);
}

QString cancelledMessage()
{
    // Cancellation always leaves no file behind, because nothing is written until every part has
    // been built.
    return QStringLiteral("The RDF export was cancelled and no file was written.");
}

// Containers of the set: the walk's units.
qint64 containerCount(xml::Element set)
{
    // Only direct children with the container tag are counted; nested containers add no progress
    // units.
    qint64 n = 0;
    for (const xml::Element child : set.children()) {
        if (child.tag() == model::smartXmlProvisionContainer)
            ++n;
    }
    return n;
}

} // namespace

QString localNamespace()
{
    // Shared, not rebuilt: every resource name of an export starts with it.
    static const QString ns = QString::fromUtf16(localNamespaceUri);
    return ns;
}

// Cuts the path at its last separator of either kind, then drops the extension at the last dot.
// For example "C:\data/set.v1.xml" gives "set.v1.rdf" and "notes" gives "notes.rdf".
QString proposedRdfFileName(const QString &collectionPath)
{
    QString name = collectionPath;
    // std::max keeps whichever separator comes later; it is -1 when the path has neither.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name + u".rdf";
}

ExportSet exportSetAsSaved(xml::Element set, Identifiers identifiers, const model::TermDataSource *termData)
{
    // A null set returns a default ExportSet with no document and an empty triple list.
    ExportSet result;
    if (set.isNull())
        return result;
    // The cleaning and the identifier pass below act on result.set, the document built from
    // set.copy().
    result.set = xml::Document::fromElement(set.copy());
    // Cleaning first and then rebuilding gives the identifiers of the save's order (rebuild, then clean): only
    // the removed members' parents (conditions, systems, actionPerformances) and the elements above them hold
    // them, and none of those gets a composite identifier. The list's paths then skip the removed members, as
    // they do in the file the save writes.
    collection::cleanElementForSavingInPlace(result.set.root());
    // Rebuilt assigns fresh identifiers and fills tripleList; with no termData an empty term list
    // is used. Otherwise updateTripleList produces the list, and only its list member is kept.
    if (identifiers == Identifiers::Rebuilt) {
        model::setTripleIDsInPlace(result.set.root(), QString(),
                                   termData ? termData->termDataList() : model::TermDataList(), result.tripleList);
    } else {
        result.tripleList = model::updateTripleList(result.set.root(), true, QString(), {}, termData).list;
    }
    return result;
}

// The database may be null: each part that reads it then fails with the dbFailure message and does
// not dereference it.
RDFExport::RDFExport(xml::Element provisionSet, QString collectionPath, model::TripleList tripleList,
                     terminology::TermDatabase *database)
    : m_set(provisionSet), m_collectionPath(std::move(collectionPath)), m_tripleList(std::move(tripleList)),
      m_database(database)
{}

RDFExport::~RDFExport() = default;

// ---- ID table and resolution ---------------------------------------------------------------------------

QStringList RDFExport::linkedLogIds() const
{
    // Collects the termID of every element under the set, in document order and duplicates
    // included; a null set yields an empty list.
    QStringList ids;
    if (!m_set)
        return ids;
    for (const xml::Element e : m_set.iter()) {
        const QString id = e.attribute(QLatin1String(model::attr::termID));
        // An element that has a termID but only blank text is not linked and is skipped.
        if (!id.isEmpty() && !xml::onlySpaces(e.text()))
            ids.append(id);
    }
    return ids;
}

bool RDFExport::readIdTable(QString *error)
{
    // All four tables are emptied first, so a failed read leaves empty tables rather than those of
    // an earlier build.
    m_idTable.clear();
    m_chunkSizes.clear();
    m_rowByLogId.clear();
    m_rowByItemId.clear();
    if (!m_database) {
        if (error)
            *error = dbFailure(m_database, QStringLiteral("linked items"));
        return false;
    }
    // getLinkedItems also fills m_chunkSizes with the sizes of the chunks it read.
    std::optional<std::vector<IdTableRow>> rows = m_database->getLinkedItems(linkedLogIds(), &m_chunkSizes);
    if (!rows) {
        if (error)
            *error = dbFailure(m_database, QStringLiteral("linked items"));
        return false;
    }
    m_idTable = std::move(*rows);
    for (qsizetype index = 0; index < qsizetype(m_idTable.size()); ++index) {
        const IdTableRow &r = m_idTable[size_t(index)];
        // The first row wins for a repeated ID: if log ID L1 is at rows 0 and 3, L1 maps to row 0.
        if (!m_rowByLogId.contains(r.logId))
            m_rowByLogId.insert(r.logId, index);
        if (!m_rowByItemId.contains(r.itemId))
            m_rowByItemId.insert(r.itemId, index);
    }
    return true;
}

QString RDFExport::resolve(const QString &id) const
{
    // An ID missing from the table comes back unchanged, and so does one whose row is a pronoun.
    // Any other row gives its item ID, so log ID L4 on a noun row with item I9 resolves to I9.
    const auto it = m_rowByLogId.constFind(id);
    if (it == m_rowByLogId.cend())
        return id;
    const IdTableRow &row = m_idTable[size_t(*it)];
    return row.wordClass == u"pronoun" ? id : row.itemId;
}

bool RDFExport::readRelations(QString *error)
{
    // Both indexes hold positions into m_relations, so the three are cleared and rebuilt together.
    m_relations.clear();
    m_relationsByUuid1.clear();
    m_relationsByUuid2.clear();
    // A missing database takes the same error path as a failed read.
    std::optional<QList<terminology::RelationRow>> rows = m_database ? m_database->getAllRelations() : std::nullopt;
    if (!rows) {
        if (error)
            *error = dbFailure(m_database, QStringLiteral("relations"));
        return false;
    }
    m_relations = std::move(*rows);
    for (qsizetype i = 0; i < m_relations.size(); ++i) {
        // A UUID can head many relations, so each key keeps a list of positions in read order.
        m_relationsByUuid1[m_relations.at(i).source].push_back(i);
        m_relationsByUuid2[m_relations.at(i).target].push_back(i);
    }
    return true;
}

// ---- Building blocks -------------------------------------------------------------------------------------

xml::OwnedElement RDFExport::createCollection(const QStringList &items, LogicalOperator logicalOperator,
                                              const std::optional<QString> &collectionName) const
{
    // Every operator other than Union, None included, produces owl:intersectionOf. Without a name
    // the class gets no rdf:about, and each item becomes a Description prefixed with the local
    // namespace.
    const QString l = localNamespace();
    xml::OwnedElement cls = xml::OwnedElement::create(QStringLiteral("owl:Class"));
    if (collectionName)
        cls.get().setAttribute(QStringLiteral("rdf:about"), l + *collectionName);
    xml::Element set =
        cls.get().appendNew(logicalOperator == LogicalOperator::Union ? QStringLiteral("owl:unionOf")
                                                                      : QStringLiteral("owl:intersectionOf"));
    set.setAttribute(QStringLiteral("rdf:parseType"), QStringLiteral("Collection"));
    for (const QString &item : items)
        set.appendNew(QStringLiteral("rdf:Description")).setAttribute(QStringLiteral("rdf:about"), l + item);
    return cls;
}

void RDFExport::addLabeltoElement(xml::Element elem) const
{
    const QString about = elem.attribute(QStringLiteral("rdf:about"));
    // When there is no '#', lastIndexOf gives -1, so the whole rdf:about is taken as the ID.
    const QString id = about.mid(about.lastIndexOf(u'#') + 1);
    if (id.isEmpty())
        return;
    // An item-ID match is preferred and labels the element with the item's name. A log-ID match
    // labels it with the element text stripped of tags. No match adds no label.
    if (const auto it = m_rowByItemId.constFind(id); it != m_rowByItemId.cend()) {
        elem.appendNew(QStringLiteral("rdfs:label")).setText(m_idTable[size_t(*it)].name);
        return;
    }
    if (const auto it = m_rowByLogId.constFind(id); it != m_rowByLogId.cend())
        elem.appendNew(QStringLiteral("rdfs:label"))
            .setText(model::removeTagsFromString(m_idTable[size_t(*it)].elementText));
}

xml::OwnedElement RDFExport::createPropertyRelation(const QString &property, const PropertyDomain &domain,
                                                    const PropertyRange &range) const
{
    const QString l = localNamespace();
    xml::OwnedElement prop = xml::OwnedElement::create(QStringLiteral("owl:ObjectProperty"));
    xml::Element p = prop.get();
    p.setAttribute(QStringLiteral("rdf:about"), l + property);
    addLabeltoElement(p);
    // A property whose name contains "hasProperty" can end up with two labels: one from the tables
    // and this fixed one.
    if (property.contains(u"hasProperty"))
        p.appendNew(QStringLiteral("rdfs:label")).setText(QStringLiteral("has property"));
    // An unnamed property is renamed from its ends: domain D1 and Id range R2 give namespace +
    // "D1_R2empty", and a range of any other kind gives "D1_empty", labelled "-".
    if (property.isEmpty()) {
        const QString rangeText = range.kind == PropertyRange::Kind::Id ? range.id : QString();
        p.setAttribute(QStringLiteral("rdf:about"), l + domain.id + u'_' + rangeText + u"empty");
        p.appendNew(QStringLiteral("rdfs:label")).setText(QStringLiteral("-"));
    }
    QString domainResource;
    // A given domain element is copied in as it stands, and its rdf:resource becomes the fallback
    // range; otherwise rdfs:domain is built from the domain ID.
    if (domain.element) {
        p.append(domain.element.copy());
        domainResource = domain.element.attribute(QStringLiteral("rdf:resource"));
    } else {
        domainResource = l + domain.id;
        p.appendNew(QStringLiteral("rdfs:domain")).setAttribute(QStringLiteral("rdf:resource"), domainResource);
    }
    // An Absent range, or an Id range with an empty ID, points the range back at the domain
    // resource. ClassElement is wrapped in a new rdfs:range, and RangeElement is appended with no
    // wrapper of its own.
    switch (range.kind) {
    case PropertyRange::Kind::Absent:
        p.appendNew(QStringLiteral("rdfs:range")).setAttribute(QStringLiteral("rdf:resource"), domainResource);
        break;
    case PropertyRange::Kind::Id:
        p.appendNew(QStringLiteral("rdfs:range"))
            .setAttribute(QStringLiteral("rdf:resource"), range.id.isEmpty() ? domainResource : l + range.id);
        break;
    case PropertyRange::Kind::ClassElement:
        p.appendNew(QStringLiteral("rdfs:range")).append(range.element.copy());
        break;
    case PropertyRange::Kind::RangeElement:
        p.append(range.element.copy());
        break;
    }
    return prop;
}

void RDFExport::createSubClassElements(xml::Element cls, const QString &dbID) const
{
    // Each relation is read from both ends: "a subClass of b" is stored as such or as "b superClass of a".
    const auto related = [this, &dbID](const QString &forward, const QString &backward) {
        // Forward matches come first, then backward ones, each ID once. For dbID A with "A
        // subClass of B" and "C superClass of A", the list is B, C.
        QStringList ids;
        if (const auto it = m_relationsByUuid1.constFind(dbID); it != m_relationsByUuid1.cend()) {
            for (const qsizetype i : *it) {
                const terminology::RelationRow &r = m_relations.at(i);
                if (r.name == forward && !ids.contains(r.target))
                    ids.append(r.target);
            }
        }
        if (const auto it = m_relationsByUuid2.constFind(dbID); it != m_relationsByUuid2.cend()) {
            for (const qsizetype i : *it) {
                const terminology::RelationRow &r = m_relations.at(i);
                if (r.name == backward && !ids.contains(r.source))
                    ids.append(r.source);
            }
        }
        return ids;
    };
    const QString l = localNamespace();
    for (const QString &id : related(QStringLiteral("subClass of"), QStringLiteral("superClass of")))
        cls.appendNew(QStringLiteral("rdfs:subClassOf")).setAttribute(QStringLiteral("rdf:resource"), l + id);
    // Equivalence is stored under one name in both directions, so both ends of the relation are
    // searched for the same name.
    for (const QString &id : related(QStringLiteral("equivalent to"), QStringLiteral("equivalent to")))
        cls.appendNew(QStringLiteral("owl:equivalentClass")).setAttribute(QStringLiteral("rdf:resource"), l + id);
}

LogicalOperator RDFExport::getLogicalOperator(xml::Element xmlElement) const
{
    // The first internal link whose text matches decides the result. The match is exact and
    // case-sensitive against the active language's list, and links that match nothing are passed
    // over.
    const QStringList &ops = model::logicalOperators(m_language);
    for (const xml::Element link : xmlElement.children(QLatin1String(model::tag::internalLink))) {
        const QString text = link.text();
        if (text == ops.value(0))
            return LogicalOperator::Intersection;
        if (text == ops.value(1) || text == ops.value(2))
            return LogicalOperator::Union;
    }
    // With no matching link the element has no operator, and createCollection would treat None as
    // an intersection.
    return LogicalOperator::None;
}

QString RDFExport::getModality(const std::optional<QString> &modalverb) const
{
    // No verb, or one made only of spaces, reads as a definition or statement.
    const QString fallback = QStringLiteral("definition / statement");
    if (!modalverb || xml::onlySpaces(*modalverb))
        return fallback;
    // A typed verb outside the table has no modality: it reads as a definition or statement too.
    const std::optional<QString> modality = model::modalityOf(*modalverb, m_language);
    if (!modality || modality->isEmpty())
        return fallback;
    // Capitalises the first letter and lowers the rest, so "PERMISSION" becomes "Permission".
    return modality->left(1).toUpper() + modality->mid(1).toLower();
}

// ---- Parts read from the database alone ------------------------------------------------------------------

bool RDFExport::createDBTripleCollections(QString *error)
{
    // Only stored IDs that also appear in the triple list produce collections; a stored ID listed
    // twice emits its collections twice.
    const std::optional<QStringList> rows = m_database ? m_database->getStoredTripleIds() : std::nullopt;
    if (!rows) {
        if (error)
            *error = dbFailure(m_database, QStringLiteral("stored triples"));
        return false;
    }
    // Entry paths start with the root step; the rest is a path relative to the set's root. Its first step (a
    // container among thousands) is found once and kept: walking the root's children for every path made the
    // lookups quadratic in the number of provisions.
    QHash<QString, xml::Element> containers;
    // For "/root/c12/a/b" the split gives "", "root", "c12", "a", "b": "c12" is looked up among
    // the set's children and cached, then "a/b" is searched below it. A missing container is
    // cached as null too, so it is looked up only once.
    const auto lookUp = [this, &containers](const QString &path) -> xml::Element {
        if (path.isEmpty())
            return {};
        const QStringList steps = path.split(u'/');
        if (steps.size() < 3)
            return {};
        auto it = containers.constFind(steps.at(2));
        if (it == containers.cend())
            it = containers.insert(steps.at(2), xml::findByFieldPath(m_set, u"./"_s + steps.at(2)));
        if (steps.size() == 3 || !*it)
            return *it;
        return xml::findByFieldPath(*it, u"./"_s + steps.mid(3).join(u'/'));
    };
    // Groups the entries by triple ID so that each stored ID finds all of its entries without
    // scanning the whole list.
    QHash<QString, std::vector<size_t>> entriesById;
    for (size_t i = 0; i < m_tripleList.size(); ++i)
        entriesById[m_tripleList[i].tripleId].push_back(i);
    for (const QString &tripleId : *rows) {
        for (const size_t index : entriesById.value(tripleId)) {
            const model::TripleListEntry &entry = m_tripleList[index];
            // Only positions 0 (subject) and 2 (object) of the paths are read; entries with fewer
            // paths, empty paths or paths that no longer resolve are skipped.
            if (entry.elementPaths.size() < 3)
                continue;
            const QString &subjectPath = entry.elementPaths.at(0);
            const QString &objectPath = entry.elementPaths.at(2);
            if (subjectPath.isEmpty() || objectPath.isEmpty())
                continue;
            const xml::Element subject = lookUp(subjectPath);
            const xml::Element object = lookUp(objectPath);
            if (!subject || !object)
                continue;
            // The collection is named by the triple ID, and its two items are the resolved
            // termIDs, so an item ID replaces a log ID wherever the table has a non-pronoun row.
            xml::OwnedElement collection =
                createCollection({resolve(subject.attribute(QLatin1String(model::attr::termID))),
                                  resolve(object.attribute(QLatin1String(model::attr::termID)))},
                                 LogicalOperator::Intersection, tripleId);
            collection.get().appendNew(QStringLiteral("rdfs:label")).setText(entry.tripleText);
            m_tripleCollections.push_back(std::move(collection));
        }
    }
    return true;
}

std::optional<QString> RDFExport::adoptIDFromRelationTable(const QString &relationID, const QString &termID,
                                                           QString *error)
{
    // Any word class other than pronoun keeps the term ID as it is.
    const std::optional<QString> wordClass = m_database->getWordClassOfTerm(termID);
    if (!wordClass) {
        *error = dbFailure(m_database, QStringLiteral("word class of a relation end"));
        return std::nullopt;
    }
    if (*wordClass != u"pronoun")
        return termID;
    // reconstructPronounLogID: the newest use of the pronoun at the place where the relation was written.
    const std::optional<QString> use = m_database->getTermUseAtRelation(relationID, termID);
    if (!use) {
        *error = dbFailure(m_database, QStringLiteral("log row of a pronoun"));
        return std::nullopt;
    }
    // An empty use means no log row was found for the pronoun, so the term ID itself is kept.
    return use->isEmpty() ? termID : *use;
}

bool RDFExport::createReferenceRelation(QString *error)
{
    // Relations count as used when either end is a triple ID of the list or a log or item ID of
    // the table.
    QSet<QString> used;
    for (const model::TripleListEntry &entry : m_tripleList)
        used.insert(entry.tripleId);
    for (const IdTableRow &row : m_idTable) {
        used.insert(row.logId);
        used.insert(row.itemId);
    }
    const QString l = localNamespace();
    for (const terminology::RelationRow &r : m_relations) {
        // Only "refers to" relations touching something used become properties; each is named by
        // its relation ID.
        if (r.name != u"refers to" || !(used.contains(r.source) || used.contains(r.target)))
            continue;
        const std::optional<QString> from = adoptIDFromRelationTable(r.relationId, r.source, error);
        // The first failed lookup ends the part with its error; properties already built stay in
        // the list until the next build clears it.
        if (!from)
            return false;
        const std::optional<QString> to = adoptIDFromRelationTable(r.relationId, r.target, error);
        if (!to)
            return false;
        xml::OwnedElement prop = xml::OwnedElement::create(QStringLiteral("owl:ObjectProperty"));
        prop.get().setAttribute(QStringLiteral("rdf:about"), l + r.relationId);
        prop.get().appendNew(QStringLiteral("rdfs:label")).setText(QStringLiteral("refers to"));
        prop.get().appendNew(QStringLiteral("rdfs:domain")).setAttribute(QStringLiteral("rdf:resource"), l + *from);
        prop.get().appendNew(QStringLiteral("rdfs:range")).setAttribute(QStringLiteral("rdf:resource"), l + *to);
        m_referenceProperties.push_back(std::move(prop));
    }
    return true;
}

// ---- Document ----------------------------------------------------------------------------------------------

xml::OwnedElement RDFExport::createRDFRootElement() const
{
    // Built inside a document so that xml:base and xml:lang bind to the XML namespace.
    xml::Document doc = xml::Document::withRoot(QStringLiteral("rdf:RDF"));
    xml::Element root = doc.root();
    const QString l = localNamespace();
    root.setAttribute(QStringLiteral("xmlns"), l);
    root.setAttribute(QStringLiteral("xml:base"), l);
    root.setAttribute(QStringLiteral("xmlns:owl"), QString::fromUtf16(owlNamespace));
    root.setAttribute(QStringLiteral("xmlns:rdf"), QString::fromUtf16(rdfNamespace));
    root.setAttribute(QStringLiteral("xmlns:xml"), QString::fromUtf16(xmlNamespace));
    root.setAttribute(QStringLiteral("xmlns:xsd"), QString::fromUtf16(xsdNamespace));
    root.setAttribute(QStringLiteral("xmlns:rdfs"), QString::fromUtf16(rdfsNamespace));
    root.setAttribute(QStringLiteral("xmlns:dc"), QString::fromUtf16(dcNamespace));
    root.setAttribute(QStringLiteral("xmlns:dct"), QString::fromUtf16(dctNamespace));
    xml::Element ontology = root.appendNew(QStringLiteral("owl:Ontology"));
    ontology.setAttribute(QStringLiteral("rdf:about"), l);
    ontology.setAttribute(QStringLiteral("xml:lang"), QStringLiteral("EN"));
    ontology.appendNew(QStringLiteral("dc:creator")).setText(QStringLiteral("Olvane (Vorlex)"));
    // The creation time comes from m_clock, formatted with a fraction of a second and an appended
    // UTC offset.
    ontology.appendNew(QStringLiteral("dct:created"))
        .setText(model::isoLocalTime(m_clock->now(), model::Fraction::Always, model::UtcOffset::Append));
    ontology.appendNew(QStringLiteral("owl:versionInfo")).setText(QStringLiteral("0.1"));
    ontology.appendNew(QStringLiteral("owl:title")).setText(QStringLiteral("Vorlex - OWL"));
    ontology.appendNew(QStringLiteral("owl:description"))
        .setText(QStringLiteral("This is an experimental owl-Version of a triple structured standards content."));
    // The local document ends with this function, so the root leaves it as root.copy().
    return root.copy();
}

xml::Document RDFExport::createOWLFile()
{
    xml::Document doc = xml::Document::fromElement(createRDFRootElement());
    xml::Element root = doc.root();
    // The classes section uses this rule as its own heading, so it shows two rules and no title.
    const QString rule = QStringLiteral("//////////////////////////////");
    // The produced elements move into the document: copying and then freeing them was a sizeable share of a
    // large export. The lists are rebuilt by every buildOntology.
    const auto section = [&root](const QString &comment, std::vector<xml::OwnedElement> &items) {
        // Moving the items empties each list, so a second call without a new build adds only the
        // comments.
        root.appendComment(comment);
        for (xml::OwnedElement &item : items)
            root.append(std::move(item));
        items.clear();
    };
    root.appendComment(rule);
    root.appendComment(QStringLiteral("//    OBJECT PROPERTIES     //"));
    root.appendComment(rule);
    section(QStringLiteral("//   Provision Properties   //"), m_provisionProperties);
    section(QStringLiteral("//   Condition Properties   //"), m_conditionProperties);
    section(QStringLiteral("//     Syntax Properties    //"), m_syntaxProperties);
    section(QStringLiteral("//    Property Properties   //"), m_propertyProperties);
    section(QStringLiteral("//   Reference Properties   //"), m_referenceProperties);
    root.appendComment(rule);
    root.appendComment(QStringLiteral("//          CLASSES         //"));
    section(rule, m_classes);
    root.appendComment(rule);
    root.appendComment(QStringLiteral("//       COLLECTIONS        //"));
    root.appendComment(rule);
    section(QStringLiteral("//  Provision Collections  //"), m_provisionCollections);
    section(QStringLiteral("//   Condition Collections  //"), m_conditionCollections);
    section(QStringLiteral("//     Triple Collections   //"), m_tripleCollections);
    section(QStringLiteral("//     List Collections     //"), m_listCollections);
    section(QStringLiteral("//Triple Element Collections//"), m_tripleElementCollections);
    return doc;
}

bool RDFExport::stopIfCancelled(const model::ProgressHooks &progress, QString *error)
{
    // Sets m_cancelled only when the hooks report cancellation; a null error pointer only skips
    // the message.
    if (!progress.cancelled())
        return false;
    m_cancelled = true;
    if (error)
        *error = cancelledMessage();
    return true;
}

std::optional<xml::Document> RDFExport::build(QString *error, const model::ProgressHooks &progress, qint64 unitsAfter)
{
    QString message;
    m_cancelled = false;
    // Eleven output lists, plus the emitted-class and syntax-triple records, are cleared so that a
    // repeated build never carries over parts from an earlier one.
    for (auto *list : {&m_provisionProperties, &m_conditionProperties, &m_syntaxProperties, &m_propertyProperties,
                       &m_referenceProperties, &m_classes, &m_provisionCollections, &m_conditionCollections,
                       &m_tripleCollections, &m_listCollections, &m_tripleElementCollections})
        list->clear();
    m_emittedClasses.clear();
    m_syntaxTriples.clear();
    if (!m_set) {
        if (error)
            *error = QStringLiteral("The RDF export has no provisions to read.");
        return std::nullopt;
    }
    const qint64 containers = containerCount(m_set);
    // With 40 containers and one unit after, the total is 42: unit 0 is the start, unit 1 is the
    // end of the database reads, and the containers follow.
    const qint64 total = 1 + containers + unitsAfter;
    progress.progress(0, total);
    if (stopIfCancelled(progress, error))
        return std::nullopt;
    // Cancellation is checked before each part, and the parts write into one shared message.
    const auto step = [&](bool (RDFExport::*part)(QString *)) {
        return !stopIfCancelled(progress, &message) && (this->*part)(&message);
    };
    // The order matters: createDBTripleCollections resolves IDs through the table, and
    // createReferenceRelation needs both the relations and the table. Short-circuiting stops at
    // the first failure.
    if (!step(&RDFExport::readIdTable) || !step(&RDFExport::readRelations) ||
        !step(&RDFExport::createDBTripleCollections) || !step(&RDFExport::createReferenceRelation)) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    progress.progress(1, total);
    if (!walkProvisions(progress, 1, total)) {
        // This fills the error only when cancellation caused the walk to stop.
        stopIfCancelled(progress, error);
        return std::nullopt;
    }
    return createOWLFile();
}

std::optional<xml::Document> RDFExport::buildOntology(QString *error, const model::ProgressHooks &progress)
{
    return build(error, progress, 0);
}

std::optional<QByteArray> RDFExport::writeProvisionsToRDF(QString *error, const model::ProgressHooks &progress)
{
    // One unit after the build is reserved for serialising, so the total here, containers + 2,
    // equals the build's 1 + containers + 1.
    const std::optional<xml::Document> doc = build(error, progress, 1);
    if (!doc)
        return std::nullopt;
    // Cancellation is checked again after serialising, since that step can take long on a large
    // set.
    QByteArray bytes = xml::toPrettyForm(*doc);
    if (stopIfCancelled(progress, error))
        return std::nullopt;
    const qint64 total = containerCount(m_set) + 2;
    progress.progress(total, total);
    return bytes;
}

bool RDFExport::writeProvisionsToRDF(const QString &RDF_Filename, QString *error, const model::ProgressHooks &progress)
{
    // The last unit is the write: the bytes' own report is held back until the file is in place.
    model::ProgressHooks untilWritten = progress;
    // With 40 containers the total is 42, and the bytes' report of 42 of 42 is held back until the
    // file is written.
    const qint64 total = containerCount(m_set) + 2;
    // The wrapper refers to progress and lives only for the call below, so it never outlives the
    // hooks it forwards to.
    untilWritten.report = [&progress, total](qint64 done, qint64 all) {
        if (done < total)
            progress.progress(done, all);
    };
    const std::optional<QByteArray> bytes = writeProvisionsToRDF(error, untilWritten);
    if (!bytes)
        return false;
    // Past this point the write runs to its end: the file is replaced whole or not at all.
    const collection::WriteResult written = collection::writeFileAtomically(RDF_Filename, *bytes);
    // A failed write returns the writer's own error text and makes no final progress report.
    if (!written.ok) {
        if (error)
            *error = written.error;
        return false;
    }
    progress.progress(total, total);
    return true;
}

} // namespace vorlex::ontology
