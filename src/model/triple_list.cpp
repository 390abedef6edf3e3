#include "model/triple_list.h"

#include "xml/field_path.h"

#include <QUuid>

#include <utility>

namespace vorlex::model {

namespace {

const QString termIdAttribute = QStringLiteral("termID");

bool hasNonSpace(const QString &text)
{
    for (QChar c : text) {
        if (c != u' ')
            return true;
    }
    return false;
}

// Shrinks runs of two or more spaces to one.
QString shrinkSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u' ' && !out.isEmpty() && out.back() == u' ')
            continue;
        out.append(c);
    }
    return out;
}

// All texts within the element (own text, descendants' texts and tails; not its own tail) joined with
// single spaces; absent and empty texts are skipped.
QString joinedText(xml::Element element)
{
    QString out;
    for (const QString &t : element.itertext()) {
        if (t.isEmpty())
            continue;
        if (!out.isEmpty())
            out += u' ';
        out += t;
    }
    return out;
}

bool hasChild(xml::Element element, const char *tag)
{
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag(tag))
            return true;
    }
    return false;
}

xml::Element childByTag(xml::Element element, const char *tag)
{
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag(tag))
            return c;
    }
    return {};
}

// The first non-blank termID in the subtree of element (element first), or a null QString.
QString firstTermId(xml::Element element)
{
    if (const auto v = element.attributeIfPresent(termIdAttribute); v && hasNonSpace(*v))
        return *v;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        QString found = firstTermId(c);
        if (!found.isNull())
            return found;
    }
    return {};
}

// A part of a triple has own content: a property, or property children and non-blank text, or own text.
bool hasOwnContent(xml::Element part)
{
    if (elementHasProperty(part))
        return true;
    if (hasChild(part, "property") && !part.isBlank())
        return true;
    return hasNonSpace(part.text());
}

// The three part texts of a triple or provision joined with single spaces, trimmed, runs of spaces shrunk.
QString tripleText(const TextElementData &s, const TextElementData &p, const TextElementData &o)
{
    const QString joined = s.text + u' ' + p.text + u' ' + o.text;
    return shrinkSpaces(joined.trimmed());
}

bool isStructureTag(xml::Element e)
{
    return e.hasTag("subject") || e.hasTag("object") || e.hasTag("predicate") || e.hasTag("triple") ||
           e.hasTag("system") || e.hasTag("performance") || e.hasTag("condition");
}

// The list being rebuilt, with indexes so that "is this triple ID listed" and "entries with this text" cost
// constant time; the order and the replacement rule stay those of appendToTripleList.
class TripleListBuilder
{
public:
    explicit TripleListBuilder(TripleList &list) : m_list(list)
    {
        for (size_t i = 0; i < m_list.size(); ++i) {
            ++m_idCount[m_list[i].tripleId];
            m_byText[m_list[i].tripleText].push_back(i);
        }
    }

    bool hasId(const QString &id) const { return m_idCount.value(id) > 0; }

    void append(TripleListEntry entry)
    {
        if (auto it = m_byText.find(entry.tripleText); it != m_byText.end()) {
            for (size_t index : *it) {
                TripleListEntry &existing = m_list[index];
                if (existing.triplePath.contains(entry.triplePath))
                    return;
                if (entry.triplePath.contains(existing.triplePath)) {
                    --m_idCount[existing.tripleId];
                    ++m_idCount[entry.tripleId];
                    existing = std::move(entry);
                    return;
                }
            }
        }
        ++m_idCount[entry.tripleId];
        m_byText[entry.tripleText].push_back(m_list.size());
        m_list.push_back(std::move(entry));
    }

private:
    TripleList &m_list;
    QHash<QString, int> m_idCount;
    QHash<QString, std::vector<size_t>> m_byText;
};

class Rebuild
{
public:
    Rebuild(xml::Element structure, const QString &windowPath, const TermDataList &termData, TripleList &list)
        : m_structure(structure), m_windowPath(windowPath), m_resolver(termData), m_list(list)
    {}

    void run()
    {
        for (const xml::Element &container : m_structure.iter(QStringLiteral("provisionContainer"))) {
            for (xml::Element e : container.iter()) {
                if (isStructureTag(e))
                    structureElement(e);
                else if (e.hasTag("provision"))
                    provision(e);
            }
        }
    }

private:
    QString path(xml::Element e) const { return m_windowPath + e.nodePath(); }

    void structureElement(xml::Element e)
    {
        if (elementHasProperty(e)) {
            const QString id = generateCompositeUUID(e, m_resolver);
            e.setAttribute(termIdAttribute, id);
            if (!m_list.hasId(id))
                m_list.append({id, path(e), joinedText(e).trimmed(), {}});
            return;
        }
        const bool propertyForm = hasChild(e, "property");
        // A slot in property form without a property has no identifier of its own: a random one from the
        // property window or the composite of properties since cleared would stand in for its head term.
        if (propertyForm && (e.hasTag("subject") || e.hasTag("object"))) {
            if (const auto v = e.attributeIfPresent(termIdAttribute); v && hasNonSpace(*v))
                e.setAttribute(termIdAttribute, QString());
        }
        const bool emptyOfOwnContent = propertyForm ? e.isBlank() : !hasNonSpace(e.text());
        if (!emptyOfOwnContent)
            return;
        const xml::Element s = childByTag(e, "subject");
        const xml::Element p = childByTag(e, "predicate");
        const xml::Element o = childByTag(e, "object");
        if (!s.isNull() && !p.isNull() && !o.isNull() && (hasOwnContent(s) || hasOwnContent(p) || hasOwnContent(o))) {
            const QString id = generateCompositeUUID(e, m_resolver);
            e.setAttribute(termIdAttribute, id);
            const TextElementData sd = getTextElementData(s, m_structure, m_windowPath);
            const TextElementData pd = getTextElementData(p, m_structure, m_windowPath);
            const TextElementData od = getTextElementData(o, m_structure, m_windowPath);
            if (!m_list.hasId(id))
                m_list.append({id, path(e), tripleText(sd, pd, od), {sd.path, pd.path, od.path}});
        } else if (hasChild(e, "triple") && !e.isBlank()) {
            e.setAttribute(termIdAttribute, generateCompositeUUID(e, m_resolver));
        }
    }

    void provision(xml::Element p)
    {
        const xml::Element systems = childByTag(p, "systems");
        const xml::Element performances = childByTag(p, "actionPerformances");
        const xml::Element subject =
            systems.isNull() ? xml::Element() : getFirstElementWithContent(systems, QStringLiteral("subject"), true);
        const xml::Element mainverb = getFirstElementWithContent(p, QStringLiteral("mainverb"), true);
        const xml::Element object = performances.isNull()
                                        ? xml::Element()
                                        : getFirstElementWithContent(performances, QStringLiteral("subject"), true);
        const TextElementData sd = getTextElementData(subject, m_structure, m_windowPath);
        const TextElementData md = getTextElementData(mainverb, m_structure, m_windowPath);
        const TextElementData od = getTextElementData(object, m_structure, m_windowPath);
        const QString guid = p.attribute(QStringLiteral("GUID"));
        if (!m_list.hasId(guid))
            m_list.append({guid, path(p), tripleText(sd, md, od), {sd.path, md.path, od.path}});
    }

    xml::Element m_structure;
    QString m_windowPath;
    TermIdResolver m_resolver;
    TripleListBuilder m_list;
};

TripleList &programTripleList()
{
    static TripleList list;
    return list;
}

} // namespace

TermIdResolver::TermIdResolver(const TermDataList &termData)
{
    m_resolved.reserve(static_cast<qsizetype>(termData.size()));
    for (const TermDataRow &row : termData) {
        if (!m_resolved.contains(row.logId))
            m_resolved.insert(row.logId, row.wordClass == u"pronoun" ? row.logId : row.termId);
    }
}

QString TermIdResolver::resolve(const QString &logId) const
{
    const auto it = m_resolved.constFind(logId);
    return it == m_resolved.constEnd() ? logId : *it;
}

QString replaceLogIDWithNeutralTermID(const QString &value, const TermDataList &termData)
{
    for (const TermDataRow &row : termData) {
        if (row.logId == value)
            return row.wordClass == u"pronoun" ? value : row.termId;
    }
    return value;
}

QString nameBasedUuidHex(const QString &name)
{
    // The X.500 name space of RFC 4122.
    static const QUuid x500Namespace(QStringLiteral("6ba7b814-9dad-11d1-80b4-00c04fd430c8"));
    return QUuid::createUuidV3(x500Namespace, name.toUtf8()).toString(QUuid::Id128);
}

QString generateCompositeUUID(xml::Element element, const TermIdResolver &resolver)
{
    if (element.isNull())
        return {};
    QString name;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        const QString id = firstTermId(c);
        if (!id.isNull())
            name += resolver.resolve(id);
    }
    return hasNonSpace(name) ? nameBasedUuidHex(name) : QString();
}

QString generateCompositeUUID(xml::Element element, const TermDataList &termData)
{
    return generateCompositeUUID(element, TermIdResolver(termData));
}

xml::Element getFirstElementWithContent(xml::Element element, const QString &name, bool withID)
{
    if (element.isNull())
        return {};
    for (const xml::Element &e : element.iter(name)) {
        if (!hasNonSpace(e.text()))
            continue;
        if (withID && !hasNonSpace(e.attribute(termIdAttribute)))
            continue;
        return e;
    }
    return {};
}

xml::Element getParentElement(xml::Element tree, xml::Element element)
{
    if (tree.isNull() || element.isNull())
        return {};
    for (xml::Element a = element; !a.isNull(); a = a.parent()) {
        if (a == tree)
            return element.parent();
    }
    // An element of another tree: look its parent up by path.
    const QString path = element.nodePath();
    const qsizetype cut = path.lastIndexOf(u'/');
    if (cut <= 0)
        return {};
    const std::vector<xml::Element> found = xml::xpathElements(tree, path.left(cut));
    return found.empty() ? xml::Element() : found.front();
}

bool elementHasProperty(xml::Element element)
{
    if (element.isNull())
        return false;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if ((c.hasTag("property") || c.hasTag("particle")) && hasNonSpace(c.text()))
            return true;
    }
    return false;
}

bool elementHasTriple(xml::Element element)
{
    if (element.isNull())
        return false;
    const xml::Element s = childByTag(element, "subject");
    const xml::Element p = childByTag(element, "predicate");
    const xml::Element o = childByTag(element, "object");
    return !s.isNull() && !p.isNull() && !o.isNull() && (!s.isBlank() || !p.isBlank() || !o.isBlank());
}

bool elementHasTripleList(xml::Element element)
{
    if (element.isNull())
        return false;
    for (xml::Element c = element.firstChild(); !c.isNull(); c = c.nextSibling()) {
        if (c.hasTag("triple") && !c.isBlank())
            return true;
    }
    return false;
}

TextElementData getTextElementData(xml::Element element, xml::Element tree, const QString &windowPath)
{
    if (element.isNull())
        return {};
    const bool propertyForm = hasChild(element, "property");
    if (propertyForm && !element.isBlank()) {
        const QString text = joinedText(element).trimmed();
        if (elementHasProperty(element))
            return {windowPath + element.nodePath(), text};
        // Only the head term is filled: the entry points at it.
        return {windowPath + element.nodePath() + u'/' + element.tag(), text};
    }
    const QString own = element.text();
    if (!propertyForm && hasNonSpace(own))
        return {windowPath + element.nodePath(), own.trimmed()};
    if (!hasNonSpace(own) && !element.isBlank()) {
        // A slot in nested-triple or triple-list form stands for the first subject with words in it.
        for (const xml::Element &subject : element.iter(QStringLiteral("subject"))) {
            const QString subjectText = subject.text();
            if (!hasNonSpace(subjectText))
                continue;
            const xml::Element parent = getParentElement(tree, subject);
            if (elementHasProperty(parent) && joinedText(parent).trimmed() != joinedText(subject).trimmed())
                return {windowPath + parent.nodePath(), subjectText.trimmed()};
            return {windowPath + subject.nodePath(), subjectText.trimmed()};
        }
    }
    return {};
}

void appendToTripleList(const QString &identifier, const QString &triplePath, const QString &tripleText,
                        const QStringList &elementPaths, TripleList &list)
{
    for (TripleListEntry &existing : list) {
        if (existing.tripleText != tripleText)
            continue;
        if (existing.triplePath.contains(triplePath))
            return;
        if (triplePath.contains(existing.triplePath)) {
            existing = {identifier, triplePath, tripleText, elementPaths};
            return;
        }
    }
    list.push_back({identifier, triplePath, tripleText, elementPaths});
}

void setTripleIDsInPlace(xml::Element structure, const QString &windowPath, const TermDataList &termData,
                         TripleList &list)
{
    if (structure.isNull())
        return;
    Rebuild(structure, windowPath, termData, list).run();
}

TripleListUpdate updateTripleList(xml::Element structure, bool deleteExistingList, const QString &windowPath,
                                  const TripleList &list, const TermDataSource *termData)
{
    TripleListUpdate result;
    if (!deleteExistingList)
        result.list = list;
    if (structure.isNull())
        return result;
    result.structure = xml::Document::fromElement(structure.copy());
    const TermDataList data = termData ? termData->termDataList() : TermDataList();
    setTripleIDsInPlace(result.structure.root(), windowPath, data, result.list);
    return result;
}

const TripleList &tripleList()
{
    return programTripleList();
}

void setTripleList(TripleList list)
{
    programTripleList() = std::move(list);
}

xml::Document getAndSetTripleIDs(xml::Element structure, bool deleteExistingList, const QString &windowPath,
                                 const TermDataSource *termData)
{
    TripleListUpdate result = updateTripleList(structure, deleteExistingList, windowPath, tripleList(), termData);
    setTripleList(std::move(result.list));
    return std::move(result.structure);
}

void getAndSetTripleIDsInPlace(xml::Element structure, bool deleteExistingList, const QString &windowPath,
                               const TermDataSource *termData)
{
    TripleList list = deleteExistingList ? TripleList() : tripleList();
    const TermDataList data = termData ? termData->termDataList() : TermDataList();
    setTripleIDsInPlace(structure, windowPath, data, list);
    setTripleList(std::move(list));
}

} // namespace vorlex::model
