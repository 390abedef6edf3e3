/*
 * Holds the terminology window's field state without widgets and runs the chain of handlers that
 * keep the fields consistent. Opening comes first: openForTerm or openForTriple stores the place
 * and its relevant triples, then presets the fields. Choosing a type enables a section. For a
 * term, the element text yields an extracted term, which yields a neutral term, which runs a term
 * search that fills the search list. Selecting an entry shows its word class and existing
 * relations. Most changes end in updateWidgets, then setOKButton, then checkIfDataHasChanged and
 * decideOk. okPlan turns the decided status into a write that pressOk runs. The search list is
 * read by position against m_foundTerms, or against m_relevantTriples when local search is on.
 */
#include "terminology/terminology_form.h"

#include "model/swap_triples.h"
#include "terminology/relevant_triples.h"

#include <algorithm>

namespace vorlex::terminology {

namespace {

// The three table names that a log row's usedTable is compared with when stored data is loaded or
// classified.
const QString termsTable = QStringLiteral("Terms");
const QString refTable = QStringLiteral("Ref");
const QString valuesTable = QStringLiteral("Values_Ranges");

// Column i of a row as text; callers read column 0 as the item ID and column 1 and 2 as
// table-specific values.
QString cell(const SqlRow &row, int i)
{
    return row.value(i).toString();
}

bool hasDigit(const QString &text)
{
    for (const QChar c : text)
        if (c.isDigit())
            return true;
    return false;
}

QString fileNameOf(const QString &path)
{
    // lastIndexOf gives -1 when a separator is missing, so the larger index is the last separator
    // of either kind. With none, mid(0) returns the whole path: "C:/a\\b.xml" gives "b.xml",
    // "b.xml" stays "b.xml".
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

} // namespace

QStringList offeredElementTypes()
{
    // The triple type is not offered here; only openForTriple sets it.
    return {elementTypeTerm(), elementTypeValueRange(), elementTypeReference()};
}

QStringList offeredWordClasses()
{
    return {QStringLiteral("noun"), QStringLiteral("pronoun"), QStringLiteral("adjective"), QStringLiteral("verb"),
            QStringLiteral("preposition")};
}

QStringList offeredRelations()
{
    return {QStringLiteral("equivalent to"), QStringLiteral("subClass of"), QStringLiteral("superClass of"),
            QStringLiteral("refers to")};
}

QStringList offeredUnits()
{
    return {QStringLiteral("N/mm²"), QStringLiteral("kg"),      QStringLiteral("km"), QStringLiteral("m"),
            QStringLiteral("cm"),    QStringLiteral("mm"),      QStringLiteral("°C"), QStringLiteral("Date"),
            QStringLiteral("None"),  QStringLiteral("Variable")};
}

std::optional<QString> termIdAfterClosing(const std::optional<QString> &returnedId, bool linkedAtOpening)
{
    // An ID returned by OK always wins. Without one, an unlinked element gets an empty termID and
    // a linked one gets nullopt, which keeps its link. For example, a nullopt return with
    // linkedAtOpening true leaves the element's termID untouched.
    if (returnedId)
        return returnedId;
    if (!linkedAtOpening)
        return QString();
    return std::nullopt;
}

// Both pointers are borrowed and may be null; each use checks them first.
TerminologyForm::TerminologyForm(TermDatabase *terms, WordClassDatabase *wordClasses)
    : m_terms(terms), m_wordClasses(wordClasses)
{}

// ---- Opening ----

void TerminologyForm::takePlace(const TerminologyPlace &place)
{
    m_place = place;
    // Computed once per opening. Local search lists these entries in this order, so a selected
    // position maps straight to a triple ID.
    m_relevantTriples = getRelevantTriples(place.tripleList, place.windowXPath);
}

void TerminologyForm::openForTerm(const TermOpening &opening)
{
    m_mode = WindowMode::Term;
    takePlace(opening.place);
    // The field shows the entry text as given; the result reports the trimmed text, and
    // loadDataIntoGUI compares against the trimmed field.
    m_f.elementText.text = opening.entryText;
    m_textAtOpening = opening.entryText.trimmed();
    // All sections and OK start disabled; a loaded dataset or a preset type enables one of them.
    setStatusTerminologySearch(false);
    setStatusReference(false);
    setStatusValueRange(false);
    m_f.okEnabled = false;

    std::optional<BestMatch> best;
    if (m_terms)
        best = m_terms->searchDBForNewCompleteElement(opening.elementText, fileNameOf(m_place.document),
                                                      m_place.provisionGuid);

    const bool termIdBlank = opening.termId.trimmed().isEmpty();
    // Whether the log holds the element's log ID; absent when the database cannot tell (none open, a failed
    // query). A link the database cannot check is kept as it is: closing must not erase it.
    std::optional<bool> held;
    // Only a non-blank termID with a database is checked; an empty dataset means the log no longer
    // holds it.
    if (!termIdBlank && m_terms) {
        const auto logs = m_terms->getLogDataset(opening.termId);
        if (logs)
            held = !logs->isEmpty();
    }
    // For example, termID "abc" with no database open leaves held empty, so the element counts as
    // linked and keeps "abc" as dbID.
    m_linkedAtOpening = !termIdBlank && held.value_or(true);
    if (m_linkedAtOpening) {
        m_dbID = opening.termId;
        // Unverifiable link: dbID is kept but no fields are loaded, so OK stays disabled unless
        // the user edits.
        if (!held)
            return;
        // Tables are tried in this order, and the first one that returns a dataset ends the search
        // whether or not its load succeeds.
        for (const QString &table : {termsTable, refTable, valuesTable}) {
            std::optional<Dataset> ds = m_terms->getCompleteDataset(opening.termId, table);
            if (!ds)
                continue;
            // Only data that was actually loaded counts as loaded: a stale link must not decide "keep".
            m_loadedTermData = ds;
            if (!loadDataIntoGUI(*ds, true))
                m_loadedTermData.reset();
            break;
        }
        return;
    }

    // Reached only for unlinked elements: a best earlier use of the text presets the fields.
    if (best) {
        if (std::optional<Dataset> ds = m_terms->getCompleteDataset(best->logId, termsTable)) {
            // The copy's log ID and date are cleared so that nothing of the earlier log row is
            // carried into this window.
            ds->log.uuid.clear();
            ds->log.date = QVariant();
            // The earlier use stands for this text: the entry text becomes its element text, and its extracted
            // term too unless the entry text is that term.
            if (opening.entryText != ds->log.completeElement) {
                if (opening.entryText != ds->log.usedTerm)
                    ds->log.usedTerm = opening.entryText;
                ds->log.completeElement = opening.entryText;
            }
            // updateWindowID false leaves m_dbItemIDFromXML, m_loadedTermData and
            // m_loadedDataUnchanged untouched, so hasLoadedTerm stays false. Because
            // completeElement now equals the untrimmed entry text, the load applies only when that
            // text has no surrounding spaces.
            loadDataIntoGUI(*ds, false);
            return;
        }
    }
    // Fallback: a non-empty text without digits is preset as a term; "12 mm" gets no type and
    // waits for the user.
    if (!hasDigit(opening.entryText) && !opening.entryText.trimmed().isEmpty())
        setElementType(elementTypeTerm(), true);
}

bool TerminologyForm::openForTriple(const TerminologyPlace &place, const QString &tripleId)
{
    const auto entry = std::find_if(place.tripleList.cbegin(), place.tripleList.cend(),
                                    [&tripleId](const model::TripleListEntry &e) { return e.tripleId == tripleId; });
    // An empty ID is rejected even if some entry has an empty ID. Both rejections return before
    // any member changes.
    if (tripleId.isEmpty() || entry == place.tripleList.cend())
        return false;
    m_mode = WindowMode::Triple;
    takePlace(place);
    m_dbID = tripleId;
    // The element text is shown but disabled in triple mode.
    m_f.elementText = {entry->tripleText, false};
    m_textAtOpening = entry->tripleText.trimmed();
    setStatusReference(false);
    setStatusValueRange(false);
    m_f.okEnabled = false;
    // An empty triple text leaves the window open with no type and no search.
    if (entry->tripleText.trimmed().isEmpty())
        return true;
    // setActiveLabelframe has no branch for the triple type, so this only records the type; the
    // type field is then locked.
    setElementType(elementTypeTriple(), true);
    m_f.elementType.enabled = false;
    // Handlers are suppressed so that extracted and neutral text stay the raw triple text instead
    // of triggering a term search.
    setExtracted(entry->tripleText, false);
    setNeutral(entry->tripleText, false);
    m_f.extractedTerm.enabled = false;
    m_f.neutralTerm.enabled = false;
    // Local search is enabled only long enough to switch it on: switchDBLocalSearch lists the
    // relevant triples and selects the first. Disabling it afterwards keeps the user in local
    // search.
    m_f.localSearch.enabled = true;
    m_f.localSearch.checked = true;
    switchDBLocalSearch();
    m_f.localSearch.enabled = false;
    return true;
}

bool TerminologyForm::loadDataIntoGUI(const Dataset &dataSet, bool updateWindowID)
{
    // Checked before any field is written, so a false return leaves the form as it was.
    if (elementTextTrimmed() != dataSet.log.completeElement)
        return false;
    const QString &table = dataSet.log.usedTable;
    const QString itemId = cell(dataSet.item, 0);
    if (table == termsTable) {
        // Only the element's own link (updateWindowID true) records the stored item ID; a
        // best-match load leaves it unset.
        if (updateWindowID)
            m_dbItemIDFromXML = itemId;
        const QString name = cell(dataSet.item, 1);
        // Order matters. The type handler derives extracted and neutral terms. setExtracted and
        // setNeutral with handlers rerun the term search so that m_foundTerms is filled before the
        // loop below looks up the stored item.
        setElementType(elementTypeTerm(), true);
        setExtracted(dataSet.log.usedTerm, true);
        setNeutral(name, true);
        setSearchText(name, false);
        for (int i = 0; i < m_foundTerms.size(); ++i) {
            // The entry is chosen by item ID, not by name, so the right one of two homonyms is
            // selected.
            if (m_foundTerms.at(i).uuid == itemId) {
                selectSearchEntry(i, true);
                break;
            }
        }
        // Written after the selection, because the selection handler may clear the new word class.
        setNewWordClass(cell(dataSet.item, 2), false);
    } else if (table == refTable) {
        if (updateWindowID)
            m_dbItemIDFromXML = itemId;
        setElementType(elementTypeReference(), true);
        const QString refType = cell(dataSet.item, 1);
        // Any other stored value leaves both reference boxes unchanged.
        if (refType == u"global")
            m_f.refGlobal.checked = true;
        else if (refType == u"local")
            m_f.refLocal.checked = true;
    } else if (table == valuesTable) {
        if (updateWindowID)
            m_dbItemIDFromXML = itemId;
        setElementType(elementTypeValueRange(), true);
        setUnit(cell(dataSet.item, 1), true);
    } else {
        return false;
    }
    // Set last, so the setOKButton calls run by the handlers above found the flag false and did
    // not mark the load as changed.
    if (updateWindowID)
        m_loadedDataUnchanged = true;
    return true;
}

// ---- Field writes ----

void TerminologyForm::setElementType(const QString &type, bool runHandler)
{
    // Each setter below writes its field. With runHandler false it does only that, so presets can
    // fill fields without starting the handler chain.
    m_f.elementType.text = type;
    if (runHandler)
        setActiveLabelframe();
}

void TerminologyForm::setExtracted(const QString &text, bool runHandler)
{
    m_f.extractedTerm.text = text;
    if (runHandler)
        extractedElement_updateTermFields();
}

void TerminologyForm::setNeutral(const QString &text, bool runHandler)
{
    m_f.neutralTerm.text = text;
    if (runHandler)
        neutralElement_updateTermFields();
}

void TerminologyForm::setNewWordClass(const QString &text, bool runHandler)
{
    m_f.newWordClass.text = text;
    if (runHandler)
        setOKButton();
}

void TerminologyForm::setRelation(const QString &text, bool runHandler)
{
    m_f.relation.text = text;
    if (runHandler)
        setOKButton();
}

void TerminologyForm::setUnit(const QString &text, bool runHandler)
{
    m_f.unit.text = text;
    if (runHandler)
        setOKButton();
}

void TerminologyForm::setFoundWordClass(const QString &text)
{
    // Always reevaluates OK, because the found word class is part of what decides it.
    m_f.foundWordClass.text = text;
    setOKButton();
}

void TerminologyForm::reconcileSelection()
{
    // Keeps the current position while it still shows the search text; otherwise the first equal
    // entry is selected, or none. With entries ["beam","beam"], selection 1 and text "beam",
    // position 1 stays; with text "bar", nothing is selected.
    const std::optional<int> kept = m_f.selectedEntry;
    if (kept && *kept >= 0 && *kept < m_f.searchEntries.size() && m_f.searchEntries.at(*kept) == m_f.search.text)
        return;
    m_f.selectedEntry.reset();
    const qsizetype i = m_f.searchEntries.indexOf(m_f.search.text);
    if (i >= 0)
        m_f.selectedEntry = int(i);
}

void TerminologyForm::setSearchText(const QString &text, bool runHandler)
{
    m_f.search.text = text;
    // Reconciled before the handler runs, so the handler sees a selection that matches the new
    // text.
    reconcileSelection();
    if (runHandler)
        dropdownsearch_updateTermFields();
}

void TerminologyForm::selectSearchEntry(int index, bool runHandler)
{
    // Out-of-range positions, including -1, are ignored with no change and no handler.
    if (index < 0 || index >= m_f.searchEntries.size())
        return;
    m_f.selectedEntry = index;
    m_f.search.text = m_f.searchEntries.at(index);
    if (runHandler)
        dropdownsearch_updateTermFields();
}

void TerminologyForm::setSearchEntries(const QStringList &entries, std::optional<int> keep)
{
    m_f.searchEntries = entries;
    // keep wins only when its entry still equals the search text; otherwise the position is found
    // by name.
    if (keep && *keep >= 0 && *keep < entries.size() && entries.at(*keep) == m_f.search.text) {
        m_f.selectedEntry = keep;
        return;
    }
    m_f.selectedEntry.reset();
    reconcileSelection();
}

// ---- User edits ----

void TerminologyForm::chooseElementType(const QString &type)
{
    // Each user edit below routes through the handler-running setter, as a real widget change
    // would.
    setElementType(type, true);
}

void TerminologyForm::editExtractedTerm(const QString &text)
{
    setExtracted(text, true);
}

void TerminologyForm::editNeutralTerm(const QString &text)
{
    setNeutral(text, true);
}

void TerminologyForm::editNewWordClass(const QString &text)
{
    setNewWordClass(text, true);
}

void TerminologyForm::editRelation(const QString &text)
{
    setRelation(text, true);
}

void TerminologyForm::editUnit(const QString &text)
{
    setUnit(text, true);
}

void TerminologyForm::editSearchText(const QString &text)
{
    setSearchText(text, true);
}

void TerminologyForm::chooseSearchEntry(int index)
{
    selectSearchEntry(index, true);
}

void TerminologyForm::leaveSearchField()
{
    focusOut_DropdownSearch();
}

void TerminologyForm::setNewTermChecked(bool checked)
{
    m_f.newTerm.checked = checked;
    setNewTermCheck();
}

void TerminologyForm::setLocalSearchChecked(bool checked)
{
    m_f.localSearch.checked = checked;
    switchDBLocalSearch();
}

void TerminologyForm::setReferenceGlobal(bool checked)
{
    m_f.refGlobal.checked = checked;
    // The two reference boxes exclude each other. A checked reference disables the term entry
    // fields; unchecking clears the status line and enables them again.
    if (checked) {
        m_f.refLocal.checked = false;
        setStatusEntries(false);
    } else {
        statusMessage(QString());
        setStatusEntries(true);
    }
    updateWidgets();
}

void TerminologyForm::setReferenceLocal(bool checked)
{
    m_f.refLocal.checked = checked;
    if (checked) {
        m_f.refGlobal.checked = false;
        setStatusEntries(false);
    } else {
        statusMessage(QString());
        setStatusEntries(true);
    }
    updateWidgets();
}

// ---- Handlers ----

void TerminologyForm::setActiveLabelframe()
{
    const QString &type = m_f.elementType.text;
    // The triple type matches no branch and leaves every section as it is.
    if (type == elementTypeTerm()) {
        setStatusTerminologySearch(true);
        setStatusReference(false);
        setStatusValueRange(false);
        originalElement_updateTermFields();
    } else if (type == elementTypeValueRange()) {
        setStatusTerminologySearch(false);
        setStatusReference(false);
        setStatusValueRange(true);
        statusMessage(u"Specify Unit of \"" + elementTextTrimmed() + u'"');
    } else if (type == elementTypeReference()) {
        setStatusTerminologySearch(false);
        setStatusValueRange(false);
        setStatusReference(true);
        statusMessage(u"Specify reference \"" + elementTextTrimmed() + u'"');
    }
}

void TerminologyForm::originalElement_updateTermFields()
{
    // Only a term with non-blank element text derives an extracted term.
    if (m_f.elementType.text != elementTypeTerm() || m_f.elementText.text.trimmed().isEmpty())
        return;
    // Without the word-class database no function word is known: every word stays.
    const QString extracted = m_wordClasses ? m_wordClasses->deriveExtractedTerm(m_f.elementText.text)
                                            : model::removeTagsFromString(m_f.elementText.text.trimmed()).trimmed();
    setExtracted(extracted.trimmed(), false);
    m_f.extractedTermBackground = model::colors::white;
    // With the neutral field disabled, the extracted term is not passed on and only the widgets
    // and OK are refreshed.
    if (m_f.neutralTerm.enabled) {
        setNeutral(QString(), false);
        setNeutral(extracted.trimmed(), true);
    } else {
        updateWidgets();
    }
}

void TerminologyForm::extractedElement_updateTermFields()
{
    // The extracted words must occur in the element's words in the same order, not necessarily
    // next to each other. With element "the steel beam", "steel beam" matches at 1 then 2; "beam
    // steel" finds beam at 2, then no steel after it.
    const QStringList extractedWords = m_f.extractedTerm.text.trimmed().split(u' ');
    // The element's words as the derivation sees them: reordering marks are not part of any word.
    const QStringList elementWords = model::removeTagsFromString(m_f.elementText.text.trimmed()).split(u' ');
    qsizetype from = 0;
    bool allFound = true;
    for (const QString &word : extractedWords) {
        const qsizetype at = elementWords.indexOf(word, from);
        if (at < 0) {
            allFound = false;
            continue;
        }
        from = at + 1;
    }
    // A mismatch only colours the field; the neutral term and the search keep their previous
    // values.
    if (!allFound) {
        m_f.extractedTermBackground = model::colors::peachpuff;
        return;
    }
    m_f.extractedTermBackground = model::colors::white;
    setNeutral(QString(), true);
    setNeutral(m_f.extractedTerm.text, true);
}

void TerminologyForm::neutralElement_updateTermFields()
{
    updateWidgets();
    // Clearing the search runs its handler, which empties m_foundTerms because no entry is
    // selected.
    setSearchText(QString(), true);
    setFoundWordClass(QString());
    const QString n = m_f.neutralTerm.text;
    if (n.isEmpty())
        return;
    // m_foundTerms and the search list are filled from the same rows, so position i in one is row
    // i in the other.
    const QList<TermRow> rows = searchTerms(n);
    if (!rows.isEmpty()) {
        m_foundTerms = rows;
        QStringList names;
        for (const TermRow &row : rows)
            names.append(row.preferredName);
        setSearchEntries(names);
        // Only an exact match of the first row is selected automatically; other rows wait for the
        // user.
        if (rows.first().preferredName == n) {
            selectSearchEntry(0, true);
            setFoundWordClass(rows.first().wordClass);
        }
    } else {
        setSearchEntries({});
        setSearchText(QString(), true);
        setFoundWordClass(QString());
    }
}

void TerminologyForm::dropdownsearch_updateTermFields()
{
    updateWidgets();
    setFoundWordClass(QString());
    // In local search the list holds triples, so no term lookup applies; only the relations of the
    // selected triple are shown.
    if (m_f.localSearch.checked) {
        updateExistingRelations();
        return;
    }
    std::optional<QString> selectedId;
    if (const std::optional<TermRow> selected = selectedFoundTerm()) {
        setFoundWordClass(selected->wordClass);
        selectedId = selected->uuid;
        // The new word class is cleared when the selected term is the element's stored item, or,
        // with no stored item, when the search text equals the neutral term.
        if ((!m_dbItemIDFromXML && m_f.neutralTerm.text == m_f.search.text) ||
            (m_dbItemIDFromXML && *m_dbItemIDFromXML == selected->uuid))
            setNewWordClass(QString(), true);
    } else {
        m_foundTerms.clear();
    }
    // The list is rebuilt from the search text; repeated texts come from m_searchCache.
    if (!m_f.search.text.isEmpty())
        m_foundTerms = searchTerms(m_f.search.text);
    if (!m_foundTerms.isEmpty()) {
        QStringList names;
        std::optional<int> keep;
        for (int i = 0; i < m_foundTerms.size(); ++i) {
            names.append(m_foundTerms.at(i).preferredName);
            // The first row with the selected term's ID is kept, so a chosen homonym stays chosen
            // after the rebuild.
            if (!keep && selectedId && m_foundTerms.at(i).uuid == *selectedId)
                keep = i;
        }
        // The new list holds the chosen term again; it stays chosen even among equal names.
        setSearchEntries(names, keep);
        m_f.searchListColor = model::colors::darkgreen;
        updateExistingRelations();
    } else {
        setSearchEntries({});
        m_f.searchListColor = model::colors::darkred;
        setFoundWordClass(QString());
    }
}

void TerminologyForm::focusOut_DropdownSearch()
{
    // Leaving the field with no results clears the search. Typed text with results but no
    // selection selects the first entry: typing "bea" with ["beam","beam column"] selects "beam".
    if (m_f.searchEntries.isEmpty())
        setSearchText(QString(), true);
    else if (!m_f.selectedEntry && !m_f.search.text.isEmpty())
        selectSearchEntry(0, true);
    updateExistingRelations();
}

void TerminologyForm::updateExistingRelations()
{
    const QString none = QStringLiteral("no existing relations");
    // The ID comes from a found term, or from a relevant triple when local search is on.
    const std::optional<QString> id = selectedItemId();
    if (!id || !m_terms) {
        m_f.relationList = none;
        return;
    }
    const auto relations = m_terms->getExistingDBRelations(*id, true);
    if (!relations) {
        statusMessage(msgErrorDbWrite());
        m_f.relationList = none;
        return;
    }
    QStringList lines;
    for (const RelationRow &r : *relations)
        lines.append(r.source + u' ' + r.name + u' ' + r.target);
    m_f.relationList = lines.isEmpty() ? none : lines.join(u'\n');
}

void TerminologyForm::setNewTermCheck()
{
    // Checking "new term" drops both reference choices and the relation text.
    if (m_f.newTerm.checked) {
        m_f.refGlobal.checked = false;
        m_f.refLocal.checked = false;
        setRelation(QString(), true);
        m_f.newWordClass.enabled = true;
    } else {
        setNewWordClass(QString(), true);
        m_f.newWordClass.enabled = false;
    }
    // updateWidgets recomputes newWordClass.enabled, so its rule decides the value that stays.
    updateWidgets();
}

void TerminologyForm::switchDBLocalSearch()
{
    // Switching local search off rebuilds the term search from the neutral term.
    if (!m_f.localSearch.checked) {
        neutralElement_updateTermFields();
        return;
    }
    QStringList texts;
    // Built in m_relevantTriples order, so selectedItemId can map a position to a triple ID.
    for (const model::TripleListEntry &entry : m_relevantTriples)
        texts.append(entry.tripleText);
    setSearchEntries(texts);
    if (!texts.isEmpty())
        selectSearchEntry(0, true);
    m_f.searchListColor = model::colors::black;
    setFoundWordClass(QString());
}

void TerminologyForm::updateWidgets()
{
    const QString &n = m_f.neutralTerm.text;
    const QString &s = m_f.search.text;
    const bool selected = m_f.selectedEntry.has_value();
    // The relation to a found item.
    if ((n.isEmpty() && s.isEmpty()) || m_f.refGlobal.checked || m_f.refLocal.checked)
        m_f.relation.enabled = false;
    else if (!n.isEmpty() && s.isEmpty())
        m_f.relation.enabled = false;
    else if (!n.isEmpty() && !s.isEmpty() && n.trimmed() != s.trimmed() && selected)
        m_f.relation.enabled = true;
    // A homonym can only be declared for the term found under the same name.
    if (selected && n == s) {
        m_f.newTerm.enabled = true;
    } else {
        m_f.newTerm.checked = false;
        m_f.newTerm.enabled = false;
    }
    // A word class can be given for a term (not a triple) when "new term" is checked, or when the
    // neutral term is non-blank and differs from the search text.
    m_f.newWordClass.enabled = m_f.elementType.text != elementTypeTriple() &&
                               (m_f.newTerm.checked || (!n.trimmed().isEmpty() && n.trimmed() != s.trimmed()));
    setOKButton();
}

void TerminologyForm::checkIfDataHasChanged()
{
    // Only a term loaded from the element's own link is checked. Once the flag is false it stays
    // false until a new load.
    if (!hasLoadedTerm() || !m_loadedDataUnchanged)
        return;
    // Another element type means the stored term no longer applies: OK must do what the new type announces.
    if (m_f.elementType.text != elementTypeTerm()) {
        m_loadedDataUnchanged = false;
        return;
    }
    const Dataset &loaded = *m_loadedTermData;
    // Compared trimmed against the stored log row and item columns 1 (name) and 2 (word class).
    bool changed = m_f.newTerm.checked;
    changed = changed || elementTextTrimmed() != loaded.log.completeElement ||
              m_f.extractedTerm.text.trimmed() != loaded.log.usedTerm ||
              m_f.neutralTerm.text.trimmed() != cell(loaded.item, 1);
    changed = changed || m_f.newWordClass.text.trimmed() != cell(loaded.item, 2);
    // Otherwise unchanged data with a relation stays "unchanged" only if the database already
    // holds a relation of that name between the loaded item and the selection. A missing target or
    // a failed query counts as changed.
    if (!changed && m_f.selectedEntry && !m_f.relation.text.isEmpty()) {
        const std::optional<QString> target = selectedItemId();
        const auto relations =
            target && m_terms ? m_terms->getRelationOfIDs(cell(loaded.item, 0), *target) : std::nullopt;
        const bool named =
            relations && std::any_of(relations->cbegin(), relations->cend(),
                                     [this](const RelationRow &r) { return r.name == m_f.relation.text; });
        changed = !named;
    }
    if (changed)
        m_loadedDataUnchanged = false;
}

void TerminologyForm::setOKButton()
{
    checkIfDataHasChanged();
    // Takes a snapshot of the fields for decideOk, which does not touch the form.
    DecisionInput in;
    in.elementText = elementTextTrimmed();
    in.elementType = m_f.elementType.text;
    in.neutralTerm = m_f.neutralTerm.text;
    in.searchText = m_f.search.text;
    in.newWordClass = m_f.newWordClass.text;
    in.relation = m_f.relation.text;
    in.loadedDataUnchanged = m_loadedDataUnchanged;
    in.refGlobal = m_f.refGlobal.checked;
    in.refLocal = m_f.refLocal.checked;
    in.newTermChecked = m_f.newTerm.checked;
    in.relationEnabled = m_f.relation.enabled;
    in.hasSelection = m_f.selectedEntry.has_value();
    if (const std::optional<TermRow> found = selectedFoundTerm())
        in.selectedFoundTermId = found->uuid;
    in.storedItemId = m_dbItemIDFromXML;
    if (hasLoadedTerm()) {
        in.hasLoadedTerm = true;
        in.loadedPreferredName = cell(m_loadedTermData->item, 1);
        in.loadedWordClass = cell(m_loadedTermData->item, 2);
    }
    const Decision d = decideOk(in);
    // Each part of the decision applies only when present; otherwise the previous OK state, status
    // or message remains.
    if (d.okEnabled)
        m_f.okEnabled = *d.okEnabled;
    if (d.setsStatus)
        m_termStatus = d.status;
    if (d.message)
        statusMessage(*d.message);
}

// ---- Sections and status ----

void TerminologyForm::setStatusTerminologySearch(bool enabled)
{
    // Toggles the six term-search fields together; the found word class is not among them.
    m_f.extractedTerm.enabled = enabled;
    m_f.neutralTerm.enabled = enabled;
    m_f.newTerm.enabled = enabled;
    m_f.relation.enabled = enabled;
    m_f.search.enabled = enabled;
    m_f.localSearch.enabled = enabled;
}

void TerminologyForm::setStatusReference(bool enabled)
{
    m_f.refGlobal.enabled = enabled;
    m_f.refLocal.enabled = enabled;
}

void TerminologyForm::setStatusValueRange(bool enabled)
{
    m_f.unit.enabled = enabled;
}

void TerminologyForm::setStatusEntries(bool enabled)
{
    // Unlike the term-search toggle, this also covers the found word class and leaves "new term",
    // relation and local search alone.
    m_f.extractedTerm.enabled = enabled;
    m_f.neutralTerm.enabled = enabled;
    m_f.search.enabled = enabled;
    m_f.foundWordClass.enabled = enabled;
}

void TerminologyForm::statusMessage(const QString &text)
{
    m_f.statusMessage = statusLine(text);
}

// ---- Look-ups ----

QList<TermRow> TerminologyForm::searchTerms(const QString &text)
{
    // Without a database every search finds nothing and shows no message.
    if (!m_terms)
        return {};
    // The handlers search the same text several times per change; nothing writes while the window is open.
    const auto cached = m_searchCache.constFind(text);
    if (cached != m_searchCache.cend())
        return *cached;
    const auto rows = m_terms->getTermsMatchList(text);
    // A failed query is not cached, so the next search of the same text asks again.
    if (!rows) {
        statusMessage(msgErrorDbWrite());
        return {};
    }
    m_searchCache.insert(text, *rows);
    return *rows;
}

std::optional<TermRow> TerminologyForm::selectedFoundTerm() const
{
    // Only meaningful outside local search, where positions index m_foundTerms.
    if (m_f.localSearch.checked || !m_f.selectedEntry)
        return std::nullopt;
    const int i = *m_f.selectedEntry;
    if (i < 0 || i >= m_foundTerms.size())
        return std::nullopt;
    return m_foundTerms.at(i);
}

std::optional<QString> TerminologyForm::selectedItemId() const
{
    if (!m_f.localSearch.checked) {
        if (const std::optional<TermRow> term = selectedFoundTerm())
            return term->uuid;
        return std::nullopt;
    }
    // In local search the position indexes m_relevantTriples instead.
    if (!m_f.selectedEntry || *m_f.selectedEntry < 0 || size_t(*m_f.selectedEntry) >= m_relevantTriples.size())
        return std::nullopt;
    return m_relevantTriples.at(size_t(*m_f.selectedEntry)).tripleId;
}

bool TerminologyForm::hasLoadedTerm() const
{
    // Only data from the Terms table counts; loaded references and value ranges do not enable the
    // change check.
    return m_loadedTermData && m_loadedTermData->log.usedTable == termsTable;
}

// ---- OK ----

OkPlan TerminologyForm::okPlan() const
{
    OkPlan plan;
    plan.mode = m_mode;
    const QString t = elementTextTrimmed();
    // The term fields go into every plan; relation and target are filled only for relation writes
    // below.
    plan.termdata = TermData{
        m_f.neutralTerm.text, m_f.newWordClass.text, std::nullopt, std::nullopt, m_f.extractedTerm.text.trimmed(), t};
    // Without a decided status the plan keeps its default kind.
    if (!m_termStatus)
        return plan;
    const TermStatus status = *m_termStatus;
    const QString &type = m_f.elementType.text;
    if (status == TermStatus::KeepData) {
        plan.kind = OkPlan::Kind::Keep;
    } else if (status == TermStatus::Reference) {
        // A reference status with neither box checked leaves the default kind.
        if (m_f.refGlobal.checked || m_f.refLocal.checked) {
            plan.kind = OkPlan::Kind::Reference;
            plan.refType = m_f.refGlobal.checked ? QStringLiteral("global") : QStringLiteral("local");
        }
    } else if (status == TermStatus::ValueRange) {
        if (type == elementTypeValueRange()) {
            plan.kind = OkPlan::Kind::ValueRange;
            plan.unit = m_f.unit.text;
        }
    } else if (type == elementTypeTriple() || type == elementTypeTerm()) {
        // A status kept from an earlier decision may outlive its selection: a relation needs its target and an
        // adopted term its ID, or the rows would point to nothing.
        const std::optional<QString> target = selectedItemId();
        // A triple always writes a relation.
        const bool relation = type == elementTypeTriple() || status == TermStatus::NewRelation ||
                              status == TermStatus::NewTermAndRelation;
        // For example, status UseTerm after the selection was cleared returns the bare plan, which
        // pressOk reports with msgSelectSearchEntry.
        if ((relation || status == TermStatus::UseTerm) && !target)
            return plan;
        plan.kind = OkPlan::Kind::TermWrite;
        plan.status = status;
        if (relation) {
            plan.termdata.relation = m_f.relation.text;
            plan.termdata.targetId = target;
        }
        if (status == TermStatus::UseTerm)
            plan.foundTermId = *target;
    }
    return plan;
}

OkOutcome TerminologyForm::pressOk()
{
    // A closed window or a disabled OK does nothing and returns an empty outcome.
    if (m_closed || !m_f.okEnabled)
        return {};
    TerminologyWindowContext context;
    context.write = {m_place.windowXPath, m_place.nestedXPath, m_place.provisionGuid, m_place.document};
    // dbID is the link or triple ID set at opening; an unlinked term passes an empty string.
    context.dbID = m_dbID.value_or(QString());
    if (hasLoadedTerm())
        context.loadedTermId = cell(m_loadedTermData->item, 0);
    context.tripleList = tripleRecordsFrom(m_place.tripleList);
    const OkPlan plan = okPlan();
    if (plan.kind == OkPlan::Kind::Nothing) {
        // Only a relation or an adoption whose selection is gone gets here with OK enabled.
        statusMessage(msgSelectSearchEntry());
        return {};
    }
    const OkOutcome outcome = executeOkPlan(plan, m_terms, context, m_dbID);
    // A failed OK may have stored part of its rows (a term whose log row failed): search afresh.
    m_searchCache.clear();
    if (!outcome.statusMessage.isEmpty())
        statusMessage(outcome.statusMessage);
    // Only a closing outcome replaces dbID, so result() reports the new ID; a failure keeps the
    // window open.
    if (outcome.closes) {
        m_dbID = outcome.id;
        m_closed = true;
    }
    return outcome;
}

void TerminologyForm::cancel()
{
    // dbID stays as set at opening: a linked element's result carries its own termID, which
    // termIdAfterClosing keeps.
    m_closed = true;
}

} // namespace vorlex::terminology
