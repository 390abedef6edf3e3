// The terminology window without widgets: its fields, the handlers that keep them consistent, the term and
// triple searches, the loading of stored data, the OK decision and the OK action. A view forwards the user's
// edits to the members below and paints fields(). The form does not own the databases (either may be null: no
// search then finds anything and every write fails with its status-bar text); a failed query shows
// "Error DB write operation." and counts as finding nothing.
#pragma once

#include "model/colors.h"
#include "model/triple_list_appender.h"
#include "terminology/ok_decision.h"
#include "terminology/term_database.h"
#include "terminology/term_writes.h"
#include "terminology/word_classes.h"
#include "terminology/write_plan.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vorlex::terminology {

struct TextField
{
    QString text;
    bool enabled = true;
};

struct CheckField
{
    bool checked = false;
    bool enabled = true;
};

// Everything the window shows.
struct TerminologyFields
{
    TextField elementText; // read-only: the element's text is edited in the capture field
    TextField elementType;
    TextField extractedTerm;
    model::Color extractedTermBackground = model::colors::white;
    TextField neutralTerm;
    TextField newWordClass{{}, false};
    TextField relation{{}, false};
    TextField search;
    QStringList searchEntries;
    std::optional<int> selectedEntry; // by position, so the second of two equal names can be chosen
    model::Color searchListColor = model::colors::black;
    TextField foundWordClass{{}, false}; // display only
    TextField unit;
    CheckField newTerm{false, false};
    CheckField localSearch{false, false};
    CheckField refGlobal;
    CheckField refLocal;
    QString relationList; // the relations of the selected item, one per line
    bool okEnabled = false;
    QString statusMessage; // already cut to the status bar's width
};

// Shown when OK would relate to or adopt a search entry but none is selected any more.
inline QString msgSelectSearchEntry()
{
    return QStringLiteral("Select an entry in the term search.");
}

// The values the drop-downs offer.
QStringList offeredElementTypes();
QStringList offeredWordClasses();
QStringList offeredRelations();
QStringList offeredUnits();

// Where the window was opened and what it writes into every Log row.
struct TerminologyPlace
{
    QString windowXPath;          // the element's absolute path, as the triple list records it (elementWindowPath)
    QString nestedXPath;          // the element's field path in the capture window ("./...")
    QString provisionGuid;        // the capture window's provision GUID
    QString document;             // the open collection file's full path with forward slashes; empty when none
    model::TripleList tripleList; // the shared triple list of the open file
};

// The double-click on a term field.
struct TermOpening
{
    TerminologyPlace place;
    QString entryText;   // the entry's text
    QString elementText; // the element's own text, on which the best-match search runs
    QString termId;      // the element's termID
};

// What the capture window receives when the window closes: (dbID, the element text read when it opened).
struct TerminologyResult
{
    std::optional<QString> id;
    QString elementText;
};

// What the capture window does with a closed window's result for a term field: the element's new termID, or
// absent when the element stays as it was (a linked element keeps its link unless OK gave a new one).
std::optional<QString> termIdAfterClosing(const std::optional<QString> &returnedId, bool linkedAtOpening);

class TerminologyForm final
{
    Q_DISABLE_COPY_MOVE(TerminologyForm)

public:
    TerminologyForm(TermDatabase *terms, WordClassDatabase *wordClasses);

    // Term mode: presets the window from the element's link, else from the best earlier use of its text, else
    // with the type "term" for a text without digits.
    void openForTerm(const TermOpening &opening);
    // Triple mode for the triple with that ID; false (and nothing changes) when the triple list has no entry
    // with it.
    bool openForTriple(const TerminologyPlace &place, const QString &tripleId);

    const TerminologyFields &fields() const { return m_f; }
    WindowMode mode() const { return m_mode; }
    bool searchEditable() const { return m_mode == WindowMode::Term; }
    bool linkedAtOpening() const { return m_linkedAtOpening; }
    bool isClosed() const { return m_closed; }
    std::optional<TermStatus> termStatus() const { return m_termStatus; }
    const std::optional<QString> &dbID() const { return m_dbID; }
    const std::optional<QString> &dbItemIDFromXML() const { return m_dbItemIDFromXML; }
    bool loadedDataUnchanged() const { return m_loadedDataUnchanged; }
    const QList<TermRow> &foundTerms() const { return m_foundTerms; }
    const model::TripleList &relevantTriples() const { return m_relevantTriples; }
    const TerminologyPlace &place() const { return m_place; }

    // The user's edits; each runs the field's handler as a change of the field does.
    void chooseElementType(const QString &type);
    void editExtractedTerm(const QString &text);
    void editNeutralTerm(const QString &text);
    void editNewWordClass(const QString &text);
    void editRelation(const QString &text);
    void editUnit(const QString &text);
    void editSearchText(const QString &text);
    void chooseSearchEntry(int index);
    void leaveSearchField();
    void setNewTermChecked(bool checked);
    void setLocalSearchChecked(bool checked);
    void setReferenceGlobal(bool checked);
    void setReferenceLocal(bool checked);

    // loadDataIntoGUI: false (nothing loaded) when the element text differs from the dataset's element text.
    bool loadDataIntoGUI(const Dataset &dataSet, bool updateWindowID);

    // What OK would write now.
    OkPlan okPlan() const;
    // The OK action: runs the plan against the term database. On success the window is closed and dbID is the
    // ID the plan yielded; on failure it stays open with the error in the status bar.
    OkOutcome pressOk();
    // Return, Escape, the title-bar button: closes without writing.
    void cancel();
    TerminologyResult result() const { return {m_dbID, m_textAtOpening}; }

private:
    // Field writes; runHandler false is the suppressed form.
    void setElementType(const QString &type, bool runHandler);
    void setExtracted(const QString &text, bool runHandler);
    void setNeutral(const QString &text, bool runHandler);
    void setNewWordClass(const QString &text, bool runHandler);
    void setRelation(const QString &text, bool runHandler);
    void setUnit(const QString &text, bool runHandler);
    void setFoundWordClass(const QString &text);
    void setSearchText(const QString &text, bool runHandler);
    void selectSearchEntry(int index, bool runHandler);
    // Replaces the search list; the selection follows the entry at keep when given, else the first entry equal
    // to the search text.
    void setSearchEntries(const QStringList &entries, std::optional<int> keep = std::nullopt);
    void reconcileSelection();

    // Handlers.
    void setActiveLabelframe();
    void originalElement_updateTermFields();
    void extractedElement_updateTermFields();
    void neutralElement_updateTermFields();
    void dropdownsearch_updateTermFields();
    void focusOut_DropdownSearch();
    void updateExistingRelations();
    void setNewTermCheck();
    void switchDBLocalSearch();
    void updateWidgets();
    void checkIfDataHasChanged();
    void setOKButton();

    void setStatusTerminologySearch(bool enabled);
    void setStatusReference(bool enabled);
    void setStatusValueRange(bool enabled);
    void setStatusEntries(bool enabled);
    void statusMessage(const QString &text);

    QList<TermRow> searchTerms(const QString &text);
    std::optional<TermRow> selectedFoundTerm() const;
    std::optional<QString> selectedItemId() const;
    bool hasLoadedTerm() const;
    QString elementTextTrimmed() const { return m_f.elementText.text.trimmed(); }
    void takePlace(const TerminologyPlace &place);

    TermDatabase *m_terms;
    WordClassDatabase *m_wordClasses;
    TerminologyFields m_f;
    WindowMode m_mode = WindowMode::Term;
    TerminologyPlace m_place;
    model::TripleList m_relevantTriples;
    QList<TermRow> m_foundTerms;
    QHash<QString, QList<TermRow>> m_searchCache; // term search results by search text, while the window is open
    std::optional<TermStatus> m_termStatus;
    std::optional<QString> m_dbID;
    std::optional<QString> m_dbItemIDFromXML;
    std::optional<Dataset> m_loadedTermData;
    bool m_loadedDataUnchanged = false;
    bool m_linkedAtOpening = false;
    bool m_closed = false;
    QString m_textAtOpening;
};

} // namespace vorlex::terminology
