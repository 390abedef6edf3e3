// The resolved ID of a term element's termID (a log ID of the term database): the same term used in different
// places resolves to the same term ID, a pronoun keeps the ID of its particular use. The definition is the
// linear walk replaceLogIDWithNeutralTermID; TermIdResolver answers the same in constant time for the
// rebuild. Nothing here fails: a log ID no row knows resolves to itself.
#pragma once

#include "model/term_data.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <memory>

namespace vorlex::model {

// The resolved ID of a termID value (a log ID): the first row with that log ID decides; unchanged when no row
// matches or the row is a pronoun.
QString replaceLogIDWithNeutralTermID(const QString &value, const TermDataList &termData);

// replaceLogIDWithNeutralTermID as a hash table built once from a term data list. It can be asked with the
// UTF-8 bytes of an attribute without converting them. Copies share the (immutable) table.
class TermIdResolver
{
public:
    TermIdResolver() = default; // no term data: every log ID resolves to itself
    explicit TermIdResolver(const TermDataList &termData);

    QString resolve(const QString &logId) const;
    // Appends the resolved ID of the log ID given as UTF-8 to name, as UTF-8. False, with name unchanged, when
    // a resolved ID holds UTF-16 surrogates (it could pair with a neighbour only in a QString concatenation).
    bool appendResolvedUtf8(QByteArrayView logId, QByteArray &name) const;

private:
    struct Table;
    std::shared_ptr<const Table> m_table; // null: no rows
};

} // namespace vorlex::model
