/*
 * Reads the system clock and formats time points as ISO 8601 local time. A time point is split
 * into whole epoch seconds and a microsecond fraction. Qt turns the seconds into the local date,
 * time and UTC offset; the fraction is written separately as six digits. IsoLocalTimeCache keeps
 * the text of the last second, so readings within that second only redo the fraction.
 */
#include "model/clock.h"

namespace vorlex::model {

namespace {

// Whole seconds since the epoch and the microseconds after them (0 to 999999, also before 1970).
std::pair<qint64, int> split(TimePoint time)
{
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(time.time_since_epoch()).count();
    qint64 seconds = micros / 1000000;
    qint64 fraction = micros % 1000000;
    // Division truncates toward zero, so before 1970 the remainder is negative; borrowing a second
    // keeps it in 0 to 999999. Example: -1 µs gives second -1 and fraction 999999.
    if (fraction < 0) {
        fraction += 1000000;
        --seconds;
    }
    return {seconds, int(fraction)};
}

QString dateText(const QDateTime &seconds)
{
    return seconds.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
}

QString offsetText(const QDateTime &local)
{
    const int offset = local.offsetFromUtc();
    // The absolute offset is written as hours and minutes, two digits each. Example: 19800 s is
    // 330 minutes, written "+05:30"; -18000 s gives "-05:00".
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    QString text(6, u'0');
    text[0] = offset < 0 ? u'-' : u'+';
    text[1] = QChar(u'0' + minutes / 600 % 10);
    text[2] = QChar(u'0' + minutes / 60 % 10);
    text[3] = u':';
    text[4] = QChar(u'0' + minutes % 60 / 10);
    text[5] = QChar(u'0' + minutes % 10);
    return text;
}

void appendFraction(QString &text, int microseconds, Fraction fraction)
{
    if (microseconds == 0 && fraction == Fraction::OmitWhenZero)
        return;
    char16_t digits[7] = {u'.'};
    // Digits fill from the last place leftwards, zero-padded: 250 gives ".000250".
    for (int i = 6, rest = microseconds; i >= 1; --i, rest /= 10)
        digits[i] = char16_t(u'0' + rest % 10);
    text.append(QStringView(digits, 7));
}

} // namespace

TimePoint SystemClock::now()
{
    return std::chrono::system_clock::now();
}

LocalTime toLocalTime(TimePoint time)
{
    const auto [seconds, fraction] = split(time);
    return {QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime), fraction};
}

TimePoint timePointOf(const QDateTime &local, int microseconds)
{
    // QDateTime holds only milliseconds, so any finer precision comes from the microseconds
    // argument.
    return TimePoint(std::chrono::milliseconds(local.toMSecsSinceEpoch()) + std::chrono::microseconds(microseconds));
}

QString isoLocalTime(const LocalTime &time, Fraction fraction, UtcOffset offset)
{
    QString text = dateText(time.seconds);
    appendFraction(text, time.microseconds, fraction);
    if (offset == UtcOffset::Append)
        text += offsetText(time.seconds);
    return text;
}

QString isoLocalTime(TimePoint time, Fraction fraction, UtcOffset offset)
{
    return isoLocalTime(toLocalTime(time), fraction, offset);
}

QString IsoLocalTimeCache::text(TimePoint time)
{
    const auto [seconds, microseconds] = split(time);
    // The date and offset texts depend only on the whole second, so they are rebuilt only when it
    // changes; m_valid forces a build on the first call.
    if (!m_valid || seconds != m_second) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(seconds, Qt::LocalTime);
        m_date = dateText(local);
        m_suffix = m_offset == UtcOffset::Append ? offsetText(local) : QString();
        m_second = seconds;
        m_valid = true;
    }
    QString text;
    // The 7 covers the "." and six fraction digits.
    text.reserve(m_date.size() + 7 + m_suffix.size());
    text += m_date;
    appendFraction(text, microseconds, m_fraction);
    text += m_suffix;
    return text;
}

} // namespace vorlex::model
