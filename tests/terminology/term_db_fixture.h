// Fresh term and word-class databases for each test, built from termDB/*.sql into a temporary folder.
#pragma once

#include "terminology/term_database.h"
#include "terminology/word_classes.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>

namespace vorlex::test {

// The SQL script termDB/<name>.sql of the source tree.
QString termDbScript(const QString &name);

// Creates <dir>/<fileName> from termDB/<script>.sql; empty string (and a QTest warning) on failure.
QString createDatabase(const QTemporaryDir &dir, const QString &script, const QString &fileName);

// A term database on a fresh file, with sequential IDs ("id0001"...) when sequentialIds and a clock that
// advances one second per call, so that rows are ordered by DATE in the order they were written.
struct TermDbFixture
{
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<terminology::TermDatabase> db;
    int nextId = 0;
    std::chrono::system_clock::time_point clock =
        std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));

    explicit TermDbFixture(bool sequentialIds = true);
    bool isValid() const { return db != nullptr; }
    // Runs a statement directly (for arranging rows and inspecting them).
    terminology::SqlRows rows(const QString &sql, const QVariantList &params = {});
    qint64 count(const QString &table);
};

std::unique_ptr<terminology::WordClassDatabase> openSeededWordClasses(const QTemporaryDir &dir);

} // namespace vorlex::test
