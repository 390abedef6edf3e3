// Progress hooks for tests: records every report and sets the cancel flag when done first reaches a chosen
// value. The log owns the flag; keep it alive while the hooks are in use.
#pragma once

#include "model/progress.h"

#include <QList>
#include <QPair>

#include <atomic>

namespace vorlex::test {

struct ProgressLog
{
    std::atomic_bool cancel{false};
    qint64 cancelAt = -1; // -1: never set by a report
    QList<QPair<qint64, qint64>> calls;

    model::ProgressHooks hooks()
    {
        model::ProgressHooks hooks;
        hooks.cancel = &cancel;
        hooks.report = [this](qint64 done, qint64 total) {
            calls.append({done, total});
            if (cancelAt >= 0 && done >= cancelAt)
                cancel = true;
        };
        return hooks;
    }

    // Done starts at 0, never falls and never passes the total.
    bool rises() const
    {
        if (calls.isEmpty() || calls.first().first != 0)
            return false;
        for (qsizetype i = 0; i < calls.size(); ++i) {
            if (calls[i].first > calls[i].second || (i > 0 && calls[i].first < calls[i - 1].first))
                return false;
        }
        return true;
    }

    bool completed() const { return !calls.isEmpty() && calls.last().first == calls.last().second; }
};

} // namespace vorlex::test
