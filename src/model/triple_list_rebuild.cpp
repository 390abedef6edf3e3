// The identifier and triple-list rebuild as the program runs it, over a flat view of each container.
// It re-implements a rule: the reference is setTripleIDsByDefinition (triple_list_reference.cpp), the same
// rebuild stated step by step on the element tree with getTextElementData, generateCompositeUUID and
// appendToTripleList. Both must change together; tests/model/test_triple_list.cpp compares every byte of the
// tree and the whole list on random collections (rebuildMatchesTheDefinition, and oneRebuildReachesTheFixedPoint
// on deeply nested ones). Name-based UUIDs come from nameBasedUuidHexUtf8 (id_source.h), as everywhere else.
#include "model/triple_list.h"

#include "xml/rebuild_support.h"
#include "xml/spaces.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace vorlex::model {

namespace {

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

// The three part texts of a triple or provision joined with single spaces, trimmed, runs of spaces shrunk.
QString tripleText(const TextElementData &s, const TextElementData &p, const TextElementData &o)
{
    const QString joined = s.text + u' ' + p.text + u' ' + o.text;
    return shrinkSpaces(joined.trimmed());
}

xml::Element topAncestor(xml::Element e)
{
    while (!e.parent().isNull())
        e = e.parent();
    return e;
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

// What the rebuild does with a structure element; decided by texts and tags alone (never by an identifier), so
// the decision is the same in every rebuild of an unchanged tree.
enum class Role
{
    None,         // nothing: a slot or triple with words of its own, or an empty one
    WithProperty, // a property: its identifier, and an entry of its words
    Triple,       // empty of own content with a triple: its identifier, and an entry of the triple's parts
    TripleList,   // empty of own content, a slot in triple-list form: its identifier only
};

// The rebuild over one container at a time, on a flat view of its subtree: tags are compared as bytes,
// texts are read where they lie, blankness is found in one pass, and element paths are built from their
// parents' (cached) paths. QStrings are made only for what goes into the list.
// Two passes per container: identifiers from the last element to the first, so that every element's
// descendants have their final identifiers when its own is computed (a later element in document order is
// never an ancestor of an earlier one); then the entries in document order, with those identifiers.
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
    bool ownTextHasWords(int i) const { return !xml::onlySpaces(xml::FlatTree::text(node(i))); }
    static bool isStructure(int tag) { return tag >= 0 && tag <= Condition; }

    void container(xml::Element c)
    {
        m_container = c;
        m_containerPath.clear();
        m_tree.assign(c, rebuildTags(), QByteArrayLiteral("termID"));
        const int n = m_tree.size();
        m_paths.assign(static_cast<size_t>(n), QString());
        // Identifiers, children before the parent that uses them. m_firstTermId holds, for every element
        // reached so far, the first element of its subtree (the element first) whose termID holds a non-space,
        // as it is once that subtree's identifiers are set.
        m_firstTermId.assign(static_cast<size_t>(n), -1);
        for (int i = n - 1; i >= 0; --i) {
            if (isStructure(node(i).tag))
                setIdentifier(i);
            const Node &x = node(i);
            if (m_tree.hasValue(x) && !xml::onlySpaces(xml::FlatTree::value(x))) {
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
        // Entries in document order.
        for (int i = 0; i < n; ++i) {
            const int tag = node(i).tag;
            if (isStructure(tag))
                structureEntry(i);
            else if (tag == Provision)
                provisionEntry(i);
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

    Role role(int i) const
    {
        if (hasProperty(i))
            return Role::WithProperty;
        const bool emptyOfOwnContent = child(i, Property) >= 0 ? node(i).blank : !ownTextHasWords(i);
        if (!emptyOfOwnContent)
            return Role::None;
        const int s = child(i, Subject);
        const int p = child(i, Predicate);
        const int o = child(i, Object);
        if (s >= 0 && p >= 0 && o >= 0 && (hasOwnContent(s) || hasOwnContent(p) || hasOwnContent(o)))
            return Role::Triple;
        if (child(i, Triple) >= 0 && !node(i).blank)
            return Role::TripleList;
        return Role::None;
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

    // Sets the composite identifier of element i from its children's subtrees, whose identifiers are final.
    void setComposite(int i)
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
        if (xml::onlySpaces(m_name)) {
            m_tree.setAttribute(i, QByteArrayView());
            return;
        }
        m_tree.setAttribute(i, nameBasedUuidHexUtf8(m_name));
    }

    void setIdentifier(int i)
    {
        const Node &x = node(i);
        const Role r = role(i);
        // A slot in property form without a property has no identifier of its own: a random one from the
        // property window or the composite of properties since cleared would stand in for its head term.
        if (r != Role::WithProperty && (x.tag == Subject || x.tag == Object) && child(i, Property) >= 0 &&
            m_tree.hasValue(x) && !xml::onlySpaces(xml::FlatTree::value(x)))
            m_tree.setAttribute(i, QByteArrayView());
        if (r != Role::None)
            setComposite(i);
    }

    // The identifier element i was given (32 digits, or empty).
    QString identifier(int i) const
    {
        const QByteArrayView v = xml::FlatTree::value(node(i));
        // An empty identifier is listed as an empty, not a null, text (as it reads back from the tree).
        return v.isEmpty() ? QStringLiteral("") : QString::fromLatin1(v);
    }

    void structureEntry(int i)
    {
        const Role r = role(i);
        if (r == Role::WithProperty) {
            const QString id = identifier(i);
            if (!m_list.hasId(id))
                add({id, path(i), joinedTrimmed(i), {}});
        } else if (r == Role::Triple) {
            const QString id = identifier(i);
            if (m_list.hasId(id))
                return;
            const TextElementData sd = partData(child(i, Subject));
            const TextElementData pd = partData(child(i, Predicate));
            const TextElementData od = partData(child(i, Object));
            add({id, path(i), tripleText(sd, pd, od), {sd.path, pd.path, od.path}});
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
            if (x.tag == tag && ownTextHasWords(k) && m_tree.hasValue(x) && !xml::onlySpaces(xml::FlatTree::value(x)))
                return k;
        }
        return -1;
    }

    void provisionEntry(int i)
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
    xml::Element m_container;
    QString m_containerPath; // null until needed for the current container
    xml::Element m_positionsParent;
    QString m_parentPath;
    QHash<const void *, int> m_positions; // container node -> 1-based position among its parent's containers
    bool m_severalContainers = false;
    size_t m_entries = 0; // entries offered to the list
};

} // namespace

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

} // namespace vorlex::model
