// The seeded word-class database, the article split and the extracted term.
#include "support/term_db_fixture.h"

#include <QTest>

using namespace vorlex::terminology;

// Checks a word-class database opened from a seeded fixture in a temporary directory: which words
// count as function words, how a text splits into a leading article and the rest, and which term
// remains once function words are dropped. Every test opens a fresh database for each data row, so
// the rows share no state. The rows show that the split and the extraction follow different case
// rules.
class TestWordClasses : public QObject
{
    Q_OBJECT

private slots:
    void seededWordsOfThreeLanguages_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("functionWord");
        // Each of these lowercase articles, prepositions and pronouns is expected to be seeded.
        // Each word is also used as its row name, so a repeated word would give two rows with the
        // same name.
        for (const char *w : {"the", "a",     "an",  "this", "these", "le",  "la",   "les",    "un",  "une", "des",
                              "ce",  "cette", "der", "die",  "das",   "ein", "eine", "dieser", "of",  "in",  "de",
                              "du",  "von",   "mit", "it",   "they",  "il",  "elle", "er",     "sie", "es"})
            QTest::newRow(w) << QString::fromUtf8(w) << true;
        QTest::newRow("noun") << "valve" << false;
        // The lookup is case-sensitive: the seeded "the" does not match "The".
        QTest::newRow("case matters") << "The" << false;
        // An empty word is never a function word.
        QTest::newRow("empty") << "" << false;
    }

    void seededWordsOfThreeLanguages()
    {
        QFETCH(QString, word);
        QFETCH(bool, functionWord);
        QTemporaryDir dir;
        auto db = vorlex::test::openSeededWordClasses(dir);
        QVERIFY(db);
        QCOMPARE(db->isFunctionWord(word), functionWord);
    }

    void articleSplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("rest");
        // The rows expect the split to find articles in any case ("The", "Die") while it passes
        // over prepositions such as "of". The first article found becomes the prefix and is
        // removed from the rest.
        QTest::newRow("leading article") << "The safety valve"
                                         << "The"
                                         << "safety valve";
        QTest::newRow("article inside") << "valve of the pump"
                                        << "the"
                                        << "valve of pump";
        // An article with no word after it is not a prefix, so the whole text comes back as the
        // rest.
        QTest::newRow("article alone") << "the"
                                       << ""
                                       << "the";
        QTest::newRow("only the first") << "a valve of the pump"
                                        << "a"
                                        << "valve of the pump";
        // When a prefix is found, the rest is trimmed and inner runs of white space shrink to one
        // space. The "none" row shows that text without a prefix comes back untouched, double
        // space included.
        QTest::newRow("runs of white space") << "  Die \t Pumpe  "
                                             << "Die"
                                             << "Pumpe";
        // An article in the last position is never a prefix.
        QTest::newRow("last word is no prefix") << "valve the"
                                                << ""
                                                << "valve the";
        QTest::newRow("none") << "safety  valve"
                              << ""
                              << "safety  valve";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }

    void articleSplit()
    {
        QFETCH(QString, text);
        QFETCH(QString, prefix);
        QFETCH(QString, rest);
        QTemporaryDir dir;
        auto db = vorlex::test::openSeededWordClasses(dir);
        QVERIFY(db);
        // The split returns the prefix and the rest as a pair, with empty strings in the parts
        // that were not found.
        const auto [p, r] = db->term_prefix_split(text);
        QCOMPARE(p, prefix);
        QCOMPARE(r, rest);
    }

    void extractedTerm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Every function word is dropped and the words that are left are joined with single
        // spaces: "the", "of" and "the" go, which leaves "pressure vessel".
        QTest::newRow("articles and prepositions") << "the pressure of the vessel"
                                                   << "pressure vessel";
        // A text of one word is returned as it is, even when that word is a function word.
        QTest::newRow("one word kept even if pronoun") << "it"
                                                       << "it";
        QTest::newRow("french") << "la soupape de sûreté"
                                << "soupape sûreté";
        QTest::newRow("german") << "die Pumpe mit dem Ventil"
                                << "Pumpe Ventil";
        // Unlike the split, extraction is case-sensitive here, so a capitalised "The" is kept.
        QTest::newRow("capitalised article stays") << "The valve"
                                                   << "The valve";
        // Leading and trailing spaces are trimmed before the words are joined.
        QTest::newRow("outer spaces") << "  the valve  "
                                      << "valve";
    }

    void extractedTerm()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        auto db = vorlex::test::openSeededWordClasses(dir);
        QVERIFY(db);
        QCOMPARE(db->extractedTerm(text), expected);
        QCOMPARE(db->deriveExtractedTerm(text), expected); // texts without reordering marks are unchanged
    }
};

QTEST_GUILESS_MAIN(TestWordClasses)
#include "test_word_classes.moc"
