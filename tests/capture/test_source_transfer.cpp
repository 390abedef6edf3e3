// Moving selected source text into the capture, as rules: the Control+key state machine of a source text area
// over sequences of key codes, the content a field takes, the modal-verb rule per language, and the append to
// the first condition of a provision.
#include "capture/source_transfer.h"
#include "model/builders.h"
#include "xml/document.h"
#include "xml/field_path.h"

#include <QTest>

using namespace vorlex;
using namespace vorlex::capture;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vorlex::capture::SourceTarget)
Q_DECLARE_METATYPE(vorlex::model::Language)

namespace {

struct Press
{
    int key = 0;
    bool control = false;
};

// "C-s" is Control+S, "Ctrl", "Shift", "Alt", "AltGr", "Meta" and "CapsLock" are those keys pressed on their own
// (a bare Control press carries the Control modifier), "Return", "Escape" and "F1" those keys, any other token
// the key of its single character (letters as Qt reports them, whatever the case).
Press pressOf(const QString &token)
{
    static const QHash<QString, Press> named{
        {u"Ctrl"_s, {Qt::Key_Control, true}},   {u"Shift"_s, {Qt::Key_Shift, false}},
        {u"Alt"_s, {Qt::Key_Alt, false}},       {u"AltGr"_s, {Qt::Key_AltGr, false}},
        {u"Meta"_s, {Qt::Key_Meta, false}},     {u"CapsLock"_s, {Qt::Key_CapsLock, false}},
        {u"Return"_s, {Qt::Key_Return, false}}, {u"Escape"_s, {Qt::Key_Escape, false}},
        {u"F1"_s, {Qt::Key_F1, false}}};
    if (named.contains(token))
        return named.value(token);
    if (token.startsWith(u"C-"))
        return {token.at(2).toUpper().unicode(), true};
    return {token.at(0).toUpper().unicode(), false};
}

// "pass" (left to the text area), "eat" (consumed), each with ":Target" when it transfers.
QString outcomeText(const SourceKeyResult &r)
{
    static const QHash<SourceTarget, QString> names{{SourceTarget::MainSubject, u"MainSubject"_s},
                                                    {SourceTarget::MainPredicate, u"MainPredicate"_s},
                                                    {SourceTarget::MainObject, u"MainObject"_s},
                                                    {SourceTarget::ModalVerb, u"ModalVerb"_s},
                                                    {SourceTarget::MainVerb, u"MainVerb"_s},
                                                    {SourceTarget::ObjectSubject, u"ObjectSubject"_s},
                                                    {SourceTarget::ObjectPredicate, u"ObjectPredicate"_s},
                                                    {SourceTarget::ObjectObject, u"ObjectObject"_s},
                                                    {SourceTarget::FirstCondition, u"FirstCondition"_s}};
    QString text = r.consumed ? u"eat"_s : u"pass"_s;
    if (r.transfer)
        text += u':' + names.value(*r.transfer);
    return text;
}

xml::Document parse(const QByteArray &data)
{
    auto doc = xml::Document::parseMemory(data, u"mem"_s);
    return doc ? std::move(*doc) : xml::Document();
}

} // namespace

class TestSourceTransfer : public QObject
{
    Q_OBJECT

private slots:
    void keySequences_data();
    void keySequences();
    void machinesAreIndependent();
    void fieldContent_data();
    void fieldContent();
    void fieldNumbers();
    void appendToFirstCondition();
    void appendToEmptyProvision();
};

void TestSourceTransfer::keySequences_data()
{
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QString>("outcomes");
    QTest::addColumn<bool>("armedAtEnd");

    // The two-key combinations: the first press goes on to the text area, the second is consumed.
    QTest::newRow("S then S") << u"C-s s"_s << u"pass eat:MainSubject"_s << false;
    QTest::newRow("S then P") << u"C-s p"_s << u"pass eat:MainPredicate"_s << false;
    QTest::newRow("S then O") << u"C-s o"_s << u"pass eat:MainObject"_s << false;
    QTest::newRow("O then S") << u"C-o s"_s << u"pass eat:ObjectSubject"_s << false;
    QTest::newRow("O then P") << u"C-o p"_s << u"pass eat:ObjectPredicate"_s << false;
    QTest::newRow("O then O") << u"C-o o"_s << u"pass eat:ObjectObject"_s << false;
    QTest::newRow("upper-case keys are the same keys") << u"C-S P"_s << u"pass eat:MainPredicate"_s << false;
    // Any other next key is consumed and changes nothing, and the handler is gone.
    QTest::newRow("O then X") << u"C-o x p"_s << u"pass eat pass"_s << false;
    QTest::newRow("S then a digit") << u"C-s 1"_s << u"pass eat"_s << false;
    QTest::newRow("S then Return") << u"C-s Return"_s << u"pass eat"_s << false;
    QTest::newRow("S then Escape") << u"C-s Escape p"_s << u"pass eat pass"_s << false;
    QTest::newRow("S then F1") << u"C-s F1"_s << u"pass eat"_s << false;
    QTest::newRow("one shot only") << u"C-s p p"_s << u"pass eat:MainPredicate pass"_s << false;
    // A modifier pressed on its own is not the next key (Shift for a capital, Control and Alt let go and
    // pressed again).
    QTest::newRow("Shift before the second key") << u"C-o Shift p"_s << u"pass pass eat:ObjectPredicate"_s << false;
    QTest::newRow("bare Control before the second key") << u"C-s Ctrl o"_s << u"pass pass eat:MainObject"_s << false;
    QTest::newRow("every modifier on its own")
        << u"C-s Alt AltGr Meta CapsLock Shift s"_s << u"pass pass pass pass pass pass eat:MainSubject"_s << false;
    QTest::newRow("armed after a modifier") << u"C-s Shift"_s << u"pass pass"_s << true;
    // A Control combination while armed is a first key, not the next key.
    QTest::newRow("Control+P is not the second key") << u"C-s C-p p"_s << u"pass pass eat:MainPredicate"_s << false;
    QTest::newRow("O after S arms afresh") << u"C-s C-o s"_s << u"pass pass eat:ObjectSubject"_s << false;
    QTest::newRow("M while armed keeps the handler")
        << u"C-s C-m p"_s << u"pass eat:MainVerb eat:MainPredicate"_s << false;
    QTest::newRow("D while armed keeps the handler")
        << u"C-o C-d s"_s << u"pass pass:FirstCondition eat:ObjectSubject"_s << false;
    // One-key combinations: M and B consume their press, D leaves it to the text area.
    QTest::newRow("M") << u"C-m"_s << u"eat:MainVerb"_s << false;
    QTest::newRow("B") << u"C-b"_s << u"eat:ModalVerb"_s << false;
    QTest::newRow("D") << u"C-d"_s << u"pass:FirstCondition"_s << false;
    QTest::newRow("M then a letter is typed as usual") << u"C-m p"_s << u"eat:MainVerb pass"_s << false;
    // Keys that are not handled.
    QTest::newRow("other Control keys") << u"C-x C-c C-p"_s << u"pass pass pass"_s << false;
    QTest::newRow("letters without Control") << u"s p o"_s << u"pass pass pass"_s << false;
    QTest::newRow("nothing armed by a modifier") << u"Ctrl Shift p"_s << u"pass pass pass"_s << false;
}

void TestSourceTransfer::keySequences()
{
    QFETCH(QString, presses);
    QFETCH(QString, outcomes);
    QFETCH(bool, armedAtEnd);
    SourceKeyMachine machine;
    QStringList seen;
    for (const QString &token : presses.split(u' ')) {
        const Press p = pressOf(token);
        const bool claimed = machine.claims(p.key, p.control);
        const SourceKeyResult result = machine.keyPress(p.key, p.control);
        seen.append(outcomeText(result));
        // The area claims a press before the window's shortcuts exactly when it acts on it: a transfer key
        // with Control, or the press an armed handler consumes.
        const bool acts = p.control ? QList<int>{Qt::Key_S, Qt::Key_O, Qt::Key_M, Qt::Key_B, Qt::Key_D}.contains(p.key)
                                    : result.consumed;
        QCOMPARE(claimed, acts);
    }
    QCOMPARE(seen.join(u' '), outcomes);
    QCOMPARE(machine.isArmed(), armedAtEnd);
}

void TestSourceTransfer::machinesAreIndependent()
{
    // Each source text area has its own handler: arming one leaves the other's next key alone.
    SourceKeyMachine sentence;
    SourceKeyMachine other;
    QCOMPARE(outcomeText(sentence.keyPress(Qt::Key_S, true)), u"pass"_s);
    QCOMPARE(outcomeText(other.keyPress(Qt::Key_P, false)), u"pass"_s);
    QCOMPARE(outcomeText(sentence.keyPress(Qt::Key_P, false)), u"eat:MainPredicate"_s);
    // disarm drops an armed handler.
    sentence.keyPress(Qt::Key_O, true);
    sentence.disarm();
    QCOMPARE(outcomeText(sentence.keyPress(Qt::Key_P, false)), u"pass"_s);
}

void TestSourceTransfer::fieldContent_data()
{
    QTest::addColumn<SourceTarget>("target");
    QTest::addColumn<QString>("present");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<model::Language>("language");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QString>("expected");
    const auto en = model::Language::English;
    const auto de = model::Language::German;
    const auto fr = model::Language::French;

    QTest::newRow("selection trimmed of spaces and commas")
        << SourceTarget::MainPredicate << QString() << u"  the valve,"_s << en << true << u"the valve"_s;
    QTest::newRow("a second transfer appends after one space")
        << SourceTarget::MainPredicate << u"the valve"_s << u"housing"_s << en << true << u"the valve housing"_s;
    QTest::newRow("present content trimmed of white space")
        << SourceTarget::MainSubject << u"\t the valve \n"_s << u"; housing."_s << en << true << u"the valve housing"_s;
    QTest::newRow("blank content counts as empty")
        << SourceTarget::ObjectObject << u"   "_s << u".ring;"_s << en << true << u"ring"_s;
    QTest::newRow("punctuation inside the selection stays")
        << SourceTarget::MainVerb << QString() << u" test, then close. "_s << en << true << u"test, then close"_s;
    QTest::newRow("colons and brackets are not trimmed")
        << SourceTarget::ObjectSubject << QString() << u"(valve):"_s << en << true << u"(valve):"_s;
    QTest::newRow("nothing selected into an empty field")
        << SourceTarget::MainObject << QString() << QString() << en << true << QString();
    // The modal-verb rule reads the table of the language, exactly.
    QTest::newRow("B: English modal verb")
        << SourceTarget::ModalVerb << QString() << u"shall."_s << en << true << u"shall"_s;
    QTest::newRow("B: two-word modal verb")
        << SourceTarget::ModalVerb << QString() << u" shall not;"_s << en << true << u"shall not"_s;
    QTest::newRow("B: shall with German tables")
        << SourceTarget::ModalVerb << QString() << u"shall."_s << de << false << QString();
    QTest::newRow("B: shall with French tables")
        << SourceTarget::ModalVerb << QString() << u"shall"_s << fr << false << QString();
    QTest::newRow("B: German modal verb")
        << SourceTarget::ModalVerb << QString() << u" muss,"_s << de << true << u"muss"_s;
    QTest::newRow("B: case counts") << SourceTarget::ModalVerb << QString() << u"Shall"_s << en << false << QString();
    QTest::newRow("B: a longer selection is no modal verb")
        << SourceTarget::ModalVerb << QString() << u"shall be"_s << en << false << QString();
    QTest::newRow("B: appended like any field")
        << SourceTarget::ModalVerb << u"shall"_s << u"may"_s << en << true << u"shall may"_s;
    QTest::newRow("D has no field") << SourceTarget::FirstCondition << QString() << u"the pump"_s << en << false
                                    << QString();
}

void TestSourceTransfer::fieldContent()
{
    QFETCH(SourceTarget, target);
    QFETCH(QString, present);
    QFETCH(QString, selection);
    QFETCH(model::Language, language);
    QFETCH(bool, changes);
    QFETCH(QString, expected);
    const std::optional<QString> content = fieldContentAfterTransfer(target, present, selection, language);
    QCOMPARE(content.has_value(), changes);
    if (changes)
        QCOMPARE(*content, expected);
}

void TestSourceTransfer::fieldNumbers()
{
    // Fields 0-2 main subject triple, 4 modal verb, 5 main verb, 6-8 main object triple; 3 and 9 (the
    // operators) are never reached.
    const QList<std::pair<SourceTarget, int>> expected{
        {SourceTarget::MainSubject, 0},     {SourceTarget::MainPredicate, 1}, {SourceTarget::MainObject, 2},
        {SourceTarget::ModalVerb, 4},       {SourceTarget::MainVerb, 5},      {SourceTarget::ObjectSubject, 6},
        {SourceTarget::ObjectPredicate, 7}, {SourceTarget::ObjectObject, 8},  {SourceTarget::FirstCondition, -1}};
    for (const auto &[target, field] : expected)
        QCOMPARE(mainWindowField(target), field);
}

void TestSourceTransfer::appendToFirstCondition()
{
    xml::Document doc = parse("<provision><systems><system><subject><subject>x</subject></subject></system></systems>"
                              "<conditions><condition><externalLink/><subject><subject>  </subject><property/>"
                              "</subject><predicate/></condition><condition><subject><subject/></subject>"
                              "</condition></conditions></provision>");
    QVERIFY(!doc.isNull());
    const xml::Element provision = doc.root();
    auto target = [&provision] {
        return provision.firstChild(u"conditions"_s).child(0).firstChild(u"subject"_s).firstChild(u"subject"_s);
    };
    // A blank term takes the selection alone, trimmed of white space (punctuation stays).
    QVERIFY(appendStringToCondition(provision, u"  the pump, "_s));
    QCOMPARE(target().text(), u"the pump,"_s);
    QVERIFY(appendStringToCondition(provision, u"housing"_s));
    QCOMPARE(target().text(), u"the pump, housing"_s);
    // A blank selection changes nothing.
    QVERIFY(!appendStringToCondition(provision, u" \t "_s));
    QCOMPARE(target().text(), u"the pump, housing"_s);
    // The systems' subject and the second condition are never touched.
    QCOMPARE(provision.firstChild(u"systems"_s).child(0).child(0).child(0).text(), u"x"_s);
    QCOMPARE(provision.firstChild(u"conditions"_s).child(1).child(0).child(0).text(), QString());

    xml::Document bare = parse("<provision><systems/></provision>");
    QVERIFY(!appendStringToCondition(bare.root(), u"x"_s));
    QVERIFY(!appendStringToCondition(xml::Element(), u"x"_s));
}

void TestSourceTransfer::appendToEmptyProvision()
{
    // In a new provision the text goes to the term of the first condition's subject.
    xml::Document doc = xml::Document::fromElement(model::createEmptyProvision());
    QVERIFY(appendStringToCondition(doc.root(), u"the pump"_s));
    QCOMPARE(xml::findByFieldPath(doc.root(), u"./conditions/condition[1]/subject/subject"_s).text(), u"the pump"_s);
    int filled = 0;
    for (const xml::Element &e : doc.root().iter()) {
        if (!e.text().trimmed().isEmpty())
            ++filled;
    }
    QCOMPARE(filled, 1);
}

QTEST_GUILESS_MAIN(TestSourceTransfer)
#include "test_source_transfer.moc"
