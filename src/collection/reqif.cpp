/*
 * Builds a ReqIF document from provision containers and writes it. buildReqIf first reserves every
 * identifier in one shared set: the fixed datatype, type and definition ids, the header, one per
 * object, the specification and one hierarchy entry per object. It then emits the header, the
 * fixed datatypes and spec types, one SPEC-OBJECT per container and a SPECIFICATION pointing at
 * each object. appendSpecObject reads each container's metadata and its originalElement source
 * record into 21 values, in the order of provisionAttributes. Any source table goes to the table
 * converter with the same identifier set, so kept table ids stay unique. The file writer wraps all
 * of this with progress, cancellation and a QSaveFile commit.
 */
#include "collection/reqif.h"

#include "collection/reqif_table.h"
#include "model/id_source.h"
#include "model/plain_text.h"
#include "xml/serializer.h"

#include <QFileInfo>
#include <QSaveFile>

#include <array>
#include <optional>

namespace vorlex::collection {

using xml::Element;
using xml::OwnedElement;

namespace {

// The default namespace set on REQ-IF; the xhtml prefix is declared separately for the markup
// inside XHTML values.
const QString reqIfNamespace = QStringLiteral("http://www.omg.org/spec/ReqIF/20110401/reqif.xsd");
const QString xhtmlNamespace = QStringLiteral("http://www.w3.org/1999/xhtml");

// Fixed LAST-CHANGE values: every export carries these same strings for datatypes, spec types and
// attribute definitions, whatever the run dates are.
const QString datatypeDate = QStringLiteral("2021-04-19T16:53:03.408740+02:00");
const QString typeDate = QStringLiteral("2021-04-19T17:16:02.751134+02:00");
const QString definitionDate = QStringLiteral("2021-04-19T17:22:48.581044+02:00");

// One DATATYPE-DEFINITION. Its name decides whether it is the string or the XHTML kind, and
// attribute definitions refer to it by that name.
struct Datatype
{
    const char16_t *identifier;
    const char16_t *name;
};

// In table order; a name containing "string" makes a string datatype, the others are XHTML.
constexpr std::array<Datatype, 7> datatypes{{
    {u"_3e59937619ca4cd89ac1117194a87c62", u"T_String32k"},
    {u"_817f73c9958a454780ffd956c4316e6e", u"T_String32k_SO_ForeignId"},
    {u"_7f9ad23b08524c24ad3253b6f1277a6d", u"T_Xhtml_SO_ChapterName"},
    {u"_e1cb6a1b026b425eb84abada7bbdf63d", u"T_Xhtml_SO_Text"},
    {u"_c3a452ae3c0047aea887a9972f08433d", u"T_Xhtml_Spec_Description"},
    {u"_ba5d44006a684e009efb3b7869abc834", u"T_Xhtml_SR_Description"},
    {u"_6de38f42ae64495fb69bc0a084526c9f", u"T_String32k_SR_ForeignId"},
}};

// Case-insensitive, so "T_String32k" is a string datatype and "T_Xhtml_SO_Text" is not; the kind
// follows from the name alone.
bool isStringDatatype(const QString &name)
{
    return name.contains(u"string", Qt::CaseInsensitive);
}

// Linear lookup of a datatype by name in the table; a name not in the table gives an empty string.
QString datatypeIdentifier(const QString &name)
{
    for (const Datatype &d : datatypes) {
        if (QString::fromUtf16(d.name) == name)
            return QString::fromUtf16(d.identifier);
    }
    return {};
}

// An attribute definition names its datatype; the datatype's identifier is looked up in the
// datatypes table when the definition is written.
struct AttributeDefinition
{
    const char16_t *identifier;
    const char16_t *longName;
    const char16_t *datatype;
};

// Entry i names the definition of the i-th value written by appendSpecObject. Adding or moving an
// entry means changing that function's value order in step.
constexpr std::array<AttributeDefinition, 21> provisionAttributes{{
    {u"_060c43bea89a4e988f25a05133826130", u"ID", u"T_String32k_SO_ForeignId"},
    {u"_ecf04a80f2e847f784db7410db85b915", u"GUID", u"T_String32k"},
    {u"_a642d718bb2945c6938c577a4db6cfe5", u"Language", u"T_String32k"},
    {u"_db8a711fa6e6464b876bd19680ce7193", u"DocRef", u"T_String32k"},
    {u"_a722dd94a68b477790d46c4a9a7e9556", u"DocTitle_en", u"T_String32k"},
    {u"_b45625ecb9cd415cb29336b43e2bdd90", u"DocTitle_fr", u"T_String32k"},
    {u"_4786d38a4e454cb7914e1532a4fc66a7", u"DocTitle_de", u"T_String32k"},
    {u"_9765aa5c0ae8455e9f88da9f08f25b5c", u"DocType", u"T_String32k"},
    {u"_27d7e5d2fac84eecb14d738cabeceafa", u"DocDate", u"T_String32k"},
    {u"_50da789501724efa9ea337db424e1f06", u"Section", u"T_String32k"},
    {u"_87b25c6d5ec94fb39cec698dc21b1e0b", u"SecTitle", u"T_String32k"},
    {u"_26e2fee3de6e4230bf23292cc8b7f9da", u"paragraph", u"T_String32k"},
    {u"_f8d87bd8282946abb9a246ad48c9c11c", u"sentence/table", u"T_String32k"},
    {u"_fcc251a86f794e56a3c093868e4ab8a0", u"internalRef", u"T_String32k"},
    {u"_3b16a16ff1fd4804bd8bf7cc10645e04", u"externalRef", u"T_String32k"},
    {u"_157e4845df0a496ab042fc40430d63bb", u"class", u"T_String32k"},
    {u"_80c569e8d84d4a8fa834e964c3f58bdd", u"content type", u"T_String32k"},
    {u"_1b772f3337d6465d902b102b4d6f98f0", u"Modality", u"T_String32k"},
    {u"_9399657318564a458092a262fd151bc8", u"Provision", u"T_Xhtml_SO_Text"},
    {u"_cc0caeb3dd2f45b392235def3b1ac1c2", u"Type", u"T_String32k"},
    {u"_a5d638bc35e34cf889509b2cd3ad5865", u"Function", u"T_String32k"},
}};

// The only attribute of the specification type; the SPECIFICATION's description value refers to
// this identifier.
constexpr AttributeDefinition specificationDescription{u"_046d580945ae4ab891dfaf65d1013419", u"ReqIF.Description",
                                                       u"T_Xhtml_Spec_Description"};
constexpr std::array<AttributeDefinition, 2> relationAttributes{{
    {u"_68ca6aee02c34776b3e4ee84b5b401a7", u"ReqIF.Description", u"T_Xhtml_SR_Description"},
    {u"_1a9825529b754017a7274f94b16da5a4", u"ReqIF.ForeignID", u"T_String32k_SR_ForeignId"},
}};

// Fixed type identifiers, referenced as text by the TYPE children of objects and the
// specification.
const QString provisionTypeId = QStringLiteral("_74ec91b9a7114ff78c104681e1c9b229");
const QString specificationTypeId = QStringLiteral("_08959dcc9b104b4c8fcfa37db957a567");
const QString relationTypeId = QStringLiteral("_b0a5dab1b8ef4d2e80cd86498e60e278");

// Every fixed identifier of the document, so that derived identifiers and kept table ids never repeat one.
QSet<QString> fixedIdentifiers()
{
    QSet<QString> ids{provisionTypeId, specificationTypeId, relationTypeId,
                      QString::fromUtf16(specificationDescription.identifier)};
    for (const Datatype &d : datatypes)
        ids.insert(QString::fromUtf16(d.identifier));
    for (const AttributeDefinition &a : provisionAttributes)
        ids.insert(QString::fromUtf16(a.identifier));
    for (const AttributeDefinition &a : relationAttributes)
        ids.insert(QString::fromUtf16(a.identifier));
    return ids;
}

// Appends <tag>text</tag> and returns it. Most ReqIF references are written this way, with the
// referenced id as the element's text.
Element appendTextChild(Element parent, const QString &tag, const QString &text)
{
    Element child = parent.appendNew(tag);
    child.setText(text);
    return child;
}

// Writes an ATTRIBUTE-DEFINITION-STRING or -XHTML according to the datatype's kind. Its TYPE child
// is a reference of the matching kind to the datatype's identifier.
void appendAttributeDefinition(Element specAttributes, const AttributeDefinition &definition)
{
    const QString datatypeName = QString::fromUtf16(definition.datatype);
    const bool isString = isStringDatatype(datatypeName);
    Element element = specAttributes.appendNew(isString ? QStringLiteral("ATTRIBUTE-DEFINITION-STRING")
                                                        : QStringLiteral("ATTRIBUTE-DEFINITION-XHTML"));
    element.setAttribute(QStringLiteral("IDENTIFIER"), QString::fromUtf16(definition.identifier));
    element.setAttribute(QStringLiteral("LAST-CHANGE"), definitionDate);
    element.setAttribute(QStringLiteral("LONG-NAME"), QString::fromUtf16(definition.longName));
    Element type = element.appendNew(QStringLiteral("TYPE"));
    appendTextChild(type,
                    isString ? QStringLiteral("DATATYPE-DEFINITION-STRING-REF")
                             : QStringLiteral("DATATYPE-DEFINITION-XHTML-REF"),
                    datatypeIdentifier(datatypeName));
}

// Returns the new type's SPEC-ATTRIBUTES child, not the type itself, so that callers can append
// attribute definitions to it directly.
Element appendSpecType(Element specTypes, const QString &tag, const QString &identifier, const QString &longName)
{
    Element type = specTypes.appendNew(tag);
    type.setAttribute(QStringLiteral("IDENTIFIER"), identifier);
    type.setAttribute(QStringLiteral("LAST-CHANGE"), typeDate);
    type.setAttribute(QStringLiteral("LONG-NAME"), longName);
    return type.appendNew(QStringLiteral("SPEC-ATTRIBUTES"));
}

// A string value holds its text in the THE-VALUE attribute. XHTML values instead hold theirs as
// element content.
void appendStringValue(Element values, const QString &definitionId, const QString &value)
{
    Element v = values.appendNew(QStringLiteral("ATTRIBUTE-VALUE-STRING"));
    v.setAttribute(QStringLiteral("THE-VALUE"), value);
    Element definition = v.appendNew(QStringLiteral("DEFINITION"));
    appendTextChild(definition, QStringLiteral("ATTRIBUTE-DEFINITION-STRING-REF"), definitionId);
}

// An XHTML value: DEFINITION, then THE-VALUE holding one xhtml:div with the text, or with the table.
void appendXhtmlValue(Element values, const QString &definitionId, const QString &text, OwnedElement table)
{
    Element v = values.appendNew(QStringLiteral("ATTRIBUTE-VALUE-XHTML"));
    Element definition = v.appendNew(QStringLiteral("DEFINITION"));
    appendTextChild(definition, QStringLiteral("ATTRIBUTE-DEFINITION-XHTML-REF"), definitionId);
    Element theValue = v.appendNew(QStringLiteral("THE-VALUE"));
    Element div = theValue.appendNew(QStringLiteral("xhtml:div"));
    // A non-null table takes the place of the text; the text is ignored in that case.
    if (!table.isNull())
        div.append(std::move(table));
    else
        div.setText(text);
}

// at() throws std::out_of_range for an index outside the 21 definitions, so writing more values
// than the table holds fails at once.
QString provisionAttributeId(int index)
{
    return QString::fromUtf16(provisionAttributes.at(static_cast<std::size_t>(index)).identifier);
}

// Null-tolerant accessors. A missing container, metadata or source record gives a null Element,
// which attributeOf turns into an empty string, so a missing part yields empty values.
Element metadataOf(Element container)
{
    return container.isNull() ? Element() : container.firstChild(QStringLiteral("metadata"));
}

Element sourceRecordOf(Element container)
{
    const Element metadata = metadataOf(container);
    return metadata.isNull() ? Element() : metadata.firstChild(QStringLiteral("originalElement"));
}

QString attributeOf(Element element, const QString &name)
{
    return element.isNull() ? QString() : element.attribute(name);
}

// The GUID attribute of the container's first provision child; empty when either the child or the
// attribute is missing.
QString provisionGuid(Element container)
{
    const Element provision = container.firstChild(QStringLiteral("provision"));
    return attributeOf(provision, QStringLiteral("GUID"));
}

// The part of an XML ID after the leading "_": characters of an XML name only.
bool isIdentifierTail(const QString &text)
{
    // An empty GUID is rejected, so "_" alone never becomes an identifier.
    if (text.isEmpty())
        return false;
    // Only letters, digits, "_", "-" and "." are allowed: "a1-b2" passes, while "a b" and "a:b"
    // fail.
    for (const QChar c : text) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    }
    return true;
}

// "_" + GUID, or a name-based identifier when the GUID is empty, not usable in an XML ID, or already taken.
QString specObjectIdentifier(const QString &guid, int number, const QSet<QString> &used)
{
    // Example: GUID "abc" gives "_abc". If "_abc" is already used, or the GUID is empty or "a b",
    // the third container instead gets the identifier derived from "abc/3". The position in the
    // name keeps repeated GUIDs apart.
    const QString plain = u'_' + guid;
    if (isIdentifierTail(guid) && !used.contains(plain))
        return plain;
    return reqIfDerivedIdentifier(guid + u'/' + QString::number(number));
}

void appendSpecObject(Element specObjects, Element container, const QString &identifier, const QString &lastChange,
                      QSet<QString> *usedIds)
{
    const Element metadata = metadataOf(container);
    const Element record = sourceRecordOf(container);
    // source reads an attribute of the source record. checked gives the keys set to "1" in a
    // metadata classification child. refs turns "#"-separated references into "; "-separated ones,
    // so "a#b" becomes "a; b".
    auto source = [&](const char16_t *name) { return attributeOf(record, QString::fromUtf16(name)); };
    auto checked = [&](const char16_t *name) {
        return reqIfCheckedKeys(metadata.isNull() ? Element() : metadata.firstChild(QString::fromUtf16(name)));
    };
    auto refs = [&](const char16_t *name) { return source(name).replace(u'#', QStringLiteral("; ")); };

    Element object = specObjects.appendNew(QStringLiteral("SPEC-OBJECT"));
    object.setAttribute(QStringLiteral("IDENTIFIER"), identifier);
    object.setAttribute(QStringLiteral("LAST-CHANGE"), lastChange);
    Element values = object.appendNew(QStringLiteral("VALUES"));

    // Values 0 to 17, in the order of provisionAttributes. Chapter "3", paragraphNr "2" and
    // sentenceNr "1" give the ID "PRV_3-2-1"; missing attributes leave empty parts, as in
    // "PRV_--".
    const QString strings[] = {
        u"PRV_" + source(u"chapter") + u'-' + source(u"paragraphNr") + u'-' + source(u"sentenceNr"),
        provisionGuid(container),
        attributeOf(metadata, QStringLiteral("language")),
        attributeOf(metadata, QStringLiteral("doc")),
        source(u"docTitleEn"),
        source(u"docTitleFr"),
        source(u"docTitleDe"),
        source(u"docType"),
        source(u"docDate"),
        source(u"chapter"),
        source(u"secTitle"),
        source(u"paragraphNr"),
        source(u"sentenceNr"),
        refs(u"internalRef"),
        refs(u"externalRef"),
        checked(u"class"),
        checked(u"contenttype"),
        checked(u"modality"),
    };
    int index = 0;
    for (const QString &value : strings)
        appendStringValue(values, provisionAttributeId(index++), value);

    // 19: the provision as text, or the cleaned source table.
    const Element table = sourceTableOf(container);
    // The table is cleaned with the document's identifier set, so the ids it keeps are added to
    // used and no later table can repeat them.
    if (!table.isNull())
        appendXhtmlValue(values, provisionAttributeId(index++), {}, cleanNisoTableForReqIf(table, usedIds));
    else
        appendXhtmlValue(values, provisionAttributeId(index++), model::getPlainTextFromXML(container), {});

    // The type text and the function keys fill the last two definitions, Type and Function, which
    // brings the count to 21.
    appendStringValue(values, provisionAttributeId(index++), reqIfTypeText(container));
    appendStringValue(values, provisionAttributeId(index++), checked(u"function"));

    // TYPE follows VALUES and ties the object to the Provision spec object type.
    Element type = object.appendNew(QStringLiteral("TYPE"));
    appendTextChild(type, QStringLiteral("SPEC-OBJECT-TYPE-REF"), provisionTypeId);
}

} // namespace

ReqIfRunDates ReqIfRunDates::read(model::Clock &clock)
{
    ReqIfRunDates dates;
    // The clock is read twice, so the two strings can differ if the clock moves between the calls.
    dates.creationTime = model::isoLocalTime(clock.now(), model::Fraction::OmitWhenZero, model::UtcOffset::Append);
    dates.lastChange = model::isoLocalTime(clock.now(), model::Fraction::OmitWhenZero, model::UtcOffset::Append);
    return dates;
}

QString reqIfProposedName(const QString &collectionPath)
{
    // Only "/" separates folders here. Without one, lastIndexOf gives -1 and mid(0) keeps the
    // whole path.
    const QString name = collectionPath.mid(collectionPath.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A name whose only dot comes first, such as ".profile", gives an empty name.
    return dot < 0 ? QString() : name.left(dot);
}

QString reqIfDerivedIdentifier(const QString &name)
{
    // The same name always gives the same identifier. Header, specification and hierarchy ids
    // therefore repeat across exports of the same title and objects.
    return u'_' + model::nameBasedUuidHex(name);
}

QString reqIfCheckedKeys(Element classification)
{
    QStringList keys;
    // A null classification gives an empty string. Only the exact value "1" counts; "true" or " 1"
    // do not.
    if (!classification.isNull()) {
        for (const auto &[name, value] : classification.attributes()) {
            if (value == u"1")
                keys.append(name);
        }
    }
    return keys.join(QStringLiteral("; "));
}

QString reqIfTypeText(Element container)
{
    const Element metadata = metadataOf(container);
    const Element type = metadata.isNull() ? Element() : metadata.firstChild(QStringLiteral("type"));
    QStringList keys;
    if (!type.isNull()) {
        for (const auto &[name, value] : type.attributes()) {
            if (value == u"1")
                keys.append(name);
        }
    }
    // any tests whether at least one of the given keys is among the set ones.
    auto any = [&](std::initializer_list<const char16_t *> names) {
        for (const char16_t *n : names) {
            if (keys.contains(QString::fromUtf16(n)))
                return true;
        }
        return false;
    };
    const QString joined = keys.join(QStringLiteral("; "));
    // Design takes precedence over activity. Set keys integral and activity give "design
    // (integral; activity)"; verification alone gives "activity (verification)". When none of the
    // listed keys is set, the result is empty even if other keys are set.
    if (any({u"integral", u"constraint", u"interface", u"functional"}))
        return u"design (" + joined + u')';
    if (any({u"activity", u"verification"}))
        return u"activity (" + joined + u')';
    return {};
}

Element sourceTableOf(Element container)
{
    const Element record = sourceRecordOf(container);
    if (record.isNull())
        return {};
    // Only the first table-wrap child of the source record is searched. If it holds no table, the
    // result is null even when a later table-wrap has one.
    for (const Element &child : record.children()) {
        if (child.tag() != u"table-wrap")
            continue;
        // The first element tagged table that iter() yields inside this table-wrap is returned.
        for (const Element &e : child.iter()) {
            if (e.tag() == u"table")
                return e;
        }
        return {};
    }
    return {};
}

OwnedElement cleanNisoTableForReqIf(Element table, QSet<QString> *usedIds)
{
    // Delegates to the Converter in reqif_table.cpp; the identifier set is passed through
    // unchanged.
    return reqif_detail::convertTable(table, usedIds);
}

namespace {

// The document, or nothing when cancelled; one unit of progress per SPEC-OBJECT written.
std::optional<xml::Document> buildReqIf(const std::vector<Element> &containers, const ReqIfHeader &header,
                                        const model::ProgressHooks &progress, qint64 total)
{
    xml::Document doc = xml::Document::withRoot(QStringLiteral("REQ-IF"));
    Element root = doc.root();
    // The prefix declaration first, then the default namespace.
    root.setAttribute(QStringLiteral("xmlns:xhtml"), xhtmlNamespace);
    root.setAttribute(QStringLiteral("xmlns"), reqIfNamespace);

    // used starts with every fixed identifier and grows with each derived one.
    // specObjectIdentifier and the table converter check new ids against everything reserved
    // before them.
    QSet<QString> used = fixedIdentifiers();
    const QString headerId = reqIfDerivedIdentifier(header.title);
    used.insert(headerId);

    // Identifiers first: kept table ids must not repeat any of them.
    std::vector<QString> objectIds;
    objectIds.reserve(containers.size());
    // number counts containers from 1. It only feeds derived identifiers, keeping them distinct
    // when GUIDs repeat.
    int number = 0;
    for (const Element &container : containers) {
        QString id = specObjectIdentifier(provisionGuid(container), ++number, used);
        used.insert(id);
        objectIds.push_back(id);
    }
    const QString specificationId = reqIfDerivedIdentifier(u"specification/" + header.title);
    used.insert(specificationId);
    std::vector<QString> hierarchyIds;
    hierarchyIds.reserve(objectIds.size());
    // Each hierarchy id is derived from its object's id, e.g. from "hierarchy/_abc".
    for (const QString &objectId : objectIds) {
        QString id = reqIfDerivedIdentifier(u"hierarchy/" + objectId);
        used.insert(id);
        hierarchyIds.push_back(id);
    }

    Element theHeader = root.appendNew(QStringLiteral("THE-HEADER"));
    Element reqIfHeader = theHeader.appendNew(QStringLiteral("REQ-IF-HEADER"));
    reqIfHeader.setAttribute(QStringLiteral("IDENTIFIER"), headerId);
    appendTextChild(reqIfHeader, QStringLiteral("COMMENT"), QStringLiteral("created by Vorlex"));
    appendTextChild(reqIfHeader, QStringLiteral("CREATION-TIME"), header.dates.creationTime);
    appendTextChild(reqIfHeader, QStringLiteral("REQ-IF-TOOL-ID"), header.toolId);
    appendTextChild(reqIfHeader, QStringLiteral("REQ-IF-VERSION"), QStringLiteral("1.0"));
    appendTextChild(reqIfHeader, QStringLiteral("SOURCE-TOOL-ID"), header.toolId);
    appendTextChild(reqIfHeader, QStringLiteral("TITLE"), header.title);

    // REQ-IF-CONTENT sits inside CORE-CONTENT; everything below is appended to it in document
    // order.
    Element content = root.appendNew(QStringLiteral("CORE-CONTENT")).appendNew(QStringLiteral("REQ-IF-CONTENT"));

    Element datatypesElement = content.appendNew(QStringLiteral("DATATYPES"));
    for (const Datatype &d : datatypes) {
        const QString name = QString::fromUtf16(d.name);
        const bool isString = isStringDatatype(name);
        Element e = datatypesElement.appendNew(isString ? QStringLiteral("DATATYPE-DEFINITION-STRING")
                                                        : QStringLiteral("DATATYPE-DEFINITION-XHTML"));
        e.setAttribute(QStringLiteral("IDENTIFIER"), QString::fromUtf16(d.identifier));
        e.setAttribute(QStringLiteral("LAST-CHANGE"), datatypeDate);
        e.setAttribute(QStringLiteral("LONG-NAME"), name);
        // Only string datatypes get MAX-LENGTH; XHTML datatypes carry none.
        if (isString)
            e.setAttribute(QStringLiteral("MAX-LENGTH"), QStringLiteral("32000"));
    }

    Element specTypes = content.appendNew(QStringLiteral("SPEC-TYPES"));
    // Three spec types, in this order: Provision with its 21 definitions, the specification type
    // with its description, and the relation type with two definitions.
    Element provisionDefs =
        appendSpecType(specTypes, QStringLiteral("SPEC-OBJECT-TYPE"), provisionTypeId, QStringLiteral("Provision"));
    for (const AttributeDefinition &a : provisionAttributes)
        appendAttributeDefinition(provisionDefs, a);
    Element specificationDefs = appendSpecType(specTypes, QStringLiteral("SPECIFICATION-TYPE"), specificationTypeId,
                                               QStringLiteral("Specification Type"));
    appendAttributeDefinition(specificationDefs, specificationDescription);
    Element relationDefs = appendSpecType(specTypes, QStringLiteral("SPEC-RELATION-TYPE"), relationTypeId,
                                          QStringLiteral("SpecRealtion Type"));
    for (const AttributeDefinition &a : relationAttributes)
        appendAttributeDefinition(relationDefs, a);

    Element specObjects = content.appendNew(QStringLiteral("SPEC-OBJECTS"));
    // Cancellation is checked before each object, and a cancelled build returns nothing, so no
    // partial document exists. After object i, progress reports i+1 of the caller's total.
    for (std::size_t i = 0; i < containers.size(); ++i) {
        if (progress.cancelled())
            return std::nullopt;
        appendSpecObject(specObjects, containers[i], objectIds[i], header.dates.lastChange, &used);
        progress.progress(qint64(i) + 1, total);
    }

    // Requirements tools import objects only through a specification: one that lists every object in order.
    Element specifications = content.appendNew(QStringLiteral("SPECIFICATIONS"));
    Element specification = specifications.appendNew(QStringLiteral("SPECIFICATION"));
    specification.setAttribute(QStringLiteral("IDENTIFIER"), specificationId);
    specification.setAttribute(QStringLiteral("LAST-CHANGE"), header.dates.lastChange);
    specification.setAttribute(QStringLiteral("LONG-NAME"), header.title);
    Element specValues = specification.appendNew(QStringLiteral("VALUES"));
    appendXhtmlValue(specValues, QString::fromUtf16(specificationDescription.identifier),
                     u"Provision collection file " + header.collectionFileName, {});
    Element specType = specification.appendNew(QStringLiteral("TYPE"));
    appendTextChild(specType, QStringLiteral("SPECIFICATION-TYPE-REF"), specificationTypeId);
    Element children = specification.appendNew(QStringLiteral("CHILDREN"));
    // Hierarchy entry i refers to object i, so the specification lists the objects in container
    // order.
    for (std::size_t i = 0; i < objectIds.size(); ++i) {
        Element hierarchy = children.appendNew(QStringLiteral("SPEC-HIERARCHY"));
        hierarchy.setAttribute(QStringLiteral("IDENTIFIER"), hierarchyIds[i]);
        hierarchy.setAttribute(QStringLiteral("LAST-CHANGE"), header.dates.lastChange);
        Element object = hierarchy.appendNew(QStringLiteral("OBJECT"));
        appendTextChild(object, QStringLiteral("SPEC-OBJECT-REF"), objectIds[i]);
    }
    return doc;
}

} // namespace

xml::Document buildReqIfDocument(const std::vector<Element> &containers, const ReqIfHeader &header)
{
    // Builds with default progress hooks and a total of 0; the document is taken from the optional
    // directly.
    return *buildReqIf(containers, header, {}, 0);
}

QByteArray writeProvisionsToReqIF(const std::vector<Element> &containers, const ReqIfHeader &header)
{
    // The same document as the file writer produces, returned as bytes with no progress reporting
    // and no cancellation.
    return xml::toFileForm(buildReqIfDocument(containers, header));
}

bool writeProvisionsToReqIF(const QString &fileName, const std::vector<Element> &containers, const ReqIfHeader &header,
                            QString *error, const model::ProgressHooks &progress, bool *cancelled)
{
    // Reset first, so that any non-cancel return leaves *cancelled false.
    if (cancelled)
        *cancelled = false;
    // Shared exit for every cancellation point: it sets the message and the flag and returns
    // false.
    const auto stop = [&] {
        if (error)
            *error = QStringLiteral("The ReqIF export was cancelled; %1 was not written.").arg(fileName);
        if (cancelled)
            *cancelled = true;
        return false;
    };
    // Example: 5 containers give a total of 6. The objects report 1 to 5, and the commit reports
    // 6.
    const qint64 total = qint64(containers.size()) + 1; // the last unit is the file's replacement
    progress.progress(0, total);
    // Cancellation is checked at four points: before building, per object inside the build, after
    // serialising, and after writing but before the commit.
    if (progress.cancelled())
        return stop();
    const std::optional<xml::Document> doc = buildReqIf(containers, header, progress, total);
    if (!doc)
        return stop();
    const QByteArray bytes = xml::toFileForm(*doc);
    if (progress.cancelled())
        return stop();
    // QSaveFile writes to a temporary file and replaces the target only on commit. Every failing
    // or cancelled return before the commit leaves an existing file as it was.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    if (!xml::writeAll(file, bytes)) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    if (progress.cancelled()) {
        // cancelWriting discards what was written, so the target is not replaced.
        file.cancelWriting();
        return stop();
    }
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(fileName, file.errorString());
        return false;
    }
    // The last unit is reported only once the replacement has succeeded.
    progress.progress(total, total);
    return true;
}

} // namespace vorlex::collection
