/*
 * Keeps the inconsistencies of an import in a database table: stores them row by row, deletes
 * them, and reads them back either whole or condensed to distinct messages. Rows carry the kind as
 * its one-letter code; summary() and kindLabel() turn it into a label from the same array, so the
 * SQL and the C++ side agree. Nothing is cached here, so each read shows what the table holds at
 * that moment.
 */
#include "InconsistencyTable.h"

#include "BulkWrite.h"
#include "Query.h"
#include "RowReader.h"
#include "ServerBlock.h"
#include "StagingQuery.h"

namespace importer {

namespace {

// Both texts are pasted between apostrophes into SQL by labelCase(), so neither may contain one.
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

// Gives CASE e.TIPO WHEN 'B' THEN 'Banco' ... END, so the query it goes into must name the table
// e. Without an ELSE, a code outside the list yields NULL.
QString labelCase()
{
    QString sql = QStringLiteral("CASE e.TIPO");
    for (const auto &entry : KindLabels)
        sql += QStringLiteral(" WHEN '%1' THEN '%2'").arg(QLatin1String(entry.kind), QString::fromUtf8(entry.label));
    return sql + QStringLiteral(" END");
}

} // namespace

InconsistencyTable::InconsistencyTable(db::Connection &connection) : m_connection(connection) {}

QString InconsistencyTable::kindLabel(const QString &kind)
{
    for (const auto &entry : KindLabels)
        if (kind == QLatin1String(entry.kind))
            return QString::fromUtf8(entry.label);
    return {};
}

void InconsistencyTable::write(const QList<Inconsistency> &inconsistencies)
{
    // Leaving here also means that an empty list commits nothing.
    if (inconsistencies.isEmpty())
        return;
    db::BulkWrite insert(m_connection,
                         QStringLiteral("INSERT INTO verta_fin.temp_erro_extrato_bancario\n"
                                        "  (erro, solucao, tipo, historico, numero_documento, data_movimento)"),
                         QStringLiteral("(:erro, :solucao, :tipo, :historico, :numero_documento, :data_movimento)"));
    // A failure in a later row does not undo the rows already committed.
    insert.setCommitAfterEachRow(true);
    // an empty text is stored as null
    const auto text = [&insert](const char *name, const QString &value) {
        insert.setText(insert.parameter(QLatin1String(name)), value.isEmpty() ? QString() : value);
    };
    const int day = insert.parameter(QStringLiteral("data_movimento"));
    for (const Inconsistency &inconsistency : inconsistencies) {
        text("erro", inconsistency.erro);
        text("solucao", inconsistency.solucao);
        text("tipo", inconsistency.tipo);
        text("historico", inconsistency.historico);
        text("numero_documento", inconsistency.numeroDocumento);
        insert.setDate(day, inconsistency.dataMovimento);
        insert.addRow();
    }
    insert.flush();
}

void InconsistencyTable::clear()
{
    // The deletion and its commit go out with one exec().
    db::ServerBlock block(m_connection);
    block.add(QStringLiteral("DELETE FROM verta_fin.temp_erro_extrato_bancario"));
    block.addCommit();
    block.exec();
}

QVector<InconsistencySummary> InconsistencyTable::summary() const
{
    // DISTINCT works on the label: two rows that differ only in historico become one line. ORDER
    // BY 3 sorts by the label too, not by the code.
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

void InconsistencyTable::forEachRow(const std::function<void(const Inconsistency &)> &take) const
{
    // Columns are read by position, so the SELECT list, the indexes and the member order of
    // Inconsistency must change together. Without an ORDER BY, the order of the rows is not
    // guaranteed.
    db::RowReader rows(m_connection, QStringLiteral("SELECT ERRO, SOLUCAO, TIPO, HISTORICO, NUMERO_DOCUMENTO, DATA_MOVIMENTO\n"
                                                    "FROM VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO"));
    while (rows.next())
        take({rows.text(0), rows.text(1), rows.text(2), rows.text(3), rows.text(4), rows.date(5)});
}

QVector<Inconsistency> InconsistencyTable::rows() const
{
    QVector<Inconsistency> rows;
    forEachRow([&rows](const Inconsistency &row) { rows.append(row); });
    return rows;
}

} // namespace importer
