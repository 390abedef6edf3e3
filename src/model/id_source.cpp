/*
 * Makes identifiers as 32 hexadecimal digits without braces or hyphens (QUuid::Id128): random
 * UUIDs for new ones, and version 3 UUIDs in the X.500 name space for names, so one name always
 * gives one identifier.
 */
#include "model/id_source.h"

#include <QUuid>

namespace vorlex::model {

QString RandomIdSource::newId()
{
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128));
}

QByteArray nameBasedUuidHexUtf8(const QByteArray &utf8)
{
    // The X.500 name space of RFC 4122.
    static const QUuid x500Namespace(QStringLiteral("6ba7b814-9dad-11d1-80b4-00c04fd430c8"));
    return QUuid::createUuidV3(x500Namespace, utf8).toByteArray(QUuid::Id128);
}

QString nameBasedUuidHex(const QString &name)
{
    return QString::fromLatin1(nameBasedUuidHexUtf8(name.toUtf8()));
}

} // namespace vorlex::model
