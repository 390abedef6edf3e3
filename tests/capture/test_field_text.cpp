// The focus-out tidy-up of entry fields and the swap-tag marking of selected words, as plain text rules.
#include "capture/field_text.h"

#include <QTest>

using namespace vorlex::capture;
using namespace Qt::StringLiterals;

// Lets SwapKey be used as a QTest data column and fetched with QFETCH.
Q_DECLARE_METATYPE(vorlex::capture::SwapKey)

namespace {

// The predicate path is not a term slot, so a swap tag there wraps only the selection.
const QString predicatePath = u"./systems/system/predicate"_s;
// The subject path ends in ".../subject/subject", which targetIsTermSlot treats as a term slot, so
// the whole text is wrapped.
const QString subjectPath = u"./systems/system/subject/subject"_s;

} // namespace

class TestFieldText : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin down the tidy-up. Spaces, commas, dots and colons are removed at both ends, and
    // a run of two or more white-space characters becomes one space. For example, " , valve  body
    // ." loses " , " and " ." and becomes "valve  body", then "valve body".
    void stripContent_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("punctuation and double space") << u" , valve  body ."_s << u"valve body"_s;
        // A text made only of stripped characters tidies to an empty string.
        QTest::newRow("only stripped characters") << u" .,:.: "_s << QString();
        QTest::newRow("empty") << QString() << QString();
        // Punctuation inside the text is never removed; only the ends are stripped.
        QTest::newRow("inner punctuation stays") << u"Note: valve, body. Cover"_s << u"Note: valve, body. Cover"_s;
        // Brackets and '!' are not in the stripped set, so they stay even at the ends.
        QTest::newRow("other punctuation at the ends stays") << u"(valve body)!"_s << u"(valve body)!"_s;
        // Unlike simplified(): one tab or line break between words is not touched...
        QTest::newRow("single tab stays") << u"valve\tbody"_s << u"valve\tbody"_s;
        // A single line break counts as one white-space character, not as a run, so it stays as it
        // is.
        QTest::newRow("single line break stays") << u"valve\nbody"_s << u"valve\nbody"_s;
        // ... and white space other than the space is not stripped at the ends.
        QTest::newRow("leading tab stays") << u"\tvalve"_s << u"\tvalve"_s;
        // A run of space, tab, line break and space is replaced by one plain space.
        QTest::newRow("mixed run becomes one space") << u"valve \t\n body"_s << u"valve body"_s;
        // No-break spaces count as white space: two in a row make a run and become one plain
        // space.
        QTest::newRow("no-break spaces are white space") << u"valve\u00a0\u00a0body"_s << u"valve body"_s;
        // A single no-break space is not a run, so it stays unchanged.
        QTest::newRow("one no-break space stays") << u"valve\u00a0body"_s << u"valve\u00a0body"_s;
        // Stripping comes first, so a run uncovered at the end becomes a space that stays.
        QTest::newRow("strip before collapse") << u" . valve  \t"_s << u"valve "_s;
        // Runs of dots at either end are removed completely, not one dot at a time.
        QTest::newRow("dots inside a run of stripped characters") << u"..valve body..."_s << u"valve body"_s;
        // Backslash swap marks are ordinary inner text; only the leading space and the final dot
        // go.
        QTest::newRow("marks survive") << u" \\m+be\\m+ tested."_s << u"\\m+be\\m+ tested"_s;
    }
    // Each row is also run a second time on its expected result. A result ending in a space is
    // skipped, because a second pass would strip that space; "valve " would become "valve".
    void stripContent()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(vorlex::capture::stripContent(text), expected);
        // Tidying a tidy text changes nothing.
        if (!expected.endsWith(u' '))
            QCOMPARE(vorlex::capture::stripContent(expected), expected);
    }

    // Each row pairs a Qt key code with the text the key produced.
    void swapKeyOf_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<SwapKey>("expected");

        QTest::newRow("plus") << int(Qt::Key_Plus) << u"+"_s << SwapKey::Plus;
        // Plus is recognised from the key code alone, since a Control press may deliver no text.
        QTest::newRow("plus with Control (no text)") << int(Qt::Key_Plus) << QString() << SwapKey::Plus;
        QTest::newRow("minus") << int(Qt::Key_Minus) << QString() << SwapKey::Minus;
        QTest::newRow("m") << int(Qt::Key_M) << u"m"_s << SwapKey::M;
        QTest::newRow("s") << int(Qt::Key_S) << u"s"_s << SwapKey::S;
        QTest::newRow("p") << int(Qt::Key_P) << u"p"_s << SwapKey::P;
        QTest::newRow("o") << int(Qt::Key_O) << u"o"_s << SwapKey::O;
        // The letter keys must come with their lowercase text; "M" for Key_M gives Other, not M.
        QTest::newRow("shifted M is another key") << int(Qt::Key_M) << u"M"_s << SwapKey::Other;
        QTest::newRow("x") << int(Qt::Key_X) << u"x"_s << SwapKey::Other;
        // Return, like any key outside the signs and the four letters, gives Other.
        QTest::newRow("Return") << int(Qt::Key_Return) << u"\r"_s << SwapKey::Other;
        // A modifier pressed alone gives ModifierOnly, which the marking in markingSequence does
        // not treat as a used-up key.
        QTest::newRow("Shift alone") << int(Qt::Key_Shift) << QString() << SwapKey::ModifierOnly;
        QTest::newRow("AltGr alone") << int(Qt::Key_AltGr) << QString() << SwapKey::ModifierOnly;
    }
    void swapKeyOf()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(SwapKey, expected);
        QCOMPARE(vorlex::capture::swapKeyOf(key, text), expected);
    }

    // Each row gives the text, the selection ends in either order, the sign key, the code key, the
    // target path and the cursor. The expected result is either no change or the new text and
    // cursor.
    void insertSwapTag_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<SwapKey>("sign");
        QTest::addColumn<SwapKey>("code");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("expectedCursor");

        const QString tested = u"shall be tested"_s;
        // The tag is a backslash, the code letter and the sign, placed on both sides of the
        // selected word: selection 6..8 of "shall be tested" is "be". The cursor at 8 is kept as
        // it is, even though the text grows by six characters.
        QTest::newRow("predicate: selection marked") << tested << 6 << 8 << SwapKey::Plus << SwapKey::M << predicatePath
                                                     << 8 << true << u"shall \\m+be\\m+ tested"_s << 8;
        // A selection given end first (8, 6) gives the same text; the cursor stays at 6.
        QTest::newRow("selection given end first") << tested << 8 << 6 << SwapKey::Plus << SwapKey::M << predicatePath
                                                   << 6 << true << u"shall \\m+be\\m+ tested"_s << 6;
        QTest::newRow("minus sign") << tested << 6 << 8 << SwapKey::Minus << SwapKey::S << predicatePath << 0 << true
                                    << u"shall \\s-be\\s- tested"_s << 0;
        // A sign key used as the code gives no letter: the tag is just "\+".
        QTest::newRow("sign key as code: no letter") << tested << 6 << 8 << SwapKey::Plus << SwapKey::Plus
                                                     << predicatePath << 0 << true << u"shall \\+be\\+ tested"_s << 0;
        // The tag's sign comes from the first key, so Minus as the code under a Plus sign still
        // gives "\+".
        QTest::newRow("minus as code under plus") << tested << 6 << 8 << SwapKey::Plus << SwapKey::Minus
                                                  << predicatePath << 0 << true << u"shall \\+be\\+ tested"_s << 0;
        // Selection 5..10 covers "  be ", but the tags close round "be" alone, and single spaces
        // remain on each side.
        QTest::newRow("selection with spaces around it")
            << u"shall  be  tested"_s << 5 << 10 << SwapKey::Plus << SwapKey::O << predicatePath << 3 << true
            << u"shall \\o+be\\o+ tested"_s << 3;
        QTest::newRow("selection at the start") << tested << 0 << 5 << SwapKey::Plus << SwapKey::M << predicatePath << 0
                                                << true << u"\\m+shall\\m+ be tested"_s << 0;
        // Selection 9..15 is "tested", the end of the text; the tag closes at the very end.
        QTest::newRow("selection at the end") << tested << 9 << 15 << SwapKey::Minus << SwapKey::M << predicatePath
                                              << 15 << true << u"shall be \\m-tested\\m-"_s << 15;
        // The spaces round the word are dropped, so the text shrinks from 4 to 8 characters with
        // the tags; the cursor at 4 is still inside it and is kept.
        QTest::newRow("cursor kept within the new text")
            << u" be "_s << 0 << 4 << SwapKey::Plus << SwapKey::M << predicatePath << 4 << true << u"\\m+be\\m+"_s << 4;
        // The new text "\o+be\o+" has 8 characters, so the cursor at 12 is clamped to 8.
        QTest::newRow("cursor clamped to the shorter text")
            << u"  be        "_s << 2 << 4 << SwapKey::Plus << SwapKey::O << predicatePath << 12 << true
            << u"\\o+be\\o+"_s << 8;

        // A term slot: the whole text is wrapped, wherever the selection was.
        QTest::newRow("subject: whole text") << u" valve body "_s << 1 << 3 << SwapKey::Minus << SwapKey::O
                                             << subjectPath << 2 << true << u"\\o-valve body\\o-"_s << 2;
        // A condition's object slot is a term slot too, so the whole "valve body" is wrapped
        // although only 6..10 was selected.
        QTest::newRow("object of a condition")
            << u"valve body"_s << 6 << 10 << SwapKey::Plus << SwapKey::S << u"./condition[2]/object/object"_s << 10
            << true << u"\\s+valve body\\s+"_s << 10;
        // In a main window's subject slot, P gives plain "\p".
        QTest::newRow("p in a main subject field") << u"valve"_s << 0 << 5 << SwapKey::Plus << SwapKey::P << subjectPath
                                                   << 5 << true << u"\\p+valve\\p+"_s << 5;
        // In the property window's term field "./subject", P gives "\pt" instead of "\p".
        QTest::newRow("p in the property window's term field")
            << u"valve"_s << 0 << 5 << SwapKey::Plus << SwapKey::P << u"./subject"_s << 5 << true
            << u"\\pt+valve\\pt+"_s << 5;
        // The property window's "./object" slot also turns P into "\pt", here with the Minus sign.
        QTest::newRow("p in the property window's object term")
            << u"valve"_s << 0 << 2 << SwapKey::Minus << SwapKey::P << u"./object"_s << 0 << true
            << u"\\pt-valve\\pt-"_s << 0;
        // The added "t" applies only to P; S in the same field gives plain "\s".
        QTest::newRow("s in the property window's term field: no t")
            << u"valve"_s << 0 << 5 << SwapKey::Plus << SwapKey::S << u"./subject"_s << 0 << true << u"\\s+valve\\s+"_s
            << 0;
        // "./property[1]" is not a term slot, so only the selected "valve" is wrapped, with plain
        // "\p".
        QTest::newRow("p in a property field: the selection only")
            << u"safety valve"_s << 7 << 12 << SwapKey::Plus << SwapKey::P << u"./property[1]"_s << 0 << true
            << u"safety \\p+valve\\p+"_s << 0;

        // Nothing changes.
        QTest::newRow("another code key")
            << tested << 6 << 8 << SwapKey::Plus << SwapKey::Other << predicatePath << 8 << false << tested << 8;
        // An empty selection (6..6) changes nothing, and the result is nullopt.
        QTest::newRow("empty selection") << tested << 6 << 6 << SwapKey::Plus << SwapKey::M << predicatePath << 6
                                         << false << tested << 6;
        // A letter as the first key is not a sign, so no tag is written.
        QTest::newRow("no sign key") << tested << 6 << 8 << SwapKey::M << SwapKey::M << predicatePath << 6 << false
                                     << tested << 6;
        // A selection of 5..9 lies past the end of the two-character text, so nothing is changed.
        QTest::newRow("selection beyond the text")
            << u"be"_s << 5 << 9 << SwapKey::Plus << SwapKey::M << predicatePath << 0 << false << u"be"_s << 0;
    }
    // insertSwapTag returns std::nullopt when nothing changes. Otherwise the FieldEdit is compared
    // as a whole, text and cursor together.
    void insertSwapTag()
    {
        QFETCH(QString, text);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(SwapKey, sign);
        QFETCH(SwapKey, code);
        QFETCH(QString, target);
        QFETCH(int, cursor);
        QFETCH(bool, changes);
        QFETCH(QString, expected);
        QFETCH(int, expectedCursor);

        const std::optional<FieldEdit> edit =
            vorlex::capture::insertSwapTag(text, selectionStart, selectionEnd, sign, code, target, cursor);
        QCOMPARE(edit.has_value(), changes);
        if (changes)
            QCOMPARE(*edit, (FieldEdit{expected, expectedCursor}));
    }

    // The rows here are true exactly when the last step is "subject" or "object". A match in a
    // middle step, a longer name such as "subjects", or an empty path gives false.
    void targetIsTermSlot_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("expected");
        QTest::newRow("main subject") << subjectPath << true;
        QTest::newRow("nested triple object") << u"./triple[2]/object/object"_s << true;
        QTest::newRow("property term") << u"./subject"_s << true;
        QTest::newRow("predicate") << predicatePath << false;
        QTest::newRow("slot named in the middle only") << u"./subject/property[1]"_s << false;
        QTest::newRow("a longer name") << u"./systems/system/subjects"_s << false;
        QTest::newRow("empty") << QString() << false;
    }
    void targetIsTermSlot()
    {
        QFETCH(QString, target);
        QFETCH(bool, expected);
        QCOMPARE(vorlex::capture::targetIsTermSlot(target), expected);
    }

    // The two key presses as a field sees them.
    void markingArmsOnlyWithSignAndSelection_data()
    {
        // Only Plus or Minus over a non-empty selection arms the marking. An empty selection, or
        // M, leaves it disarmed.
        QTest::addColumn<SwapKey>("controlKey");
        QTest::addColumn<int>("selectionStart");
        QTest::addColumn<int>("selectionEnd");
        QTest::addColumn<bool>("arms");
        QTest::newRow("Ctrl+plus over a selection") << SwapKey::Plus << 6 << 8 << true;
        QTest::newRow("Ctrl+minus over a selection") << SwapKey::Minus << 0 << 5 << true;
        QTest::newRow("Ctrl+plus without a selection") << SwapKey::Plus << 0 << 0 << false;
        QTest::newRow("Ctrl+m over a selection") << SwapKey::M << 6 << 8 << false;
    }
    void markingArmsOnlyWithSignAndSelection()
    {
        QFETCH(SwapKey, controlKey);
        QFETCH(int, selectionStart);
        QFETCH(int, selectionEnd);
        QFETCH(bool, arms);
        SwapTagMarking marking;
        // controlKey's return value and isArmed() must agree after a single press.
        QCOMPARE(marking.controlKey(controlKey, selectionStart, selectionEnd), arms);
        QCOMPARE(marking.isArmed(), arms);
        if (!arms) // the next key is typed as usual: the marking gives nothing for it
            QVERIFY(!marking.nextKey(SwapKey::M, u"shall be tested"_s, predicatePath, 0));
    }

    // A single marking object goes through every round below, so each round starts from the state
    // the one before it left.
    void markingSequence()
    {
        const QString text = u"shall be tested"_s;
        SwapTagMarking marking;

        // Ctrl+"+", then "m": the selection is marked and the marking disarmed.
        QVERIFY(marking.controlKey(SwapKey::Plus, 6, 8));
        // The edit is built from the sign and selection stored at the Ctrl press, together with
        // the text, target and cursor passed now.
        QCOMPARE(marking.nextKey(SwapKey::M, text, predicatePath, 8),
                 std::optional<FieldEdit>(FieldEdit{u"shall \\m+be\\m+ tested"_s, 8}));
        QVERIFY(!marking.isArmed());

        // Ctrl+"+", then "x": nothing changes, and the marking is disarmed (a later "m" is typed as usual).
        QVERIFY(marking.controlKey(SwapKey::Plus, 6, 8));
        QVERIFY(!marking.nextKey(SwapKey::Other, text, predicatePath, 8));
        QVERIFY(!marking.isArmed());
        // Once disarmed by "x", a later "m" gives nullopt and is typed as usual.
        QVERIFY(!marking.nextKey(SwapKey::M, text, predicatePath, 8));

        // Shift pressed to type "+" does not use up the marking.
        QVERIFY(marking.controlKey(SwapKey::Minus, 6, 8));
        // A modifier press returns nothing and keeps the marking armed, so the following key is
        // still read as the code.
        QVERIFY(!marking.nextKey(SwapKey::ModifierOnly, text, predicatePath, 8));
        QVERIFY(marking.isArmed());
        // Plus arriving as the code gives no letter, and the sign comes from the earlier
        // Ctrl+minus, so the tag is "\-".
        QCOMPARE(marking.nextKey(SwapKey::Plus, text, predicatePath, 8)->text, u"shall \\-be\\- tested"_s);

        // Another Control key in between leaves the marking armed; a second Ctrl+sign re-arms with its own
        // sign and selection.
        QVERIFY(marking.controlKey(SwapKey::Plus, 6, 8));
        // A Control press with another key returns false but does not clear the earlier arming.
        QVERIFY(!marking.controlKey(SwapKey::Other, 0, 0));
        QVERIFY(marking.isArmed());
        // The new Ctrl+minus replaces both the sign and the selection (0..5, "shall"), so the tag
        // is "\s-" round "shall".
        QVERIFY(marking.controlKey(SwapKey::Minus, 0, 5));
        QCOMPARE(marking.nextKey(SwapKey::S, text, predicatePath, 0)->text, u"\\s-shall\\s- be tested"_s);

        // The target is read at the second key: a field retargeted to a term slot in between wraps it all.
        QVERIFY(marking.controlKey(SwapKey::Plus, 6, 8));
        // Although it was armed over 6..8, a term-slot target wraps the whole text.
        QCOMPARE(marking.nextKey(SwapKey::O, text, subjectPath, 0)->text, u"\\o+shall be tested\\o+"_s);

        QVERIFY(marking.controlKey(SwapKey::Plus, 6, 8));
        // disarm() drops a pending marking, so the following "m" gives nullopt.
        marking.disarm();
        QVERIFY(!marking.nextKey(SwapKey::M, text, predicatePath, 0));
    }
};

// Runs the slots without a GUI; the .moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(TestFieldText)
#include "test_field_text.moc"
