/*
 * Answers come only from counters: now gives start plus step times the readings taken so far, and
 * newId formats the next issued number.
 */
#include "support/test_seams.h"

#include <QDateTime>

namespace vorlex::test {

model::TimePoint FixedClock::local(QDate date, QTime time, int microseconds)
{
    return model::timePointOf(QDateTime(date, time), microseconds);
}

model::TimePoint FixedClock::now()
{
    return m_start + m_step * m_readings++;
}

QString SequentialIds::newId()
{
    return m_prefix + QStringLiteral("%1").arg(++m_issued, m_width, m_base, QLatin1Char('0'));
}

} // namespace vorlex::test
