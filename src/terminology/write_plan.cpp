/*
 * Turns an OkPlan into an OkOutcome by running the write the plan names. The outcome tells the
 * window whether to close, which ID to return and what to show. Nothing, and any kind outside the
 * switch, leave the window open.
 */
#include "terminology/write_plan.h"

namespace vorlex::terminology {

namespace {

// Message and error always pass through; closes and id are set only when the pair was written.
OkOutcome fromPairWrite(const WriteResult &w)
{
    OkOutcome out;
    out.statusMessage = w.statusMessage;
    out.error = w.error;
    if (w.written()) {
        out.closes = true;
        out.id = w.id;
    }
    return out;
}

} // namespace

OkOutcome executeOkPlan(const OkPlan &plan, TermDatabase *db, const TerminologyWindowContext &context,
                        const std::optional<QString> &dbID)
{
    switch (plan.kind) {
    case OkPlan::Kind::Nothing:
        return {};
    case OkPlan::Kind::Keep: {
        OkOutcome out;
        out.closes = true;
        out.id = dbID;
        return out;
    }
    case OkPlan::Kind::Reference:
        return fromPairWrite(writeReference(db, plan.termdata.elementText, plan.refType, context.write));
    case OkPlan::Kind::ValueRange:
        return fromPairWrite(writeValueRange(db, plan.termdata.elementText, plan.unit, context.write));
    case OkPlan::Kind::TermWrite: {
        OkOutcome out;
        // error is copied even on success; the status text is set only on failure.
        out.termWrite = write_to_DB(db, plan.mode, plan.status, plan.termdata, context, plan.foundTermId);
        out.error = out.termWrite->error;
        if (!out.termWrite->ok) {
            out.statusMessage = out.termWrite->statusMessage;
            return out;
        }
        out.closes = true;
        out.id = out.termWrite->elementId;
        return out;
    }
    }
    return {};
}

} // namespace vorlex::terminology
