#include "model/triple_list.h"

#include "xml/field_path.h"

#include <QUuid>

#include <algorithm>
#include <map>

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

// The part data of getTextElementData; pathOf gives the full path of an element (window path included).
template <typename PathOf>
TextElementData textElementData(xml::Element element, xml::Element tree, const PathOf &pathOf)
{
    if (element.isNull())
        return {};
    const bool propertyForm = hasChild(element, "property");
    if (propertyForm && !element.isBlank()) {
        const QString text = joinedText(element).trimmed();
        if (elementHasProperty(element))
            return {pathOf(element), text};
        // Only the head term is filled: the entry points at it.
        return {pathOf(element) + u'/' + element.tag(), text};
    }
    const QString own = element.text();
    if (!propertyForm && hasNonSpace(own))
        return {pathOf(element), own.trimmed()};
    if (!hasNonSpace(own) && !element.isBlank()) {
        // A slot in nested-triple or triple-list form stands for the first subject with words in it.
        for (const xml::Element &subject : element.iter(QStringLiteral("subject"))) {
            const QString subjectText = subject.text();
            if (!hasNonSpace(subjectText))
                continue;
            const xml::Element parent = getParentElement(tree, subject);
            if (elementHasProperty(parent) && joinedText(parent).trimmed() != joinedText(subject).trimmed())
                return {pathOf(parent), subjectText.trimmed()};
            return {pathOf(subject), subjectText.trimmed()};
        }
    }
    return {};
}

xml::Element topAncestor(xml::Element e)
{
    while (!e.parent().isNull())
        e = e.parent();
    return e;
}

class Rebuild
{
public:
    Rebuild(xml::Element structure, const QString &windowPath, const TermDataList &termData, TripleList &list)
        : m_structure(structure), m_windowPath(windowPath), m_resolver(termData),
          m_list(list, windowPath + topAncestor(structure).nodePath() + u'/')
    {}

    void run()
    {
        // Containers are found in document order without descending into them (a container nested in
        // another is processed as part of the outer one).
        std::vector<xml::Element> pending{m_structure};
        while (!pending.empty()) {
            const xml::Element e = pending.back();
            pending.pop_back();
            if (e.hasTag("provisionContainer")) {
                container(e);
                continue;
            }
            const auto mark = static_cast<std::ptrdiff_t>(pending.size());
            for (xml::Element c = e.firstChild(); !c.isNull(); c = c.nextSibling())
                pending.push_back(c);
            std::reverse(pending.begin() + mark, pending.end());
        }
    }

private:
    void container(xml::Element c)
    {
        m_container = c;
        m_containerPath.clear();
        for (xml::Element e : c.iter()) {
            if (isStructureTag(e))
                structureElement(e);
            else if (e.hasTag("provision"))
                provision(e);
        }
    }

    // The path of the current container: its parent's node path and its own step, with its position among
    // the parent's same-named children counted once per parent (not by a scan of its siblings each time).
    const QString &containerPath()
    {
        if (!m_containerPath.isNull())
            return m_containerPath;
        const xml::Element parent = m_container.parent();
        if (parent.isNull() || !m_container.namespaceUri().isEmpty()) {
            m_containerPath = m_windowPath + m_container.nodePath();
            return m_containerPath;
        }
        if (!(parent == m_positionsParent)) {
            m_positionsParent = parent;
            m_parentPath = m_windowPath + parent.nodePath();
            m_positions.clear();
            int count = 0;
            for (xml::Element s = parent.firstChild(); !s.isNull(); s = s.nextSibling()) {
                if (s.hasTag("provisionContainer") && s.namespaceUri().isEmpty())
                    m_positions.insert(s.raw(), ++count);
            }
            m_severalContainers = count > 1;
        }
        m_containerPath = m_parentPath + u"/provisionContainer";
        if (m_severalContainers)
            m_containerPath += u'[' + QString::number(m_positions.value(m_container.raw())) + u']';
        return m_containerPath;
    }

    // The element path of e after the window path. Inside a container the steps below it follow libxml2's
    // node-path rule (name, and the 1-based position among same-named siblings when there are several),
    // which needs no scan of the container's siblings; a namespaced step is left to libxml2 itself.
    QString path(xml::Element e)
    {
        QStringList steps;
        for (xml::Element x = e; !(x == m_container); x = x.parent()) {
            if (x.isNull() || !x.namespaceUri().isEmpty())
                return m_windowPath + e.nodePath();
            const QString tag = x.tag();
            const QByteArray latin1 = tag.toLatin1();
            const auto sameName = [&](xml::Element s) {
                return s.hasTag(latin1.constData()) && s.namespaceUri().isEmpty();
            };
            int before = 0;
            for (xml::Element s = x.previousSibling(); !s.isNull(); s = s.previousSibling())
                before += sameName(s) ? 1 : 0;
            bool several = before > 0;
            for (xml::Element s = x.nextSibling(); !several && !s.isNull(); s = s.nextSibling())
                several = sameName(s);
            steps.append(several ? tag + u'[' + QString::number(before + 1) + u']' : tag);
        }
        QString result = containerPath();
        for (auto it = steps.crbegin(); it != steps.crend(); ++it)
            result += u'/' + *it;
        return result;
    }

    TextElementData partData(xml::Element part)
    {
        return textElementData(part, m_structure, [this](xml::Element x) -> QString { return path(x); });
    }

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
            if (m_list.hasId(id))
                return;
            const TextElementData sd = partData(s);
            const TextElementData pd = partData(p);
            const TextElementData od = partData(o);
            m_list.append({id, path(e), tripleText(sd, pd, od), {sd.path, pd.path, od.path}});
        } else if (hasChild(e, "triple") && !e.isBlank()) {
            e.setAttribute(termIdAttribute, generateCompositeUUID(e, m_resolver));
        }
    }

    void provision(xml::Element p)
    {
        const QString guid = p.attribute(QStringLiteral("GUID"));
        if (m_list.hasId(guid))
            return;
        const xml::Element systems = childByTag(p, "systems");
        const xml::Element performances = childByTag(p, "actionPerformances");
        const xml::Element subject =
            systems.isNull() ? xml::Element() : getFirstElementWithContent(systems, QStringLiteral("subject"), true);
        const xml::Element mainverb = getFirstElementWithContent(p, QStringLiteral("mainverb"), true);
        const xml::Element object = performances.isNull()
                                        ? xml::Element()
                                        : getFirstElementWithContent(performances, QStringLiteral("subject"), true);
        const TextElementData sd = partData(subject);
        const TextElementData md = partData(mainverb);
        const TextElementData od = partData(object);
        m_list.append({guid, path(p), tripleText(sd, md, od), {sd.path, md.path, od.path}});
    }

    xml::Element m_structure;
    QString m_windowPath;
    TermIdResolver m_resolver;
    TripleListAppender m_list;
    xml::Element m_container;
    QString m_containerPath; // null until needed for the current container
    xml::Element m_positionsParent;
    QString m_parentPath;
    QHash<const void *, int> m_positions; // container node -> 1-based position among its parent's containers
    bool m_severalContainers = false;
};

TripleList &programTripleList()
{
    static TripleList list;
    return list;
}

// Polynomial hash over UTF-16 units, so that the hashes of all prefixes of a path come in one pass.
constexpr quint64 pathHashBase = 1099511628211ULL;

quint64 pathHash(QStringView path)
{
    quint64 h = 0;
    for (QChar c : path)
        h = h * pathHashBase + c.unicode() + 1;
    return h;
}

} // namespace

struct TripleListAppender::Group
{
    std::vector<size_t> indices;                     // entries with this text, in list order
    bool fast = true;                                // every path passes isFastPath and no path repeats
    std::map<QString, size_t> byPath;                // path -> entry index
    std::unordered_multimap<quint64, size_t> byHash; // pathHash(path) -> entry index
    std::vector<int> lengths;                        // number of indexed paths of each length
};

TripleListAppender::TripleListAppender(TripleList &list, const QString &commonPrefix)
    : m_list(list), m_prefix(commonPrefix)
{
    for (size_t i = 0; i < m_list.size(); ++i) {
        ++m_idCount[m_list[i].tripleId];
        Group &g = group(m_list[i].tripleText);
        g.indices.push_back(i);
        index(g, i);
    }
}

TripleListAppender::~TripleListAppender() = default;

bool TripleListAppender::hasId(const QString &id) const
{
    return m_idCount.value(id) > 0;
}

TripleListAppender::Group &TripleListAppender::group(const QString &text)
{
    std::unique_ptr<Group> &g = m_groups[text];
    if (!g)
        g = std::make_unique<Group>();
    return *g;
}

bool TripleListAppender::isFastPath(const QString &path) const
{
    return !m_prefix.isEmpty() && path.startsWith(m_prefix) && path.indexOf(m_prefix, 1) < 0;
}

void TripleListAppender::index(Group &g, size_t i)
{
    if (!g.fast)
        return;
    const QString &path = m_list[i].triplePath;
    if (!isFastPath(path) || g.byPath.count(path) != 0) {
        g.fast = false;
        g.byPath.clear();
        g.byHash.clear();
        g.lengths.clear();
        return;
    }
    g.byPath.emplace(path, i);
    g.byHash.emplace(pathHash(path), i);
    const auto length = static_cast<size_t>(path.size());
    if (g.lengths.size() <= length)
        g.lengths.resize(length + 1, 0);
    ++g.lengths[length];
}

void TripleListAppender::unindex(Group &g, size_t i)
{
    if (!g.fast)
        return;
    const QString &path = m_list[i].triplePath;
    g.byPath.erase(path);
    --g.lengths[static_cast<size_t>(path.size())];
    auto [from, to] = g.byHash.equal_range(pathHash(path));
    for (auto it = from; it != to; ++it) {
        if (it->second == i) {
            g.byHash.erase(it);
            break;
        }
    }
}

void TripleListAppender::append(TripleListEntry entry)
{
    Group &g = group(entry.tripleText);
    const QString &path = entry.triplePath;
    // The first entry of the same text (in list order) whose path contains the new path or is contained in it.
    size_t decider = m_list.size();
    if (g.fast && isFastPath(path)) {
        // Both paths hold the common prefix only at their start, so containment means a prefix.
        for (auto it = g.byPath.lower_bound(path); it != g.byPath.end() && it->first.startsWith(path); ++it)
            decider = std::min(decider, it->second);
        quint64 h = 0;
        for (qsizetype c = 0; c < path.size(); ++c) {
            h = h * pathHashBase + path[c].unicode() + 1;
            // Only a cut as long as some indexed path can be one of them.
            const auto length = static_cast<size_t>(c + 1);
            if (c + 1 < m_prefix.size() || length >= g.lengths.size() || g.lengths[length] == 0)
                continue;
            auto [from, to] = g.byHash.equal_range(h);
            for (auto it = from; it != to; ++it) {
                if (it->second < decider && QStringView(path).first(c + 1) == m_list[it->second].triplePath)
                    decider = it->second;
            }
        }
    } else {
        for (size_t i : g.indices) {
            const QString &existing = m_list[i].triplePath;
            if (existing.contains(path) || path.contains(existing)) {
                decider = i;
                break;
            }
        }
    }
    if (decider < m_list.size()) {
        TripleListEntry &existing = m_list[decider];
        if (existing.triplePath.contains(path))
            return;
        unindex(g, decider);
        --m_idCount[existing.tripleId];
        ++m_idCount[entry.tripleId];
        existing = std::move(entry);
        index(g, decider);
        return;
    }
    ++m_idCount[entry.tripleId];
    const size_t i = m_list.size();
    m_list.push_back(std::move(entry));
    g.indices.push_back(i);
    index(g, i);
}

TermIdResolver::TermIdResolver(const TermDataList &termData)
{
    m_resolved.reserve(termData.size());
    for (const TermDataRow &row : termData)
        m_resolved.try_emplace(row.logId, row.wordClass == u"pronoun" ? row.logId : row.termId);
}

QString TermIdResolver::resolve(const QString &logId) const
{
    const auto it = m_resolved.find(logId);
    return it == m_resolved.end() ? logId : it->second;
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
    return textElementData(element, tree,
                           [&windowPath](xml::Element x) -> QString { return windowPath + x.nodePath(); });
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
