#include "StatementModel.h"

#include "Query.h"
#include "ServerBlock.h"
#include "SharedServices.h"

namespace statement {

QString headerInsertSql()
{
    return QStringLiteral(
        "INSERT INTO VERTA_FIN.EXTRATO_BANCARIO\n"
        "  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM,\n"
        "   DATA_CONCILIACAO, USUARIO_CONCILIACAO)\n"
        "VALUES\n"
        "  (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, TRUNC_DATA(:DATA_MOVIMENTO), :SITUACAO, :ORIGEM,\n"
        "   :DATA_CONCILIACAO, :USUARIO_CONCILIACAO)");
}

QString headerUpdateSql()
{
    return QStringLiteral(
        "UPDATE VERTA_FIN.EXTRATO_BANCARIO SET\n"
        "  SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE,\n"
        "  SITUACAO = :SITUACAO,\n"
        "  ORIGEM = :ORIGEM,\n"
        "  DATA_CONCILIACAO = :DATA_CONCILIACAO,\n"
        "  USUARIO_CONCILIACAO = :USUARIO_CONCILIACAO\n"
        "WHERE ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO");
}

QString headerDeleteSql()
{
    return QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO WHERE ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO");
}

QString itemInsertSql()
{
    return QStringLiteral(
        "INSERT INTO VERTA_FIN.EXTRATO_BANCARIO_ITEM\n"
        "  (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR,\n"
        "   CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CLIENTE)\n"
        "VALUES\n"
        "  (:ID_EXTRATO_BANCARIO_ITEM, :ID_EXTRATO_BANCARIO, :CODIGO_HISTORICO_BANCARIO, :DOCUMENTO, round(:VALOR,2),\n"
        "   :CODIGO_ESPECIE_MOVIMENTO, :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, :CODIGO_CLIENTE)");
}

QString itemUpdateSql()
{
    return QStringLiteral(
        "UPDATE VERTA_FIN.EXTRATO_BANCARIO_ITEM SET\n"
        "  CODIGO_HISTORICO_BANCARIO = :CODIGO_HISTORICO_BANCARIO,\n"
        "  DOCUMENTO = :DOCUMENTO,\n"
        "  VALOR = round(:VALOR,2),\n"
        "  CODIGO_ESPECIE_MOVIMENTO = :CODIGO_ESPECIE_MOVIMENTO,\n"
        "  CODIGO_EMPENHO = :CODIGO_EMPENHO,\n"
        "  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,\n"
        "  CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "WHERE ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM\n"
        "  AND ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO");
}

QString itemDeleteSql()
{
    return QStringLiteral(
        "DELETE FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM\n"
        "WHERE ID_EXTRATO_BANCARIO_ITEM = :OLD_ID_EXTRATO_BANCARIO_ITEM\n"
        "  AND ID_EXTRATO_BANCARIO = :OLD_ID_EXTRATO_BANCARIO");
}

ImportedStatementWriter::ImportedStatementWriter(db::Connection &connection)
    : m_header(std::make_unique<db::ServerBlock>(connection)),
      m_file(std::make_unique<db::Query>(connection)),
      m_item(std::make_unique<db::ServerBlock>(connection))
{
    m_header->add(QStringLiteral(
        "INSERT INTO VERTA_FIN.EXTRATO_BANCARIO\n"
        "  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM)\n"
        "VALUES\n"
        "  (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, TRUNC_DATA(:DATA_MOVIMENTO), 'A', 'A')"));
    m_file->setSql(QStringLiteral(
        "UPDATE VERTA_FIN.EXTRATO_BANCARIO SET ARQUIVO_IMPORTADO = :ARQUIVO_IMPORTADO\n"
        "WHERE ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"));
    // a commitment or cost object of 0 (or null) is stored as NULL
    m_item->add(QStringLiteral(
        "INSERT INTO VERTA_FIN.EXTRATO_BANCARIO_ITEM\n"
        "  (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR,\n"
        "   CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, ORIGEM)\n"
        "VALUES\n"
        "  (nextval('VERTA_FIN.SQ_EXTRATO_BANCARIO_ITEM'), :ID_EXTRATO_BANCARIO, :CODIGO_HISTORICO_BANCARIO,\n"
        "   :DOCUMENTO, round(:VALOR,2), :CODIGO_ESPECIE_MOVIMENTO,\n"
        "   CASE WHEN CAST(:CODIGO_EMPENHO AS NUMERIC) = 0 THEN NULL ELSE CAST(:CODIGO_EMPENHO AS NUMERIC) END,\n"
        "   CASE WHEN CAST(:CODIGO_OBJETO_CUSTO AS NUMERIC) = 0 THEN NULL ELSE CAST(:CODIGO_OBJETO_CUSTO AS NUMERIC) END,\n"
        "   'A')"));
}

ImportedStatementWriter::~ImportedStatementWriter() = default;

double ImportedStatementWriter::insertHeader(double sequencialContaCorrente, const QDate &dataMovimento,
                                             const QByteArray &arquivo)
{
    const double id = ProximoValorSequencia(QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO"));
    m_header->setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), id);
    m_header->setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), sequencialContaCorrente);
    m_header->setParam(QStringLiteral("DATA_MOVIMENTO"), dataMovimento);
    m_header->exec();
    m_file->setBlobParam(QStringLiteral("ARQUIVO_IMPORTADO"), arquivo);
    m_file->setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), id);
    m_file->exec();
    return id;
}

void ImportedStatementWriter::insertItem(double idExtratoBancario, const ImportedItem &item)
{
    m_item->setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), idExtratoBancario);
    m_item->setParam(QStringLiteral("CODIGO_HISTORICO_BANCARIO"), item.codigoHistoricoBancario);
    m_item->setParam(QStringLiteral("DOCUMENTO"), item.documento);
    m_item->setParam(QStringLiteral("VALOR"), item.valor);
    m_item->setParam(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), item.codigoEspecieMovimento);
    m_item->setParam(QStringLiteral("CODIGO_EMPENHO"), item.codigoEmpenho);
    m_item->setParam(QStringLiteral("CODIGO_OBJETO_CUSTO"), item.codigoObjetoCusto);
    m_item->exec();
}

StatementTotals totalsOf(db::Connection &connection, double idExtratoBancario)
{
    db::Query query(connection);
    query.setSql(QStringLiteral(
        "SELECT COUNT(*) ITENS,\n"
        "       round(COALESCE(SUM(CASE WHEN E.TIPO = 'D' THEN I.VALOR END), 0), 2) DEBITO,\n"
        "       round(COALESCE(SUM(CASE WHEN E.TIPO = 'C' THEN I.VALOR END), 0), 2) CREDITO\n"
        "FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I\n"
        "LEFT JOIN VERTA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO\n"
        "WHERE I.ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"));
    query.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), idExtratoBancario);
    query.open();
    return {query.value(QStringLiteral("ITENS")).toInt(), query.value(QStringLiteral("DEBITO")).toDouble(),
            query.value(QStringLiteral("CREDITO")).toDouble()};
}

} // namespace statement
