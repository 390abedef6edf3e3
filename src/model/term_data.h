// Term data the identifier computations need from the term database, passed in by the caller so that
// the model never links SQLite. An absent source or an empty list means every log ID resolves to itself.
#pragma once

#include <QString>

#include <vector>

namespace vorlex::model {

// One row of "Log INNER JOIN Terms": a use of a term at one element.
struct TermDataRow
{
    QString logId;           // Log.UUID
    QString termId;          // Terms.UUID
    QString preferredName;   // Terms.PREFERRED_NAME
    QString completeElement; // Log.COMPLETE_ELEMENT
    QString wordClass;       // Terms.WORDCLASS
};

using TermDataList = std::vector<TermDataRow>;

// Supplies the term data list afresh for every rebuild (the terminology module implements it over SQLite).
class TermDataSource
{
public:
    virtual ~TermDataSource() = default;
    virtual TermDataList termDataList() const = 0;
};

} // namespace vorlex::model
