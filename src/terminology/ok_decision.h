// The terminology window's OK decision as a pure function: from the fields as they are now to the OK button's
// state, the status message and the decided action. The first matching row wins; a row may leave any of the
// three as they were. Also the status bar's cut of long texts. Nothing here fails or touches a database.
#pragma once

#include "terminology/term_writes.h"

#include <QString>

#include <optional>

namespace vorlex::terminology {

// The element types the window offers, and the one only the triple-link opener sets.
inline QString elementTypeTerm()
{
    return QStringLiteral("term");
}
inline QString elementTypeValueRange()
{
    return QStringLiteral("value/range");
}
inline QString elementTypeReference()
{
    return QStringLiteral("reference");
}
inline QString elementTypeTriple()
{
    return QStringLiteral("triple");
}

// The status bar shows at most 58 characters: a longer text becomes its first 55 and "...".
QString statusLine(const QString &text);

// What the decision reads. Texts are as typed unless a name says trimmed.
struct DecisionInput
{
    QString elementText;              // T, trimmed
    QString elementType;              // "term", "value/range", "reference", "triple" or empty
    QString neutralTerm;              // N
    QString searchText;               // S
    QString newWordClass;             // W
    QString relation;                 // R
    bool loadedDataUnchanged = false; // after the change test
    bool refGlobal = false;
    bool refLocal = false;
    bool newTermChecked = false;
    bool relationEnabled = false;
    bool hasSelection = false; // an entry of the search list is selected (found term or relevant triple)
    // The ID of the selected found term (database search only); absent otherwise.
    std::optional<QString> selectedFoundTermId;
    // The item ID of the element's stored link, when it was loaded with its identity.
    std::optional<QString> storedItemId;
    // The stored term loaded with its identity: its name and word class.
    bool hasLoadedTerm = false;
    QString loadedPreferredName;
    QString loadedWordClass;
};

// The outcome of one decision. Absent members leave the window's value as it was.
struct Decision
{
    std::optional<bool> okEnabled;
    bool setsStatus = false;          // false: termStatus stays as it was
    std::optional<TermStatus> status; // the new termStatus when setsStatus (absent: nothing to do)
    std::optional<QString> message;   // the status-bar text before the cut
    int row = 0;                      // the table row that matched, 1-based (for tests and diagnostics)
};

// setOKButton's table. A selection with equal neutral term and search text but no selected found term (a
// triple in the local-file search, or no entry selected) has nothing to keep or adopt: it asks for a word class.
Decision decideOk(const DecisionInput &in);

} // namespace vorlex::terminology
