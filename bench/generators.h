// Input generators shared by the benchmarks: provision collections of any size with filled provisions,
// realistic texts, linked term IDs (32-hex log IDs) and metadata with a source record. Deterministic for a
// given seed, so figures compare across runs.
#pragma once

#include "xml/document.h"

#include <QByteArray>
#include <QString>

#include <utility>
#include <vector>

namespace vorlex::bench {

struct CollectionOptions
{
    int provisions = 2000;
    unsigned seed = 1;
    // Every n-th container is hidden (deletedProvision); 0 = none.
    int hiddenEvery = 0;
    // Composite identifiers on the structure elements, as a file written by the program has them.
    bool compositeIds = true;
    // Levels of nesting: above 0, about half of the subject and object slots hold a nested triple or a list of
    // two triples (each slot inside again nests, down to this many levels) instead of their terms. 0: every
    // slot in property form, and the same collection as before this option existed.
    int nestingDepth = 0;
};

struct GeneratedCollection
{
    xml::Document collection;
    // Every term use written into the collection: (log ID, term text, word class). A term database generator
    // creates one Log row per entry, all uses of one text pointing at one term.
    struct TermUse
    {
        QString logId;
        QString term;
        QString wordClass;
    };
    std::vector<TermUse> termUses;
};

// A collection of filled provisions (three conditions, three systems, three action performances each, as the
// program writes them, most of them filled).
GeneratedCollection generateCollection(const CollectionOptions &options = {});

// The collection in the file form the program writes.
QByteArray generateCollectionFile(const CollectionOptions &options = {});

// Writes generateCollectionFile(options) to path; returns false when the file cannot be written.
bool writeGeneratedCollection(const QString &path, const CollectionOptions &options = {});

} // namespace vorlex::bench
