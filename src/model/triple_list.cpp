#include "model/triple_list.h"

#include "xml/field_path.h"
#include "xml/rebuild_support.h"

#include <QCryptographicHash>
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

// The three part texts of a triple or provision joined with single spaces, trimmed, runs of spaces shrunk.
QString tripleText(const TextElementData &s, const TextElementData &p, const TextElementData &o)
{
    const QString joined = s.text + u' ' + p.text + u' ' + o.text;
    return shrinkSpaces(joined.trimmed());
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

bool hasNonSpaceBytes(QByteArrayView bytes)
{
    for (char c : bytes) {
        if (c != ' ')
            return true;
    }
    return false;
}

// Tags the rebuild tells apart, in the order of the list below.
enum Tag : int
{
    Subject,
    Predicate,
    Object,
    Triple,
    System,
    Performance,
    Condition, // the last structure tag
    Provision,
    Property,
    Particle,
    Systems,
    ActionPerformances,
    Mainverb,
    ProvisionContainer,
};

const std::vector<QByteArray> &rebuildTags()
{
    static const std::vector<QByteArray> tags = {
        "subject",   "predicate",          "object",   "triple",   "system",  "performance",
        "condition", "provision",          "property", "particle", "systems", "actionPerformances",
        "mainverb",  "provisionContainer",
    };
    return tags;
}

// Name-based UUIDs (version 3, X.500 name space) as 32 lower-case hex digits, with one reused hash object.
class UuidV3
{
public:
    UuidV3() : m_hash(QCryptographicHash::Md5)
    {
        static const QUuid x500Namespace(QStringLiteral("6ba7b814-9dad-11d1-80b4-00c04fd430c8"));
        m_namespace = x500Namespace.toRfc4122();
    }

    // Writes the 32 digits of the UUID of name (UTF-8) to out.
    void hex(QByteArrayView name, char *out)
    {
        m_hash.reset();
        m_hash.addData(m_namespace);
        m_hash.addData(name);
        const QByteArrayView md5 = m_hash.resultView();
        static const char digits[] = "0123456789abcdef";
        for (int i = 0; i < 16; ++i) {
            auto b = static_cast<unsigned char>(md5[i]);
            if (i == 6)
                b = static_cast<unsigned char>((b & 0x0F) | 0x30); // version 3
            else if (i == 8)
                b = static_cast<unsigned char>((b & 0x3F) | 0x80); // RFC 4122 variant
            out[2 * i] = digits[b >> 4];
            out[2 * i + 1] = digits[b & 0x0F];
        }
    }

private:
    QCryptographicHash m_hash;
    QByteArray m_namespace;
};

// The rebuild over one container at a time, on a flat view of its subtree: tags are compared as bytes,
// texts are read where they lie, blankness and the first termID of every subtree are found in one pass each,
// and element paths are built from their parents' (cached) paths. QStrings are made only for what goes into
// the list. Every decision is the one the element-tree form above takes; see getTextElementData.
class Rebuild
{
public:
    Rebuild(xml::Element structure, const QString &windowPath, const TermIdResolver &resolver, TripleList &list)
        : m_structure(structure), m_windowPath(windowPath), m_resolver(resolver),
          m_list(list, windowPath + topAncestor(structure).nodePath() + u'/')
    {
        for (const QByteArray &t : rebuildTags())
            m_tagNames.push_back(QString::fromLatin1(t));
    }

    void run()
    {
        // Containers are found in document order without descending into them (a container nested in
        // another is processed as part of the outer one).
        std::vector<xml::Element> containers;
        std::vector<xml::Element> pending{m_structure};
        while (!pending.empty()) {
            const xml::Element e = pending.back();
            pending.pop_back();
            if (e.hasTag("provisionContainer")) {
                containers.push_back(e);
                continue;
            }
            const auto mark = static_cast<std::ptrdiff_t>(pending.size());
            for (xml::Element c = e.firstChild(); !c.isNull(); c = c.nextSibling())
                pending.push_back(c);
            std::reverse(pending.begin() + mark, pending.end());
        }
        for (size_t k = 0; k < containers.size(); ++k) {
            const size_t before = m_entries;
            container(containers[k]);
            // Room for the rest, guessed from the first container, instead of growing the list step by step.
            if (k == 0 && containers.size() > 1)
                m_list.reserve(std::min<size_t>((m_entries - before + 1) * (containers.size() - 1), 1u << 22));
        }
    }

private:
    using Node = xml::FlatTree::Node;

    const Node &node(int i) const { return m_tree[i]; }
    bool ownTextHasWords(int i) const { return hasNonSpaceBytes(xml::FlatTree::text(node(i))); }

    void container(xml::Element c)
    {
        m_container = c;
        m_containerPath.clear();
        m_tree.assign(c, rebuildTags(), QByteArrayLiteral("termID"));
        const int n = m_tree.size();
        m_paths.assign(static_cast<size_t>(n), QString());
        // The first element of each subtree (the element first) whose termID holds a non-space, read before
        // any is set: every element's identifier is computed before its descendants' are recomputed.
        m_firstTermId.assign(static_cast<size_t>(n), -1);
        for (int i = n - 1; i >= 0; --i) {
            const Node &x = node(i);
            if (m_tree.hasValue(x) && hasNonSpaceBytes(xml::FlatTree::value(x))) {
                m_firstTermId[size_t(i)] = i;
                continue;
            }
            for (int k = x.firstChild; k >= 0; k = node(k).nextSibling) {
                if (m_firstTermId[size_t(k)] >= 0) {
                    m_firstTermId[size_t(i)] = m_firstTermId[size_t(k)];
                    break;
                }
            }
        }
        for (int i = 0; i < n; ++i) {
            const int tag = node(i).tag;
            if (tag >= 0 && tag <= Condition)
                structureElement(i);
            else if (tag == Provision)
                provision(i);
        }
    }

    int child(int i, Tag tag) const
    {
        for (int k = node(i).firstChild; k >= 0; k = node(k).nextSibling) {
            if (node(k).tag == tag)
                return k;
        }
        return -1;
    }

    bool hasProperty(int i) const
    {
        if (i < 0)
            return false;
        for (int k = node(i).firstChild; k >= 0; k = node(k).nextSibling) {
            if ((node(k).tag == Property || node(k).tag == Particle) && ownTextHasWords(k))
                return true;
        }
        return false;
    }

    bool hasOwnContent(int i) const
    {
        if (hasProperty(i))
            return true;
        if (child(i, Property) >= 0 && !node(i).blank)
            return true;
        return ownTextHasWords(i);
    }

    // All texts within element i joined with single spaces (as joinedText), trimmed.
    QString joinedTrimmed(int i)
    {
        m_bytes.clear();
        collectText(i);
        return xml::FlatTree::toQString(m_bytes).trimmed();
    }

    void addPiece(QByteArrayView piece)
    {
        if (piece.isEmpty())
            return;
        if (!m_bytes.isEmpty())
            m_bytes += ' ';
        m_bytes += piece;
    }

    void collectText(int i)
    {
        addPiece(xml::FlatTree::text(node(i)));
        for (int k = node(i).firstChild; k >= 0; k = node(k).nextSibling) {
            collectText(k);
            addPiece(xml::FlatTree::tail(node(k)));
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

    // The element path of element i after the window path: libxml2's node-path rule step by step below the
    // container (the name, and the 1-based position among same-named siblings in no namespace when there
    // are several); a namespaced step is left to libxml2 itself.
    const QString &path(int i)
    {
        if (i == 0)
            return containerPath();
        QString &cached = m_paths[size_t(i)];
        if (!cached.isNull())
            return cached;
        const Node &x = node(i);
        if (x.namespaced) {
            cached = m_windowPath + m_tree.element(i).nodePath();
            return cached;
        }
        int before = 0;
        for (int s = node(x.parent).firstChild; s != i; s = node(s).nextSibling)
            before += m_tree.sameStep(s, i) ? 1 : 0;
        bool several = before > 0;
        for (int s = x.nextSibling; !several && s >= 0; s = node(s).nextSibling)
            several = m_tree.sameStep(s, i);
        const QString name = x.tag >= 0 ? m_tagNames[size_t(x.tag)] : QString::fromUtf8(x.name);
        QString result = path(x.parent) + u'/' + name;
        if (several)
            result += u'[' + QString::number(before + 1) + u']';
        cached = std::move(result);
        return cached;
    }

    // The part data of getTextElementData for element i (-1: absent).
    TextElementData partData(int i)
    {
        if (i < 0)
            return {};
        const Node &x = node(i);
        const bool propertyForm = child(i, Property) >= 0;
        if (propertyForm && !x.blank) {
            const QString text = joinedTrimmed(i);
            if (hasProperty(i))
                return {path(i), text};
            // Only the head term is filled: the entry points at it.
            const QString name = x.tag >= 0 ? m_tagNames[size_t(x.tag)] : QString::fromUtf8(x.name);
            return {path(i) + u'/' + name, text};
        }
        const bool ownWords = ownTextHasWords(i);
        if (!propertyForm && ownWords)
            return {path(i), xml::FlatTree::toQString(xml::FlatTree::text(x)).trimmed()};
        if (!ownWords && !x.blank) {
            // A slot in nested-triple or triple-list form stands for the first subject with words in it.
            for (int s = i; s < x.end; ++s) {
                if (node(s).tag != Subject || !ownTextHasWords(s))
                    continue;
                const QString subjectText = xml::FlatTree::toQString(xml::FlatTree::text(node(s))).trimmed();
                const int parent = node(s).parent;
                if (parent >= 0 && hasProperty(parent) && joinedTrimmed(parent) != joinedTrimmed(s))
                    return {path(parent), subjectText};
                return {path(s), subjectText};
            }
        }
        return {};
    }

    // The composite identifier of element i; its digits are left in m_id for setting the attribute.
    QString composite(int i)
    {
        m_name.clear();
        bool bytewise = true;
        for (int k = node(i).firstChild; k >= 0 && bytewise; k = node(k).nextSibling) {
            const int f = m_firstTermId[size_t(k)];
            if (f >= 0)
                bytewise = m_resolver.appendResolvedUtf8(xml::FlatTree::value(node(f)), m_name);
        }
        if (!bytewise) {
            // A resolved ID with surrogates: concatenate as text, as the definition does.
            QString name;
            for (int k = node(i).firstChild; k >= 0; k = node(k).nextSibling) {
                const int f = m_firstTermId[size_t(k)];
                if (f >= 0)
                    name += m_resolver.resolve(xml::FlatTree::toQString(xml::FlatTree::value(node(f))));
            }
            m_name = name.toUtf8();
        }
        if (!hasNonSpaceBytes(m_name)) {
            m_idLength = 0;
            // An empty identifier is listed as an empty, not a null, text (as it reads back from the tree).
            return QStringLiteral("");
        }
        m_uuid.hex(m_name, m_id);
        m_idLength = 32;
        return QString::fromLatin1(m_id, 32);
    }

    void setId(int i) { m_tree.setAttribute(i, QByteArrayView(m_id, m_idLength)); }

    void structureElement(int i)
    {
        const Node &x = node(i);
        if (hasProperty(i)) {
            const QString id = composite(i);
            setId(i);
            if (!m_list.hasId(id))
                add({id, path(i), joinedTrimmed(i), {}});
            return;
        }
        const bool propertyForm = child(i, Property) >= 0;
        // A slot in property form without a property has no identifier of its own: a random one from the
        // property window or the composite of properties since cleared would stand in for its head term.
        if (propertyForm && (x.tag == Subject || x.tag == Object)) {
            if (m_tree.hasValue(x) && hasNonSpaceBytes(xml::FlatTree::value(x)))
                m_tree.setAttribute(i, QByteArrayView());
        }
        const bool emptyOfOwnContent = propertyForm ? x.blank : !ownTextHasWords(i);
        if (!emptyOfOwnContent)
            return;
        const int s = child(i, Subject);
        const int p = child(i, Predicate);
        const int o = child(i, Object);
        if (s >= 0 && p >= 0 && o >= 0 && (hasOwnContent(s) || hasOwnContent(p) || hasOwnContent(o))) {
            const QString id = composite(i);
            setId(i);
            if (m_list.hasId(id))
                return;
            const TextElementData sd = partData(s);
            const TextElementData pd = partData(p);
            const TextElementData od = partData(o);
            add({id, path(i), tripleText(sd, pd, od), {sd.path, pd.path, od.path}});
        } else if (child(i, Triple) >= 0 && !x.blank) {
            composite(i);
            setId(i);
        }
    }

    void add(TripleListEntry entry)
    {
        ++m_entries;
        m_list.append(std::move(entry));
    }

    // The first element named tag in element i's subtree (i first) with words in its own text and termID.
    int firstWithContent(int i, Tag tag) const
    {
        if (i < 0)
            return -1;
        for (int k = i; k < node(i).end; ++k) {
            const Node &x = node(k);
            if (x.tag == tag && ownTextHasWords(k) && m_tree.hasValue(x) && hasNonSpaceBytes(xml::FlatTree::value(x)))
                return k;
        }
        return -1;
    }

    void provision(int i)
    {
        const QString guid = m_tree.element(i).attribute(QStringLiteral("GUID"));
        if (m_list.hasId(guid))
            return;
        const int subject = firstWithContent(child(i, Systems), Subject);
        const int mainverb = firstWithContent(i, Mainverb);
        const int object = firstWithContent(child(i, ActionPerformances), Subject);
        const TextElementData sd = partData(subject);
        const TextElementData md = partData(mainverb);
        const TextElementData od = partData(object);
        add({guid, path(i), tripleText(sd, md, od), {sd.path, md.path, od.path}});
    }

    xml::Element m_structure;
    QString m_windowPath;
    const TermIdResolver &m_resolver;
    TripleListAppender m_list;
    std::vector<QString> m_tagNames;
    xml::FlatTree m_tree;
    std::vector<int> m_firstTermId;
    std::vector<QString> m_paths; // element path of each element of the view, null until needed
    QByteArray m_bytes;           // joined texts
    QByteArray m_name;            // composite name
    UuidV3 m_uuid;
    char m_id[32] = {};
    int m_idLength = 0;
    xml::Element m_container;
    QString m_containerPath; // null until needed for the current container
    xml::Element m_positionsParent;
    QString m_parentPath;
    QHash<const void *, int> m_positions; // container node -> 1-based position among its parent's containers
    bool m_severalContainers = false;
    size_t m_entries = 0; // entries offered to the list
};

// Polynomial hash over UTF-16 units (of the first step of a path).
constexpr quint64 pathHashBase = 1099511628211ULL;

} // namespace

struct TripleListAppender::Index
{
    // Entries whose path is not a regular one (see segmentKey), in list order: compared with every new path.
    std::vector<int> irregular;
};

// One open-addressing table for the indexes of all texts: (group, segment hash) -> entry index, several
// entries per key allowed.
struct TripleListAppender::Shared
{
    struct Cell
    {
        quint64 key = 0;
        int entry = -1; // -1 free, -2 removed
    };
    std::vector<Cell> cells = std::vector<Cell>(1024);
    size_t used = 0; // cells not free (removed ones included)

    static quint64 key(int group, quint64 hash) { return hash ^ (quint64(group) + 1) * 0x9E3779B97F4A7C15ULL; }
    size_t start(quint64 k) const { return size_t((k ^ (k >> 31)) * 0xBF58476D1CE4E5B9ULL >> 7) & (cells.size() - 1); }

    void insert(int group, quint64 hash, int entry)
    {
        if ((used + 1) * 2 > cells.size())
            grow();
        const quint64 k = key(group, hash);
        for (size_t at = start(k);; at = (at + 1) & (cells.size() - 1)) {
            if (cells[at].entry < 0) {
                used += cells[at].entry == -1 ? 1 : 0;
                cells[at] = {k, entry};
                return;
            }
        }
    }
    void remove(int group, quint64 hash, int entry)
    {
        const quint64 k = key(group, hash);
        for (size_t at = start(k); cells[at].entry != -1; at = (at + 1) & (cells.size() - 1)) {
            if (cells[at].key == k && cells[at].entry == entry) {
                cells[at].entry = -2;
                return;
            }
        }
    }
    template <typename F> void forEach(int group, quint64 hash, const F &f) const
    {
        const quint64 k = key(group, hash);
        for (size_t at = start(k); cells[at].entry != -1; at = (at + 1) & (cells.size() - 1)) {
            if (cells[at].key == k && cells[at].entry >= 0)
                f(cells[at].entry);
        }
    }
    void grow()
    {
        std::vector<Cell> old = std::move(cells);
        cells.assign(old.size() * 2, Cell());
        used = 0;
        for (const Cell &s : old) {
            if (s.entry < 0)
                continue;
            size_t at = start(s.key);
            while (cells[at].entry != -1)
                at = (at + 1) & (cells.size() - 1);
            cells[at] = s;
            ++used;
        }
    }
};

namespace {
// Entries of one text that are compared one by one before an index pays off.
constexpr int scanLimit = 6;
} // namespace

TripleListAppender::TripleListAppender(TripleList &list, const QString &commonPrefix)
    : m_list(list), m_prefix(commonPrefix), m_shared(std::make_unique<Shared>())
{
    m_next.reserve(m_list.size());
    for (size_t i = 0; i < m_list.size(); ++i) {
        ++m_idCount[m_list[i].tripleId];
        Group &g = group(m_list[i].tripleText);
        link(int(&g - m_groups.data()), i);
    }
}

// Entry i, the last of the list, joins the chain of its text's group (and its index once it has one).
void TripleListAppender::link(int gi, size_t i)
{
    Group &g = m_groups[size_t(gi)];
    m_next.push_back(-1);
    if (g.last >= 0)
        m_next[size_t(g.last)] = int(i);
    else
        g.first = int(i);
    g.last = int(i);
    ++g.count;
    if (g.index)
        index(gi, i);
    else if (g.count > scanLimit)
        buildIndex(gi);
}

TripleListAppender::~TripleListAppender() = default;

void TripleListAppender::reserve(size_t entries)
{
    m_list.reserve(m_list.size() + entries);
    m_next.reserve(m_next.size() + entries);
}

bool TripleListAppender::hasId(const QString &id) const
{
    return m_idCount.value(id) > 0;
}

TripleListAppender::Group &TripleListAppender::group(const QString &text)
{
    const auto it = m_groupOf.constFind(text);
    if (it != m_groupOf.constEnd())
        return m_groups[size_t(*it)];
    m_groupOf.insert(text, int(m_groups.size()));
    return m_groups.emplace_back();
}

bool TripleListAppender::isFastPath(const QString &path) const
{
    return !m_prefix.isEmpty() && path.startsWith(m_prefix) && path.indexOf(m_prefix, 1) < 0;
}

bool TripleListAppender::segmentKey(const QString &path, quint64 &hash) const
{
    if (!isFastPath(path))
        return false;
    quint64 h = 0;
    for (qsizetype c = m_prefix.size(); c < path.size(); ++c) {
        h = h * pathHashBase + path[c].unicode() + 1;
        if (path[c] == u'/') {
            hash = h;
            return true;
        }
    }
    return false;
}

void TripleListAppender::buildIndex(int gi)
{
    Group &g = m_groups[size_t(gi)];
    g.index = std::make_unique<Index>();
    for (int i = g.first; i >= 0; i = m_next[size_t(i)])
        index(gi, size_t(i));
}

void TripleListAppender::index(int gi, size_t i)
{
    quint64 h = 0;
    if (segmentKey(m_list[i].triplePath, h)) {
        m_shared->insert(gi, h, int(i));
        return;
    }
    std::vector<int> &irregular = m_groups[size_t(gi)].index->irregular;
    irregular.insert(std::lower_bound(irregular.begin(), irregular.end(), int(i)), int(i));
}

void TripleListAppender::unindex(int gi, size_t i)
{
    quint64 h = 0;
    if (segmentKey(m_list[i].triplePath, h)) {
        m_shared->remove(gi, h, int(i));
        return;
    }
    std::vector<int> &irregular = m_groups[size_t(gi)].index->irregular;
    const auto at = std::lower_bound(irregular.begin(), irregular.end(), int(i));
    if (at != irregular.end() && *at == int(i))
        irregular.erase(at);
}

void TripleListAppender::append(TripleListEntry entry)
{
    Group &g = group(entry.tripleText);
    const int gi = int(&g - m_groups.data());
    const QString &path = entry.triplePath;
    // The first entry of the same text (in list order) whose path contains the new path or is contained in it.
    size_t decider = m_list.size();
    const auto consider = [&](int e) {
        if (size_t(e) >= decider)
            return;
        const QString &existing = m_list[size_t(e)].triplePath;
        if (existing.contains(path) || path.contains(existing))
            decider = size_t(e);
    };
    quint64 h = 0;
    if (g.index && segmentKey(path, h)) {
        // A regular path can contain, or be contained in, only a regular path with the same first segment
        // (containment of two paths that hold the common prefix only at their start is a prefix relation), or
        // an irregular one.
        m_shared->forEach(gi, h, consider);
        for (int e : g.index->irregular) {
            if (size_t(e) >= decider)
                break;
            consider(e);
        }
    } else {
        for (int i = g.first; i >= 0; i = m_next[size_t(i)]) {
            const QString &existing = m_list[size_t(i)].triplePath;
            if (existing.contains(path) || path.contains(existing)) {
                decider = size_t(i);
                break;
            }
        }
    }
    if (decider < m_list.size()) {
        TripleListEntry &existing = m_list[decider];
        if (existing.triplePath.contains(path))
            return;
        if (g.index)
            unindex(gi, decider);
        --m_idCount[existing.tripleId];
        ++m_idCount[entry.tripleId];
        existing = std::move(entry);
        if (g.index)
            index(gi, decider);
        return;
    }
    ++m_idCount[entry.tripleId];
    const size_t i = m_list.size();
    m_list.push_back(std::move(entry));
    link(gi, i);
}

namespace {

// FNV-1a over UTF-16 units; an ASCII byte string hashes as the QString of its characters.
constexpr quint64 fnvOffset = 14695981039346656037ULL;
constexpr quint64 fnvPrime = 1099511628211ULL;

size_t hashUnits(QStringView s)
{
    quint64 h = fnvOffset;
    for (QChar c : s)
        h = (h ^ c.unicode()) * fnvPrime;
    return size_t(h ^ (h >> 29));
}

bool isAscii(QStringView s)
{
    for (QChar c : s) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

bool hasSurrogate(QStringView s)
{
    for (QChar c : s) {
        if (c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace

TermIdResolver::TermIdResolver(const TermDataList &termData)
{
    size_t tableSize = 16;
    while (tableSize < 2 * termData.size())
        tableSize *= 2;
    m_table.assign(tableSize, 0);
    m_slots.reserve(termData.size());
    for (const TermDataRow &row : termData) {
        const size_t h = hashUnits(row.logId);
        if (find(row.logId, h) >= 0)
            continue; // the first row with the log ID decides
        Slot slot;
        slot.logId = row.logId;
        slot.resolved = row.wordClass == u"pronoun" ? row.logId : row.termId;
        slot.ascii = isAscii(slot.resolved);
        slot.surrogate = !slot.ascii && hasSurrogate(slot.resolved);
        m_slots.push_back(std::move(slot));
        size_t at = h & (tableSize - 1);
        while (m_table[at] != 0)
            at = (at + 1) & (tableSize - 1);
        m_table[at] = int(m_slots.size());
    }
}

int TermIdResolver::find(QStringView logId, size_t hash) const
{
    if (m_table.empty())
        return -1;
    const size_t mask = m_table.size() - 1;
    for (size_t at = hash & mask; m_table[at] != 0; at = (at + 1) & mask) {
        const int slot = m_table[at] - 1;
        if (m_slots[size_t(slot)].logId == logId)
            return slot;
    }
    return -1;
}

int TermIdResolver::findUtf8(QByteArrayView logId) const
{
    if (m_table.empty())
        return -1;
    quint64 h = fnvOffset;
    for (char c : logId) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            const QString key = xml::FlatTree::toQString(logId);
            return find(key, hashUnits(key));
        }
        h = (h ^ u) * fnvPrime;
    }
    const size_t mask = m_table.size() - 1;
    for (size_t at = size_t(h ^ (h >> 29)) & mask; m_table[at] != 0; at = (at + 1) & mask) {
        const int slot = m_table[at] - 1;
        const QString &key = m_slots[size_t(slot)].logId;
        if (key.size() != logId.size())
            continue;
        bool equal = true;
        for (qsizetype c = 0; c < key.size() && equal; ++c)
            equal = key[c].unicode() == static_cast<unsigned char>(logId[c]);
        if (equal)
            return slot;
    }
    return -1;
}

QString TermIdResolver::resolve(const QString &logId) const
{
    const int slot = find(logId, hashUnits(logId));
    return slot < 0 ? logId : m_slots[size_t(slot)].resolved;
}

bool TermIdResolver::appendResolvedUtf8(QByteArrayView logId, QByteArray &name) const
{
    const int slot = findUtf8(logId);
    if (slot < 0) {
        name += logId;
        return true;
    }
    const Slot &s = m_slots[size_t(slot)];
    if (s.surrogate)
        return false;
    if (s.ascii) {
        const qsizetype at = name.size();
        name.resize(at + s.resolved.size());
        char *out = name.data() + at;
        for (QChar c : s.resolved)
            *out++ = static_cast<char>(c.unicode());
    } else {
        name += s.resolved.toUtf8();
    }
    return true;
}

QString replaceLogIDWithNeutralTermID(const QString &value, const TermDataList &termData)
{
    for (const TermDataRow &row : termData) {
        if (row.logId == value)
            return row.wordClass == u"pronoun" ? value : row.termId;
    }
    return value;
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
    setTripleIDsInPlace(structure, windowPath, TermIdResolver(termData), list);
}

void setTripleIDsInPlace(xml::Element structure, const QString &windowPath, const TermIdResolver &resolver,
                         TripleList &list)
{
    if (structure.isNull())
        return;
    Rebuild(structure, windowPath, resolver, list).run();
}

ContainerIdentifierRebuild::ContainerIdentifierRebuild(const TermIdResolver &resolver) : m_resolver(resolver) {}

void ContainerIdentifierRebuild::rebuild(xml::Element container)
{
    m_list.clear();
    setTripleIDsInPlace(container, QString(), m_resolver, m_list);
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

} // namespace vorlex::model
