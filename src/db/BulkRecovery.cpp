#include "BulkRecovery.h"

#include "DatabaseFailure.h"

namespace db {

namespace {

std::optional<FailureCause> causeOf(const QString &message)
{
    return postgresFailureCause(sqlStateOf(message));
}

// A failure that is not a row's: the link's when it broke or the server said it ends the session.
RecoveredFailure sessionFailure(BulkLink &link, const QString &message)
{
    const bool lost = !link.isUp() || causeOf(message) == FailureCause::Lost;
    return {lost ? RecoveredFailure::Kind::Lost : RecoveredFailure::Kind::Session, message};
}

} // namespace

RecoveredFailure recoverRows(BulkLink &link, const SentFailure &failure)
{
    if (!failure.rows || !link.isUp() || causeOf(failure.message)) {
        // a statement of the session's own, the link or the database itself, not a row
        RecoveredFailure found = sessionFailure(link, failure.message);
        link.abandon();
        return found;
    }
    if (const std::optional<QString> refused = link.undo())
        return sessionFailure(link, *refused);
    for (int row = failure.rows->from; row < failure.rows->from + failure.rows->count; ++row) {
        link.sendRow(row);
        const std::optional<SentFailure> answer = link.readResults();
        if (!answer)
            continue;
        if (!answer->rows || !link.isUp() || causeOf(answer->message))
            return sessionFailure(link, answer->message);
        return {RecoveredFailure::Kind::Row, answer->message, row};
    }
    return {RecoveredFailure::Kind::NotTheRows, failure.message};
}

RecoveredFailure recoverCopy(BulkLink &link, const SentFailure &failure)
{
    if (!failure.rows)
        return recoverRows(link, failure);
    if (const std::optional<QString> refused = link.undo())
        return sessionFailure(link, *refused);
    if (failure.rows->count > 0) {
        link.sendBatch();
        if (const std::optional<SentFailure> answer = link.readResults())
            return recoverRows(link, *answer);
    }
    return {RecoveredFailure::Kind::NotTheRows, failure.message};
}

} // namespace db
