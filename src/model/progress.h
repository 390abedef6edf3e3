// Progress and cancellation hooks for long operations (imports, exports, conversions). The caller owns the
// callback and the cancel flag and keeps both alive for the call; the operation only reads the flag and calls
// the callback on its own thread. Empty hooks (the default) report nothing and never cancel.
#pragma once

#include <QtGlobal>

#include <atomic>
#include <functional>

namespace vorlex::model {

struct ProgressHooks
{
    // Receives the units done so far and the total. Calls come in order with done rising from 0; the last call
    // of a completed operation has done == total. The total may be refined between calls but never below done.
    std::function<void(qint64 done, qint64 total)> report;
    // Set (from any thread) to ask the operation to stop; null means the caller cannot cancel. A stopped
    // operation writes nothing: files it would have written keep their old bytes or stay absent.
    const std::atomic_bool *cancel = nullptr;

    bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
    void progress(qint64 done, qint64 total) const
    {
        if (report)
            report(done, total);
    }
};

} // namespace vorlex::model
