/*
 * Decides the OK button, status message and term status as a chain of early returns, each carrying
 * its table row number. decideOk handles empty text, unchanged loaded data and references first,
 * then goes by element type to decideTriple or decideTerm. The helpers differ in what they leave
 * alone: unchanged sets only the row, keepingStatus sets button and message but not the status,
 * and decided sets all three.
 */
#include "terminology/ok_decision.h"

namespace vorlex::terminology {

namespace {

QString quoted(const QString &text)
{
    return u'"' + text + u'"';
}

// Button and message stay absent and setsStatus false, so the window keeps all three.
Decision unchanged(int row)
{
    Decision d;
    d.row = row;
    return d;
}

Decision decided(int row, bool ok, std::optional<TermStatus> status, QString message)
{
    Decision d;
    d.row = row;
    d.okEnabled = ok;
    d.setsStatus = true;
    d.status = status;
    d.message = std::move(message);
    return d;
}

// A row that sets the button and the message but keeps the status.
Decision keepingStatus(int row, bool ok, std::optional<QString> message)
{
    Decision d;
    d.row = row;
    d.okEnabled = ok;
    d.message = std::move(message);
    return d;
}

QString relationText(const DecisionInput &in)
{
    // For instance "pump", "broader" and "valve" give "pump BROADER valve".
    return in.neutralTerm + u' ' + in.relation.toUpper() + u' ' + in.searchText;
}

Decision decideTriple(const DecisionInput &in)
{
    const QString &n = in.neutralTerm;
    const QString &s = in.searchText;
    if (n.isEmpty() && s.isEmpty())
        return decided(5, false, std::nullopt, QStringLiteral("No content available."));
    // A selected entry that differs from the neutral term can only be linked, which needs a
    // relation.
    if (!n.isEmpty() && in.hasSelection && n != s) {
        if (in.relationEnabled && !in.relation.isEmpty())
            return decided(6, true, TermStatus::NewRelation,
                           u"Write the relation " + quoted(relationText(in)) + u" to DB");
        return decided(7, false, std::nullopt, u"Specify relation of " + quoted(n) + u" to " + quoted(s) + u'.');
    }
    // Here the neutral term equals the search text; the row disables OK, empties the message and
    // sets no status.
    if (!n.isEmpty() && in.hasSelection)
        return decided(8, false, std::nullopt, QString());
    // Reached when the neutral term is empty or nothing is selected.
    return unchanged(9);
}

Decision decideTerm(const DecisionInput &in)
{
    const QString &n = in.neutralTerm;
    const QString &s = in.searchText;
    const QString &w = in.newWordClass;
    const QString &r = in.relation;
    if (n.isEmpty() && s.isEmpty())
        return decided(10, false, std::nullopt, QStringLiteral("No content available."));
    // A word class means the neutral term is to be written as a term.
    if (!w.isEmpty()) {
        if (n.isEmpty())
            return unchanged(18);
        if (s.isEmpty())
            return decided(11, true, TermStatus::NewTerm, quoted(n) + u" will be added to DB");
        // Without a selection there is nothing to relate to, and a non-empty search text means no
        // plain new term either.
        if (!in.hasSelection)
            return unchanged(18);
        if (n != s) {
            if (in.relationEnabled && !r.isEmpty()) {
                // The loaded term already matches the trimmed name and word class, so only the
                // relation is new.
                if (in.hasLoadedTerm && n.trimmed() == in.loadedPreferredName && w.trimmed() == in.loadedWordClass)
                    return decided(12, true, TermStatus::NewRelation,
                                   u"Write the relation " + quoted(relationText(in)) + u" to DB");
                return decided(13, true, TermStatus::NewTermAndRelation,
                               u"Write " + quoted(n) + u" and the relation " + quoted(relationText(in)) + u" to DB");
            }
            return decided(14, false, std::nullopt, u"Specify relation of " + quoted(n) + u" to " + quoted(s) + u'.');
        }
        // Here the neutral term equals the selected search text, so adding it again makes a
        // homonym.
        if (in.newTermChecked) {
            const QString homonym = quoted(n) + u" will be added as a new term (homonym) to DB.";
            if (r.isEmpty())
                return decided(15, true, TermStatus::NewTerm, homonym);
            // A relation filled in for a homonym keeps OK disabled while the message still shows.
            return decided(16, false, std::nullopt, homonym);
        }
        Decision d = decided(17, false, std::nullopt, QString());
        // Dropping the empty message leaves the status bar's text as it was; only button and
        // status change.
        d.message.reset();
        return d;
    }
    // Without a word class the only action is to adopt the selected found term matching the
    // neutral term.
    if (n == s && !in.newTermChecked && in.selectedFoundTermId) {
        // The selection is the term already stored for this element, so nothing new is written.
        if (in.storedItemId && *in.storedItemId == *in.selectedFoundTermId)
            return decided(19, true, TermStatus::KeepData, u"Keep the existing term " + quoted(s) + u'.');
        if (r.isEmpty())
            return decided(20, true, TermStatus::UseTerm, u"Use the found term " + quoted(s) + u'.');
        return decided(21, false, std::nullopt, u"Use the found term " + quoted(s) + u'.');
    }
    // Catches every remaining term case, such as a neutral term differing from the search text.
    return decided(22, false, std::nullopt, u"Specify word class of " + quoted(n) + u'.');
}

} // namespace

QString statusLine(const QString &text)
{
    // A 60-character text becomes 55 characters and "...", 58 in all; exactly 58 stays whole.
    if (text.size() > 58)
        return text.left(55) + u"...";
    return text;
}

Decision decideOk(const DecisionInput &in)
{
    const QString &t = in.elementText;
    // Empty text keeps the term status and only disables OK.
    if (t.isEmpty())
        return keepingStatus(1, false, QStringLiteral("No content available"));
    // Unchanged loaded data wins over references and element type because it is tested first.
    if (in.loadedDataUnchanged)
        return decided(2, true, TermStatus::KeepData, u"Keep found data for " + quoted(in.neutralTerm));
    if (in.refGlobal)
        return decided(3, true, TermStatus::Reference, u"A global reference to " + quoted(t) + u" will be added.");
    if (in.refLocal)
        return decided(4, true, TermStatus::Reference, u"A local reference to " + quoted(t) + u" will be added.");
    if (in.elementType == elementTypeTriple())
        return decideTriple(in);
    if (in.elementType == elementTypeTerm())
        return decideTerm(in);
    // A value range always enables OK and sets its status, keeping the current message.
    if (in.elementType == elementTypeValueRange()) {
        Decision d = unchanged(23);
        d.okEnabled = true;
        d.setsStatus = true;
        d.status = TermStatus::ValueRange;
        return d;
    }
    // The "reference" type, an empty type and any other type leave button, message and status
    // unchanged.
    return unchanged(24);
}

} // namespace vorlex::terminology
