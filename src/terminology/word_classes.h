// The word-class database (word_classes.db): articles (with demonstratives), prepositions and pronouns of
// every language, used to strip function words from captured text. Owns its connection; read only in use.
// A failed query counts as "not found" and sets lastError().
#pragma once

#include "terminology/sqlite_db.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace vorlex::terminology {

// The article split of a subject or object: (the first article that is not the last word, as written; the
// other words joined by single spaces), or (empty, the text unchanged) when there is none. Words are split at
// runs of white space and compared with the articles ignoring case.
std::pair<QString, QString> term_prefix_split(const QString &subjectOrObject, const QStringList &articles);

class WordClassDatabase final
{
public:
    explicit WordClassDatabase(std::unique_ptr<SqliteConnection> connection);
    ~WordClassDatabase();
    WordClassDatabase(const WordClassDatabase &) = delete;
    WordClassDatabase &operator=(const WordClassDatabase &) = delete;

    // Opens word_classes.db (never creating it) and checks its three tables.
    static std::unique_ptr<WordClassDatabase> open(const QString &path, QString *error);
    static QString checkTables(SqliteConnection &connection);

    const QString &lastError() const { return m_connection->lastError(); }

    // Every ARTICLE, in table order.
    QStringList articles();
    // Whether the word equals (exactly) an article, a preposition or a pronoun: one query uniting whole
    // rows of the three tables.
    bool isFunctionWord(const QString &word);
    // term_prefix_split with this database's articles.
    std::pair<QString, QString> term_prefix_split(const QString &subjectOrObject);
    // The extracted (main) term of an element text whose reordering marks are already removed: the trimmed
    // text split at single spaces; with more than one word every function word is dropped and the rest joined
    // by single spaces; one word is kept whatever its class. The result is trimmed.
    QString extractedTerm(const QString &textWithoutMarks);
    // The extracted term of an element text as typed: trimmed, reordering marks removed, then extractedTerm.
    QString deriveExtractedTerm(const QString &elementText);

private:
    std::unique_ptr<SqliteConnection> m_connection;
};

} // namespace vorlex::terminology
