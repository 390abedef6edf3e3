// The resolved ID: the definition (replaceLogIDWithNeutralTermID, a walk over the rows) and the table the
// rebuild asks (TermIdResolver). Both read "the first row with the log ID decides; a pronoun keeps its log
// ID"; a change to that rule changes both. tests/model/test_triple_list.cpp compares them.
#include "model/term_id_resolver.h"

#include "xml/rebuild_support.h"

#include <vector>

namespace vorlex::model {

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

QString replaceLogIDWithNeutralTermID(const QString &value, const TermDataList &termData)
{
    for (const TermDataRow &row : termData) {
        if (row.logId == value)
            return row.wordClass == u"pronoun" ? value : row.termId;
    }
    return value;
}

// One slot per distinct log ID (the first row with it), found by open addressing.
struct TermIdResolver::Table
{
    struct Slot
    {
        QString logId;
        QString resolved;
        bool ascii = true;      // resolved holds only ASCII
        bool surrogate = false; // resolved holds a UTF-16 surrogate
    };

    std::vector<Slot> rows;
    std::vector<int> table; // slot index + 1, 0 = free; size a power of two

    int find(QStringView logId, size_t hash) const
    {
        const size_t mask = table.size() - 1;
        for (size_t at = hash & mask; table[at] != 0; at = (at + 1) & mask) {
            const int slot = table[at] - 1;
            if (rows[size_t(slot)].logId == logId)
                return slot;
        }
        return -1;
    }

    int findUtf8(QByteArrayView logId) const
    {
        quint64 h = fnvOffset;
        for (char c : logId) {
            const auto u = static_cast<unsigned char>(c);
            if (u >= 0x80) {
                const QString key = xml::FlatTree::toQString(logId);
                return find(key, hashUnits(key));
            }
            h = (h ^ u) * fnvPrime;
        }
        const size_t mask = table.size() - 1;
        for (size_t at = size_t(h ^ (h >> 29)) & mask; table[at] != 0; at = (at + 1) & mask) {
            const int slot = table[at] - 1;
            const QString &key = rows[size_t(slot)].logId;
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
};

TermIdResolver::TermIdResolver(const TermDataList &termData)
{
    if (termData.empty())
        return;
    auto t = std::make_shared<Table>();
    size_t tableSize = 16;
    while (tableSize < 2 * termData.size())
        tableSize *= 2;
    t->table.assign(tableSize, 0);
    t->rows.reserve(termData.size());
    for (const TermDataRow &row : termData) {
        const size_t h = hashUnits(row.logId);
        if (t->find(row.logId, h) >= 0)
            continue; // the first row with the log ID decides
        Table::Slot slot;
        slot.logId = row.logId;
        slot.resolved = row.wordClass == u"pronoun" ? row.logId : row.termId;
        slot.ascii = isAscii(slot.resolved);
        slot.surrogate = !slot.ascii && hasSurrogate(slot.resolved);
        t->rows.push_back(std::move(slot));
        size_t at = h & (tableSize - 1);
        while (t->table[at] != 0)
            at = (at + 1) & (tableSize - 1);
        t->table[at] = int(t->rows.size());
    }
    m_table = std::move(t);
}

QString TermIdResolver::resolve(const QString &logId) const
{
    const int slot = m_table ? m_table->find(logId, hashUnits(logId)) : -1;
    return slot < 0 ? logId : m_table->rows[size_t(slot)].resolved;
}

bool TermIdResolver::appendResolvedUtf8(QByteArrayView logId, QByteArray &name) const
{
    const int slot = m_table ? m_table->findUtf8(logId) : -1;
    if (slot < 0) {
        name += logId;
        return true;
    }
    const Table::Slot &s = m_table->rows[size_t(slot)];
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

} // namespace vorlex::model
