// A clock and an ID source with known results, for tests of anything dated or identified: pass them to a
// Workspace (WorkspaceSeams) or straight to the part under test. Both only count; nothing fails.
#pragma once

#include "model/clock.h"
#include "model/id_source.h"

#include <QDate>
#include <QString>
#include <QTime>

#include <chrono>

namespace vorlex::test {

// The n-th reading (counted from 0) gives start + n * step; with a step of zero every reading gives start.
class FixedClock final : public model::Clock
{
public:
    explicit FixedClock(model::TimePoint start, std::chrono::microseconds step = {}) : m_start(start), m_step(step) {}
    // The time point of a local date and time (the zone the test runs in) with microseconds.
    static model::TimePoint local(QDate date, QTime time, int microseconds = 0);

    model::TimePoint now() override;
    // The next reading gives start again.
    void restart() { m_readings = 0; }
    int readings() const { return m_readings; }

private:
    model::TimePoint m_start;
    std::chrono::microseconds m_step;
    int m_readings = 0;
};

// Identifiers numbered from 1: prefix followed by the number in base, padded with zeros to width digits
// (SequentialIds() gives "000…001", "000…002"…: 32 hexadecimal digits, the form of the program's IDs).
class SequentialIds final : public model::IdSource
{
public:
    explicit SequentialIds(QString prefix = {}, int width = 32, int base = 16)
        : m_prefix(std::move(prefix)), m_width(width), m_base(base)
    {}
    QString newId() override;
    // The next identifier is number 1 again.
    void restart() { m_issued = 0; }
    int issued() const { return m_issued; }

private:
    QString m_prefix;
    int m_width;
    int m_base;
    int m_issued = 0;
};

} // namespace vorlex::test
