// The provision hash: canonical form and digest. Expected digests were computed independently (Unicode
// full lower-casing and SHA-256 of another implementation), never by the code under test.
#include "model/plain_text.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTest>

using namespace vorlex;

// Tests the text reduced before hashing (provisionHashCanonicalForm), the lower-casing it relies
// on (fullLowerCase) and the digest (calcSHA256FromString). Each _data slot builds rows that QTest
// feeds one by one to the slot of the same name through QFETCH. Canonical forms are checked
// against fixed strings. Digests are checked against fixed hex values, or against sha256Hex of a
// canonical form, which ties the digest to the form whichever internal path produced it. The last
// slot repeats that tie over random texts.
class TestHash : public QObject
{
    Q_OBJECT

private slots:
    void canonicalForm_data();
    void canonicalForm();
    void sameHash_data();
    void sameHash();
    void unicodeDigests_data();
    void unicodeDigests();
    void lowerCase_data();
    void lowerCase();
    void digestIsThatOfTheCanonicalForm();
};

namespace {

// Does no canonicalising itself: it hashes the UTF-8 bytes of the text it is given and returns
// lower-case hex, so callers must pass a text that is already canonical.
QString sha256Hex(const QString &canonical)
{
    return QString::fromLatin1(QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace

void TestHash::canonicalForm_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");
    QTest::newRow("case, space, semicolon, colon") << QStringLiteral("A b;C:") << QStringLiteral("abc");
    // After "a.b" becomes "ab", the b is not reused as a neighbour of the next full stop, so the
    // result is "ab.c" and not "abc".
    QTest::newRow("non-overlapping matches") << QStringLiteral("a.b.c") << QStringLiteral("ab.c");
    QTest::newRow("abbreviation") << QStringLiteral("e.g. this") << QStringLiteral("eg.this");
    // A full stop with a digit on each side is kept, and so are chains of them as in "1.2.3".
    QTest::newRow("decimal number stays") << QStringLiteral("3.5 mm") << QStringLiteral("3.5mm");
    QTest::newRow("dotted numbers stay") << QStringLiteral("1.2.3") << QStringLiteral("1.2.3");
    // A full stop after a non-ASCII letter stays even at the end of the text. After an ASCII
    // letter (next row) it is dropped.
    QTest::newRow("after non-ASCII letter stays") << QStringLiteral(u"\u00e9.") << QStringLiteral(u"\u00e9.");
    QTest::newRow("final full stop") << QStringLiteral("The cable shall be protected.")
                                     << QStringLiteral("thecableshallbeprotected");
    // Both the comma and the final full stop that follow a digit are dropped here, since no digit
    // follows them.
    QTest::newRow("comma after digit") << QStringLiteral("Tabelle 1, Zeile 2.") << QStringLiteral("tabelle1zeile2");
    QTest::newRow("leading full stop") << QStringLiteral(".abc") << QStringLiteral("abc");
    // A lone comma reduces to the empty string, so it shares the empty text's digest.
    QTest::newRow("lone comma") << QStringLiteral(",") << QString();
    QTest::newRow("two marks stay") << QStringLiteral("a.,b") << QStringLiteral("a.,b");
    QTest::newRow("neighbour used once") << QStringLiteral("ab.c.d") << QStringLiteral("abc.d");
    QTest::newRow("tab, CR, LF") << QStringLiteral("a\tb\r\nc") << QStringLiteral("abc");
    QTest::newRow("empty") << QString() << QString();
}

void TestHash::canonicalForm()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    // Each row checks both the canonical form and the digest of that form.
    QCOMPARE(model::provisionHashCanonicalForm(text), canonical);
    // Plain ASCII texts take a shorter way to the digest: it must be the digest of the same form.
    QCOMPARE(model::calcSHA256FromString(text), sha256Hex(canonical));
}

void TestHash::sameHash_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    // Tells whether the two texts must give the same digest. The true rows differ only in what
    // canonicalising removes or folds.
    QTest::addColumn<bool>("equal");
    QTest::newRow("final full stop and case")
        << QStringLiteral("The cable shall be protected.") << QStringLiteral("the cable shall be protected") << true;
    QTest::newRow("table reference") << QStringLiteral("Tabelle 1, Zeile 2.") << QStringLiteral("tabelle1zeile2")
                                     << true;
    // "a.b.c" reduces to "ab.c", so its digest must differ from that of "abc".
    QTest::newRow("a.b.c is not abc") << QStringLiteral("a.b.c") << QStringLiteral("abc") << false;
    QTest::newRow("em dash and spacing") << QStringLiteral(u"x \u2014 y") << QStringLiteral("XY") << true;
}

void TestHash::sameHash()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, equal);
    // Comparing the equality of the digests makes a false row fail if both texts collapse to one
    // form.
    QCOMPARE(model::calcSHA256FromString(a) == model::calcSHA256FromString(b), equal);
}

void TestHash::unicodeDigests_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");
    // Hex SHA-256 of the canonical column's UTF-8 bytes. Rows whose forms match share a digest, as
    // the "A b;C:" and em space rows do.
    QTest::addColumn<QString>("digest");
    // SHA-256 of "abc", of "" and the documented examples, then texts with non-ASCII letters and Unicode spaces.
    QTest::newRow("A b;C: is abc") << QStringLiteral("A b;C:") << QStringLiteral("abc")
                                   << QStringLiteral(
                                          "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("empty") << QString() << QString()
                           << QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    QTest::newRow("a.b.c") << QStringLiteral("a.b.c") << QStringLiteral("ab.c")
                           << QStringLiteral("9552c9b9b1d27cc6b6113ddcf1b6f84731fe1b20c4493881225e8314e041ec76");
    QTest::newRow("3.5 mm") << QStringLiteral("3.5 mm") << QStringLiteral("3.5mm")
                            << QStringLiteral("7420c1d0d060e272a9ba62d6945e1e58ea8070efa207475a7ef2085965f2d7ef");
    QTest::newRow("e acute full stop") << QStringLiteral(u"\u00e9.") << QStringLiteral(u"\u00e9.")
                                       << QStringLiteral(
                                              "49b27f5b7b7f831a377a20fa7d4ab4992510acbf480f38e3295bd0eb45092a8b");
    // İ lowers to i plus a combining dot, so the canonical form is one UTF-16 unit longer than the
    // input.
    QTest::newRow("turkish dotted capital I")
        << QStringLiteral(u"\u0130STANBUL") << QStringLiteral(u"i\u0307stanbul")
        << QStringLiteral("4a4df120f7d1f3c286f58651abfcec2aade892ace635f96f02b946c96e6e1f86");
    QTest::newRow("german sharp s") << QStringLiteral(u"Stra\u00dfe") << QStringLiteral(u"stra\u00dfe")
                                    << QStringLiteral(
                                           "787f4770613d3824cbc89b6d5da90a123e41b07b90b45ea3738c216b14616140");
    // The capital sharp s lowers to ß, which gives the same form and digest as the row above.
    QTest::newRow("german capital sharp s")
        << QStringLiteral(u"STRA\u1e9eE") << QStringLiteral(u"stra\u00dfe")
        << QStringLiteral("787f4770613d3824cbc89b6d5da90a123e41b07b90b45ea3738c216b14616140");
    QTest::newRow("greek final sigma") << QStringLiteral(u"\u039f\u0394\u039f\u03a3")
                                       << QStringLiteral(u"\u03bf\u03b4\u03bf\u03c2")
                                       << QStringLiteral(
                                              "3a2c9e1f2803431e23ed51a84e18ba04188301f1911b75310e9704974aebe4e8");
    // The middle Σ becomes ς although the space after it is removed. The word end is judged before
    // spaces go; otherwise the Ο that follows would make it σ.
    QTest::newRow("greek sigma inside and at end")
        << QStringLiteral(u"\u03a3\u0391\u03a3 \u039f\u0394\u039f\u03a3.")
        << QStringLiteral(u"\u03c3\u03b1\u03c2\u03bf\u03b4\u03bf\u03c2.")
        << QStringLiteral("79c0d56e0db8ba379c58d8e60065bff71bfa858af3e5b493041007a9e8b78964");
    QTest::newRow("greek lone sigma") << QStringLiteral(u"\u03a3") << QStringLiteral(u"\u03c3")
                                      << QStringLiteral(
                                             "ff59ed1e562b056aea9bfdf757bada8c1eb638b10b75bfc7835beca4c2db0360");
    // The apostrophe is passed over, so a letter follows Σ and it stays σ.
    QTest::newRow("greek sigma before apostrophe and letter")
        << QStringLiteral(u"\u0391\u03a3'\u0391") << QStringLiteral(u"\u03b1\u03c3'\u03b1")
        << QStringLiteral("41f6855c70dfdd2ec76c056951c933ec8ccdf5e919e4ee57188613c37868a3f1");
    QTest::newRow("greek sigma before full stop at end")
        << QStringLiteral(u"\u0391\u03a3.") << QStringLiteral(u"\u03b1\u03c2.")
        << QStringLiteral("c8b9a1d347124e6bdc7154b51f6e358e41b32d2c06d48395e30244fecfe40189");
    // The combining acute is passed over when looking back, so Σ has a letter before it and ends
    // the word, giving ς.
    QTest::newRow("greek sigma after combining mark")
        << QStringLiteral(u"\u0391\u0301\u03a3 x") << QStringLiteral(u"\u03b1\u0301\u03c2x")
        << QStringLiteral("cec1f28c63e5294cb66d1d462ad8e6a4a8f3fdce689a1961e6ed7ddf77861d58");
    // The no-break space is removed like an ASCII space.
    QTest::newRow("no-break space") << QStringLiteral(u"A\u00a0b") << QStringLiteral(u"ab")
                                    << QStringLiteral(
                                           "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
    QTest::newRow("em space and ideographic space")
        << QStringLiteral(u"a\u2003b\u3000c") << QStringLiteral(u"abc")
        << QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    QTest::newRow("narrow no-break space, line separator")
        << QStringLiteral(u"a\u202fb\u2028c\u0085d") << QStringLiteral(u"abcd")
        << QStringLiteral("88d4266fd4e6338d13b845fcf289579d209c897823b9217da3e161936f031589");
    // The zero width space is not treated as a space and stays in the form.
    QTest::newRow("zero width space stays")
        << QStringLiteral(u"a\u200bb") << QStringLiteral(u"a\u200bb")
        << QStringLiteral("8df62aef5f92e4c30c0c938497f55f60078c361a476e7e0448485194ad79f884");
    QTest::newRow("em dash") << QStringLiteral(u"x \u2014 y") << QStringLiteral(u"xy")
                             << QStringLiteral("769a4e6d0003189c7e96c5d9b7e810a0d11c3a12832527ec94b0f86d277f51ca");
    // The bullet and the private-use hyphen are removed along with the spaces.
    QTest::newRow("bullet and symbol hyphen")
        << QStringLiteral(u"\u2022 item \uf02d one") << QStringLiteral(u"itemone")
        << QStringLiteral("f31056200ead741b93bfd504c76752057580ff0c8f039d08a40acfed8041f6a5");
    // The en dash stays, unlike the em dash.
    QTest::newRow("en dash stays") << QStringLiteral(u"x \u2013 y") << QStringLiteral(u"x\u2013y")
                                   << QStringLiteral(
                                          "c8731873700d836bee9cb11c0654243b95116de068e298be6a301d1f7a7cbd9d");
    // The full stop between an Arabic-Indic digit and a letter is dropped. With ASCII digits on
    // both sides it would stay.
    QTest::newRow("arabic-indic digit before full stop")
        << QStringLiteral(u"\u0663.a") << QStringLiteral(u"\u0663a")
        << QStringLiteral("c56f317299efe39a3435d0057e444f8839c78b263ec4eed235c9cc5c1dbf102b");
    QTest::newRow("full stop after e acute")
        << QStringLiteral(u"caf\u00e9. next") << QStringLiteral(u"caf\u00e9.next")
        << QStringLiteral("28876c93f43f1dcbfc280d75c215b26b48ad12ab3eacffbdd73c295a55069ce6");
    // The titlecase digraph lowers to its lower-case form, not to two letters.
    QTest::newRow("titlecase digraph") << QStringLiteral(u"\u01c5ungla") << QStringLiteral(u"\u01c6ungla")
                                       << QStringLiteral(
                                              "7f86a52668d36a3c8e1f75050738c7f2256b7593c7869c2210177a4c02acef35");
    QTest::newRow("roman numeral") << QStringLiteral(u"\u216b") << QStringLiteral(u"\u217b")
                                   << QStringLiteral(
                                          "a0551ed420563914e279146a2ea756756c6352ea2ba5b352478ea5c31fadac71");
    // The astral capital is a surrogate pair and must be lowered as one code point.
    QTest::newRow("astral letter") << QStringLiteral(u"\U00010400x") << QStringLiteral(u"\U00010428x")
                                   << QStringLiteral(
                                          "ce808802b529d313a9a3032fb98d89576ef19e986612f81395e05ea105c4ad76");
}

void TestHash::unicodeDigests()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);
    QFETCH(QString, digest);
    // Both the form and the digest are checked per row, so a wrong digest can be told apart from a
    // wrong form.
    QCOMPARE(model::provisionHashCanonicalForm(text), canonical);
    QCOMPARE(model::calcSHA256FromString(text), digest);
}

void TestHash::lowerCase_data()
{
    // These rows hold fullLowerCase alone, with spaces and marks kept, so the final-sigma choice
    // is visible in context.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lower");
    QTest::newRow("dotted capital I") << QStringLiteral(u"\u0130") << QStringLiteral(u"i\u0307");
    QTest::newRow("sigma ends word") << QStringLiteral(u"\u039f\u0394\u039f\u03a3 X")
                                     << QStringLiteral(u"\u03bf\u03b4\u03bf\u03c2 x");
    QTest::newRow("sigma starts word") << QStringLiteral(u"\u03a3\u0391") << QStringLiteral(u"\u03c3\u03b1");
    // With no letter before it, Σ lowers to σ even though spaces surround it.
    QTest::newRow("sigma alone") << QStringLiteral(u" \u03a3 ") << QStringLiteral(u" \u03c3 ");
    // The soft hyphen is passed over, so a letter follows Σ and it stays σ.
    QTest::newRow("sigma before ignorable then letter")
        << QStringLiteral(u"\u0391\u03a3\u00ad\u0391") << QStringLiteral(u"\u03b1\u03c3\u00ad\u03b1");
    // The Roman numeral counts as a cased letter before Σ, so Σ ends a word and becomes ς.
    QTest::newRow("sigma after roman numeral") << QStringLiteral(u"\u2160\u03a3") << QStringLiteral(u"\u2170\u03c2");
    QTest::newRow("capital sharp s") << QStringLiteral(u"\u1e9e") << QStringLiteral(u"\u00df");
}

void TestHash::lowerCase()
{
    QFETCH(QString, text);
    QFETCH(QString, lower);
    // Lower-casing is compared on its own, apart from the removal rules.
    QCOMPARE(model::fullLowerCase(text), lower);
}

// Random texts over the characters the rule looks at (ASCII ones mostly, so that the shorter way for ASCII
// texts is taken, and now and then one that is not): the digest is always that of the canonical form.
void TestHash::digestIsThatOfTheCanonicalForm()
{
    // The first 18 characters are all ASCII, counting the controls and the hyphen. The rest are
    // non-ASCII ones the rules treat specially.
    const QString alphabet = QStringLiteral(u"aBz09.,;: \t\n\r\u000b\u000c\u001c-!\u00e9\u0130\u03a3\u2014\u00a0");
    // The fixed seed gives the same 5000 texts on every run, so a failing text comes back each
    // time.
    QRandomGenerator random(20261216);
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // Lengths run from 0 to 11, so the empty text is among the inputs.
        const int length = random.bounded(12);
        // About three rounds in four draw only ASCII characters.
        const bool ascii = random.bounded(4) != 0;
        for (int i = 0; i < length; ++i)
            text += alphabet[random.bounded(ascii ? 18 : int(alphabet.size()))];
        // Whatever path calcSHA256FromString takes, its result must equal the hash of the
        // canonical form computed here.
        QCOMPARE(model::calcSHA256FromString(text), sha256Hex(model::provisionHashCanonicalForm(text)));
    }
}

// Builds a main function that runs the private slots without a GUI application, calling each _data
// slot before its test.
QTEST_GUILESS_MAIN(TestHash)
#include "test_hash.moc"
