/*
 * File helpers for tests: paths under the test-data and shared folders fixed at build time, and
 * whole-file reads and writes that report failure with an empty array or false.
 */
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vorlex::test {

QString fixturePath(const QString &relative)
{
    return QDir(QStringLiteral(VORLEX_TEST_DATA_DIR)).filePath(relative);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size();
}

QString sharedPath(const QString &relative)
{
    const QString p = QDir(QStringLiteral(VORLEX_SHARED_DIR)).filePath(relative);
    // Gives a cleaned path only for an existing entry, and an empty string otherwise.
    return QFileInfo::exists(p) ? QDir::cleanPath(p) : QString();
}

} // namespace vorlex::test
