// Reordering marks and the reordered plain text, on real provision trees parsed from fixtures.
#include "model/swap_triples.h"

#include "provision_fixture.h"
#include "support/test_support.h"
#include "xml/document.h"
#include "xml/field_path.h"
#include "xml/serializer.h"

#include <QTest>

using namespace vorlex;
using model::swap_triples::createReorderedTriplePlainText;
using model::swap_triples::getPlainTextFromXML;
using model::swap_triples::removeTagsFromString;
using model::swap_triples::upperCaseFirstCharacter;

namespace {

using test::emptyProvision;
using test::fill;
using test::parse;

// Returns the text of the element found at a field path below root.
QString textAt(xml::Element root, const QString &path)
{
    return xml::findByFieldPath(root, path).text();
}

} // namespace

class TestSwapTriples : public QObject
{
    Q_OBJECT

private slots:
    void removeTags_data();
    void removeTags();
    void removeTagsKeepsAbsentText();
    void upperFirst_data();
    void upperFirst();
    void plainText_data();
    void plainText();
    void reorderProvision_data();
    void reorderProvision();
    void mainVerbMovesToTheRoot_data();
    void mainVerbMovesToTheRoot();
    void modalVerbGoesAfterObjectOfFirstPerformance();
    void headTermMovesBeforeProperties();
    void inputTreeIsNotChanged();
    void windowTree_data();
    void windowTree();
};

void TestSwapTriples::removeTags_data()
{
    // Each row pairs a text with the result of removing its marks. A mark is a backslash, an
    // optional type and a sign, and it only counts as half of a pair enclosing some text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Both marks of a span are removed and its words kept, with the surrounding spaces unchanged.
    QTest::newRow("inside words") << u"muss \\o+geprüft\\o+ werden"_qs << u"muss geprüft werden"_qs;
    QTest::newRow("head term") << u"\\pt-un matériau\\pt-"_qs << u"un matériau"_qs;
    QTest::newRow("no type") << u"\\+geprüft werden\\+"_qs << u"geprüft werden"_qs;
    QTest::newRow("st type") << u"\\st+der Schalter\\st+"_qs << u"der Schalter"_qs;
    // A closing mark with no type still closes a span opened with type o.
    QTest::newRow("closing tag without type") << u"a \\o+doit\\+ b"_qs << u"a doit b"_qs;
    // A mark between two letters leaves one space, so "a\o+b" gives "a b". A mark right after an
    // existing space adds none, so "c \s-d" gives "c d".
    QTest::newRow("two spans glued to words") << u"a\\o+b\\o+c \\s-d\\s-"_qs << u"a b c d"_qs;
    // Spans may nest, and both inner and outer marks are removed.
    QTest::newRow("nested spans") << u"\\o+a \\s+b\\s+ c\\o+"_qs << u"a b c"_qs;
    // These rows show that a pair needs the same sign, no line break between its marks, at least
    // one enclosed character and a known type. Otherwise the text is returned as given.
    QTest::newRow("different sign is no span") << u"\\o+x\\o-"_qs << u"\\o+x\\o-"_qs;
    QTest::newRow("line break inside is no span") << u"\\o+a\nb\\o+"_qs << u"\\o+a\nb\\o+"_qs;
    QTest::newRow("empty marked text is no span") << u"\\o+\\o+"_qs << u"\\o+\\o+"_qs;
    QTest::newRow("unknown type is no span") << u"\\x+a\\x+"_qs << u"\\x+a\\x+"_qs;
    // Text without marks is returned as given, including its runs of spaces.
    QTest::newRow("without marks unchanged") << u"  a  b "_qs << u"  a  b "_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
}

void TestSwapTriples::removeTags()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(removeTagsFromString(text), expected);
}

void TestSwapTriples::removeTagsKeepsAbsentText()
{
    // A null string stays null, and an empty string stays empty but not null.
    QVERIFY(removeTagsFromString(QString()).isNull());
    QVERIFY(!removeTagsFromString(u""_qs).isNull());
}

void TestSwapTriples::upperFirst_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // Expected values from the full Unicode upper-case mapping (SpecialCasing).
    QTest::newRow("sharp s") << u"ßtraße"_qs << u"SStraße"_qs;
    QTest::newRow("ligature") << u"ﬁx"_qs << u"FIx"_qs;
    QTest::newRow("n with apostrophe") << u"ŉa"_qs << u"ʼNa"_qs;
    QTest::newRow("accented") << u"été"_qs << u"Été"_qs;
    // A character outside the BMP, stored as a surrogate pair, is raised as one character.
    QTest::newRow("outside the BMP") << u"\U00010428x"_qs << u"\U00010400x"_qs;
    // Only the very first character is considered, so after a leading space the letter stays in
    // lower case.
    QTest::newRow("leading space") << u" a"_qs << u" a"_qs;
    QTest::newRow("empty") << u""_qs << u""_qs;
}

void TestSwapTriples::upperFirst()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(upperCaseFirstCharacter(text), expected);
}

void TestSwapTriples::plainText_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");
    // Element texts are joined with single spaces, except that a comma attaches to the word before
    // it. The first letter is raised and a full stop is added.
    QTest::newRow("comma attaches") << QByteArray("<p><a>cable</a><b>,</b><c>plug</c></p>") << u"Cable, plug."_qs;
    // A text ending in a comma gets no full stop.
    QTest::newRow("ends with comma") << QByteArray("<p><a>cable</a><b>plug,</b></p>") << u"Cable plug,"_qs;
    // A text already ending in a full stop gets no second one.
    QTest::newRow("ends with full stop") << QByteArray("<p><a>cable.</a></p>") << u"Cable."_qs;
    // Empty texts are skipped without leaving extra spaces.
    QTest::newRow("empty texts skipped") << QByteArray("<p><a/><b></b><c>x</c><d/><e>y</e></p>") << u"X y."_qs;
    // Runs of spaces, inside one text and across texts, shrink to a single space.
    QTest::newRow("space runs shrink") << QByteArray("<p><a>a  </a><b>   </b><c>b</c></p>") << u"A b."_qs;
    QTest::newRow("sharp s first") << QByteArray("<p><a>ßx</a></p>") << u"SSx."_qs;
    // A text of only spaces comes out as a single space, with neither capital nor full stop.
    QTest::newRow("only spaces") << QByteArray("<p><a>  </a></p>") << u" "_qs;
    QTest::newRow("nothing") << QByteArray("<p><a/></p>") << u""_qs;
}

void TestSwapTriples::plainText()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    const xml::Document doc = parse(xml);
    QVERIFY(!doc.isNull());
    QCOMPARE(getPlainTextFromXML(doc.root()), expected);
}

void TestSwapTriples::reorderProvision_data()
{
    // fills are applied to the empty-provision fixture, and expected is the reordered sentence.
    QTest::addColumn<QStringList>("fills");
    QTest::addColumn<QString>("expected");

    const QString c1 = u"./conditions/condition[1]"_qs;
    const QString s1 = u"./systems/system[1]"_qs;
    const QString s2 = u"./systems/system[2]"_qs;
    const QString s3 = u"./systems/system[3]"_qs;

    // An \o+ predicate moves behind the object of its condition.
    QTest::newRow("condition verb after object")
        << QStringList{c1 + u"/externalLink=wenn", c1 + u"/subject/subject=der Schalter",
                       c1 + u"/predicate=\\o+ist\\o+", c1 + u"/object/object=geschlossen"}
        << u"Wenn der Schalter geschlossen ist."_qs;
    // System 2 has no predicate of its own and shares the marked one. That predicate moves to
    // follow the object of the last sharing system.
    QTest::newRow("shared predicate goes to the last sharing system")
        << QStringList{s1 + u"/subject/subject=der Schalter", s1 + u"/predicate=\\o+ist\\o+",
                       s1 + u"/object/object=geschlossen",    u"./systems/internalLink[1]=und"_qs,
                       s2 + u"/subject/subject=die Tür",      s2 + u"/object/object=verriegelt"}
        << u"Der Schalter geschlossen und die Tür verriegelt ist."_qs;
    QTest::newRow("shared predicate over three systems")
        << QStringList{s1 + u"/subject/subject=A",          s1 + u"/predicate=\\o+ist\\o+", s1 + u"/object/object=x",
                       u"./systems/internalLink[1]=,"_qs,   s2 + u"/subject/subject=B",     s2 + u"/object/object=y",
                       u"./systems/internalLink[2]=und"_qs, s3 + u"/subject/subject=C",     s3 + u"/object/object=z"}
        << u"A x, B y und C z ist."_qs;
    // The sharing run ends at system 2, which has its own predicate, so "ist" stays after system
    // 1's object.
    QTest::newRow("shared predicate stops at a member with its own predicate")
        << QStringList{s1 + u"/subject/subject=A", s1 + u"/predicate=\\o+ist\\o+",
                       s1 + u"/object/object=x",   u"./systems/internalLink[1]=und"_qs,
                       s2 + u"/subject/subject=B", s2 + u"/predicate=wird",
                       s2 + u"/object/object=y"}
        << u"A x ist und B wird y."_qs;
    // An \s- mark moves the predicate in front of the subject.
    QTest::newRow("verb before subject") << QStringList{s1 + u"/subject/subject=der Schalter",
                                                        s1 + u"/predicate=\\s-ist\\s-", s1 + u"/object/object=zu"}
                                         << u"Ist der Schalter zu."_qs;
    QTest::newRow("closing tag without type")
        << QStringList{s1 + u"/subject/subject=der Schalter", s1 + u"/predicate=\\o+ist\\+", s1 + u"/object/object=zu"}
        << u"Der Schalter zu ist."_qs;
    // "geprüft" moves behind the object while "muss" and "werden" stay. The double space left
    // behind shrinks to one.
    QTest::newRow("part of a verb moves, the rest stays")
        << QStringList{s1 + u"/subject/subject=das Gerät", s1 + u"/predicate=muss  \\o+geprüft\\o+ werden",
                       s1 + u"/object/object=jährlich"}
        << u"Das Gerät muss werden jährlich geprüft."_qs;
    // Both spans are found in the original text; o applies before s.
    QTest::newRow("two marks in one predicate")
        << QStringList{s1 + u"/subject/subject=das Gerät", s1 + u"/predicate=\\s-wird\\s- \\o+geprüft\\o+",
                       s1 + u"/object/object=jährlich"}
        << u"Wird das Gerät jährlich geprüft."_qs;
    // A mark covering the whole head term moves the entire subject slot behind the object,
    // particle included.
    QTest::newRow("whole subject slot moves after object")
        << QStringList{s1 + u"/subject/particle=der", s1 + u"/subject/subject=\\o+Schalter\\o+", s1 + u"/predicate=ist",
                       s1 + u"/object/object=zu"}
        << u"Ist zu der Schalter."_qs;
    // A mark around only part of the head term's text moves nothing, and it stays in the output
    // text, marks included.
    QTest::newRow("mark inside part of a subject stays")
        << QStringList{s1 + u"/subject/subject=der \\o+Schalter\\o+", s1 + u"/predicate=ist", s1 + u"/object/object=zu"}
        << u"Der \\o+Schalter\\o+ ist zu."_qs;
    // An st mark is removed from the text without moving anything.
    QTest::newRow("st mark in a subject goes without a move")
        << QStringList{s1 + u"/subject/subject=\\st+der Schalter\\st+", s1 + u"/predicate=ist",
                       s1 + u"/object/object=zu"}
        << u"Der Schalter ist zu."_qs;
    QTest::newRow("st mark in a predicate keeps its words")
        << QStringList{s1 + u"/subject/subject=der Schalter", s1 + u"/predicate=\\st+ist\\st+",
                       s1 + u"/object/object=zu"}
        << u"Der Schalter ist zu."_qs;
    // An m mark names no place to move to, so its marks go and its word stays where it was.
    QTest::newRow("mark naming a missing place keeps its words")
        << QStringList{s1 + u"/subject/subject=der Schalter", s1 + u"/predicate=ist \\m+noch\\m+",
                       s1 + u"/object/object=zu"}
        << u"Der Schalter ist noch zu."_qs;
    // A pt mark outside a slot is not applied and stays in the text.
    QTest::newRow("property mark outside a slot stays")
        << QStringList{s1 + u"/subject/subject=der Schalter", s1 + u"/predicate=\\pt-ist\\pt-",
                       s1 + u"/object/object=zu"}
        << u"Der Schalter \\pt-ist\\pt- zu."_qs;
    // Entries of one element apply by type, o before s: the subject goes behind the object first, then
    // the object goes before the (emptied) subject.
    QTest::newRow("o applies before s") << QStringList{s1 + u"/subject/subject=\\o+der Schalter\\o+",
                                                       s1 + u"/predicate=ist", s1 + u"/object/object=\\s-zu\\s-"}
                                        << u"Zu ist der Schalter."_qs;
    // The subject slot first moves behind the object. Then the pt mark on its head term moves the
    // head in front of the property at the new place.
    QTest::newRow("moved slot is reordered at its new place")
        << QStringList{s1 + u"/subject/property[1]=rouge", s1 + u"/subject/subject=\\o+\\pt-ballon\\pt-\\o+",
                       s1 + u"/predicate=voit", s1 + u"/object/object=Marie"}
        << u"Voit Marie ballon rouge."_qs;
    // A pt mark on a property moves that property to the front of its slot, ahead of the unmarked
    // one.
    QTest::newRow("marked property moves itself")
        << QStringList{s1 + u"/subject/property[1]=grand", s1 + u"/subject/property[2]=\\pt-rouge\\pt-",
                       s1 + u"/subject/subject=ballon"}
        << u"Rouge grand ballon."_qs;
    QTest::newRow("two marks in one property each move their words")
        << QStringList{s1 + u"/subject/property[1]=\\pt-a\\pt- \\pt+b\\pt+", s1 + u"/subject/subject=X"}
        << u"A b X."_qs;
    // The marked particle is moved and is not rendered again at its old place.
    QTest::newRow("marked particle appears once")
        << QStringList{s1 + u"/subject/particle=\\pt+le\\pt+", s1 + u"/subject/property[1]=petit",
                       s1 + u"/subject/subject=tube"}
        << u"Petit le tube."_qs;
    // A \+ mark on the conditional word moves it to the end of the sentence, where it appears
    // once.
    QTest::newRow("marked conditional word appears once")
        << QStringList{c1 + u"/externalLink=\\+falls\\+", c1 + u"/subject/subject=es", c1 + u"/predicate=regnet"}
        << u"Es regnet falls."_qs;
    // A \+ mark on the modal verb moves it to the very end of the sentence.
    QTest::newRow("modal verb to the end")
        << QStringList{s1 + u"/subject/subject=die Leitung", u"./actionPerformances/modalverb=\\+muss\\+"_qs,
                       u"./actionPerformances/actionPerformance[1]/mainverb=geprüft werden"_qs}
        << u"Die Leitung geprüft werden muss."_qs;
    // With nothing filled, the result is an empty text rather than a lone full stop.
    QTest::newRow("no marks, nothing filled") << QStringList{} << QString();
}

void TestSwapTriples::reorderProvision()
{
    QFETCH(QStringList, fills);
    QFETCH(QString, expected);
    xml::Document doc = emptyProvision();
    QVERIFY(!doc.isNull());
    QVERIFY(fill(doc.root(), fills));
    const auto result = createReorderedTriplePlainText(doc.root());
    QCOMPARE(result.plainText, expected);
    // Rendering result.tree on its own must give the same sentence, so the reordering is held in
    // the tree and not only in the text.
    QCOMPARE(getPlainTextFromXML(result.tree.root()), expected);
}

void TestSwapTriples::mainVerbMovesToTheRoot_data()
{
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("position");
    // position is the index the moved main verb takes among the root's children. With + it follows
    // the three groups at index 3; with - it comes right after the conditions at index 1.
    QTest::newRow("+ to the very end") << u"\\+geprüft werden\\+"_qs
                                       << u"Wenn die Anlage läuft die Leitung muss jährlich geprüft werden."_qs << 3;
    QTest::newRow("- directly after the conditions")
        << u"\\-geprüft werden\\-"_qs << u"Wenn die Anlage läuft geprüft werden die Leitung muss jährlich."_qs << 1;
}

void TestSwapTriples::mainVerbMovesToTheRoot()
{
    QFETCH(QString, mark);
    QFETCH(QString, expected);
    QFETCH(int, position);
    xml::Document doc = emptyProvision();
    QVERIFY(fill(
        doc.root(),
        {u"./conditions/condition[1]/externalLink=wenn"_qs, u"./conditions/condition[1]/subject/subject=die Anlage"_qs,
         u"./conditions/condition[1]/predicate=läuft"_qs, u"./systems/system[1]/subject/subject=die Leitung"_qs,
         u"./actionPerformances/modalverb=muss"_qs, u"./actionPerformances/actionPerformance[1]/mainverb="_qs + mark,
         u"./actionPerformances/actionPerformance[1]/performance/object/object=jährlich"_qs}));
    const auto result = createReorderedTriplePlainText(doc.root());
    QCOMPARE(result.plainText, expected);
    const xml::Element root = result.tree.root();
    // The root holds the three groups plus the moved main verb.
    QCOMPARE(root.childCount(), 4);
    const xml::Element moved = root.child(position);
    QCOMPARE(moved.tag(), u"mainverb"_qs);
    // The moved element carries the words without their marks.
    QCOMPARE(moved.text(), u"geprüft werden"_qs);
    // The main verb left its place without words.
    QVERIFY(textAt(root, u"./actionPerformances/actionPerformance[1]/mainverb"_qs).isEmpty());
}

void TestSwapTriples::modalVerbGoesAfterObjectOfFirstPerformance()
{
    xml::Document doc = emptyProvision();
    QVERIFY(fill(doc.root(),
                 {u"./systems/system[1]/subject/subject=le câble"_qs, u"./actionPerformances/modalverb=\\o+doit\\o+"_qs,
                  u"./actionPerformances/actionPerformance[1]/mainverb=être"_qs,
                  u"./actionPerformances/actionPerformance[1]/performance/object/object=protégé"_qs}));
    const auto result = createReorderedTriplePlainText(doc.root());
    // An o mark on the modal verb moves it behind the object of the first performance.
    QCOMPARE(result.plainText, u"Le câble être protégé doit."_qs);
    const xml::Element performance =
        xml::findByFieldPath(result.tree.root(), u"./actionPerformances/actionPerformance[1]/performance"_qs);
    // The performance gains the modal verb as a fourth child at index 3, with its marks stripped.
    QCOMPARE(performance.childCount(), 4);
    QCOMPARE(performance.child(3).tag(), u"modalverb"_qs);
    QCOMPARE(performance.child(3).text(), u"doit"_qs);
}

void TestSwapTriples::headTermMovesBeforeProperties()
{
    xml::Document doc = emptyProvision();
    const QString o = u"./systems/system[1]/object"_qs;
    QVERIFY(fill(doc.root(),
                 {u"./systems/system[1]/subject/subject=le tube"_qs, u"./systems/system[1]/predicate=est"_qs,
                  o + u"/property[1]=solide", o + u"/property[2]=liquide", o + u"/object=\\pt-un matériau\\pt-"}));
    const auto result = createReorderedTriplePlainText(doc.root());
    QCOMPARE(result.plainText, u"Le tube est un matériau solide liquide."_qs);
    const xml::Element slot = xml::findByFieldPath(result.tree.root(), o);
    // The slot grows from seven to eight children. The head term goes in at index 1 after the
    // particle, which pushes the first property to index 2.
    QCOMPARE(slot.childCount(), 8);
    QCOMPARE(slot.child(1).tag(), u"object"_qs);
    QCOMPARE(slot.child(1).text(), u"un matériau"_qs);
    QCOMPARE(slot.child(2).text(), u"solide"_qs);
    // The head term at its old place renders empty.
    QCOMPARE(slot.child(7).tag(), u"object"_qs);
    QVERIFY(slot.child(7).text().isEmpty());
}

void TestSwapTriples::inputTreeIsNotChanged()
{
    xml::Document doc = emptyProvision();
    const QString p = u"./conditions/condition[1]/predicate"_qs;
    QVERIFY(fill(doc.root(), {u"./conditions/condition[1]/externalLink=wenn"_qs,
                              u"./conditions/condition[1]/subject/subject=\\o+der Schalter\\o+"_qs, p + u"=\\o+ist\\o+",
                              u"./conditions/condition[1]/object/object=geschlossen"_qs,
                              u"./actionPerformances/actionPerformance[1]/mainverb=\\+geprüft werden\\+"_qs}));
    // The file form before the call is kept so the input tree can be compared byte for byte
    // afterwards.
    const QByteArray before = xml::elementToFileForm(doc.root());
    const auto result = createReorderedTriplePlainText(doc.root());
    QVERIFY(!result.plainText.isEmpty());
    QCOMPARE(xml::elementToFileForm(doc.root()), before);
    // The marks stay in the stored predicate; only the result is reordered.
    QCOMPARE(textAt(doc.root(), p), u"\\o+ist\\o+"_qs);
}

void TestSwapTriples::windowTree_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("expected");
    // A nested-triple window edits a tree whose root is the triple itself.
    QTest::newRow("verb at the root goes after the first child")
        << QByteArray("<triple><subject><subject termID=\"\">der Schalter</subject></subject>"
                      "<predicate termID=\"\">\\-ist\\-</predicate>"
                      "<object><object termID=\"\">zu</object></object></triple>")
        << u"Der Schalter ist zu."_qs;
    // A \+ mark on the head term moves the whole subject slot behind the object, where it is
    // rendered once.
    QTest::newRow("slot moved at the root appears once")
        << QByteArray("<triple><subject><property termID=\"\"/><subject termID=\"\">\\+der Schalter\\+</subject>"
                      "</subject><predicate termID=\"\">ist</predicate>"
                      "<object><object termID=\"\">zu</object></object></triple>")
        << u"Ist zu der Schalter."_qs;
    // The predicate of a nested triple stays inside it: the outer object is no member of its group.
    QTest::newRow("predicate in a nested subject stays in it")
        << QByteArray("<system><subject><subject><subject termID=\"\">A</subject></subject>"
                      "<predicate termID=\"\">\\o+ist\\o+</predicate><object><object termID=\"\">x</object></object>"
                      "</subject><predicate termID=\"\">sagt</predicate>"
                      "<object><property termID=\"\">viel</property><object termID=\"\">B</object></object></system>")
        << u"A x ist sagt viel B."_qs;
}

void TestSwapTriples::windowTree()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, expected);
    const xml::Document doc = parse(xml);
    QVERIFY(!doc.isNull());
    // Only the plain text is compared for these window trees.
    QCOMPARE(createReorderedTriplePlainText(doc.root()).plainText, expected);
}

QTEST_GUILESS_MAIN(TestSwapTriples)
#include "test_swap_triples.moc"
