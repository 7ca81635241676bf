/*
 * Holds the SQL that stores statements and their items, a bulk writer for imported ones and a
 * query for a statement's totals. The insert, update and delete functions only return text with
 * named parameters, which the caller binds and runs; the OLD_ parameters pick the row to change.
 * In ImportedStatementWriter a header method comes first and returns the new key, insertItem
 * attaches items to that key, and finish() flushes the items at the end.
 */
#include "StatementModel.h"

#include "BulkWrite.h"
#include "Connection.h"
#include "Query.h"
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

// DATA_MOVIMENTO is not among the columns set, so this update leaves the stored date as it was.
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

// The database rounds the amount, so 10.456 is stored as 10.46. ORIGEM is not listed and takes the
// table's default, unlike the items of ImportedStatementWriter, which store 'A'.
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

// The item is matched together with its statement, so a pair that does not belong together updates
// no row. ORIGEM is left out, so an imported item remains marked as imported after an edit.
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

// Positions of the item insert's parameters, looked up by name once so that insertItem can bind
// row after row by number. They hold only for the BulkWrite they were read from, and a name
// changed in the SQL has to change here too.
struct ImportedStatementWriter::Parameters
{
    explicit Parameters(const db::BulkWrite &item)
        : idExtratoBancario(item.parameter(QStringLiteral("ID_EXTRATO_BANCARIO"))),
          codigoHistoricoBancario(item.parameter(QStringLiteral("CODIGO_HISTORICO_BANCARIO"))),
          documento(item.parameter(QStringLiteral("DOCUMENTO"))),
          valor(item.parameter(QStringLiteral("VALOR"))),
          codigoEspecieMovimento(item.parameter(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"))),
          codigoEmpenho(item.parameter(QStringLiteral("CODIGO_EMPENHO"))),
          codigoObjetoCusto(item.parameter(QStringLiteral("CODIGO_OBJETO_CUSTO")))
    {
    }

    int idExtratoBancario, codigoHistoricoBancario, documento, valor, codigoEspecieMovimento, codigoEmpenho,
        codigoObjetoCusto;
};

namespace {

// A null has to be bound as null, because toLongLong() would turn it into 0. For the commitment
// and cost object the SQL maps 0 to NULL anyway, but the history code has no such mapping and
// would be stored as 0.
void setCode(db::BulkWrite &write, int parameter, const QVariant &code)
{
    if (code.isNull())
        write.setNull(parameter);
    else
        write.setInteger(parameter, code.toLongLong());
}

} // namespace

// Prepares separate writers for the header, the two ways of attaching the file, and the items. New
// headers start with SITUACAO 'A', the open state, and item keys come from the sequence inside the
// insert itself. In the CASE expressions a code of 0 becomes NULL, 15 stays 15, and a null fails
// the comparison and passes through ELSE as null. Parameters reads from *m_item, so the class must
// declare m_item before m_parameters: members are initialised in declaration order.
ImportedStatementWriter::ImportedStatementWriter(db::Connection &connection)
    : m_header(std::make_unique<db::BulkWrite>(
          connection, QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO\n"
                                     "  (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM)\n"
                                     "VALUES\n"
                                     "  (:ID_EXTRATO_BANCARIO, :SEQUENCIAL_CONTA_CORRENTE, TRUNC_DATA(:DATA_MOVIMENTO), 'A', 'A')"))),
      m_file(std::make_unique<db::BulkWrite>(
          connection, QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET ARQUIVO_IMPORTADO = :ARQUIVO_IMPORTADO\n"
                                     "WHERE ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"))),
      m_stagedFile(std::make_unique<db::BulkWrite>(
          connection, QStringLiteral("UPDATE VERTA_FIN.EXTRATO_BANCARIO SET ARQUIVO_IMPORTADO =\n"
                                     "  (SELECT f.ARQUIVO FROM VERTA_FIN.TEMP_ARQUIVO_EXTRATO_BANCARIO f)\n"
                                     "WHERE ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"))),
      // a commitment or cost object of 0 (or null) is stored as NULL
      m_item(std::make_unique<db::BulkWrite>(
          connection,
          QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO_ITEM\n"
                         "  (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR,\n"
                         "   CODIGO_ESPECIE_MOVIMENTO, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, ORIGEM)"),
          QStringLiteral("(nextval('VERTA_FIN.SQ_EXTRATO_BANCARIO_ITEM'), :ID_EXTRATO_BANCARIO, :CODIGO_HISTORICO_BANCARIO,\n"
                         "   :DOCUMENTO, round(:VALOR,2), :CODIGO_ESPECIE_MOVIMENTO,\n"
                         "   CASE WHEN CAST(:CODIGO_EMPENHO AS NUMERIC) = 0 THEN NULL ELSE CAST(:CODIGO_EMPENHO AS NUMERIC) END,\n"
                         "   CASE WHEN CAST(:CODIGO_OBJETO_CUSTO AS NUMERIC) = 0 THEN NULL ELSE CAST(:CODIGO_OBJETO_CUSTO AS NUMERIC) END,\n"
                         "   'A')"))),
      m_parameters(std::make_unique<Parameters>(*m_item))
{
}

// Defined here because unique_ptr needs the complete Parameters type to delete it, and that type
// is defined only in this file.
ImportedStatementWriter::~ImportedStatementWriter() = default;

// Optional step that fetches keys for several headers in one call; insertHeaderRow uses them up
// from the front. After reserving 3, a fourth header asks the sequence for its own key. Repeated
// calls add to the keys still left, and a count of 0 or less does nothing.
void ImportedStatementWriter::reserveHeaderKeys(int count)
{
    if (count > 0)
        m_reservedKeys << ProximosValoresSequencia(QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO"), count);
}

// The key is obtained before the insert rather than read back after it, so the callers can use it
// at once for the file update and the items.
db::Key ImportedStatementWriter::insertHeaderRow(db::Key sequencialContaCorrente, const QDate &dataMovimento)
{
    const db::Key id = m_reservedKeys.isEmpty() ? ProximoValorSequencia(QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO"))
                                                : m_reservedKeys.takeFirst();
    m_header->setInteger(m_header->parameter(QStringLiteral("ID_EXTRATO_BANCARIO")), id);
    m_header->setInteger(m_header->parameter(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")), sequencialContaCorrente);
    m_header->setDate(m_header->parameter(QStringLiteral("DATA_MOVIMENTO")), dataMovimento);
    m_header->addRow();
    return id;
}

// The header row goes first because the file is attached by an UPDATE that looks for the new key;
// run earlier, it would match no row.
db::Key ImportedStatementWriter::insertHeader(db::Key sequencialContaCorrente, const QDate &dataMovimento,
                                              const QByteArray &arquivo)
{
    const db::Key id = insertHeaderRow(sequencialContaCorrente, dataMovimento);
    m_file->setBytes(m_file->parameter(QStringLiteral("ARQUIVO_IMPORTADO")), arquivo);
    m_file->setInteger(m_file->parameter(QStringLiteral("ID_EXTRATO_BANCARIO")), id);
    m_file->addRow();
    return id;
}

// The file is copied inside the database from the staging table, so statements that share one file
// need not send its bytes again. The table must be filled beforehand and hold a single row: with
// none the column is set to NULL, and with several the subquery makes the update fail.
db::Key ImportedStatementWriter::insertHeaderWithStagedFile(db::Key sequencialContaCorrente, const QDate &dataMovimento)
{
    const db::Key id = insertHeaderRow(sequencialContaCorrente, dataMovimento);
    m_stagedFile->setInteger(m_stagedFile->parameter(QStringLiteral("ID_EXTRATO_BANCARIO")), id);
    m_stagedFile->addRow();
    return id;
}

// Binds one item and adds it to the item writer, where it may wait until finish(). The statement
// key is the one returned by a header method.
void ImportedStatementWriter::insertItem(db::Key idExtratoBancario, const ImportedItem &item, qint64 tag)
{
    db::BulkWrite &write = *m_item;
    const Parameters &p = *m_parameters;
    write.setInteger(p.idExtratoBancario, idExtratoBancario);
    setCode(write, p.codigoHistoricoBancario, item.codigoHistoricoBancario);
    write.setText(p.documento, item.documento);
    // Sent as decimal text because a double cannot hold an amount such as 0.10 exactly.
    write.setText(p.valor, item.valor.toDecimalText());
    write.setText(p.codigoEspecieMovimento, item.codigoEspecieMovimento);
    setCode(write, p.codigoEmpenho, item.codigoEmpenho);
    setCode(write, p.codigoObjetoCusto, item.codigoObjetoCusto);
    write.addRow(tag);
}

// Has to follow the last insertItem and come before the end of the transaction; otherwise items
// still waiting in the writer would be missing from what is committed.
void ImportedStatementWriter::finish()
{
    m_item->flush();
}

StatementTotals totalsOf(db::Connection &connection, db::Key idExtratoBancario)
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
    // Filled by position as count, debits, credits. The last two have the same type, so the
    // compiler would not notice them swapped.
    return {query.value(QStringLiteral("ITENS")).toInt(), db::Cents::fromVariant(query.value(QStringLiteral("DEBITO"))),
            db::Cents::fromVariant(query.value(QStringLiteral("CREDITO")))};
}

} // namespace statement
