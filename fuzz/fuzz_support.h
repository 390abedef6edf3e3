// Shared by the fuzz targets: a scratch file in memory-backed storage for readers that take a path, and a
// hard stop that libFuzzer reports as a crash with the input that caused it.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace vorlex::fuzz {

inline QByteArray bytes(const unsigned char *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// A per-process scratch path (in /dev/shm when present), rewritten for every input.
inline QString scratchPath(const char *name)
{
    static const QString dir =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return dir + QStringLiteral("/vorlex_fuzz_%1_%2").arg(QString::number(getpid()), QLatin1String(name));
}

inline QString writeScratch(const char *name, const QByteArray &content)
{
    const QString path = scratchPath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size())
        std::abort();
    return path;
}

[[noreturn]] inline void fail(const char *what, const QByteArray &a = {}, const QByteArray &b = {})
{
    std::fprintf(stderr, "FUZZ PROPERTY FAILED: %s\n--- first:\n%s\n--- second:\n%s\n", what, a.constData(),
                 b.constData());
    std::abort();
}

} // namespace vorlex::fuzz
