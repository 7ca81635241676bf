#include "StagingTables.h"

#include "Connection.h"
#include "Query.h"
#include "ServerBlock.h"

namespace importer {

namespace {

QString expression(const char *readerExpression, const char *parameter)
{
    return QString::fromUtf8(readerExpression ? readerExpression : parameter);
}

} // namespace

QVariant textValue(const QString &text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

StagingTables::StagingTables(db::Connection &connection, const ReaderTraits &traits)
    : m_connection(connection), m_traits(traits)
{
}

StagingTables::~StagingTables() = default;

QString StagingTables::insertSql(const ReaderTraits &traits)
{
    const QString tag = QString::fromUtf8(traits.insertTag);
    return (tag.isEmpty() ? QString() : tag + u' ')
        + QStringLiteral("INSERT INTO verta_fin.temp_extrato_bancario\n"
                         "  (banco, agencia, digito_agencia, conta, digito_conta, data_lancamento, valor, tipo, historico,\n"
                         "   numero_documento, saldo_inicial, total_debito, total_credito)\n"
                         "VALUES\n"
                         "  (:banco, :agencia, %1, :conta, %2, :data_lancamento, %3, :tipo,\n"
                         "   NULLIF(TRIM(CAST(:historico AS VARCHAR)), ''), %4, :saldo_inicial, %5, :total_credito)")
              .arg(expression(traits.digitoAgencia, ":digito_agencia"), expression(traits.digitoConta, ":digito_conta"),
                   expression(traits.valor, ":valor"), expression(traits.numeroDocumento, ":numero_documento"),
                   expression(traits.totalDebito, ":total_debito"));
}

void StagingTables::empty()
{
    const QString tag = QString::fromUtf8(m_traits.deleteTag);
    db::ServerBlock block(m_connection);
    block.add(QStringLiteral("DELETE %1FROM verta_fin.temp_extrato_bancario").arg(tag.isEmpty() ? QString() : tag + u' '));
    block.add(QStringLiteral("DELETE FROM verta_fin.temp_erro_extrato_bancario"));
    block.exec();
}

void StagingTables::stage(const StatementEntry &entry)
{
    if (!m_insert) {
        m_insert = std::make_unique<db::Query>(m_connection, insertSql(m_traits));
        // the file-wide values stay bound for every insert
        m_insert->setParam(QStringLiteral("saldo_inicial"), m_balances.saldoInicial.toDecimalText());
        m_insert->setParam(QStringLiteral("total_debito"), m_balances.totalDebito.toDecimalText());
        m_insert->setParam(QStringLiteral("total_credito"), m_balances.totalCredito.toDecimalText());
    }
    db::Query &insert = *m_insert;
    insert.setParam(QStringLiteral("banco"), entry.banco);
    insert.setParam(QStringLiteral("agencia"), entry.agencia);
    insert.setParam(QStringLiteral("digito_agencia"), textValue(entry.digitoAgencia));
    insert.setParam(QStringLiteral("conta"), entry.conta);
    insert.setParam(QStringLiteral("digito_conta"), textValue(entry.digitoConta));
    insert.setParam(QStringLiteral("data_lancamento"), entry.dataLancamento);
    insert.setParam(QStringLiteral("valor"), entry.valor.toDecimalText());
    insert.setParam(QStringLiteral("tipo"), textValue(entry.tipo));
    insert.setParam(QStringLiteral("historico"), textValue(entry.historico));
    insert.setParam(QStringLiteral("numero_documento"), textValue(entry.numeroDocumento));
    insert.setParam(QStringLiteral("id"), textValue(entry.id));
    insert.exec();
    if (m_traits.commitEachInsert)
        m_connection.commitPendingWork();
    ++m_staged;
    if (m_progress && !m_progress->count())
        throw ImportStopped();
}

} // namespace importer
