// The condition, nested-triple and property windows without widgets: a main window's model opens a sub-window's
// model, the sub-window's fields are typed, and the returned tree is spliced back. Each case checks the child-tag
// sequence and the texts of the provision after the round trip, the opener's field (text, target, colour), and
// that the window edited a copy. The working provision's triples are checked against a whole-file rebuild.
#include "capture/provision_triples.h"
#include "capture/sub_window.h"

#include "model/builders.h"
#include "model/triple_list.h"
#include "support/test_seams.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;
using xml::Element;

namespace {

// Resolves a field path such as "./systems/system/subject" relative to tree. Every check below
// reaches provision nodes through it, so paths here start with "./", unlike the absolute
// windowXPath form compared directly in tripleTwoLevelsDeep.
Element at(Element tree, const QString &path)
{
    return xml::findByFieldPath(tree, path);
}

// Tag names of the direct children joined by single spaces. Comparing the whole string checks both
// the order and the number of children, for example "subject predicate object" for a nested
// triple, or slotTags plus the term tag for a property group.
QString childTags(Element element)
{
    QStringList tags;
    for (const Element &c : element.children())
        tags.append(c.tag());
    return tags.join(u' ');
}

QString texts(Element element)
{
    return element.isNull() ? u"<none>"_s : element.allText(u" "_s).simplified();
}

// Turns a foreground colour into the word used in the data columns. Any colour other than the
// three named ones becomes "other", so it fails with a readable value. In the rows, blue goes with
// a nested triple, green with a property group and black with a plain or empty term.
QString shownColor(model::Color c)
{
    if (c == model::colors::blue)
        return u"blue"_s;
    if (c == model::colors::green)
        return u"green"_s;
    if (c == model::colors::black)
        return u"black"_s;
    return u"other"_s;
}

// The articles of the tests' word classes.
std::pair<QString, QString> splitArticle(const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    // The article is split off only when there is more than one word and the first word is "the"
    // or "a" in any case; it comes back lower-cased, with the rest rejoined by single spaces. For
    // example, "The red pump" gives {"the", "red pump"}, while "the" alone gives {"", "the"} and
    // "an engine" keeps "an" in the text.
    if (words.size() > 1 && QStringList{u"the"_s, u"a"_s}.contains(words.first().toLower()))
        return {words.first().toLower(), words.mid(1).join(u' ')};
    return {QString(), text};
}

// The main window's model over its own empty provision.
std::unique_ptr<CaptureModel> mainModel()
{
    // A fresh main-window model is built for each case, so no provision state carries from one row
    // to the next.
    return std::make_unique<CaptureModel>(WindowKind::Main, u"GUI"_s);
}

// "P" on a field: the property window typed by edits (field, text), closed.
void runPropertyWindow(CaptureModel &opener, int field, const QList<std::pair<int, QString>> &edits,
                       model::IdSource &ids)
{
    const std::optional<SlotOpening> opening = slotOpening(opener, field);
    // QVERIFY in a void helper records the failure and returns from this helper only, so the
    // calling test goes on with the opener untouched.
    QVERIFY(opening);
    CaptureModel window(WindowKind::Property, u"p"_s, opening->tagName);
    // Fills the window from the opener's slot, taking new identifiers from ids and separating any
    // leading article with splitArticle.
    preparePropertyWindow(opener, window, *opening, ids, splitArticle);
    // Edits are applied in the order listed, so a later edit to the same field overrides an
    // earlier one.
    for (const auto &[f, text] : edits)
        window.setFieldText(f, text, RunHandler::Yes);
    // The window's tree is copied into its own document, which stays in scope until after the
    // splice, so the root handed to finishPropertyWindow remains valid for the whole call.
    const xml::Document returned = xml::Document::fromElement(window.workingTree().copy());
    finishPropertyWindow(opener, *opening, returned.root());
}

// "T" on a field: the nested-triple window typed by edits, closed.
void runTripleWindow(CaptureModel &opener, int field, const QList<std::pair<int, QString>> &edits)
{
    const std::optional<SlotOpening> opening = slotOpening(opener, field);
    QVERIFY(opening);
    // The window kind comes from tripleWindowForm rather than a fixed NestedTriple, because a slot
    // that already holds several triples opens in list form (see tripleListForm). The opening's
    // tag becomes the window's tag.
    CaptureModel window(tripleWindowForm(opener, *opening), u"t"_s, opening->tagName);
    prepareTripleWindow(opener, window, *opening);
    for (const auto &[f, text] : edits)
        window.setFieldText(f, text, RunHandler::Yes);
    const xml::Document returned = xml::Document::fromElement(window.workingTree().copy());
    finishTripleWindow(opener, *opening, returned.root());
}

// The children a property-group slot shows before its term element: a particle, then three
// properties with an internalLink between each pair. Rows append " subject" or " object" for the
// term itself.
const QString slotTags = u"particle property internalLink property internalLink property"_s;

} // namespace

// Each private slot is a test, and a slot named X_data supplies the rows QTest runs through X,
// read back with QFETCH and QTEST by column name.
class TestSubWindow final : public QObject
{
    Q_OBJECT

private slots:
    // "T": what goes back into the provision for a subject or object, nested or collapsed.
    void tripleRoundTrip_data()
    {
        // Field 0 is the main subject and field 2 the main object; tripleRoundTrip picks the slot
        // from this value.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("before");     // the field's text, or "P:" and the property window's term words
        QTest::addColumn<QStringList>("edits");  // "field=text" in the nested-triple window
        QTest::addColumn<QString>("systemTags"); // the first system's children
        QTest::addColumn<QString>("slotTags");   // the slot's children afterwards
        QTest::addColumn<QString>("slotText");
        // The main window's field afterwards: the head term the nested triple grew from, or the
        // group's term.
        QTest::addColumn<QString>("fieldText");
        // The field path the main field is bound to after the splice.
        QTest::addColumn<QString>("target");
        // The word shownColor gives for the main field's foreground colour.
        QTest::addColumn<QString>("color");

        // A plain "pump" with predicate and object typed becomes a nested triple. The field still
        // shows "pump", but its target moves one level deeper, to subject/subject/subject, and
        // turns blue.
        QTest::newRow("plain subject becomes the nested subject")
            << 0 << u"pump"_s << QStringList{u"1=has"_s, u"2=inlet"_s} << u"subject predicate object"_s
            << u"subject predicate object"_s << u"pump has inlet"_s << u"pump"_s
            << u"./systems/system/subject/subject/subject"_s << u"blue"_s;
        // The same round trip on field 2, so every path runs through the object slot instead of
        // the subject slot.
        QTest::newRow("object goes back two places further")
            << 2 << u"inlet"_s << QStringList{u"1=of"_s, u"2=water"_s} << u"subject predicate object"_s
            << u"subject predicate object"_s << u"inlet of water"_s << u"inlet"_s
            << u"./systems/system/object/subject/subject"_s << u"blue"_s;
        // The property window runs first with no edits, then the triple window is closed with
        // nothing typed. The triple folds back into the property group: slotTags plus the term,
        // target at subject/subject, shown green.
        QTest::newRow("properties carried over, nothing added: collapses back")
            << 0 << u"P:red pump"_s << QStringList{} << u"subject predicate object"_s << slotTags + u" subject"_s
            << u"red pump"_s << u"pump"_s << u"./systems/system/subject/subject"_s << u"green"_s;
        // splitArticle takes "the" off, and the article does not reappear in the slot's text.
        QTest::newRow("the article is dropped")
            << 0 << u"P:the red pump"_s << QStringList{} << u"subject predicate object"_s << slotTags + u" subject"_s
            << u"red pump"_s << u"pump"_s << u"./systems/system/subject/subject"_s << u"green"_s;
        // For the object the collapsed group's term element is tagged "object", so the target ends
        // in object/object.
        QTest::newRow("object collapses to an object group")
            << 2 << u"P:red valve"_s << QStringList{} << u"subject predicate object"_s << slotTags + u" object"_s
            << u"red valve"_s << u"valve"_s << u"./systems/system/object/object"_s << u"green"_s;
        // One typed predicate is enough to keep the nested triple. The group's properties stay
        // under its subject, so the slot reads "red pump has".
        QTest::newRow("properties kept under the nested subject")
            << 0 << u"P:red pump"_s << QStringList{u"1=has"_s} << u"subject predicate object"_s
            << u"subject predicate object"_s << u"red pump has"_s << u"pump"_s
            << u"./systems/system/subject/subject/subject"_s << u"blue"_s;
        // Clearing field 0 ("0=" types an empty text) leaves no subject. The slot falls back to an
        // empty term, and field text, slot text and colour all go blank or black.
        QTest::newRow("every subject removed: an empty term again")
            << 0 << u"pump"_s << QStringList{u"0="_s} << u"subject predicate object"_s << slotTags + u" subject"_s
            << QString() << QString() << u"./systems/system/subject/subject"_s << u"black"_s;
    }
    void tripleRoundTrip()
    {
        QFETCH(int, field);
        QFETCH(QString, before);
        QFETCH(QStringList, edits);
        test::SequentialIds ids;
        auto main = mainModel();
        // The "P:" prefix is stripped before typing. Only those rows run the property window
        // first, with no edits, so its proposal alone decides the group.
        main->setFieldText(field, before.startsWith(u"P:") ? before.mid(2) : before, RunHandler::Yes);
        if (before.startsWith(u"P:"))
            runPropertyWindow(*main, field, {}, ids);
        QList<std::pair<int, QString>> typed;
        // section(u'=', 1) keeps everything after the first '=', so "0=" yields an empty text for
        // field 0.
        for (const QString &e : edits)
            typed.append({e.section(u'=', 0, 0).toInt(), e.section(u'=', 1)});
        runTripleWindow(*main, field, typed);

        const Element tree = main->workingTree();
        // Field 0 maps to the main subject slot, and any other field to the main object slot; the
        // rows use only 0 and 2.
        const QString slot = field == 0 ? u"./systems/system/subject"_s : u"./systems/system/object"_s;
        QTEST(childTags(at(tree, u"./systems/system"_s)), "systemTags");
        QTEST(childTags(at(tree, slot)), "slotTags");
        QTEST(texts(at(tree, slot)), "slotText");
        QTEST(main->fieldText(field), "fieldText");
        QTEST(main->target(field)->xPath, "target");
        QTEST(shownColor(main->foreground(field)), "color");
        // The field's target addresses its text.
        QCOMPARE(at(tree, main->target(field)->xPath).text(), main->fieldText(field));
    }

    // A nested triple keeps the term link of the term it came from; reopening loads it as it is.
    void tripleKeepsTermLinkAndReopens()
    {
        auto main = mainModel();
        main->setFieldText(0, u"pump"_s, RunHandler::Yes);
        // The term link is set on the plain term before the triple window opens. After the splice
        // it must sit on the nested subject's term, one level deeper.
        at(main->workingTree(), u"./systems/system/subject/subject"_s).setAttribute(u"termID"_s, u"abc"_s);
        runTripleWindow(*main, 0, {{1, u"has"_s}, {2, u"inlet"_s}});
        QCOMPARE(at(main->workingTree(), u"./systems/system/subject/subject/subject"_s).attribute(u"termID"_s),
                 u"abc"_s);

        const std::optional<SlotOpening> opening = slotOpening(*main, 0);
        QVERIFY(opening);
        // The opening names the slot, not the term, even though the slot now holds a nested
        // triple.
        QCOMPARE(opening->workXPath, u"./systems/system/subject"_s);
        CaptureModel window(tripleWindowForm(*main, *opening), u"t"_s, opening->tagName);
        prepareTripleWindow(*main, window, *opening);
        QCOMPARE(window.fieldText(0), u"pump"_s);
        QCOMPARE(window.fieldText(1), u"has"_s);
        QCOMPARE(window.fieldText(2), u"inlet"_s);
        // The window edits a copy: typing changes nothing in the opener until the splice.
        window.setFieldText(1, u"holds"_s, RunHandler::Yes);
        QCOMPARE(at(main->workingTree(), u"./systems/system/subject/predicate"_s).text(), u"has"_s);
        // The window's working tree is passed directly here, not a copy. Only after this call does
        // the opener's predicate read "holds".
        finishTripleWindow(*main, *opening, window.workingTree());
        QCOMPARE(at(main->workingTree(), u"./systems/system/subject/predicate"_s).text(), u"holds"_s);
    }

    // A nested-triple window opened from a nested-triple window: both splices land, two levels deep.
    void tripleTwoLevelsDeep()
    {
        auto main = mainModel();
        main->setFieldText(0, u"pump"_s, RunHandler::Yes);
        const std::optional<SlotOpening> outerOpening = slotOpening(*main, 0);
        QVERIFY(outerOpening);
        CaptureModel outer(tripleWindowForm(*main, *outerOpening), u"t1"_s, outerOpening->tagName);
        prepareTripleWindow(*main, outer, *outerOpening);
        outer.setFieldText(1, u"has"_s, RunHandler::Yes);
        outer.setFieldText(2, u"inlet"_s, RunHandler::Yes);
        // The outer window reports the absolute path of the slot it edits, without the leading
        // ".".
        QCOMPARE(outer.windowXPath(), u"/systems/system/subject"_s);

        // outer is the opener this time: its own field 2 becomes a nested triple inside outer's
        // copy, and the main provision is not touched yet.
        runTripleWindow(outer, 2, {{1, u"for"_s}, {2, u"water"_s}});
        QCOMPARE(childTags(outer.workingTree()), u"subject predicate object"_s);
        QCOMPARE(childTags(at(outer.workingTree(), u"./object"_s)), u"subject predicate object"_s);
        // Like the main window's field, the outer field keeps its head term "inlet" and turns blue
        // for the nested triple below it.
        QCOMPARE(outer.fieldText(2), u"inlet"_s);
        QCOMPARE(shownColor(outer.foreground(2)), u"blue"_s);

        // Only this splice reaches the main provision, and it carries both levels in one step.
        finishTripleWindow(*main, *outerOpening, outer.workingTree());
        const Element tree = main->workingTree();
        QCOMPARE(texts(at(tree, u"./systems/system/subject"_s)), u"pump has inlet for water"_s);
        QCOMPARE(childTags(at(tree, u"./systems/system/subject/object"_s)), u"subject predicate object"_s);
        QCOMPARE(at(tree, u"./systems/system/subject/object/predicate"_s).text(), u"for"_s);
        QCOMPARE(main->fieldText(0), u"pump"_s);
    }

    // A triple list: reopened in list form, the field shows the first member's subject.
    void tripleListForm()
    {
        auto main = mainModel();
        main->setFieldText(0, u"pump"_s, RunHandler::Yes);
        Element subject = at(main->workingTree(), u"./systems/system/subject"_s);
        // The slot is emptied and rebuilt by hand as a triple list: triples with an internalLink
        // before every member but the first.
        while (subject.childCount() > 0)
            subject.remove(subject.child(0));
        for (const QString &name : {u"pump"_s, u"valve"_s}) {
            if (subject.childCount() > 0)
                subject.append(xml::OwnedElement::create(u"internalLink"_s));
            // A nested-triple skeleton tagged "triple"; its ./subject/subject term gets the
            // member's name.
            xml::OwnedElement triple = createEmptyWorkingTree(WindowKind::NestedTriple, u"triple"_s);
            at(triple.get(), u"./subject/subject"_s).setText(name);
            subject.append(std::move(triple));
        }
        const std::optional<SlotOpening> opening = slotOpening(*main, 0);
        QVERIFY(opening);
        // With two triples in the slot, the opening chooses list form.
        QCOMPARE(tripleWindowForm(*main, *opening), WindowKind::TripleList);
        CaptureModel window(WindowKind::TripleList, u"t"_s, u"subject"_s);
        prepareTripleWindow(*main, window, *opening);
        // Closing at once must leave the list as it was. The field then targets the first member's
        // subject through the index [1] and shows "pump".
        finishTripleWindow(*main, *opening, window.workingTree());
        QCOMPARE(childTags(at(main->workingTree(), u"./systems/system/subject"_s)), u"triple internalLink triple"_s);
        QCOMPARE(main->target(0)->xPath, u"./systems/system/subject/triple[1]/subject/subject"_s);
        QCOMPARE(main->fieldText(0), u"pump"_s);
        QCOMPARE(shownColor(main->foreground(0)), u"blue"_s);
    }

    // "P": the proposal from the words, the article, existing properties and the relation.
    void propertyRoundTrip_data()
    {
        QTest::addColumn<QString>("fieldText");
        QTest::addColumn<QStringList>("windowFields"); // article, property 1-3, relation, term after opening
        QTest::addColumn<QString>("slotText");
        QTest::addColumn<QString>("shownText");
        QTest::addColumn<QString>("color");
        // "the" is taken as the article, the next three words become properties, the relation
        // stays empty and the last word is the term. The stored text shows a "," between the first
        // two properties.
        QTest::newRow("article, three properties, term")
            << u"the large red fire engine"_s
            << QStringList{u"the"_s, u"large"_s, u"red"_s, u"fire"_s, QString(), u"engine"_s}
            << u"the large , red fire engine"_s << u"engine"_s << u"green"_s;
        // Without an article, two words give one property and the term.
        QTest::newRow("two words") << u"fire engine"_s
                                   << QStringList{QString(), u"fire"_s, QString(), QString(), QString(), u"engine"_s}
                                   << u"fire engine"_s << u"engine"_s << u"green"_s;
        QTest::newRow("one word stays the term")
            << u"engine"_s << QStringList{QString(), QString(), QString(), QString(), QString(), u"engine"_s}
            << u"engine"_s << u"engine"_s << u"black"_s;
        // When there are more words than three properties and a term, the first three become
        // properties and all remaining words stay together as the term.
        QTest::newRow("five words: the rest is the term")
            << u"big old red fire engine pump"_s
            << QStringList{QString(), u"big"_s, u"old"_s, u"red"_s, QString(), u"fire engine pump"_s}
            << u"big , old red fire engine pump"_s << u"fire engine pump"_s << u"green"_s;
        // Trailing punctuation is taken off the words before they are split: "red," gives "red"
        // and "engine." gives "engine".
        QTest::newRow("punctuation stripped")
            << u"red, engine."_s << QStringList{QString(), u"red"_s, QString(), QString(), QString(), u"engine"_s}
            << u"red engine"_s << u"engine"_s << u"green"_s;
    }
    void propertyRoundTrip()
    {
        QFETCH(QString, fieldText);
        QFETCH(QStringList, windowFields);
        test::SequentialIds ids;
        auto main = mainModel();
        // Field 2 is the main object, so the opening's tag is "object".
        main->setFieldText(2, fieldText, RunHandler::Yes);
        const std::optional<SlotOpening> opening = slotOpening(*main, 2);
        QVERIFY(opening);
        QCOMPARE(opening->tagName, u"object"_s);
        // A plain term has no structure for a property group to replace, unlike the nested triple
        // in propertyReplacesNestedTriple.
        QVERIFY(!propertiesReplaceStructure(*main, *opening));
        CaptureModel window(WindowKind::Property, u"p"_s, u"object"_s);
        preparePropertyWindow(*main, window, *opening, ids, splitArticle);
        QStringList shown;
        // All window fields are collected in order to match the six-entry column: article,
        // properties 1-3, relation, term.
        for (int f = 0; f < window.fieldCount(); ++f)
            shown.append(window.fieldText(f));
        QCOMPARE(shown, windowFields);
        // The new group carries a new identifier of its own.
        QVERIFY(!window.workingTree().attribute(u"termID"_s).isEmpty());
        finishPropertyWindow(*main, *opening, window.workingTree());

        const Element tree = main->workingTree();
        QCOMPARE(childTags(at(tree, u"./systems/system"_s)), u"subject predicate object"_s);
        QCOMPARE(childTags(at(tree, u"./systems/system/object"_s)), slotTags + u" object"_s);
        QTEST(texts(at(tree, u"./systems/system/object"_s)), "slotText");
        QTEST(main->fieldText(2), "shownText");
        QCOMPARE(main->target(2)->xPath, u"./systems/system/object/object"_s);
        QTEST(shownColor(main->foreground(2)), "color");
    }

    // Reopening a property group shows what it holds, keeps the relation, and proposes nothing.
    void propertyReopened()
    {
        test::SequentialIds ids;
        auto main = mainModel();
        main->setFieldText(0, u"pump"_s, RunHandler::Yes);
        // Fields 1 and 2 are properties, 4 the relation and 5 the term; the slot reads them back
        // in tree order as "red or blue big pump".
        runPropertyWindow(*main, 0, {{1, u"red"_s}, {2, u"blue"_s}, {4, u"or"_s}, {5, u"big pump"_s}}, ids);
        QCOMPARE(texts(at(main->workingTree(), u"./systems/system/subject"_s)), u"red or blue big pump"_s);
        QCOMPARE(main->fieldText(0), u"big pump"_s);

        const std::optional<SlotOpening> opening = slotOpening(*main, 0);
        QVERIFY(opening);
        CaptureModel window(WindowKind::Property, u"p"_s, u"subject"_s);
        // Reopening loads the stored group instead of proposing. A proposal from "big pump" would
        // have made "big" a property and "pump" the term, as the "two words" row shows.
        preparePropertyWindow(*main, window, *opening, ids, splitArticle);
        QCOMPARE(window.fieldText(1), u"red"_s);
        QCOMPARE(window.fieldText(2), u"blue"_s);
        QCOMPARE(window.fieldText(4), u"or"_s);
        QCOMPARE(window.fieldText(5), u"big pump"_s);
        finishPropertyWindow(*main, *opening, window.workingTree());
        QCOMPARE(texts(at(main->workingTree(), u"./systems/system/subject"_s)), u"red or blue big pump"_s);
    }

    // "P" on a nested triple (after the user agreed): a property group whose term is the former head subject.
    void propertyReplacesNestedTriple()
    {
        test::SequentialIds ids;
        auto main = mainModel();
        main->setFieldText(0, u"pump"_s, RunHandler::Yes);
        runTripleWindow(*main, 0, {{1, u"has"_s}, {2, u"inlet"_s}});
        const std::optional<SlotOpening> opening = slotOpening(*main, 0);
        QVERIFY(opening);
        // This is true once the slot holds a nested triple. The group that follows keeps only the
        // former head subject "pump", and the predicate and object are gone from the slot.
        QVERIFY(propertiesReplaceStructure(*main, *opening));
        CaptureModel window(WindowKind::Property, u"p"_s, u"subject"_s);
        preparePropertyWindow(*main, window, *opening, ids, splitArticle);
        QCOMPARE(window.fieldText(5), u"pump"_s);
        finishPropertyWindow(*main, *opening, window.workingTree());
        QCOMPARE(childTags(at(main->workingTree(), u"./systems/system/subject"_s)), slotTags + u" subject"_s);
        QCOMPARE(texts(at(main->workingTree(), u"./systems/system/subject"_s)), u"pump"_s);
        QCOMPARE(main->target(0)->xPath, u"./systems/system/subject/subject"_s);
        // Black, as in the one-word row, because no property was filled.
        QCOMPARE(shownColor(main->foreground(0)), u"black"_s);
    }

    void proposal_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QStringList>("properties");
        QTest::addColumn<QString>("term");
        // An empty text gives no properties and an empty term.
        QTest::newRow("empty") << QString() << QStringList{} << QString();
        QTest::newRow("one") << u"engine"_s << QStringList{} << u"engine"_s;
        // Of four words the first three become properties and the last the term.
        QTest::newRow("four") << u"large red fire engine"_s << QStringList{u"large"_s, u"red"_s, u"fire"_s}
                              << u"engine"_s;
        // Colons are stripped from the words: ":hot: gas:" gives the property "hot" and the term
        // "gas".
        QTest::newRow("colons") << u":hot: gas:"_s << QStringList{u"hot"_s} << u"gas"_s;
    }
    void proposal()
    {
        QFETCH(QString, words);
        const PropertyProposal p = proposeProperties(words);
        QTEST(p.properties, "properties");
        QTEST(p.term, "term");
    }

    // Conditions of the provision (position 0) and of an action performance (position 2).
    void conditionsRoundTrip_data()
    {
        QTest::addColumn<QString>("xPath");
        // 0 for the provision's own conditions, 2 for those of the action performance.
        QTest::addColumn<int>("position");
        QTest::addColumn<QStringList>("edits");
        // The children of the group's parent afterwards, which shows the group stayed in its
        // place.
        QTest::addColumn<QString>("parentTags");
        QTest::addColumn<QString>("groupText");
        QTest::newRow("provision") << u"./conditions"_s << 0
                                   << QStringList{u"0=if"_s, u"1=pressure"_s, u"2=exceeds"_s, u"3=limit"_s}
                                   << u"conditions systems actionPerformances"_s << u"if pressure exceeds limit"_s;
        // Fields 0 and 1 are the first condition's link and subject, 4 and 5 the second's, and 12
        // the relation between them. The tree reads "if a or when b", with the relation placed
        // between the two conditions.
        QTest::newRow("two conditions and their relation")
            << u"./conditions"_s << 0 << QStringList{u"0=if"_s, u"1=a"_s, u"5=b"_s, u"12=or"_s, u"4=when"_s}
            << u"conditions systems actionPerformances"_s << u"if a or when b"_s;
        QTest::newRow("action performance without conditions, closed at once")
            << u"./actionPerformances/actionPerformance/conditions"_s << 2 << QStringList{}
            << u"mainverb performance conditions"_s << QString();
        QTest::newRow("action performance")
            << u"./actionPerformances/actionPerformance/conditions"_s << 2 << QStringList{u"0=if"_s, u"1=it"_s}
            << u"mainverb performance conditions"_s << u"if it"_s;
    }
    void conditionsRoundTrip()
    {
        QFETCH(QString, xPath);
        QFETCH(int, position);
        QFETCH(QStringList, edits);
        auto main = mainModel();
        CaptureModel window(WindowKind::Condition, u"c"_s);
        prepareConditionsWindow(*main, window, xPath);
        for (const QString &e : edits)
            window.setFieldText(e.section(u'=', 0, 0).toInt(), e.section(u'=', 1), RunHandler::Yes);
        finishConditionsWindow(*main, xPath, position, window.workingTree());
        const Element tree = main->workingTree();
        // The parent path drops the last step; for example
        // "./actionPerformances/actionPerformance/conditions" becomes
        // "./actionPerformances/actionPerformance".
        QStringList steps = xPath.split(u'/');
        steps.removeLast();
        QTEST(childTags(at(tree, steps.join(u'/'))), "parentTags");
        QTEST(texts(at(tree, xPath)), "groupText");
        // Whatever was typed, every group comes back as three condition slots joined by two
        // internalLinks.
        QCOMPARE(childTags(at(tree, xPath)), u"condition internalLink condition internalLink condition"_s);
        // Reopened, the window shows the same texts.
        CaptureModel again(WindowKind::Condition, u"c2"_s);
        prepareConditionsWindow(*main, again, xPath);
        for (const QString &e : edits) {
            const int f = e.section(u'=', 0, 0).toInt();
            // The relation field 12 is not compared on reopening; the other typed fields must show
            // their text again.
            if (f != 12)
                QCOMPARE(again.fieldText(f), e.section(u'=', 1));
        }
        if (xPath.startsWith(u"./actionPerformances") && edits.isEmpty())
            QVERIFY(main->conditionsButtonColor(ConditionsButton::ActionPerformance).isDefaultButton());
    }

    // "Remove condition(s)": an empty group at position 0; the action performances' conditions stay.
    void removeConditionsKeepsPerformanceConditions()
    {
        auto main = mainModel();
        CaptureModel provisionConditions(WindowKind::Condition, u"c"_s);
        prepareConditionsWindow(*main, provisionConditions, u"./conditions"_s);
        provisionConditions.setFieldText(1, u"pressure"_s, RunHandler::Yes);
        finishConditionsWindow(*main, u"./conditions"_s, 0, provisionConditions.workingTree());
        const QString apConditions = u"./actionPerformances/actionPerformance/conditions"_s;
        CaptureModel performanceConditions(WindowKind::Condition, u"c2"_s);
        prepareConditionsWindow(*main, performanceConditions, apConditions);
        performanceConditions.setFieldText(1, u"speed"_s, RunHandler::Yes);
        finishConditionsWindow(*main, apConditions, 2, performanceConditions.workingTree());
        // The provision's button is non-default before removal because its group holds text.
        QVERIFY(!main->conditionsButtonColor(ConditionsButton::Provision).isDefaultButton());

        // Only the provision's group is emptied. Its five-child shape is kept, and the action
        // performance's "speed" is left in place.
        removeConditions(*main);
        const Element tree = main->workingTree();
        QCOMPARE(childTags(tree), u"conditions systems actionPerformances"_s);
        QCOMPARE(texts(at(tree, u"./conditions"_s)), QString());
        QCOMPARE(childTags(at(tree, u"./conditions"_s)), u"condition internalLink condition internalLink condition"_s);
        QCOMPARE(texts(at(tree, apConditions)), u"speed"_s);
        QVERIFY(main->conditionsButtonColor(ConditionsButton::Provision).isDefaultButton());
    }

    // An unusual conditions group (two members, no links) is brought into shape before the window edits it, so
    // closing the window at once loses nothing.
    void unusualConditionsSurviveOpening()
    {
        auto main = mainModel();
        Element conditions = at(main->workingTree(), u"./conditions"_s);
        // The existing conditions are cleared so the group can be rebuilt in a shape the windows
        // do not produce.
        while (conditions.childCount() > 0)
            conditions.remove(conditions.child(0));
        // A single condition holding only an externalLink "if" and a subject term "pressure", with
        // no internalLink and no predicate.
        Element c = conditions.appendNew(u"condition"_s);
        c.appendNew(u"externalLink"_s).setText(u"if"_s);
        c.append(model::createEmptySubjectOrObjectXML(u"subject"_s).getXML());
        at(c, u"./subject/subject"_s).setText(u"pressure"_s);
        CaptureModel window(WindowKind::Condition, u"c"_s);
        prepareConditionsWindow(*main, window, u"./conditions"_s);
        // The reshaping done by prepareConditionsWindow keeps the term, so field 1 shows
        // "pressure" straight away.
        QCOMPARE(window.fieldText(1), u"pressure"_s);
        finishConditionsWindow(*main, u"./conditions"_s, 0, window.workingTree());
        QCOMPARE(texts(at(main->workingTree(), u"./conditions"_s)), u"if pressure"_s);
    }

    // The working provision's triples equal those of a whole-file rebuild after a save.
    void workingProvisionTriples_data()
    {
        QTest::addColumn<int>("containers");
        QTest::addColumn<int>("position");
        // containers is the number of provisionContainer elements in the stored file, and position
        // is the 1-based place of the edited provision.
        QTest::newRow("only provision") << 1 << 1;
        QTest::newRow("second of three") << 3 << 2;
        QTest::newRow("first of two") << 2 << 1;
        // A position beyond containers stands for a new provision appended behind the stored ones.
        QTest::newRow("new, behind two") << 2 << 3;
    }
    void workingProvisionTriples()
    {
        QFETCH(int, containers);
        QFETCH(int, position);
        // An empty provision with its GUID set to the subject text and four terms filled, each
        // with the termID "log-" followed by its text.
        const auto provisionWith = [](const QString &subject, const QString &object) {
            xml::OwnedElement p = model::createEmptyProvision();
            p.get().setAttribute(u"GUID"_s, subject);
            const auto term = [&p](const QString &path, const QString &text) {
                Element e = at(p.get(), path);
                e.setText(text);
                e.setAttribute(u"termID"_s, u"log-"_s + text);
            };
            term(u"./systems/system/subject/subject"_s, subject);
            term(u"./systems/system/predicate"_s, u"has"_s);
            term(u"./systems/system/object/object"_s, object);
            term(u"./systems/system/object/property"_s, u"red"_s);
            return p;
        };
        // Container i holds "pump<i>", except that the edited provision takes the edited subject.
        // Tracing containers 2, position 3: the stored file breaks at i = 3 and holds pump1 and
        // pump2, while the saved file holds pump1, pump2 and valve.
        const auto collectionWith = [&](const QString &edited) {
            xml::Document doc = xml::Document::fromElement(xml::OwnedElement::create(u"provisionCollection"_s));
            const int total = std::max(containers, position);
            for (int i = 1; i <= total; ++i) {
                if (i > containers && edited.isEmpty())
                    break;
                Element c = doc.root().appendNew(u"provisionContainer"_s);
                c.append(provisionWith(i == position && !edited.isEmpty() ? edited : u"pump%1"_s.arg(i), u"inlet"_s));
            }
            return doc;
        };
        // The list the file gave, and the list a save of the edited provision gives.
        const xml::Document stored = collectionWith(QString());
        // The triple list built from the stored file is the starting point the working provision
        // is registered into.
        const model::TripleList before = model::updateTripleList(stored.root(), true, QString(), {}, nullptr).list;
        const xml::Document saved = collectionWith(u"valve"_s);
        const model::TripleListUpdate after = model::updateTripleList(saved.root(), true, QString(), {}, nullptr);

        // A file with a single container uses the path without an index. Otherwise the path is
        // indexed by position, which for the "new" row points at container [3], absent from the
        // stored file.
        const QString path = std::max(containers, position) == 1
                                 ? u"/provisionCollection/provisionContainer/provision"_s
                                 : u"/provisionCollection/provisionContainer[%1]/provision"_s.arg(position);
        xml::Document working = xml::Document::fromElement(provisionWith(u"valve"_s, u"inlet"_s));
        model::TripleList list = before;
        // Registering must bring the list to exactly what a rebuild of the saved file gives, and
        // must give the working provision's system and object term links.
        QVERIFY(registerWorkingProvision(working.root(), path, u"valve"_s, stored, nullptr, list));
        QCOMPARE(list.size(), after.list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            QCOMPARE(list[i], after.list[i]);
        // child() counts from 0, so the 1-based position is shifted by one.
        const Element savedProvision = after.structure.root().child(position - 1).firstChild(u"provision"_s);
        QCOMPARE(at(working.root(), u"./systems/system"_s).attribute(u"termID"_s),
                 at(savedProvision, u"./systems/system"_s).attribute(u"termID"_s));
        QVERIFY(!at(working.root(), u"./systems/system"_s).attribute(u"termID"_s).isEmpty());
        QVERIFY(!at(working.root(), u"./systems/system/object"_s).attribute(u"termID"_s).isEmpty());

        // No file path: nothing changes.
        model::TripleList untouched = before;
        // With an empty file path registration reports false and leaves the list at its stored
        // size.
        QVERIFY(!registerWorkingProvision(working.root(), QString(), QString(), stored, nullptr, untouched));
        QCOMPARE(untouched.size(), before.size());
    }
};

// Runs the tests without a GUI application. The moc include supplies the meta-object code for the
// Q_OBJECT class defined in this source file.
QTEST_GUILESS_MAIN(TestSubWindow)
#include "test_sub_window.moc"
