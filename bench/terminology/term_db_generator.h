// Generates term databases of a given size from termDB/term.sql for benchmarks: deterministic terms of one to
// three words from a fixed vocabulary, and Log rows that use them across files and provisions.
#pragma once

#include <QString>

namespace vorlex::bench {

struct TermDbShape
{
    int terms = 50000;
    int logRows = 200000;
    int provisions = 2000; // distinct PROVISION_GUIDs
    int files = 20;        // distinct FILE paths
    unsigned seed = 42;
};

// What a benchmark can look up in the generated database.
struct GeneratedTermDb
{
    QString path;
    QString sampleTerm;        // a PREFERRED_NAME that is stored
    QString sampleTwoWords;    // a two-word search text whose words occur in many names
    QString sampleElementText; // a COMPLETE_ELEMENT that is stored
    QString sampleFileName;    // the name of a file that occurs in FILE
    QString sampleGuid;        // a PROVISION_GUID that occurs
    QString sampleLogId;       // a stored log ID
};

// Creates path (which must not exist) from the schema script at sqlPath and fills it. False with a message on
// failure.
bool generateTermDatabase(const QString &path, const QString &sqlPath, const TermDbShape &shape,
                          GeneratedTermDb *generated, QString *error);

} // namespace vorlex::bench
