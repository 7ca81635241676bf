#include "InconsistencyTable.h"

#include "Query.h"
#include "ServerBlock.h"
#include "StagingQuery.h"
#include "StagingTables.h"

namespace importer {

namespace {

const struct
{
    const char *kind;
    const char *label;
} KindLabels[] = {{"B", "Banco"},
                  {"A", "Agência"},
                  {"C", "Conta"},
                  {"E", "Espécie de Movimento"},
                  {"H", "Histórico"},
                  {"S", "Saldo"}};

QString labelCase()
{
    QString sql = QStringLiteral("CASE e.TIPO");
    for (const auto &entry : KindLabels)
        sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(entry.kind), QString::fromUtf8(entry.label));
    return sql + QStringLiteral(" END");
}

} // namespace

InconsistencyTable::InconsistencyTable(db::Connection &connection) : m_connection(connection) {}

InconsistencyTable::~InconsistencyTable() = default;

QString InconsistencyTable::kindLabel(const QString &kind)
{
    for (const auto &entry : KindLabels)
        if (kind == QLatin1String(entry.kind))
            return QString::fromUtf8(entry.label);
    return {};
}

void InconsistencyTable::write(const Inconsistency &inconsistency)
{
    if (!m_insert) {
        m_insert = std::make_unique<db::ServerBlock>(m_connection);
        m_insert->add(QStringLiteral(
            "INSERT INTO verta_fin.temp_erro_extrato_bancario\n"
            "  (erro, solucao, tipo, historico, numero_documento, data_movimento)\n"
            "VALUES\n"
            "  (:erro, :solucao, :tipo, :historico, :numero_documento, :data_movimento)"));
        m_insert->addCommit();
    }
    m_insert->setParam(QStringLiteral("erro"), textValue(inconsistency.erro));
    m_insert->setParam(QStringLiteral("solucao"), textValue(inconsistency.solucao));
    m_insert->setParam(QStringLiteral("tipo"), textValue(inconsistency.tipo));
    m_insert->setParam(QStringLiteral("historico"), textValue(inconsistency.historico));
    m_insert->setParam(QStringLiteral("numero_documento"), textValue(inconsistency.numeroDocumento));
    m_insert->setParam(QStringLiteral("data_movimento"), inconsistency.dataMovimento);
    m_insert->exec();
}

void InconsistencyTable::clear()
{
    db::ServerBlock block(m_connection);
    block.add(QStringLiteral("DELETE FROM verta_fin.temp_erro_extrato_bancario"));
    block.addCommit();
    block.exec();
}

QVector<InconsistencySummary> InconsistencyTable::summary() const
{
    db::Query query(m_connection,
                    QStringLiteral("SELECT DISTINCT e.ERRO, e.SOLUCAO, %1 TIPO\n"
                                   "FROM VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO e\n"
                                   "ORDER BY 3, 1, 2")
                        .arg(labelCase()));
    QVector<InconsistencySummary> lines;
    for (query.open(); !query.eof(); query.next())
        lines.append({textOf(query.value(QStringLiteral("ERRO"))), textOf(query.value(QStringLiteral("SOLUCAO"))),
                      textOf(query.value(QStringLiteral("TIPO")))});
    return lines;
}

QVector<Inconsistency> InconsistencyTable::rows() const
{
    db::Query query(m_connection, QStringLiteral("SELECT ERRO, SOLUCAO, TIPO, HISTORICO, NUMERO_DOCUMENTO, DATA_MOVIMENTO\n"
                                                 "FROM VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO"));
    QVector<Inconsistency> rows;
    for (query.open(); !query.eof(); query.next())
        rows.append({textOf(query.value(QStringLiteral("ERRO"))), textOf(query.value(QStringLiteral("SOLUCAO"))),
                     textOf(query.value(QStringLiteral("TIPO"))), textOf(query.value(QStringLiteral("HISTORICO"))),
                     textOf(query.value(QStringLiteral("NUMERO_DOCUMENTO"))),
                     dateOf(query.value(QStringLiteral("DATA_MOVIMENTO")))});
    return rows;
}

} // namespace importer
