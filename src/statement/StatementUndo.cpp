/*
 * Undoes an import or a reconciliation by calling a database routine under the account's lock.
 * Both public functions go through runLocked and differ in the routine and in the stored state
 * that forbids it. The outcome goes back to the caller, who can turn it into a user message with
 * undoMessage.
 */
#include "StatementUndo.h"

#include "Connection.h"
#include "Query.h"
#include "StatementLock.h"

namespace statement {

namespace {

// refusedWhen: the state of the stored statement in which the routine must not run
UndoOutcome runLocked(db::Connection &connection, const QString &routineCall, db::Key idExtratoBancario,
                      StoredState refusedWhen, UndoOutcome refusal)
{
    // Read before the transaction because the lock is named after the account.
    const std::optional<db::Key> account = accountOf(connection, idExtratoBancario);
    if (!account)
        return UndoOutcome::Gone;
    db::TransactionGuard transaction(connection, accountLock(*account));
    // Must be read after the lock is held: the statement may have changed or gone since its
    // account was looked up.
    const StoredState state = storedState(connection, idExtratoBancario);
    if (state == StoredState::Gone)
        return UndoOutcome::Gone;
    // Returning here skips the commit, and the routine has not run.
    if (state == refusedWhen)
        return refusal;
    db::Query routine(connection, routineCall);
    routine.setParam(QStringLiteral("id_extrato_bancario"), idExtratoBancario);
    routine.exec();
    transaction.commit();
    return UndoOutcome::Done;
}

} // namespace

std::optional<QString> undoMessage(UndoOutcome outcome)
{
    switch (outcome) {
    case UndoOutcome::Done:
        break;
    case UndoOutcome::Gone:
        return goneMessage();
    case UndoOutcome::Conciliated:
        return QStringLiteral("Este extrato bancário foi conciliado em outra estação de trabalho: desfaça a conciliação antes "
                              "de desfazer a importação.");
    case UndoOutcome::AlreadyOpen:
        return QStringLiteral("A conciliação deste extrato bancário já foi desfeita em outra estação de trabalho.");
    }
    // Reached for Done, which needs no message.
    return std::nullopt;
}

UndoOutcome desfazerImportacao(db::Connection &connection, db::Key idExtratoBancario)
{
    // Any stored state except Conciliated lets the removal run.
    return runLocked(connection, QStringLiteral("SELECT pkg_extrato_bancario_exclui_extrato_bancario(:id_extrato_bancario) FROM DUAL"),
                     idExtratoBancario, StoredState::Conciliated, UndoOutcome::Conciliated);
}

UndoOutcome desfazerConciliacao(db::Connection &connection, db::Key idExtratoBancario)
{
    // An already open statement is refused.
    return runLocked(connection,
                     QStringLiteral("SELECT pkg_extrato_bancario_item_desfazer_conciliacao(:id_extrato_bancario) FROM DUAL"),
                     idExtratoBancario, StoredState::Open, UndoOutcome::AlreadyOpen);
}

} // namespace statement
