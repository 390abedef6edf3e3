#include "ontology/rdf_export.h"

#include "collection/collection_file.h"
#include "model/swap_triples.h"
#include "model/tags.h"
#include "terminology/term_database.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace vorlex::ontology {

namespace {

bool hasNonSpace(const QString &text)
{
    for (const QChar c : text) {
        if (c != u' ')
            return true;
    }
    return false;
}

QString toText(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

QString dbFailure(terminology::TermDatabase *db, const QString &what)
{
    const QString reason = db ? db->lastError() : QStringLiteral("no term database is open");
    return QStringLiteral("The RDF export was stopped and no file was written: the term database could not be "
                          "read (%1): %2")
        .arg(what, reason.isEmpty() ? QStringLiteral("unknown error") : reason);
}

std::optional<terminology::SqlRows>
runQuery(terminology::TermDatabase *db, const QString &sql, const QVariantList &params,
         terminology::SqliteConnection::Keep keep = terminology::SqliteConnection::Keep::Prepared)
{
    if (!db)
        return std::nullopt;
    return db->connection().query(sql, params, keep);
}

} // namespace

QString localNamespace()
{
    // Shared, not rebuilt: every resource name of an export starts with it.
    static const QString ns = QString::fromUtf16(localNamespaceUri);
    return ns;
}

QString proposedRdfFileName(const QString &collectionPath)
{
    QString name = collectionPath;
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    return name + u".rdf";
}

QString formatCreatedTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(time.time_since_epoch()).count();
    qint64 seconds = micros / 1000000;
    qint64 fraction = micros % 1000000;
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::systemTimeZone());
    const int offset = local.offsetFromUtc();
    const int absOffset = offset < 0 ? -offset : offset;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) + u'.' +
           QStringLiteral("%1").arg(fraction, 6, 10, QLatin1Char('0')) + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(absOffset / 3600, 2, 10, QLatin1Char('0'))
               .arg((absOffset % 3600) / 60, 2, 10, QLatin1Char('0'));
}

std::vector<QStringList> chunkIds(const QStringList &ids, int chunkSize)
{
    std::vector<QStringList> chunks;
    for (qsizetype i = 0; i < ids.size(); i += chunkSize)
        chunks.push_back(ids.mid(i, chunkSize));
    return chunks;
}

RDFExport::RDFExport(xml::Element provisionSet, QString collectionPath, model::TripleList tripleList,
                     terminology::TermDatabase *database)
    : m_set(provisionSet), m_collectionPath(std::move(collectionPath)), m_tripleList(std::move(tripleList)),
      m_database(database), m_language(model::activeLanguage()),
      m_clock([] { return std::chrono::system_clock::now(); })
{}

RDFExport::~RDFExport() = default;

// ---- ID table and resolution ---------------------------------------------------------------------------

QStringList RDFExport::linkedLogIds() const
{
    QStringList ids;
    if (!m_set)
        return ids;
    for (const xml::Element e : m_set.iter()) {
        const QString id = e.attribute(QLatin1String(model::attr::termID));
        if (!id.isEmpty() && hasNonSpace(e.text()))
            ids.append(id);
    }
    return ids;
}

bool RDFExport::readIdTable(QString *error)
{
    m_idTable.clear();
    m_chunkSizes.clear();
    m_rowByLogId.clear();
    m_rowByItemId.clear();
    if (!m_database) {
        if (error)
            *error = dbFailure(m_database, QStringLiteral("linked items"));
        return false;
    }
    const QStringList ids = linkedLogIds();
    constexpr int chunkSize = terminology::TermDatabase::maxIdsPerStatement;
    // One statement finds each log row once and looks its item up in the three item tables beside it (three
    // statements, one per table, read every log row three times). Every chunk binds all the placeholders
    // (unused ones NULL, which IN never matches), so one prepared statement serves the whole export.
    static const QString sql = [] {
        QString text = QStringLiteral("SELECT Log.UUID, Log.COMPLETE_ELEMENT, Terms.UUID, Terms.PREFERRED_NAME, "
                                      "Terms.WORDCLASS, Values_Ranges.UUID, Ref.UUID FROM Log "
                                      "LEFT JOIN Terms ON Log.ITEM_UUID = Terms.UUID "
                                      "LEFT JOIN Values_Ranges ON Log.ITEM_UUID = Values_Ranges.UUID "
                                      "LEFT JOIN Ref ON Log.ITEM_UUID = Ref.UUID WHERE Log.UUID IN (?");
        for (int i = 1; i < chunkSize; ++i)
            text += QLatin1String(",?");
        text += QLatin1String(") ORDER BY Log.UUID");
        return text;
    }();
    // Per chunk the rows keep the order of one join per kind: the terms, then values and ranges, then
    // references, each in the order of their log IDs; for values, ranges and references the element text is
    // the name and the word class is fixed.
    std::vector<IdTableRow> terms, valuesRanges, references;
    QVariantList params;
    params.reserve(chunkSize);
    for (const QStringList &chunk : chunkIds(ids, chunkSize)) {
        m_chunkSizes.push_back(int(chunk.size()));
        params.clear();
        for (const QString &id : chunk)
            params.append(id);
        while (params.size() < chunkSize)
            params.append(QVariant());
        terms.clear();
        valuesRanges.clear();
        references.clear();
        const bool ok =
            m_database->connection().forEachRow(sql, params, [&](const terminology::SqliteConnection::RowReader &row) {
                const QString logId = row.text(0);
                const QString element = row.text(1);
                if (!row.isNull(2))
                    terms.push_back({logId, row.text(2), row.text(3), element, row.text(4)});
                if (!row.isNull(5))
                    valuesRanges.push_back({logId, row.text(5), element, element, QStringLiteral("value_range")});
                if (!row.isNull(6))
                    references.push_back({logId, row.text(6), element, element, QStringLiteral("reference")});
            });
        if (!ok) {
            if (error)
                *error = dbFailure(m_database, QStringLiteral("linked items"));
            return false;
        }
        for (std::vector<IdTableRow> *kind : {&terms, &valuesRanges, &references}) {
            for (IdTableRow &r : *kind) {
                const qsizetype index = qsizetype(m_idTable.size());
                if (!m_rowByLogId.contains(r.logId))
                    m_rowByLogId.insert(r.logId, index);
                if (!m_rowByItemId.contains(r.itemId))
                    m_rowByItemId.insert(r.itemId, index);
                m_idTable.push_back(std::move(r));
            }
        }
    }
    return true;
}

QString RDFExport::resolve(const QString &id) const
{
    const auto it = m_rowByLogId.constFind(id);
    if (it == m_rowByLogId.cend())
        return id;
    const IdTableRow &row = m_idTable[size_t(*it)];
    return row.wordClass == u"pronoun" ? id : row.itemId;
}

bool RDFExport::readRelations(QString *error)
{
    m_relations.clear();
    m_relationsByUuid1.clear();
    m_relationsByUuid2.clear();
    const auto rows = runQuery(m_database, QStringLiteral("SELECT UUID, UUID_1, RELATION, UUID_2 FROM Relations"), {});
    if (!rows) {
        if (error)
            *error = dbFailure(m_database, QStringLiteral("relations"));
        return false;
    }
    m_relations.reserve(size_t(rows->size()));
    for (const auto &row : *rows) {
        m_relationsByUuid1[toText(row.value(1))].push_back(qsizetype(m_relations.size()));
        m_relationsByUuid2[toText(row.value(3))].push_back(qsizetype(m_relations.size()));
        m_relations.push_back({toText(row.value(0)), toText(row.value(1)), toText(row.value(2)), toText(row.value(3))});
    }
    return true;
}

// ---- Building blocks -------------------------------------------------------------------------------------

xml::OwnedElement RDFExport::createCollection(const QStringList &items, LogicalOperator logicalOperator,
                                              const std::optional<QString> &collectionName) const
{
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
    const QString id = about.mid(about.lastIndexOf(u'#') + 1);
    if (id.isEmpty())
        return;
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
    if (property.contains(u"hasProperty"))
        p.appendNew(QStringLiteral("rdfs:label")).setText(QStringLiteral("has property"));
    if (property.isEmpty()) {
        const QString rangeText = range.kind == PropertyRange::Kind::Id ? range.id : QString();
        p.setAttribute(QStringLiteral("rdf:about"), l + domain.id + u'_' + rangeText + u"empty");
        p.appendNew(QStringLiteral("rdfs:label")).setText(QStringLiteral("-"));
    }
    QString domainResource;
    if (domain.element) {
        p.append(domain.element.copy());
        domainResource = domain.element.attribute(QStringLiteral("rdf:resource"));
    } else {
        domainResource = l + domain.id;
        p.appendNew(QStringLiteral("rdfs:domain")).setAttribute(QStringLiteral("rdf:resource"), domainResource);
    }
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
        QStringList ids;
        if (const auto it = m_relationsByUuid1.constFind(dbID); it != m_relationsByUuid1.cend()) {
            for (const qsizetype i : *it) {
                const RelationRecord &r = m_relations[size_t(i)];
                if (r.relation == forward && !ids.contains(r.uuid2))
                    ids.append(r.uuid2);
            }
        }
        if (const auto it = m_relationsByUuid2.constFind(dbID); it != m_relationsByUuid2.cend()) {
            for (const qsizetype i : *it) {
                const RelationRecord &r = m_relations[size_t(i)];
                if (r.relation == backward && !ids.contains(r.uuid1))
                    ids.append(r.uuid1);
            }
        }
        return ids;
    };
    const QString l = localNamespace();
    for (const QString &id : related(QStringLiteral("subClass of"), QStringLiteral("superClass of")))
        cls.appendNew(QStringLiteral("rdfs:subClassOf")).setAttribute(QStringLiteral("rdf:resource"), l + id);
    for (const QString &id : related(QStringLiteral("equivalent to"), QStringLiteral("equivalent to")))
        cls.appendNew(QStringLiteral("owl:equivalentClass")).setAttribute(QStringLiteral("rdf:resource"), l + id);
}

LogicalOperator RDFExport::getLogicalOperator(xml::Element xmlElement) const
{
    const QStringList &ops = model::logicalOperators(m_language);
    for (const xml::Element link : xmlElement.children(QLatin1String(model::tag::internalLink))) {
        const QString text = link.text();
        if (text == ops.value(0))
            return LogicalOperator::Intersection;
        if (text == ops.value(1) || text == ops.value(2))
            return LogicalOperator::Union;
    }
    return LogicalOperator::None;
}

QString RDFExport::getModality(const std::optional<QString> &modalverb) const
{
    const QString fallback = QStringLiteral("definition / statement");
    if (!modalverb || !hasNonSpace(*modalverb))
        return fallback;
    // A typed verb outside the table has no modality: it reads as a definition or statement too.
    const std::optional<QString> modality = model::modalityOf(*modalverb, m_language);
    if (!modality || modality->isEmpty())
        return fallback;
    return modality->left(1).toUpper() + modality->mid(1).toLower();
}

// ---- Parts read from the database alone ------------------------------------------------------------------

bool RDFExport::createDBTripleCollections(QString *error)
{
    const auto rows = runQuery(m_database, QStringLiteral("SELECT UUID FROM Triples"), {});
    if (!rows) {
        if (error)
            *error = dbFailure(m_database, QStringLiteral("stored triples"));
        return false;
    }
    // Entry paths start with the root step; the rest is a path relative to the set's root. Its first step (a
    // container among thousands) is found once and kept: walking the root's children for every path made the
    // lookups quadratic in the number of provisions.
    QHash<QString, xml::Element> containers;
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
    QHash<QString, std::vector<size_t>> entriesById;
    for (size_t i = 0; i < m_tripleList.size(); ++i)
        entriesById[m_tripleList[i].tripleId].push_back(i);
    for (const auto &row : *rows) {
        const QString tripleId = toText(row.value(0));
        for (const size_t index : entriesById.value(tripleId)) {
            const model::TripleListEntry &entry = m_tripleList[index];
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
    const auto wordClass = runQuery(m_database, QStringLiteral("SELECT WORDCLASS FROM Terms WHERE UUID = ?"), {termID});
    if (!wordClass) {
        *error = dbFailure(m_database, QStringLiteral("word class of a relation end"));
        return std::nullopt;
    }
    if (wordClass->isEmpty() || toText(wordClass->first().value(0)) != u"pronoun")
        return termID;
    // reconstructPronounLogID: the newest use of the pronoun at the place where the relation was written.
    const auto place = runQuery(
        m_database, QStringLiteral("SELECT XPATH, PROVISION_GUID FROM Log WHERE ITEM_UUID = ? AND USED_TABLE = ?"),
        {relationID, QStringLiteral("Relations")});
    if (!place) {
        *error = dbFailure(m_database, QStringLiteral("log row of a relation"));
        return std::nullopt;
    }
    if (place->isEmpty())
        return termID;
    const auto use =
        runQuery(m_database,
                 QStringLiteral("SELECT UUID FROM Log WHERE USED_TABLE = ? AND ITEM_UUID = ? AND XPATH = ? "
                                "AND PROVISION_GUID = ? ORDER BY DATE DESC LIMIT 1"),
                 {QStringLiteral("Terms"), termID, place->first().value(0), place->first().value(1)});
    if (!use) {
        *error = dbFailure(m_database, QStringLiteral("log row of a pronoun"));
        return std::nullopt;
    }
    if (use->isEmpty())
        return termID;
    return toText(use->first().value(0));
}

bool RDFExport::createReferenceRelation(QString *error)
{
    QSet<QString> used;
    for (const model::TripleListEntry &entry : m_tripleList)
        used.insert(entry.tripleId);
    for (const IdTableRow &row : m_idTable) {
        used.insert(row.logId);
        used.insert(row.itemId);
    }
    const QString l = localNamespace();
    for (const RelationRecord &r : m_relations) {
        if (r.relation != u"refers to" || !(used.contains(r.uuid1) || used.contains(r.uuid2)))
            continue;
        const std::optional<QString> from = adoptIDFromRelationTable(r.uuid, r.uuid1, error);
        if (!from)
            return false;
        const std::optional<QString> to = adoptIDFromRelationTable(r.uuid, r.uuid2, error);
        if (!to)
            return false;
        xml::OwnedElement prop = xml::OwnedElement::create(QStringLiteral("owl:ObjectProperty"));
        prop.get().setAttribute(QStringLiteral("rdf:about"), l + r.uuid);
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
    ontology.appendNew(QStringLiteral("dct:created")).setText(formatCreatedTime(m_clock()));
    ontology.appendNew(QStringLiteral("owl:versionInfo")).setText(QStringLiteral("0.1"));
    ontology.appendNew(QStringLiteral("owl:title")).setText(QStringLiteral("Vorlex - OWL"));
    ontology.appendNew(QStringLiteral("owl:description"))
        .setText(QStringLiteral("This is an experimental owl-Version of a triple structured standards content."));
    return root.copy();
}

xml::Document RDFExport::createOWLFile()
{
    xml::Document doc = xml::Document::fromElement(createRDFRootElement());
    xml::Element root = doc.root();
    const QString rule = QStringLiteral("//////////////////////////////");
    // The produced elements move into the document: copying and then freeing them was a sizeable share of a
    // large export. The lists are rebuilt by every buildOntology.
    const auto section = [&root](const QString &comment, std::vector<xml::OwnedElement> &items) {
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

std::optional<xml::Document> RDFExport::buildOntology(QString *error)
{
    QString message;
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
    if (!readIdTable(&message) || !readRelations(&message) || !createDBTripleCollections(&message) ||
        !createReferenceRelation(&message)) {
        if (error)
            *error = message;
        return std::nullopt;
    }
    walkProvisions();
    return createOWLFile();
}

std::optional<QByteArray> RDFExport::writeProvisionsToRDF(QString *error)
{
    const std::optional<xml::Document> doc = buildOntology(error);
    if (!doc)
        return std::nullopt;
    return xml::toPrettyForm(*doc);
}

bool RDFExport::writeProvisionsToRDF(const QString &RDF_Filename, QString *error)
{
    const std::optional<QByteArray> bytes = writeProvisionsToRDF(error);
    if (!bytes)
        return false;
    const collection::WriteResult written = collection::writeFileAtomically(RDF_Filename, *bytes);
    if (!written.ok && error)
        *error = written.error;
    return written.ok;
}

} // namespace vorlex::ontology
