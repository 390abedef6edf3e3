// The OK action of the terminology window as data: what pressing OK would write (OkPlan, made from the window's
// state by TerminologyForm::okPlan) and its execution against the term database. A failed write leaves the
// window open with the status-bar text of the writer; nothing of a failed pair remains in the database.
#pragma once

#include "terminology/term_writes.h"

#include <QString>

#include <optional>

namespace vorlex::terminology {

struct OkPlan
{
    enum class Kind
    {
        Nothing,    // OK does nothing in this state
        Keep,       // close; the link stays as it is
        Reference,  // a reference (element text, reference type) and its log row
        ValueRange, // a value/range (element text, unit) and its log row
        TermWrite,  // write_to_DB with status and termdata
    };
    Kind kind = Kind::Nothing;
    WindowMode mode = WindowMode::Term;
    TermStatus status = TermStatus::KeepData;
    TermData termdata;   // TermWrite; its element text also for Reference and ValueRange
    QString refType;     // Reference: "global" or "local"
    QString unit;        // ValueRange
    QString foundTermId; // TermWrite with UseTerm: the selected found term
    bool operator==(const OkPlan &) const = default;
};

struct OkOutcome
{
    bool closes = false;       // the window closes; dbID becomes id
    std::optional<QString> id; // the ID the window returns (the kept dbID, the new log ID; empty in triple mode)
    QString statusMessage;     // shown in the status bar (errors, and the success texts of references/values)
    QString error;             // the database's reason on failure
    std::optional<DbWriteResult> termWrite; // the term/relation steps, when a TermWrite ran
};

// Runs plan. dbID is the window's current ID (kept by Keep); db may be null.
OkOutcome executeOkPlan(const OkPlan &plan, TermDatabase *db, const TerminologyWindowContext &context,
                        const std::optional<QString> &dbID);

} // namespace vorlex::terminology
