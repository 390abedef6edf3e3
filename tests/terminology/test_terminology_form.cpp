// The terminology window's state machine driven through whole sequences without a window, on real term and
// word-class databases: opening from a link or an earlier use, the field handlers, the searches, the OK decision
// and what OK writes, in order.
#include "support/term_db_fixture.h"

#include "terminology/terminology_form.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::terminology;
using vorlex::test::TermDbFixture;
using namespace Qt::StringLiterals;

namespace {

// Provision container path. subjectPath points into the second container and is the default window
// path for openings.
const QString container = u"/provisionCollection/provisionContainer"_s;
const QString subjectPath = container + u"[2]/provision/systems/system/subject/subject";
const QString document = u"/home/a/pumps.xml"_s;

// colorName returns a string_view, which need not end in a null. The length is therefore passed
// explicitly rather than relying on a terminator.
QString nameOf(model::Color color)
{
    const std::string_view name = model::colorName(color);
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

// Positional fields: window XPath, field XPath relative to the provision, provision GUID, document
// path, and the open file's triple list (empty by default).
TerminologyPlace place(const QString &windowPath = subjectPath, model::TripleList list = {})
{
    return {windowPath, u"./systems/system/subject/subject"_s, u"g2"_s, document, std::move(list)};
}

// The element text is passed twice. An empty termId opens the element unlinked; a log ID opens it
// as linked.
TermOpening opening(const QString &text, const QString &termId = QString())
{
    return {place(), text, text, termId};
}

// Terms valve and part; "the valve" linked to valve in provision g2 of pumps.xml (log-1).
void arrangeValve(TermDbFixture &f)
{
    // log-1's PROVISION_GUID and FILE match those in place(). An unlinked opening of "the valve"
    // therefore finds this earlier use, and a linked opening on log-1 resolves to t-valve. Its
    // COMPLETE_ELEMENT "the valve" is the text the stale-link test changes.
    f.rows(u"INSERT INTO Terms VALUES ('t-valve', 'valve', 'noun'), ('t-part', 'part', 'noun')"_s);
    f.rows(u"INSERT INTO Log VALUES ('log-1', 2460000.5, 't-valve', 'Terms', 'valve', 'the valve', 'add', "
           u"'/x', 'g2', '/home/a/pumps.xml')"_s);
}

// Only the table name is recorded here, so the expected lists do not depend on the generated ID
// strings.
void recordInserts(TermDbFixture &f)
{
    f.rows(u"CREATE TABLE Audit (SEQ INTEGER PRIMARY KEY, ENTRY TEXT)"_s);
    for (const char *t : {"Terms", "Log", "Relations", "Ref", "Values_Ranges", "Triples"}) {
        const QString table = QString::fromLatin1(t);
        f.rows(u"CREATE TRIGGER audit_" + table + u" AFTER INSERT ON " + table +
               u" BEGIN INSERT INTO Audit (ENTRY) VALUES ('" + table + u"')" + u"; END");
    }
}

QStringList inserts(TermDbFixture &f)
{
    QStringList out;
    for (const auto &row : f.rows(u"SELECT ENTRY FROM Audit ORDER BY SEQ"_s))
        out.append(row.value(0).toString());
    return out;
}

// Turns a status into text so that a failed QCOMPARE prints a readable name. An empty optional
// prints "absent"; "?" is returned for a value none of the cases cover.
QString statusName(const std::optional<TermStatus> &s)
{
    if (!s)
        return u"absent"_s;
    switch (*s) {
    case TermStatus::KeepData:
        return u"KEEPDATA"_s;
    case TermStatus::NewTerm:
        return u"NEWTERM"_s;
    case TermStatus::NewRelation:
        return u"NEWRELATION"_s;
    case TermStatus::NewTermAndRelation:
        return u"NEWTERMANDRELATION"_s;
    case TermStatus::UseTerm:
        return u"USETERM"_s;
    case TermStatus::Reference:
        return u"REFERENCE"_s;
    case TermStatus::ValueRange:
        return u"VALUERANGE"_s;
    }
    return u"?"_s;
}

// Members are built in declaration order: the fixture first, then the word-class database opened
// in its directory, then the form. The form holds raw pointers to both, and the reverse
// destruction order keeps those pointers valid for the form's whole life.
struct Setup
{
    TermDbFixture f;
    std::unique_ptr<WordClassDatabase> words = vorlex::test::openSeededWordClasses(f.dir);
    TerminologyForm form{f.db.get(), words.get()};
};

} // namespace

class TestTerminologyForm : public QObject
{
    Q_OBJECT

private slots:
    // Data rows: the element text and the extracted term expected after opening. A single word is
    // kept even when it is a function word, and \m+ marks are stripped.
    void derivationDropsFunctionWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("extracted");
        QTest::newRow("articles and prepositions") << u"the pressure of the vessel"_s << u"pressure vessel"_s;
        QTest::newRow("one word is kept whatever its class") << u"it"_s << u"it"_s;
        QTest::newRow("reordering marks removed") << u"the \\m+safety\\m+ valve"_s << u"safety valve"_s;
    }

    // Opening a wordy text presets the type "term", fills the extracted and neutral terms with the
    // same derived text, and leaves the background white.
    void derivationDropsFunctionWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, extracted);
        Setup s;
        s.form.openForTerm(opening(text));
        QCOMPARE(s.form.fields().elementType.text, u"term"_s);
        QCOMPARE(s.form.fields().extractedTerm.text, extracted);
        QCOMPARE(s.form.fields().neutralTerm.text, extracted);
        QCOMPARE(nameOf(s.form.fields().extractedTermBackground), u"white"_s);
    }

    // Reordered words, or a word the element does not contain, turn the background peachpuff and
    // leave the neutral term as it was. A valid edit turns it white again and copies the text into
    // the neutral term.
    void extractedTermOutOfOrderIsMarkedAndLeavesTheNeutralTerm()
    {
        Setup s;
        s.form.openForTerm(opening(u"the pressure of the vessel"_s));
        s.form.editExtractedTerm(u"vessel pressure"_s);
        QCOMPARE(nameOf(s.form.fields().extractedTermBackground), u"peachpuff"_s);
        QCOMPARE(s.form.fields().neutralTerm.text, u"pressure vessel"_s);
        // A word the element does not hold at all, after a found one.
        s.form.editExtractedTerm(u"pressure gauge"_s);
        QCOMPARE(nameOf(s.form.fields().extractedTermBackground), u"peachpuff"_s);
        s.form.editExtractedTerm(u"pressure"_s);
        QCOMPARE(nameOf(s.form.fields().extractedTermBackground), u"white"_s);
        QCOMPARE(s.form.fields().neutralTerm.text, u"pressure"_s);
    }

    // A name with no match gives an empty dark-red list and asks for a word class. Typing an exact
    // name instead selects entry 0, fills its word class, and lists its stored relations seen from
    // the selected term ("relief subClass of valve" appears as "valve superClass of relief
    // valve").
    void neutralTermSearchSelectsAnExactNameOrShowsNothingInDarkRed()
    {
        Setup s;
        arrangeValve(s.f);
        s.f.rows(u"INSERT INTO Terms VALUES ('t-relief', 'relief valve', 'noun')"_s);
        s.f.rows(u"INSERT INTO Relations VALUES ('r1', 't-relief', 'subClass of', 't-valve')"_s);
        s.form.openForTerm(opening(u"a gasket"_s));
        QCOMPARE(s.form.fields().neutralTerm.text, u"gasket"_s);
        QVERIFY(s.form.fields().searchEntries.isEmpty());
        QCOMPARE(s.form.fields().search.text, QString());
        QCOMPARE(nameOf(s.form.fields().searchListColor), u"darkred"_s);
        QCOMPARE(s.form.fields().statusMessage, u"Specify word class of \"gasket\"."_s);

        s.form.editNeutralTerm(u"valve"_s);
        const TerminologyFields &f = s.form.fields();
        QCOMPARE(f.searchEntries, (QStringList{u"valve"_s, u"relief valve"_s}));
        QCOMPARE(f.selectedEntry, std::optional<int>(0));
        QCOMPARE(f.search.text, u"valve"_s);
        QCOMPARE(f.foundWordClass.text, u"noun"_s);
        QCOMPARE(nameOf(f.searchListColor), u"darkgreen"_s);
        QCOMPARE(f.relationList, u"valve superClass of relief valve"_s);
        QCOMPARE(f.statusMessage, u"Use the found term \"valve\"."_s);
        // With an exact match selected, "new term" (for a homonym) is offered and the relation
        // field is not.
        QVERIFY(f.newTerm.enabled);
        QVERIFY(!f.relation.enabled);
    }

    // Typing only filters the list and selects nothing; leaving the field selects the first entry
    // and fills the found fields from it. A search with no hits is cleared on leaving.
    void typedSearchIsCompletedWhenTheFieldIsLeft()
    {
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"relief valve"_s));
        s.form.editSearchText(u"par"_s);
        QCOMPARE(s.form.fields().searchEntries, QStringList{u"part"_s});
        QVERIFY(!s.form.fields().selectedEntry);
        s.form.leaveSearchField();
        QCOMPARE(s.form.fields().selectedEntry, std::optional<int>(0));
        QCOMPARE(s.form.fields().search.text, u"part"_s);
        QCOMPARE(s.form.fields().foundWordClass.text, u"noun"_s);
        QCOMPARE(s.form.fields().relationList, u"no existing relations"_s);
        QVERIFY(s.form.fields().relation.enabled);
        // A search that finds nothing is emptied on leaving.
        s.form.editSearchText(u"zzz"_s);
        QVERIFY(s.form.fields().searchEntries.isEmpty());
        s.form.leaveSearchField();
        QCOMPARE(s.form.fields().search.text, QString());
    }

    // The element's text equals the stored COMPLETE_ELEMENT, so the link counts as unchanged. The
    // status is KEEPDATA with OK enabled, and dbItemIDFromXML resolves the log ID to the term ID.
    void linkedElementKeepsTheExistingTerm()
    {
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"the valve"_s, u"log-1"_s));
        const TerminologyFields &f = s.form.fields();
        QVERIFY(s.form.linkedAtOpening());
        QCOMPARE(f.elementType.text, u"term"_s);
        QCOMPARE(f.extractedTerm.text, u"valve"_s);
        QCOMPARE(f.neutralTerm.text, u"valve"_s);
        QCOMPARE(f.search.text, u"valve"_s);
        QCOMPARE(f.selectedEntry, std::optional<int>(0));
        QCOMPARE(f.newWordClass.text, u"noun"_s);
        QCOMPARE(f.statusMessage, u"Keep the existing term \"valve\"."_s);
        QCOMPARE(statusName(s.form.termStatus()), u"KEEPDATA"_s);
        QVERIFY(f.okEnabled);
        QVERIFY(s.form.loadedDataUnchanged());
        QCOMPARE(s.form.dbItemIDFromXML(), std::optional<QString>(u"t-valve"_s));

        // OK on kept data inserts nothing, closes, and returns the original log ID.
        // termIdAfterClosing keeps it for a linked element.
        recordInserts(s.f);
        const OkOutcome out = s.form.pressOk();
        QVERIFY(out.closes);
        QVERIFY(s.form.isClosed());
        QCOMPARE(inserts(s.f), QStringList());
        QCOMPARE(s.form.result().id, std::optional<QString>(u"log-1"_s));
        QCOMPARE(termIdAfterClosing(s.form.result().id, true), std::optional<QString>(u"log-1"_s));
    }

    // Two homonyms both named "valve". The log row points at the verb, so selectedEntry must be 1,
    // not the default first entry.
    void loadingShowsTheStoredFormsNotTheDerivedOnes()
    {
        // Stored: extracted term "valve" (derivation would give "safety valve"), the homonym of "valve" that is a
        // verb. Loading runs the handlers in order and ends on the stored values.
        Setup s;
        s.f.rows(u"INSERT INTO Terms VALUES ('t-v1', 'valve', 'noun'), ('t-v2', 'valve', 'verb')"_s);
        s.f.rows(u"INSERT INTO Log VALUES ('log-2', 2460000.5, 't-v2', 'Terms', 'valve', 'the safety valve', 'add', "
                 u"'/x', 'g7', '/home/a/other.xml')"_s);
        s.form.openForTerm(opening(u"the safety valve"_s, u"log-2"_s));
        const TerminologyFields &f = s.form.fields();
        QCOMPARE(f.extractedTerm.text, u"valve"_s);
        QCOMPARE(nameOf(f.extractedTermBackground), u"white"_s);
        QCOMPARE(f.neutralTerm.text, u"valve"_s);
        QCOMPARE(f.searchEntries, (QStringList{u"valve"_s, u"valve"_s}));
        QCOMPARE(f.selectedEntry, std::optional<int>(1));
        QCOMPARE(f.foundWordClass.text, u"verb"_s);
        QCOMPARE(f.newWordClass.text, u"verb"_s);
        QCOMPARE(f.statusMessage, u"Keep the existing term \"valve\"."_s);
        QVERIFY(f.okEnabled);
    }

    // Clearing the relation only changes the message; the status stays KEEPDATA.
    void unchangedLinkedTermKeepsFoundDataAfterFurtherEdits()
    {
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"the valve"_s, u"log-1"_s));
        s.form.editRelation(QString());
        QCOMPARE(s.form.fields().statusMessage, u"Keep found data for \"valve\""_s);
        QCOMPARE(statusName(s.form.termStatus()), u"KEEPDATA"_s);
        // Ticking "new term" is a change; the flag never comes back.
        s.form.setNewTermChecked(true);
        QVERIFY(!s.form.loadedDataUnchanged());
        QCOMPARE(s.form.fields().statusMessage, u"\"valve\" will be added as a new term (homonym) to DB."_s);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERM"_s);
        // Unticking clears the new word class: the stored term is what the fields show again.
        s.form.setNewTermChecked(false);
        QVERIFY(!s.form.loadedDataUnchanged());
        QCOMPARE(s.form.fields().newWordClass.text, QString());
        QCOMPARE(s.form.fields().statusMessage, u"Keep the existing term \"valve\"."_s);
    }

    // An unlinked element whose text was logged in the same provision and file adopts that term.
    void earlierUseInTheSameProvisionIsAdopted()
    {
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"the valve"_s));
        QVERIFY(!s.form.linkedAtOpening());
        QCOMPARE(s.form.fields().statusMessage, u"Use the found term \"valve\"."_s);
        QCOMPARE(statusName(s.form.termStatus()), u"USETERM"_s);
        QVERIFY(s.form.fields().okEnabled);
        QVERIFY(!s.form.loadedDataUnchanged());

        // OK writes one adopt row pointing at t-valve, with the absolute window path as XPATH. The
        // element's new link is that row's UUID.
        recordInserts(s.f);
        const OkOutcome out = s.form.pressOk();
        QVERIFY(out.closes);
        QCOMPARE(inserts(s.f), QStringList{u"Log"_s});
        const auto row = s.f.rows(u"SELECT UUID, ITEM_UUID, USED_TABLE, ACTION, USED_TERM, COMPLETE_ELEMENT, XPATH "
                                  u"FROM Log WHERE UUID <> 'log-1'"_s);
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.first().mid(1),
                 (QVariantList{u"t-valve"_s, u"Terms"_s, u"adopt"_s, u"valve"_s, u"the valve"_s, subjectPath}));
        QCOMPARE(s.form.result().id, std::optional<QString>(row.first().value(0).toString()));
    }

    // "relief valve" lists "valve" without selecting it because the name is not exact. A word
    // class alone gives NEWTERM with a plan that writes no relation.
    void newTermAndThenNewTermWithRelation()
    {
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"relief valve"_s));
        QCOMPARE(s.form.fields().searchEntries, QStringList{u"valve"_s});
        QVERIFY(!s.form.fields().selectedEntry);
        QVERIFY(s.form.fields().newWordClass.enabled);
        s.form.editNewWordClass(u"noun"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERM"_s);
        QCOMPARE(s.form.fields().statusMessage, u"\"relief valve\" will be added to DB"_s);
        QCOMPARE(s.form.okPlan().kind, OkPlan::Kind::TermWrite);
        QCOMPARE(s.form.okPlan().termdata.relation, std::nullopt);

        // Choosing the entry enables the relation. Setting it gives NEWTERMANDRELATION, and the
        // status message cuts long text with "..." and shows the relation in capitals.
        s.form.chooseSearchEntry(0);
        QVERIFY(s.form.fields().relation.enabled);
        QCOMPARE(s.form.fields().statusMessage, u"Specify relation of \"relief valve\" to \"valve\"."_s);
        s.form.editRelation(u"subClass of"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERMANDRELATION"_s);
        QCOMPARE(s.form.fields().statusMessage, u"Write \"relief valve\" and the relation \"relief valve SUB..."_s);

        // Four rows in order: term, term log, relation, relation log. Only one Log row has the new
        // term as ITEM_UUID, and the result links to that row.
        recordInserts(s.f);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), (QStringList{u"Terms"_s, u"Log"_s, u"Relations"_s, u"Log"_s}));
        const auto term = s.f.rows(u"SELECT UUID, PREFERRED_NAME, WORDCLASS FROM Terms WHERE UUID NOT LIKE 't-%'"_s);
        QCOMPARE(term.size(), 1);
        QCOMPARE(term.first().mid(1), (QVariantList{u"relief valve"_s, u"noun"_s}));
        const QString termId = term.first().value(0).toString();
        QCOMPARE(s.f.rows(u"SELECT UUID_1, RELATION, UUID_2 FROM Relations"_s).first(),
                 (QVariantList{termId, u"subClass of"_s, u"t-valve"_s}));
        const auto link = s.f.rows(u"SELECT UUID FROM Log WHERE ITEM_UUID = ?"_s, {termId});
        QCOMPARE(s.form.result().id, std::optional<QString>(link.first().value(0).toString()));
    }

    // Local search lists the open file's triples, including the entry without an identifier.
    void newTermWithRelationToATripleStartsAtTheNewTerm()
    {
        // The open file's list has an entry without identifier; the element is unlinked (no dbID).
        Setup s;
        arrangeValve(s.f);
        const model::TripleList list{
            {QString(), container + u"[2]/provision/conditions", u"nothing"_s, {}},
            {u"tB"_s, container + u"[1]/provision", u"pump shall run"_s, {}},
        };
        TermOpening o = opening(u"relief valve"_s);
        o.place = place(subjectPath, list);
        s.form.openForTerm(o);
        s.form.editNewWordClass(u"noun"_s);
        s.form.setLocalSearchChecked(true);
        QCOMPARE(s.form.fields().searchEntries, (QStringList{u"nothing"_s, u"pump shall run"_s}));
        s.form.chooseSearchEntry(1);
        s.form.editRelation(u"refers to"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERMANDRELATION"_s);
        recordInserts(s.f);
        // The chosen triple tB is stored (Log then Triples) before the relation. The relation
        // starts at the new term, and only one Triples row is written.
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), (QStringList{u"Terms"_s, u"Log"_s, u"Log"_s, u"Triples"_s, u"Relations"_s, u"Log"_s}));
        const auto rel = s.f.rows(u"SELECT t.PREFERRED_NAME, r.RELATION, r.UUID_2 FROM Relations r "
                                  u"JOIN Terms t ON t.UUID = r.UUID_1"_s);
        QCOMPARE(rel.size(), 1);
        QCOMPARE(rel.first(), (QVariantList{u"relief valve"_s, u"refers to"_s, u"tB"_s}));
    }

    void aRelationWhoseTargetIsNoLongerSelectedWritesNothing()
    {
        // Typing in the search field drops the selection; the decision keeps the earlier status ("unchanged"),
        // but OK must not write a relation to nothing.
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"relief valve"_s));
        s.form.editNewWordClass(u"noun"_s);
        s.form.chooseSearchEntry(0);
        s.form.editRelation(u"subClass of"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERMANDRELATION"_s);
        s.form.editSearchText(u"va"_s);
        QVERIFY(!s.form.fields().selectedEntry);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERMANDRELATION"_s);
        QVERIFY(s.form.fields().okEnabled);
        // The plan, not the status, decides what OK writes. Status and OK button both say go, yet
        // the plan is Nothing.
        QCOMPARE(s.form.okPlan().kind, OkPlan::Kind::Nothing);

        recordInserts(s.f);
        // OK refuses to close and asks for a search entry, so the user can fix the selection
        // without losing the dialog.
        QVERIFY(!s.form.pressOk().closes);
        QVERIFY(!s.form.isClosed());
        QCOMPARE(s.form.fields().statusMessage, msgSelectSearchEntry());
        QCOMPARE(inserts(s.f), QStringList());
        // Leaving the field selects the first entry again; now OK writes the four rows.
        s.form.leaveSearchField();
        QCOMPARE(s.form.fields().search.text, u"valve"_s);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), (QStringList{u"Terms"_s, u"Log"_s, u"Relations"_s, u"Log"_s}));
    }

    // Without databases a log ID cannot be checked and is taken as a link, so cancelling keeps it.
    void aLinkTheDatabaseCannotCheckIsKept()
    {
        TerminologyForm form(nullptr, nullptr);
        form.openForTerm(opening(u"the valve"_s, u"log-1"_s));
        QVERIFY(form.linkedAtOpening());
        form.cancel();
        QCOMPARE(termIdAfterClosing(form.result().id, form.linkedAtOpening()), std::optional<QString>(u"log-1"_s));

        // A log ID the database does not hold is no link: closing empties it.
        Setup s;
        s.form.openForTerm(opening(u"the valve"_s, u"log-gone"_s));
        QVERIFY(!s.form.linkedAtOpening());
        s.form.cancel();
        // An unknown log ID ends as an empty string rather than an empty optional, which clears
        // the element's termID.
        QCOMPARE(termIdAfterClosing(s.form.result().id, s.form.linkedAtOpening()), std::optional<QString>(QString()));
    }

    // The triggers exist before opening, so any write during the whole sequence would show.
    void escapeWritesNothing()
    {
        Setup s;
        arrangeValve(s.f);
        recordInserts(s.f);
        s.form.openForTerm(opening(u"relief valve"_s));
        s.form.editNewWordClass(u"noun"_s);
        QVERIFY(s.form.fields().okEnabled);
        s.form.cancel();
        QVERIFY(s.form.isClosed());
        QCOMPARE(inserts(s.f), QStringList());
        // A cancelled form has no result ID but still reports the element text.
        QCOMPARE(s.form.result().id, std::nullopt);
        QCOMPARE(s.form.result().elementText, u"relief valve"_s);
        // The unlinked element ends with an empty termID; OK after closing does nothing.
        QCOMPARE(termIdAfterClosing(s.form.result().id, false), std::optional<QString>(QString()));
        // Once closed, OK neither writes nor closes again.
        QVERIFY(!s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), QStringList());
    }

    // Switching a kept linked term to a global reference gives REFERENCE and locks the term
    // fields.
    void referenceAfterKeepIsWritten()
    {
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"the valve"_s, u"log-1"_s));
        QCOMPARE(s.form.fields().statusMessage, u"Keep the existing term \"valve\"."_s);
        s.form.chooseElementType(u"reference"_s);
        QCOMPARE(s.form.fields().statusMessage, u"Specify reference \"the valve\""_s);
        QVERIFY(s.form.fields().refGlobal.enabled);
        s.form.setReferenceGlobal(true);
        QCOMPARE(s.form.fields().statusMessage, u"A global reference to \"the valve\" will be added."_s);
        QCOMPARE(statusName(s.form.termStatus()), u"REFERENCE"_s);
        QVERIFY(!s.form.fields().extractedTerm.enabled);

        // The reference is written as Ref then Log. Its log row stores the relative field path as
        // XPATH, unlike term writes which store the window path, and it uses 'global' as its
        // ACTION.
        recordInserts(s.f);
        const OkOutcome out = s.form.pressOk();
        QVERIFY(out.closes);
        QCOMPARE(inserts(s.f), (QStringList{u"Ref"_s, u"Log"_s}));
        QCOMPARE(s.form.fields().statusMessage, u"Reference has been written to DB."_s);
        const auto log = s.f.rows(u"SELECT UUID, ACTION, XPATH, COMPLETE_ELEMENT FROM Log WHERE USED_TABLE = 'Ref'"_s);
        QCOMPARE(log.first().mid(1),
                 (QVariantList{u"global"_s, u"./systems/system/subject/subject"_s, u"the valve"_s}));
        QCOMPARE(s.form.result().id, std::optional<QString>(log.first().value(0).toString()));
    }

    // The global and local boxes exclude each other. Unticking both re-enables the term fields.
    void globalReferenceForAnUnlinkedText()
    {
        Setup s;
        s.form.openForTerm(opening(u"Annex B"_s));
        s.form.chooseElementType(u"reference"_s);
        s.form.setReferenceGlobal(true);
        QVERIFY(s.form.fields().okEnabled);
        QCOMPARE(s.form.fields().statusMessage, u"A global reference to \"Annex B\" will be added."_s);
        // Switching to "local" unticks "global"; unticking re-enables the entries and clears the message.
        s.form.setReferenceLocal(true);
        QVERIFY(!s.form.fields().refGlobal.checked);
        QCOMPARE(s.form.fields().statusMessage, u"A local reference to \"Annex B\" will be added."_s);
        s.form.setReferenceLocal(false);
        QVERIFY(s.form.fields().extractedTerm.enabled);
        s.form.setReferenceGlobal(true);
        recordInserts(s.f);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), (QStringList{u"Ref"_s, u"Log"_s}));
        // A global reference stores an empty INTERNAL_REF.
        QCOMPARE(s.f.rows(u"SELECT REF_TYPE, INTERNAL_REF FROM Ref"_s).first(), (QVariantList{u"global"_s, QString()}));
    }

    // A linked reference opens with OK disabled. Ticking local then yields KEEPDATA, with a
    // message built from the empty USED_TERM, and OK keeps log-r without writing.
    void linkedReferenceAndValueKeepTheirData()
    {
        Setup s;
        s.f.rows(u"INSERT INTO Ref VALUES ('r1', 'global', '')"_s);
        s.f.rows(u"INSERT INTO Log (UUID, DATE, ITEM_UUID, USED_TABLE, USED_TERM, COMPLETE_ELEMENT, ACTION) VALUES "
                 u"('log-r', 2460000.5, 'r1', 'Ref', '', 'Annex B', 'global')"_s);
        s.form.openForTerm(opening(u"Annex B"_s, u"log-r"_s));
        QCOMPARE(s.form.fields().elementType.text, u"reference"_s);
        QVERIFY(s.form.fields().refGlobal.checked);
        QVERIFY(!s.form.fields().okEnabled);
        QCOMPARE(s.form.dbItemIDFromXML(), std::optional<QString>(u"r1"_s));
        s.form.setReferenceLocal(true);
        QCOMPARE(statusName(s.form.termStatus()), u"KEEPDATA"_s);
        QCOMPARE(s.form.fields().statusMessage, u"Keep found data for \"\""_s);
        recordInserts(s.f);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), QStringList());
        QCOMPARE(s.form.result().id, std::optional<QString>(u"log-r"_s));

        // A linked value loads its unit. The test expects editing the unit to keep KEEPDATA and
        // write nothing.
        Setup v;
        v.f.rows(u"INSERT INTO Values_Ranges VALUES ('v1', 'mm')"_s);
        v.f.rows(u"INSERT INTO Log (UUID, DATE, ITEM_UUID, USED_TABLE, USED_TERM, COMPLETE_ELEMENT, ACTION) VALUES "
                 u"('log-v', 2460000.5, 'v1', 'Values_Ranges', 'mm', '10 mm', 'add')"_s);
        v.form.openForTerm(opening(u"10 mm"_s, u"log-v"_s));
        QCOMPARE(v.form.fields().elementType.text, u"value/range"_s);
        QCOMPARE(v.form.fields().unit.text, u"mm"_s);
        QCOMPARE(v.form.fields().statusMessage, u"Specify Unit of \"10 mm\""_s);
        v.form.editUnit(u"kg"_s);
        QCOMPARE(statusName(v.form.termStatus()), u"KEEPDATA"_s);
        recordInserts(v.f);
        QVERIFY(v.form.pressOk().closes);
        QCOMPARE(inserts(v.f), QStringList());
        QCOMPARE(v.form.result().id, std::optional<QString>(u"log-v"_s));
    }

    // A text with a digit gets no preset type and no OK. Choosing value/range enables the unit,
    // disables the neutral term, and a unit gives VALUERANGE.
    void valueRangeIsWrittenWithItsUnit()
    {
        Setup s;
        s.form.openForTerm(opening(u"10 mm"_s));
        QCOMPARE(s.form.fields().elementType.text, QString());
        QVERIFY(!s.form.fields().okEnabled);
        s.form.chooseElementType(u"value/range"_s);
        QVERIFY(s.form.fields().unit.enabled);
        QVERIFY(!s.form.fields().neutralTerm.enabled);
        s.form.editUnit(u"mm"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"VALUERANGE"_s);
        recordInserts(s.f);
        QVERIFY(s.form.pressOk().closes);
        // Values_Ranges row first, then its Log row; the unit entered is stored.
        QCOMPARE(inserts(s.f), (QStringList{u"Values_Ranges"_s, u"Log"_s}));
        QCOMPARE(s.f.rows(u"SELECT UNIT FROM Values_Ranges"_s).first().value(0).toString(), u"mm"_s);
        QCOMPARE(s.form.fields().statusMessage, u"Value/Range has been written to DB."_s);
    }

    // The text differs from the stored COMPLETE_ELEMENT. The element is still linked, but its data
    // counts as changed, so no type is preset and no "Keep found data" status can appear.
    void staleLinkNeverKeepsFoundData()
    {
        Setup s;
        arrangeValve(s.f);
        // The element's text was edited after linking: the link is stale.
        s.form.openForTerm(opening(u"the valves"_s, u"log-1"_s));
        QVERIFY(s.form.linkedAtOpening());
        QVERIFY(!s.form.loadedDataUnchanged());
        QCOMPARE(s.form.fields().elementType.text, QString());
        s.form.chooseElementType(u"term"_s);
        s.form.editNewWordClass(u"noun"_s);
        QVERIFY(!s.form.fields().statusMessage.startsWith(u"Keep found data"_s));
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERM"_s);
        // Cancelling a stale link still returns the original log ID.
        s.form.cancel();
        QCOMPARE(s.form.result().id, std::optional<QString>(u"log-1"_s));
        QCOMPARE(termIdAfterClosing(s.form.result().id, true), std::optional<QString>(u"log-1"_s));
    }

    // The default selection is the first homonym. Choosing the second moves the word class, the
    // plan's term ID and the adopt row to t-v2.
    void theSecondOfTwoHomonymsCanBeChosen()
    {
        Setup s;
        s.f.rows(u"INSERT INTO Terms VALUES ('t-v1', 'valve', 'noun'), ('t-v2', 'valve', 'verb')"_s);
        s.form.openForTerm(opening(u"valve"_s));
        QCOMPARE(s.form.fields().searchEntries, (QStringList{u"valve"_s, u"valve"_s}));
        QCOMPARE(s.form.fields().selectedEntry, std::optional<int>(0));
        QCOMPARE(s.form.fields().foundWordClass.text, u"noun"_s);
        s.form.chooseSearchEntry(1);
        QCOMPARE(s.form.fields().selectedEntry, std::optional<int>(1));
        QCOMPARE(s.form.fields().foundWordClass.text, u"verb"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"USETERM"_s);
        QCOMPARE(s.form.okPlan().foundTermId, u"t-v2"_s);
        recordInserts(s.f);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(s.f.rows(u"SELECT ITEM_UUID, ACTION FROM Log"_s).first(), (QVariantList{u"t-v2"_s, u"adopt"_s}));
    }

    // An exact match enables the new-word-class field only after "new term" is ticked.
    void homonymNewTermAndItsRelationRule()
    {
        Setup s;
        arrangeValve(s.f);
        s.form.openForTerm(opening(u"valve"_s));
        QVERIFY(s.form.fields().newTerm.enabled);
        QVERIFY(!s.form.fields().newWordClass.enabled);
        s.form.setNewTermChecked(true);
        QVERIFY(s.form.fields().newWordClass.enabled);
        s.form.editNewWordClass(u"verb"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWTERM"_s);
        QCOMPARE(s.form.fields().statusMessage, u"\"valve\" will be added as a new term (homonym) to DB."_s);
        QVERIFY(s.form.fields().okEnabled);
        // A relation together with a homonym new term is not a valid combination: the status
        // becomes empty and OK is disabled until the relation is cleared.
        s.form.editRelation(u"refers to"_s);
        QVERIFY(!s.form.fields().okEnabled);
        QCOMPARE(s.form.termStatus(), std::nullopt);
        s.form.editRelation(QString());
        recordInserts(s.f);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), (QStringList{u"Terms"_s, u"Log"_s}));
        // Two seeded terms plus the homonym.
        QCOMPARE(s.f.count(u"Terms"_s), 3);
    }

    // Triple mode opens only for an ID present in the list. The fields are locked, local search is
    // forced on, and the first offered triple is selected.
    void tripleModeRelatesTwoTriples()
    {
        Setup s;
        const QString window = container + u"[2]/provision/systems/system/predicate";
        const model::TripleList list{
            {u"tA"_s,
             container + u"[2]/provision/systems/system",
             u"valve shall open"_s,
             {container + u"[2]/provision/systems/system/subject/subject", window, QString()}},
            {u"g2"_s,
             container + u"[2]/provision",
             u"pump shall run"_s,
             {container + u"[2]/provision/systems/system/subject/subject", QString(), QString()}},
            {u"g1"_s, container + u"[1]/provision", u"motor shall stop"_s, {}},
            {u"g9"_s, container + u"[9]/provision", u"far away"_s, {}},
        };
        QVERIFY(!s.form.openForTriple(place(window, list), u"unknown"_s));
        QVERIFY(s.form.openForTriple(place(window, list), u"tA"_s));
        const TerminologyFields &f = s.form.fields();
        QCOMPARE(f.elementType.text, u"triple"_s);
        QVERIFY(!f.elementType.enabled);
        QVERIFY(!f.elementText.enabled);
        QCOMPARE(f.neutralTerm.text, u"valve shall open"_s);
        QVERIFY(!f.neutralTerm.enabled);
        QVERIFY(f.localSearch.checked);
        QVERIFY(!f.localSearch.enabled);
        QVERIFY(!s.form.searchEditable());
        // The expected list leaves out the triple being related (tA) and the entry under container
        // [9].
        QCOMPARE(f.searchEntries, (QStringList{u"pump shall run"_s, u"motor shall stop"_s}));
        QCOMPARE(f.selectedEntry, std::optional<int>(0));
        QVERIFY(f.relation.enabled);
        QVERIFY(!f.newWordClass.enabled);
        QCOMPARE(f.statusMessage, u"Specify relation of \"valve shall open\" to \"pump shall r..."_s);

        s.form.chooseSearchEntry(1);
        s.form.editRelation(u"refers to"_s);
        QCOMPARE(statusName(s.form.termStatus()), u"NEWRELATION"_s);
        QCOMPARE(f.statusMessage, u"Write the relation \"valve shall open REFERS TO motor sh..."_s);
        // Each unstored triple of the pair is written as Log then Triples before the Relations
        // row. In triple mode the result ID is an empty string.
        recordInserts(s.f);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(inserts(s.f), (QStringList{u"Log"_s, u"Triples"_s, u"Log"_s, u"Triples"_s, u"Relations"_s, u"Log"_s}));
        QCOMPARE(s.f.rows(u"SELECT UUID_1, RELATION, UUID_2 FROM Relations"_s).first(),
                 (QVariantList{u"tA"_s, u"refers to"_s, u"g1"_s}));
        QCOMPARE(s.form.result().id, std::optional<QString>(QString()));
    }

    // Whether opening presets the type "term" depends only on the text: words do, a digit or
    // blanks do not.
    void doubleClickPresetsTheElementType_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("type");
        QTest::newRow("words") << u"The valves"_s << u"term"_s;
        QTest::newRow("a digit") << u"10 mm"_s << QString();
        QTest::newRow("blank") << u"   "_s << QString();
    }

    void doubleClickPresetsTheElementType()
    {
        QFETCH(QString, text);
        QFETCH(QString, type);
        Setup s;
        s.form.openForTerm(opening(text));
        QCOMPARE(s.form.fields().elementType.text, type);
        // The neutral term is editable only when a type was preset. The reference and unit fields
        // stay off for every row.
        QCOMPARE(s.form.fields().neutralTerm.enabled, !type.isEmpty());
        QVERIFY(!s.form.fields().refGlobal.enabled);
        QVERIFY(!s.form.fields().unit.enabled);
    }

    // In a file whose container has no index, local search is enabled. It offers every triple of
    // the list in black.
    void aFileOfOneProvisionOffersEveryTriple()
    {
        Setup s;
        const QString window = container + u"/provision/systems/system/subject/subject";
        const model::TripleList list{
            {u"t1"_s, container + u"/provision", u"valve shall open"_s, {window, QString(), QString()}},
            {u"t2"_s, container + u"/provision/systems/system/object", u"the pump running"_s, {}},
        };
        TermOpening o = opening(u"valve"_s);
        o.place = place(window, list);
        s.form.openForTerm(o);
        QVERIFY(s.form.fields().localSearch.enabled);
        s.form.setLocalSearchChecked(true);
        QCOMPARE(s.form.fields().searchEntries, (QStringList{u"valve shall open"_s, u"the pump running"_s}));
        QCOMPARE(nameOf(s.form.fields().searchListColor), u"black"_s);
        // Unticking searches the database again.
        s.form.setLocalSearchChecked(false);
        // Unticking returns to the database search, which is empty here.
        QVERIFY(s.form.fields().searchEntries.isEmpty());
    }

    // The trigger makes the Terms insert abort. OK reports the error, stays open and writes no Log
    // row. Once the trigger is dropped, the same OK succeeds.
    void failedWriteKeepsTheWindowOpen()
    {
        Setup s;
        s.f.rows(u"CREATE TRIGGER refuse BEFORE INSERT ON Terms BEGIN SELECT RAISE(ABORT, 'refused'); END"_s);
        s.form.openForTerm(opening(u"relief valve"_s));
        s.form.editNewWordClass(u"noun"_s);
        const OkOutcome out = s.form.pressOk();
        QVERIFY(!out.closes);
        QVERIFY(!s.form.isClosed());
        QCOMPARE(s.form.fields().statusMessage, u"Error DB write operation."_s);
        QCOMPARE(s.f.count(u"Log"_s), 0);
        s.f.rows(u"DROP TRIGGER refuse"_s);
        QVERIFY(s.form.pressOk().closes);
        QCOMPARE(s.f.count(u"Terms"_s), 1);
    }

    // Without databases the neutral term keeps its article and no entry is found. A word class
    // still gives NEWTERM, but OK fails and stays open.
    void withoutDatabasesNothingIsFoundAndWritesFail()
    {
        TerminologyForm form(nullptr, nullptr);
        form.openForTerm(opening(u"the relief valve"_s));
        QCOMPARE(form.fields().elementType.text, u"term"_s);
        QCOMPARE(form.fields().neutralTerm.text, u"the relief valve"_s);
        QVERIFY(form.fields().searchEntries.isEmpty());
        form.editNewWordClass(u"noun"_s);
        QCOMPARE(statusName(form.termStatus()), u"NEWTERM"_s);
        QVERIFY(!form.pressOk().closes);
        QCOMPARE(form.fields().statusMessage, u"Error DB write operation."_s);
    }
};

// Runs the slots under a core application without a GUI. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestTerminologyForm)
#include "test_terminology_form.moc"
