/*
 * Reads the function words of the word-class database and uses them to trim captured text.
 * term_prefix_split takes a leading article off a subject or object, and extractedTerm drops every
 * function word from a phrase of several words. open runs checkTables before handing out the
 * object, so later queries can rely on the ARTICLE, PREPOSITION and PRONOUN columns. articles()
 * queries afresh on each call, and extractedTerm runs one query per word.
 */
#include "terminology/word_classes.h"

#include "model/swap_triples.h"

#include <QRegularExpression>

namespace vorlex::terminology {

// Example with the article "the": "the  red car" gives ("the", "red car"), but "car the" gives
// ("", "car the"), because the last word is never taken as an article.
std::pair<QString, QString> term_prefix_split(const QString &subjectOrObject, const QStringList &articles)
{
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    QStringList words = subjectOrObject.split(whiteSpace, Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        const QString &word = words.at(i);
        const bool isArticle = std::any_of(articles.begin(), articles.end(), [&word](const QString &article) {
            return word.compare(article, Qt::CaseInsensitive) == 0;
        });
        if (isArticle) {
            // takeAt removes the article so the join holds only the other words; the article keeps
            // its spelling from the text.
            const QString prefix = words.takeAt(i);
            return {prefix, words.join(u' ')};
        }
    }
    // Without an article the text comes back as given, not re-spaced.
    return {QString(), subjectOrObject};
}

WordClassDatabase::WordClassDatabase(std::unique_ptr<SqliteConnection> connection) : m_connection(std::move(connection))
{}

WordClassDatabase::~WordClassDatabase() = default;

std::unique_ptr<WordClassDatabase> WordClassDatabase::open(const QString &path, QString *error)
{
    // When openChecked gives no connection the result is null, and filling error is left to
    // openChecked.
    auto connection = SqliteConnection::openChecked(path, QStringLiteral("word-class database"), &checkTables, error);
    return connection ? std::make_unique<WordClassDatabase>(std::move(connection)) : nullptr;
}

QString WordClassDatabase::checkTables(SqliteConnection &connection)
{
    const std::pair<const char *, const char *> tables[] = {
        {"ARTICLES", "ARTICLE"}, {"PREPOSITIONS", "PREPOSITION"}, {"PRONOUNS", "PRONOUN"}};
    QStringList problems;
    // -1 means no present table has been seen yet. Each present table is compared with the
    // previous present one, so any mismatch is caught; a missing table is reported only as
    // missing.
    qsizetype columnCount = -1;
    bool sameCount = true;
    for (const auto &[table, column] : tables) {
        const QStringList columns = connection.columnsOf(QLatin1String(table));
        if (columns.isEmpty()) {
            problems.append(QStringLiteral("table %1 is missing").arg(QLatin1String(table)));
            continue;
        }
        if (columns.first().compare(QLatin1String(column), Qt::CaseInsensitive) != 0)
            problems.append(QStringLiteral("table %1 must begin with the column %2")
                                .arg(QLatin1String(table), QLatin1String(column)));
        if (columnCount >= 0 && columns.size() != columnCount)
            sameCount = false;
        columnCount = columns.size();
    }
    // The function-word query unites whole rows of the three tables.
    if (!sameCount)
        problems.append(QStringLiteral("ARTICLES, PREPOSITIONS and PRONOUNS must have the same number of columns"));
    // An empty string means every check passed; otherwise e.g. "table PRONOUNS is missing".
    return problems.join(QStringLiteral("; "));
}

QStringList WordClassDatabase::articles()
{
    QStringList result;
    m_connection->forEachRow(QStringLiteral("SELECT ARTICLE FROM ARTICLES"), {},
                             [&result](const SqliteConnection::RowReader &row) { result.append(row.text(0)); });
    return result;
}

bool WordClassDatabase::isFunctionWord(const QString &word)
{
    const auto rows = m_connection->query(QStringLiteral("SELECT * FROM ARTICLES WHERE ARTICLE = ? "
                                                         "UNION SELECT * FROM PREPOSITIONS WHERE PREPOSITION = ? "
                                                         "UNION SELECT * FROM PRONOUNS WHERE PRONOUN = ?"),
                                          {word, word, word});
    // A failed query, with no rows object, counts as "not a function word".
    return rows && !rows->isEmpty();
}

std::pair<QString, QString> WordClassDatabase::term_prefix_split(const QString &subjectOrObject)
{
    return terminology::term_prefix_split(subjectOrObject, articles());
}

QString WordClassDatabase::extractedTerm(const QString &textWithoutMarks)
{
    const QStringList words = textWithoutMarks.trimmed().split(u' ');
    // One word, or an empty text, is returned trimmed without a query.
    if (words.size() <= 1)
        return textWithoutMarks.trimmed();
    QStringList kept;
    for (const QString &word : words)
        if (!isFunctionWord(word.trimmed()))
            kept.append(word);
    // Example: "the red car", with "the" an article, gives "red car"; if every word is a function
    // word the result is empty.
    return kept.join(u' ').trimmed();
}

QString WordClassDatabase::deriveExtractedTerm(const QString &elementText)
{
    return extractedTerm(model::removeTagsFromString(elementText.trimmed()));
}

} // namespace vorlex::terminology
