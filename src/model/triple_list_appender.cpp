// The append rule of the triple list twice: appendToTripleList is the definition, TripleListAppender the
// indexed form the rebuild uses. A change to the rule changes both; tests/model/test_triple_list.cpp
// (appenderMatchesAppendToTripleList) compares them after every append of random paths.
#include "model/triple_list_appender.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace vorlex::model {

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

namespace {

// Entries of one text that are compared one by one before an index pays off.
constexpr int scanLimit = 6;

// Polynomial hash over UTF-16 units (of the first step of a path).
constexpr quint64 pathHashBase = 1099511628211ULL;

// One open-addressing table for the indexes of all texts: (group, segment hash) -> entry index, several
// entries per key allowed.
class SegmentTable
{
public:
    void insert(int group, quint64 hash, int entry)
    {
        if ((m_used + 1) * 2 > m_cells.size())
            grow();
        const quint64 k = key(group, hash);
        for (size_t at = start(k);; at = (at + 1) & (m_cells.size() - 1)) {
            if (m_cells[at].entry < 0) {
                m_used += m_cells[at].entry == -1 ? 1 : 0;
                m_cells[at] = {k, entry};
                return;
            }
        }
    }

    void remove(int group, quint64 hash, int entry)
    {
        const quint64 k = key(group, hash);
        for (size_t at = start(k); m_cells[at].entry != -1; at = (at + 1) & (m_cells.size() - 1)) {
            if (m_cells[at].key == k && m_cells[at].entry == entry) {
                m_cells[at].entry = -2;
                return;
            }
        }
    }

    template <typename F> void forEach(int group, quint64 hash, const F &f) const
    {
        const quint64 k = key(group, hash);
        for (size_t at = start(k); m_cells[at].entry != -1; at = (at + 1) & (m_cells.size() - 1)) {
            if (m_cells[at].key == k && m_cells[at].entry >= 0)
                f(m_cells[at].entry);
        }
    }

private:
    struct Cell
    {
        quint64 key = 0;
        int entry = -1; // -1 free, -2 removed
    };

    static quint64 key(int group, quint64 hash) { return hash ^ (quint64(group) + 1) * 0x9E3779B97F4A7C15ULL; }
    size_t start(quint64 k) const
    {
        return size_t((k ^ (k >> 31)) * 0xBF58476D1CE4E5B9ULL >> 7) & (m_cells.size() - 1);
    }

    void grow()
    {
        std::vector<Cell> old = std::move(m_cells);
        m_cells.assign(old.size() * 2, Cell());
        m_used = 0;
        for (const Cell &s : old) {
            if (s.entry < 0)
                continue;
            size_t at = start(s.key);
            while (m_cells[at].entry != -1)
                at = (at + 1) & (m_cells.size() - 1);
            m_cells[at] = s;
            ++m_used;
        }
    }

    std::vector<Cell> m_cells = std::vector<Cell>(1024);
    size_t m_used = 0; // cells not free (removed ones included)
};

} // namespace

// The entries grouped by text (a chain through m_next in list order), the count of each triple ID, and for a
// text with many entries its entries by first step in the shared segment table.
class TripleListAppender::Index
{
public:
    Index(TripleList &list, const QString &commonPrefix) : m_list(list), m_prefix(commonPrefix)
    {
        m_next.reserve(m_list.size());
        for (size_t i = 0; i < m_list.size(); ++i) {
            ++m_idCount[m_list[i].tripleId];
            link(group(m_list[i].tripleText), i);
        }
    }

    bool hasId(const QString &id) const { return m_idCount.value(id) > 0; }

    void reserve(size_t entries)
    {
        m_list.reserve(m_list.size() + entries);
        m_next.reserve(m_next.size() + entries);
    }

    void append(TripleListEntry entry)
    {
        const int gi = group(entry.tripleText);
        const Group &g = m_groups[size_t(gi)];
        const QString &path = entry.triplePath;
        // The first entry of the same text (in list order) whose path contains the new path or is contained in
        // it.
        size_t decider = m_list.size();
        const auto consider = [&](int e) {
            if (size_t(e) >= decider)
                return;
            const QString &existing = m_list[size_t(e)].triplePath;
            if (existing.contains(path) || path.contains(existing))
                decider = size_t(e);
        };
        quint64 h = 0;
        if (g.indexed && segmentKey(path, h)) {
            // A regular path can contain, or be contained in, only a regular path with the same first segment
            // (containment of two paths that hold the common prefix only at their start is a prefix relation),
            // or an irregular one.
            m_segments.forEach(gi, h, consider);
            for (int e : g.irregular) {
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
            if (g.indexed)
                unindex(gi, decider);
            --m_idCount[existing.tripleId];
            ++m_idCount[entry.tripleId];
            existing = std::move(entry);
            if (m_groups[size_t(gi)].indexed)
                index(gi, decider);
            return;
        }
        ++m_idCount[entry.tripleId];
        const size_t i = m_list.size();
        m_list.push_back(std::move(entry));
        link(gi, i);
    }

private:
    struct Group
    {
        int first = -1; // first entry of the text, in list order; the others follow through m_next
        int last = -1;
        int count = 0;
        bool indexed = false; // set once the text has more entries than a scan handles cheaply
        // Indexed groups: entries whose path is not a regular one (see segmentKey), in list order; they are
        // compared with every new path.
        std::vector<int> irregular;
    };

    int group(const QString &text)
    {
        const auto it = m_groupOf.constFind(text);
        if (it != m_groupOf.constEnd())
            return *it;
        m_groupOf.insert(text, int(m_groups.size()));
        m_groups.emplace_back();
        return int(m_groups.size()) - 1;
    }

    // Entry i, the last of the list, joins the chain of its text's group (and its index once it has one).
    void link(int gi, size_t i)
    {
        Group &g = m_groups[size_t(gi)];
        m_next.push_back(-1);
        if (g.last >= 0)
            m_next[size_t(g.last)] = int(i);
        else
            g.first = int(i);
        g.last = int(i);
        ++g.count;
        if (g.indexed)
            index(gi, i);
        else if (g.count > scanLimit)
            buildIndex(gi);
    }

    bool isFastPath(const QString &path) const
    {
        return !m_prefix.isEmpty() && path.startsWith(m_prefix) && path.indexOf(m_prefix, 1) < 0;
    }

    bool segmentKey(const QString &path, quint64 &hash) const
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

    void buildIndex(int gi)
    {
        m_groups[size_t(gi)].indexed = true;
        for (int i = m_groups[size_t(gi)].first; i >= 0; i = m_next[size_t(i)])
            index(gi, size_t(i));
    }

    void index(int gi, size_t i)
    {
        quint64 h = 0;
        if (segmentKey(m_list[i].triplePath, h)) {
            m_segments.insert(gi, h, int(i));
            return;
        }
        std::vector<int> &irregular = m_groups[size_t(gi)].irregular;
        irregular.insert(std::lower_bound(irregular.begin(), irregular.end(), int(i)), int(i));
    }

    void unindex(int gi, size_t i)
    {
        quint64 h = 0;
        if (segmentKey(m_list[i].triplePath, h)) {
            m_segments.remove(gi, h, int(i));
            return;
        }
        std::vector<int> &irregular = m_groups[size_t(gi)].irregular;
        const auto at = std::lower_bound(irregular.begin(), irregular.end(), int(i));
        if (at != irregular.end() && *at == int(i))
            irregular.erase(at);
    }

    TripleList &m_list;
    QString m_prefix;
    QHash<QString, int> m_idCount;
    QHash<QString, int> m_groupOf; // text -> index in m_groups
    std::vector<Group> m_groups;
    std::vector<int> m_next; // entry -> next entry with the same text, -1 at the end
    SegmentTable m_segments;
};

TripleListAppender::TripleListAppender(TripleList &list, const QString &commonPrefix)
    : m_index(std::make_unique<Index>(list, commonPrefix))
{}

TripleListAppender::~TripleListAppender() = default;

bool TripleListAppender::hasId(const QString &id) const
{
    return m_index->hasId(id);
}

void TripleListAppender::append(TripleListEntry entry)
{
    m_index->append(std::move(entry));
}

void TripleListAppender::reserve(size_t entries)
{
    m_index->reserve(entries);
}

} // namespace vorlex::model
