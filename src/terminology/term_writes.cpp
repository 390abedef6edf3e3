/*
 * Turns the terminology window's OK decision into calls on TermDatabase. write_to_DB picks the
 * steps for the window mode and TermStatus; each step function pairs an item write with its Log
 * row and lifts the results into a StepResult. A relation to a target that is not a term first
 * stores the matching triple-list entries. A step keeps the item's ID even when its log row fails,
 * while write_to_DB turns a failed term step into a failure of the whole OK.
 */
#include "terminology/term_writes.h"

namespace vorlex::terminology {

namespace {

// logId is left empty here; the step functions that write a log row set ids themselves.
StepResult fromWrite(const WriteResult &w)
{
    StepResult r;
    r.status = w.status;
    r.ids.itemId = w.id;
    r.statusMessage = w.statusMessage;
    r.error = w.error;
    return r;
}

DbWriteResult failure(const QString &message, const QString &error)
{
    DbWriteResult r;
    r.ok = false;
    r.statusMessage = message;
    r.error = error;
    return r;
}

} // namespace

TripleRecord tripleRecordFrom(const model::TripleListEntry &entry)
{
    // elementPaths stays absent for an entry without paths; otherwise the first three positions
    // are taken and any later ones ignored.
    TripleRecord r{entry.tripleId, entry.triplePath, entry.tripleText, std::nullopt};
    if (!entry.elementPaths.isEmpty())
        r.elementPaths = std::array<QString, 3>{entry.elementPaths.value(0), entry.elementPaths.value(1),
                                                entry.elementPaths.value(2)};
    return r;
}

std::vector<TripleRecord> tripleRecordsFrom(const model::TripleList &list)
{
    std::vector<TripleRecord> records;
    records.reserve(list.size());
    for (const model::TripleListEntry &entry : list)
        records.push_back(tripleRecordFrom(entry));
    return records;
}

QString noTermDatabaseReason()
{
    return QStringLiteral("The term database is not open.");
}

StepResult add_new_term_to_DB(TermDatabase &db, const TermData &termdata, const WriteContext &context)
{
    const WriteResult term = db.write_to_Terms_Table(termdata);
    // A failed term write is returned as it stands, with no log row attempted.
    if (!term.written())
        return fromWrite(term);
    // No log row for a term whose own row failed; a failed log row leaves the term stored but unlinked.
    const WriteResult log =
        db.write_to_DB_Log(termdata, context, term.id, QStringLiteral("Terms"), QStringLiteral("add"));
    StepResult r = fromWrite(log);
    // The step's status is the log row's, so a failed log row makes the step fail while itemId
    // still holds the stored term's ID.
    r.ids = {term.id, log.written() ? log.id : QString()};
    return r;
}

StepResult adopt_term_fromDB(TermDatabase &db, const TermData &termdata, const WriteContext &context,
                             const QString &foundTermId)
{
    const WriteResult log =
        db.write_to_DB_Log(termdata, context, foundTermId, QStringLiteral("Terms"), QStringLiteral("adopt"));
    StepResult r = fromWrite(log);
    // itemId is the found term's ID whatever the log outcome; only logId depends on the write.
    r.ids = {foundTermId, log.written() ? log.id : QString()};
    return r;
}

StepResult add_new_relation_toDB(TermDatabase &db, WindowMode mode, const TermData &termdata,
                                 const TerminologyWindowContext &context, QString uuid1)
{
    const QString target = termdata.targetId.value_or(QString());
    // isTermId decides whether triple-list entries must be stored; a failed lookup stops before
    // any write, with the status-bar text and the database's reason.
    const std::optional<bool> targetIsTerm = db.isTermId(target);
    if (!targetIsTerm) {
        StepResult r;
        r.statusMessage = msgErrorDbWrite();
        r.error = db.lastError();
        return r;
    }
    if (!*targetIsTerm) {
        // Only a triple window's own triple is in the list; in term mode nothing stands for the source there.
        bool ownStored = mode != WindowMode::Triple;
        bool targetStored = false;
        for (const TripleRecord &entry : context.tripleList) {
            // Each role is matched at most once: after the own triple or the target is stored,
            // later entries with that ID are skipped, and an entry that is both is stored by a
            // single write.
            const bool own = !ownStored && entry.tripleId == context.dbID;
            const bool isTarget = !targetStored && entry.tripleId == target;
            if (!own && !isTarget)
                continue;
            const WriteResult stored = db.write_to_Triples_Table(entry, context.write);
            // A relation must not point to a triple whose row could not be written.
            if (!stored.written())
                return fromWrite(stored);
            if (own) {
                // In triple mode the stored own triple becomes the relation's source; when the
                // list has no such entry, uuid1 stays as passed.
                uuid1 = entry.tripleId;
                ownStored = true;
            }
            if (isTarget)
                targetStored = true;
        }
    }
    // When the target is neither a term nor in the list, nothing is stored before the relation.
    const WriteResult relation = db.write_to_Relations_Table(termdata, uuid1);
    // Absent (a duplicate) and Failed both end the step here, with no log row.
    if (!relation.written())
        return fromWrite(relation);
    const WriteResult log =
        db.write_to_DB_Log(termdata, context.write, relation.id, QStringLiteral("Relations"), QStringLiteral("add"));
    // A written relation whose log row fails is reported as failed, with the relation ID kept in
    // itemId.
    StepResult r = fromWrite(log);
    r.ids = {relation.id, log.written() ? log.id : QString()};
    return r;
}

DbWriteResult write_to_DB(TermDatabase *db, WindowMode mode, TermStatus status, const TermData &termdata,
                          const TerminologyWindowContext &context, const QString &foundTermId)
{
    if (!db)
        return failure(msgErrorDbWrite(), noTermDatabaseReason());

    DbWriteResult result;
    if (mode == WindowMode::Triple) {
        if (status != TermStatus::NewRelation)
            return failure(msgErrorDbWrite(), QStringLiteral("Nothing to write for a triple in this state."));
        // The window closes after the relation attempt whatever its outcome.
        result.relation = add_new_relation_toDB(*db, mode, termdata, context, context.dbID);
        // ok is true even when the relation step failed or was absent; the caller reads
        // result.relation, and elementId stays empty.
        result.ok = true;
        return result;
    }

    switch (status) {
    // KeepData writes nothing and keeps the element linked to its current log ID.
    case TermStatus::KeepData:
        result.ok = true;
        result.elementId = context.dbID;
        return result;
    case TermStatus::NewTerm:
    case TermStatus::NewTermAndRelation: {
        result.term = add_new_term_to_DB(*db, termdata, context.write);
        // A failed term step returns a fresh failure carrying only the step's reason, and no
        // relation is attempted.
        if (!result.term->written())
            return failure(msgErrorDbWrite(), result.term->error);
        result.elementId = result.term->ids.logId;
        if (status == TermStatus::NewTermAndRelation)
            result.relation = add_new_relation_toDB(*db, mode, termdata, context, result.term->ids.itemId);
        result.ok = true;
        return result;
    }
    case TermStatus::NewRelation:
        // The relation starts at the loaded stored term, and the element keeps its current log ID.
        result.relation = add_new_relation_toDB(*db, mode, termdata, context, context.loadedTermId);
        result.elementId = context.dbID;
        result.ok = true;
        return result;
    case TermStatus::UseTerm:
        result.term = adopt_term_fromDB(*db, termdata, context.write, foundTermId);
        if (!result.term->written())
            return failure(msgErrorDbWrite(), result.term->error);
        result.elementId = result.term->ids.logId;
        result.ok = true;
        return result;
    case TermStatus::Reference:
    // Reference and ValueRange fall through to the failure below, as does any status the switch
    // does not list.
    case TermStatus::ValueRange:
        break;
    }
    return failure(msgErrorDbWrite(),
                   QStringLiteral("Not a term write: references and values have writers of their own."));
}

WriteResult writeReference(TermDatabase *db, const QString &elementText, const QString &refType,
                           const WriteContext &context)
{
    // Unlike write_to_DB, a missing database here gives the "Database error." text; the braces
    // fill status, id, statusMessage and error in that order.
    if (!db)
        return {WriteStatus::Failed, {}, msgDatabaseError(), noTermDatabaseReason()};
    // No internal reference is given: add_ref_toDB receives an empty string for it.
    return db->add_ref_toDB(elementText, refType, QString(), context);
}

WriteResult writeValueRange(TermDatabase *db, const QString &elementText, const QString &unit,
                            const WriteContext &context)
{
    if (!db)
        return {WriteStatus::Failed, {}, msgDatabaseError(), noTermDatabaseReason()};
    return db->add_valueRange_toDB(elementText, unit, context);
}

} // namespace vorlex::terminology
