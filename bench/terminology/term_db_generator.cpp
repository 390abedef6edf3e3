/*
 * Builds a benchmark SQLite term database by reading the schema script, creating the file from it
 * and reopening it. All inserts then run in one transaction. A 64-bit Mersenne Twister seeded from
 * shape.seed drives every choice, so the same shape always yields the same content. Terms are
 * inserted first and their IDs and names kept in memory, so that each Log row can refer to one of
 * them. On success, sample values taken from the generated data fill generated; any failure
 * returns false and sets error when it is given.
 */
#include "term_db_generator.h"

#include "terminology/sqlite_db.h"

#include <QFile>
#include <QStringList>

#include <random>

namespace vorlex::bench {

using terminology::SqliteConnection;

namespace {

QStringList vocabulary()
{
    // Nouns and modifiers of technical standards; combined into one- to three-word names.
    static const char *const roots[] = {
        "valve",   "pump",   "vessel", "pressure",    "safety",    "relief",    "seal",    "flange",   "pipe",
        "nozzle",  "tank",   "boiler", "heat",        "exchanger", "sensor",    "control", "system",   "device",
        "housing", "cover",  "bolt",   "gasket",      "weld",      "joint",     "shell",   "head",     "support",
        "frame",   "drive",  "motor",  "shaft",       "bearing",   "coupling",  "filter",  "screen",   "outlet",
        "inlet",   "level",  "flow",   "temperature", "test",      "load",      "stress",  "material", "plate",
        "tube",    "coil",   "burner", "fuel",        "gas",       "water",     "steam",   "air",      "oil",
        "cable",   "switch", "panel",  "circuit",     "earth",     "insulation"};
    QStringList words;
    for (const char *r : roots)
        words.append(QString::fromLatin1(r));
    return words;
}

// Two 64-bit draws, each zero-padded to 16 hex digits, give a 32-digit ID; every call consumes two
// draws, so adding or removing a call shifts all later random values.
QString hexId(std::mt19937_64 &rng)
{
    return QStringLiteral("%1%2").arg(rng(), 16, 16, QLatin1Char('0')).arg(rng(), 16, 16, QLatin1Char('0'));
}

} // namespace

bool generateTermDatabase(const QString &path, const QString &sqlPath, const TermDbShape &shape,
                          GeneratedTermDb *generated, QString *error)
{
    QFile sql(sqlPath);
    if (!sql.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(sqlPath);
        return false;
    }
    if (!SqliteConnection::createFromScript(path, QString::fromUtf8(sql.readAll()), error))
        return false;
    auto db = SqliteConnection::open(path, error);
    if (!db)
        return false;

    std::mt19937_64 rng(shape.seed);
    const QStringList words = vocabulary();
    // Returns a value in [0, n); n must be at least 1.
    auto pick = [&](qsizetype n) { return qsizetype(rng() % quint64(n)); };

    auto fail = [&]() {
        if (error)
            *error = db->lastError();
        return false;
    };
    if (!db->execute(QStringLiteral("BEGIN")))
        return fail();

    QStringList termIds;
    QStringList termNames;
    termIds.reserve(shape.terms);
    termNames.reserve(shape.terms);
    static const char *const classes[] = {"noun", "noun", "noun", "adjective", "verb", "pronoun"};
    for (int i = 0; i < shape.terms; ++i) {
        // pick(3) is 0 to 2, so names have one to three words; pick(3) = 2 gives three.
        const int wordCount = 1 + int(pick(3));
        QStringList name;
        for (int w = 0; w < wordCount; ++w)
            name.append(words.at(pick(words.size())));
        // A number keeps most names distinct, as in a real terminology with many specific terms.
        const QString preferred = name.join(u' ') + (i % 4 ? QStringLiteral(" %1").arg(i) : QString());
        // Each term row makes four or more draws (word count, words, ID, word class), all from the
        // same stream as the Log rows below.
        const QString id = hexId(rng);
        if (!db->execute(QStringLiteral("INSERT INTO Terms (UUID, PREFERRED_NAME, WORDCLASS) VALUES (?, ?, ?)"),
                         {id, preferred, QString::fromLatin1(classes[pick(6)])}))
            return fail();
        termIds.append(id);
        termNames.append(preferred);
    }

    QStringList files;
    for (int f = 0; f < shape.files; ++f)
        files.append(QStringLiteral("C:/Users/analyst/Documents/collection_%1.xml").arg(f));
    QStringList guids;
    for (int g = 0; g < shape.provisions; ++g)
        guids.append(hexId(rng));

    double date = 2460000.0;
    QString lastLog;
    QString sampleText;
    for (int i = 0; i < shape.logRows; ++i) {
        const qsizetype t = pick(termIds.size());
        // kind 0 to 7 (eight in ten rows) logs a Terms use pointing at a stored term ID; 8 and 9
        // log Ref and Values_Ranges with a fresh random ID, while USED_TERM still takes the term
        // name.
        const int kind = int(pick(10));
        const QString table =
            kind < 8 ? QStringLiteral("Terms") : (kind == 8 ? QStringLiteral("Ref") : QStringLiteral("Values_Ranges"));
        const QString item = kind < 8 ? termIds.at(t) : hexId(rng);
        // About half the elements get a leading "the ", so COMPLETE_ELEMENT differs from the bare
        // term name.
        const QString complete = (pick(2) ? QStringLiteral("the ") : QString()) + termNames.at(t);
        const QString id = hexId(rng);
        // DATE rises by 0.0001 per row, so insertion order and date order agree.
        date += 0.0001;
        if (!db->execute(
                QStringLiteral("INSERT INTO Log (UUID, DATE, ITEM_UUID, USED_TABLE, USED_TERM, COMPLETE_ELEMENT, "
                               "ACTION, XPATH, PROVISION_GUID, FILE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, date, item, table, termNames.at(t), complete, QStringLiteral("add"),
                 QStringLiteral(
                     "/provisionCollection/provisionContainer[%1]/provision/systems/system[1]/subject/subject")
                     .arg(pick(500) + 1),
                 guids.at(pick(guids.size())), files.at(pick(files.size()))}))
            return fail();
        lastLog = id;
        // The middle row supplies the element sample, e.g. row 100000 of 200000.
        if (i == shape.logRows / 2)
            sampleText = complete;
    }
    if (!db->execute(QStringLiteral("COMMIT")))
        return fail();

    if (generated) {
        generated->path = path;
        // The term a third of the way in, e.g. index 16666 of 50000.
        generated->sampleTerm = termNames.at(termNames.size() / 3);
        // Both words are in the vocabulary, so many generated names contain them.
        generated->sampleTwoWords = QStringLiteral("safety valve");
        generated->sampleElementText = sampleText;
        // This file exists only when shape.files is at least 4, and guids.at(7) needs at least 8
        // provisions.
        generated->sampleFileName = QStringLiteral("collection_3.xml");
        generated->sampleGuid = guids.at(7);
        generated->sampleLogId = lastLog;
    }
    return true;
}

} // namespace vorlex::bench
