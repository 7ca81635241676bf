/*
 * Supplies the lock of an account and the fresh read that a write bases its decision on. accountOf
 * finds the account when only the statement is known, accountLock names the lock to take,
 * storedState then reads the statement, and writeRefusal turns that state into a message for the
 * user or into nothing.
 */
#include "StatementLock.h"

#include "Query.h"

namespace statement {

namespace {

// The family of the statements' account locks among the advisory locks of the database ("EXTR").
constexpr qint32 AccountLockFamily = 0x45585452;

} // namespace

db::WriteLock accountLock(db::Key sequencialContaCorrente)
{
    // Two writes wait for each other only when both numbers match, so different accounts do not
    // hold each other up.
    return {AccountLockFamily, sequencialContaCorrente};
}

// The connection has to be the one whose transaction holds the account's lock; otherwise the state
// could change between this read and the write.
StoredState storedState(db::Connection &connection, db::Key idExtratoBancario)
{
    db::Query query(connection, QStringLiteral("SELECT E.SITUACAO FROM VERTA_FIN.EXTRATO_BANCARIO E\n"
                                               "WHERE E.ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"));
    query.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), idExtratoBancario);
    query.open();
    if (query.eof())
        return StoredState::Gone;
    const QString situacao = query.value(0).toString();
    if (situacao == QLatin1String("C"))
        return StoredState::Conciliated;
    // Any text other than "C" or "D", a null included, counts as Open and so stays writable.
    return situacao == QLatin1String("D") ? StoredState::Divergent : StoredState::Open;
}

std::optional<db::Key> accountOf(db::Connection &connection, db::Key idExtratoBancario)
{
    db::Query query(connection, QStringLiteral("SELECT E.SEQUENCIAL_CONTA_CORRENTE FROM VERTA_FIN.EXTRATO_BANCARIO E\n"
                                               "WHERE E.ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"));
    query.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), idExtratoBancario);
    query.open();
    return query.eof() ? std::nullopt : std::optional<db::Key>(db::keyOf(query.value(0)));
}

std::optional<QString> writeRefusal(StoredState state, bool deleting)
{
    switch (state) {
    case StoredState::Gone:
        return goneMessage();
    case StoredState::Conciliated:
        return deleting ? QStringLiteral("Este extrato bancário foi conciliado em outra estação de trabalho e não pode mais ser "
                                         "excluído. Nada foi excluído.")
                        : QStringLiteral("Este extrato bancário foi conciliado em outra estação de trabalho e não pode mais ser "
                                         "alterado. Nada foi gravado.");
    // A state added to the enum but not handled in this switch would also end in no refusal.
    case StoredState::Open:
    case StoredState::Divergent:
        break;
    }
    return std::nullopt;
}

QString goneMessage()
{
    return QStringLiteral("Este extrato bancário não existe mais: foi excluído em outra estação de trabalho.");
}

} // namespace statement
