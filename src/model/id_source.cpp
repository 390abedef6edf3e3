#include "model/id_source.h"

#include <QUuid>

namespace vorlex::model {

QString RandomIdSource::newId()
{
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128));
}

QString nameBasedUuidHex(const QString &name)
{
    // The X.500 name space of RFC 4122.
    static const QUuid x500Namespace(QStringLiteral("6ba7b814-9dad-11d1-80b4-00c04fd430c8"));
    return QUuid::createUuidV3(x500Namespace, name.toUtf8()).toString(QUuid::Id128);
}

} // namespace vorlex::model
