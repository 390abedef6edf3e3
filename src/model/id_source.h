// Identifiers: new ones from an IdSource (provision GUIDs, term database rows) and name-based ones, which are
// the same for the same name everywhere (composite triple identifiers, ReqIF identifiers). The workspace owns
// the program's ID source; tests pass a sequential one (tests/support). Nothing here fails.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlex::model {

class IdSource
{
public:
    virtual ~IdSource() = default;
    // A new identifier; the program's are 32 lower-case hexadecimal digits.
    virtual QString newId() = 0;
};

// Random (version 4) UUIDs as 32 lower-case hexadecimal digits without hyphens.
class RandomIdSource final : public IdSource
{
public:
    QString newId() override;
};

// The name-based UUID (version 3, X.500 name space of RFC 4122) of name as UTF-8, as 32 lower-case
// hexadecimal digits.
QString nameBasedUuidHex(const QString &name);

// The same from the name's UTF-8 bytes, as the identifier rebuild holds them (no round trip through QString).
QByteArray nameBasedUuidHexUtf8(const QByteArray &utf8);

} // namespace vorlex::model
