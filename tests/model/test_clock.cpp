// The clock's local-time texts (the four forms the files use, times before 1970, the per-second cache against
// the plain formatter across a change of summer time) and the identifiers: random ones and name-based ones.
#include "model/clock.h"
#include "model/id_source.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <ctime>

using namespace vorlex::model;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(vorlex::model::Fraction)
Q_DECLARE_METATYPE(vorlex::model::UtcOffset)

namespace {

void setZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
}

TimePoint utc(qint64 seconds, qint64 microseconds = 0)
{
    return TimePoint(std::chrono::seconds(seconds) + std::chrono::microseconds(microseconds));
}

} // namespace

class TestClock : public QObject
{
    Q_OBJECT

private slots:
    void init() { setZone("UTC"); }
    void cleanupTestCase() { setZone("UTC"); }

    // lastChangeDate and dateCreated (fraction when not zero, no offset), the term database's Log dates (always
    // six digits), the RDF's dct:created (always, with offset), the ReqIF dates (when not zero, with offset).
    void forms_data()
    {
        QTest::addColumn<int>("offsetSeconds");
        QTest::addColumn<int>("micro");
        QTest::addColumn<Fraction>("fraction");
        QTest::addColumn<UtcOffset>("offset");
        QTest::addColumn<QString>("expected");
        const auto omit = Fraction::OmitWhenZero;
        const auto always = Fraction::Always;
        QTest::newRow("file, fraction") << 0 << 127948 << omit << UtcOffset::Omit << u"2021-07-05T11:26:36.127948"_s;
        QTest::newRow("file, no fraction") << 0 << 0 << omit << UtcOffset::Omit << u"2021-07-05T11:26:36"_s;
        QTest::newRow("file, leading zeros") << 0 << 250 << omit << UtcOffset::Omit << u"2021-07-05T11:26:36.000250"_s;
        QTest::newRow("log, zero") << 0 << 0 << always << UtcOffset::Omit << u"2021-07-05T11:26:36.000000"_s;
        QTest::newRow("rdf") << 3600 << 5 << always << UtcOffset::Append << u"2021-07-05T11:26:36.000005+01:00"_s;
        QTest::newRow("rdf, zero") << 0 << 0 << always << UtcOffset::Append << u"2021-07-05T11:26:36.000000+00:00"_s;
        QTest::newRow("reqif") << 7200 << 127948 << omit << UtcOffset::Append << u"2021-07-05T11:26:36.127948+02:00"_s;
        QTest::newRow("reqif, negative offset")
            << -(5 * 3600 + 30 * 60) << 0 << omit << UtcOffset::Append << u"2021-07-05T11:26:36-05:30"_s;
        QTest::newRow("half an hour west")
            << -1800 << 999999 << omit << UtcOffset::Append << u"2021-07-05T11:26:36.999999-00:30"_s;
        QTest::newRow("far east") << 14 * 3600 << 1 << always << UtcOffset::Append
                                  << u"2021-07-05T11:26:36.000001+14:00"_s;
    }
    void forms()
    {
        QFETCH(int, offsetSeconds);
        QFETCH(int, micro);
        QFETCH(Fraction, fraction);
        QFETCH(UtcOffset, offset);
        QFETCH(QString, expected);
        const QDateTime seconds(QDate(2021, 7, 5), QTime(11, 26, 36), QTimeZone(offsetSeconds));
        QCOMPARE(isoLocalTime(LocalTime{seconds, micro}, fraction, offset), expected);
    }

    void readingsInLocalTime_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("micros"); // since the epoch
        QTest::addColumn<QString>("expected");
        QTest::newRow("utc") << QByteArray("UTC") << qint64(1700000000123456) << u"2023-11-14T22:13:20.123456+00:00"_s;
        QTest::newRow("before 1970") << QByteArray("UTC") << qint64(-1) << u"1969-12-31T23:59:59.999999+00:00"_s;
        QTest::newRow("before 1970, whole")
            << QByteArray("UTC") << qint64(-1000000) << u"1969-12-31T23:59:59.000000+00:00"_s;
        QTest::newRow("winter") << QByteArray("Europe/Berlin") << qint64(1700000000000001)
                                << u"2023-11-14T23:13:20.000001+01:00"_s;
        QTest::newRow("summer") << QByteArray("Europe/Berlin") << qint64(1690000000000000)
                                << u"2023-07-22T06:26:40.000000+02:00"_s;
    }
    void readingsInLocalTime()
    {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, micros);
        QFETCH(QString, expected);
        setZone(zone.constData());
        const TimePoint t{std::chrono::microseconds(micros)};
        QCOMPARE(isoLocalTime(t, Fraction::Always, UtcOffset::Append), expected);
        const LocalTime local = toLocalTime(t);
        QCOMPARE(timePointOf(local.seconds, local.microseconds), t);
    }

    // Readings a few microseconds apart through the change to summer time (02:00 becomes 03:00) and across
    // second boundaries give what the plain formatter gives, in every form.
    void cacheGivesThePlainText()
    {
        setZone("Europe/Berlin");
        const qint64 change = 1711846800; // 2024-03-31T01:00:00Z
        for (const Fraction fraction : {Fraction::OmitWhenZero, Fraction::Always}) {
            for (const UtcOffset offset : {UtcOffset::Omit, UtcOffset::Append}) {
                IsoLocalTimeCache cache(fraction, offset);
                for (qint64 step = -3000000; step <= 3000000; step += 249999) {
                    const TimePoint t = utc(change, step);
                    QCOMPARE(cache.text(t), isoLocalTime(t, fraction, offset));
                }
                // Going back in time, to the same second and to an earlier one.
                QCOMPARE(cache.text(utc(change, -1)), isoLocalTime(utc(change, -1), fraction, offset));
                QCOMPARE(cache.text(utc(change)), isoLocalTime(utc(change), fraction, offset));
            }
        }
        IsoLocalTimeCache cache(Fraction::OmitWhenZero, UtcOffset::Append);
        QCOMPARE(cache.text(utc(change, -1)), u"2024-03-31T01:59:59.999999+01:00"_s);
        QCOMPARE(cache.text(utc(change)), u"2024-03-31T03:00:00+02:00"_s);
    }

    void systemClockMovesOn()
    {
        SystemClock clock;
        const TimePoint before = std::chrono::system_clock::now();
        const TimePoint reading = clock.now();
        QVERIFY(reading >= before);
        QVERIFY(reading - before < std::chrono::seconds(5));
    }

    void randomIds()
    {
        RandomIdSource ids;
        static const QRegularExpression form(u"^[0-9a-f]{12}4[0-9a-f]{3}[89ab][0-9a-f]{15}$"_s);
        QSet<QString> seen;
        for (int i = 0; i < 1000; ++i) {
            const QString id = ids.newId();
            QVERIFY2(form.match(id).hasMatch(), qPrintable(id));
            seen.insert(id);
        }
        QCOMPARE(seen.size(), 1000);
    }

    // Expected values from an independent implementation of RFC 4122 version 3 (MD5 over the X.500 name
    // space's bytes and the name as UTF-8).
    void nameBasedUuids_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("triple") << u"L-cable-1L-has-1L-screen-1"_s << u"d870dbc6b95e38989e1804e02be74230"_s;
        QTest::newRow("empty") << QString() << u"7aaf118cf1743eba9ec5680cd791a020"_s;
        QTest::newRow("not ASCII") << u"Ventil größer €"_s << u"19deaaea244e398cb8040b93354bf3f3"_s;
    }
    void nameBasedUuids()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(nameBasedUuidHex(name), expected);
        // The UTF-8 form the identifier rebuild uses.
        QCOMPARE(nameBasedUuidHexUtf8(name.toUtf8()), expected.toLatin1());
    }
};

QTEST_GUILESS_MAIN(TestClock)
#include "test_clock.moc"
