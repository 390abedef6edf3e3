// The two databases of a run, opened at start-up: the word-class database first, then the term database.
// A missing file or one without the tables is never created or repaired: its database stays absent, and
// message holds one text for the user (the CLI prints it on standard error, the GUI shows it). The program
// then runs on without terminology: the term data list is empty, no link is valid, writes report the error.
#pragma once

#include "terminology/term_database.h"
#include "terminology/word_classes.h"

#include <QString>

#include <memory>

namespace vorlex::terminology {

struct TerminologyDatabases
{
    std::unique_ptr<WordClassDatabase> wordClasses;
    std::unique_ptr<TermDatabase> terms;
    QString message; // empty when both opened

    bool complete() const { return wordClasses && terms; }
};

TerminologyDatabases openTerminologyDatabases(const QString &wordClassesPath, const QString &termPath);

} // namespace vorlex::terminology
