#include "StatementUndo.h"

#include "Connection.h"
#include "Query.h"

namespace statement {

namespace {

void runInTransaction(db::Connection &connection, const QString &routineCall, const QVariant &idExtratoBancario)
{
    db::TransactionGuard transaction(connection);
    db::Query routine(connection, routineCall);
    routine.setParam(QStringLiteral("id_extrato_bancario"), idExtratoBancario);
    routine.exec();
    transaction.commit();
}

} // namespace

void desfazerImportacao(db::Connection &connection, const QVariant &idExtratoBancario)
{
    runInTransaction(connection,
                     QStringLiteral("SELECT pkg_extrato_bancario_exclui_extrato_bancario(:id_extrato_bancario) FROM DUAL"),
                     idExtratoBancario);
}

void desfazerConciliacao(db::Connection &connection, const QVariant &idExtratoBancario)
{
    runInTransaction(connection,
                     QStringLiteral("SELECT pkg_extrato_bancario_item_desfazer_conciliacao(:id_extrato_bancario) FROM DUAL"),
                     idExtratoBancario);
}

} // namespace statement
