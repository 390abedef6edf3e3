// The one clock of the program and the local-time texts made from its readings. Every dated record (a
// provision's lastChangeDate, the term database's Log dates, the RDF's dct:created, the ReqIF run dates, the
// dateCreated of source records) reads a Clock and formats the reading with isoLocalTime. The workspace owns
// the program's clock; tests pass a fixed one (tests/support). Readings and formatting cannot fail.
#pragma once

#include <QDateTime>
#include <QString>

#include <chrono>

namespace vorlex::model {

using TimePoint = std::chrono::system_clock::time_point;

class Clock
{
public:
    virtual ~Clock() = default;
    // The current time. Not const: a test clock may move on with every reading.
    virtual TimePoint now() = 0;
};

// The system's wall clock.
class SystemClock final : public Clock
{
public:
    TimePoint now() override;
};

// A reading in the local time of the system: whole seconds and the microseconds after them.
struct LocalTime
{
    QDateTime seconds;    // local time, whole seconds
    int microseconds = 0; // 0 to 999999
};
LocalTime toLocalTime(TimePoint time);
// The time point of a date and time (to the millisecond) plus microseconds.
TimePoint timePointOf(const QDateTime &local, int microseconds = 0);

enum class Fraction
{
    OmitWhenZero, // "…:02" when the microseconds are zero, else "…:02.000250"
    Always,       // always six digits
};
enum class UtcOffset
{
    Omit,
    Append, // "+01:00", "-05:30", "+00:00"
};

// ISO 8601 local time with microseconds: "2024-03-01T09:15:02.123456", followed by the offset from UTC when
// asked ("2024-03-01T09:15:02.123456+01:00").
QString isoLocalTime(const LocalTime &time, Fraction fraction, UtcOffset offset);
QString isoLocalTime(TimePoint time, Fraction fraction, UtcOffset offset);

// isoLocalTime for many readings in a row (one per record of a long list): the text of the whole seconds is
// made once per second, only the fraction for every reading. Gives exactly what isoLocalTime gives.
class IsoLocalTimeCache
{
public:
    IsoLocalTimeCache(Fraction fraction, UtcOffset offset) : m_fraction(fraction), m_offset(offset) {}
    QString text(TimePoint time);

private:
    Fraction m_fraction;
    UtcOffset m_offset;
    qint64 m_second = 0;
    bool m_valid = false;
    QString m_date;   // "yyyy-MM-ddTHH:mm:ss" of m_second
    QString m_suffix; // the offset text, or empty
};

} // namespace vorlex::model
