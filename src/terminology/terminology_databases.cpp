/*
 * Opens the word-class and term databases one after the other, each attempted whatever the other's
 * outcome, and joins their errors into one user message.
 */
#include "terminology/terminology_databases.h"

namespace vorlex::terminology {

TerminologyDatabases openTerminologyDatabases(const QString &wordClassesPath, const QString &termPath)
{
    TerminologyDatabases dbs;
    QStringList problems;
    QString error;
    dbs.wordClasses = WordClassDatabase::open(wordClassesPath, &error);
    if (!dbs.wordClasses)
        problems.append(error + u'.');
    error.clear();
    dbs.terms = TermDatabase::open(termPath, &error);
    if (!dbs.terms)
        problems.append(error + u'.');
    if (!problems.isEmpty()) {
        // Only the term database's absence cuts off terminology: when both fail, the two problems
        // are followed by the terminology text alone.
        const QString consequence =
            dbs.terms ? QStringLiteral("Function words are not recognised in this run.")
                      : QStringLiteral("Terminology is not available in this run: term links cannot be checked or "
                                       "written. Nothing was created in place of the missing database.");
        dbs.message = problems.join(u' ') + u' ' + consequence;
    }
    return dbs;
}

} // namespace vorlex::terminology
