// Helpers shared by the unit tests: fixture paths and small file utilities.
// Everything returns values; a failed read gives an empty array and a QTest failure message at the caller.
#pragma once

#include <QByteArray>
#include <QString>

namespace vorlex::test {

// Absolute path of a file under tests/fixtures.
QString fixturePath(const QString &relative);

// Whole content of a file, or an empty array when it cannot be read.
QByteArray readAll(const QString &path);

// Writes bytes to a file, replacing it; returns false on failure.
bool writeAll(const QString &path, const QByteArray &bytes);

// The shared folder beside the checkout (real documents, schemas), or empty when absent.
QString sharedPath(const QString &relative);

} // namespace vorlex::test
