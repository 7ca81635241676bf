#include "StagingQuery.h"

#include "Query.h"

#include <QDateTime>

namespace importer {

namespace {

// The columns of a staged entry, as level 1 carries them (the description upper-cased).
const char *const EntryColumns[] = {"BANCO",   "AGENCIA",          "DIGITO_AGENCIA", "CONTA",        "DIGITO_CONTA",
                                    "DATA_LANCAMENTO", "VALOR",    "TIPO",           "HISTORICO",    "NUMERO_DOCUMENTO",
                                    "SALDO_INICIAL",   "TOTAL_DEBITO", "TOTAL_CREDITO"};

QString entryColumns(const QString &alias, bool withoutValor = false)
{
    QStringList columns;
    for (const char *column : EntryColumns)
        if (!withoutValor || qstrcmp(column, "VALOR") != 0)
            columns << alias + u'.' + QLatin1String(column);
    return columns.join(QStringLiteral(", "));
}

// A correspondence rule hc of the entry's bank that applies to statement import and recognises the
// entry l: its text equals the description (form 0), or begins it (form 1) while no exact rule of
// any bank has the description's text. An empty text counts as none. The beginning is compared
// as text, so a rule's letters keep their case and its characters have no wildcard meaning.
const QString Recognises = QStringLiteral(
    "hc.CODIGO_BANCO = l.BANCO\n"
    "     AND NULLIF(hc.HISTORICO_CORRESPONDENTE, '') IS NOT NULL\n"
    "     AND (hc.ATUALIZA_EXTRATO IS NULL OR hc.ATUALIZA_EXTRATO = 1)\n"
    "     AND ((hc.FORMA_BUSCA_HIST_BANCARIO = 0 AND l.HISTORICO = hc.HISTORICO_CORRESPONDENTE)\n"
    "       OR (hc.FORMA_BUSCA_HIST_BANCARIO = 1\n"
    "           AND SUBSTR(l.HISTORICO, 1, LENGTH(hc.HISTORICO_CORRESPONDENTE)) = hc.HISTORICO_CORRESPONDENTE\n"
    "           AND NOT EXISTS (SELECT 1 FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO x\n"
    "                            WHERE x.FORMA_BUSCA_HIST_BANCARIO = 0 AND x.HISTORICO_CORRESPONDENTE = l.HISTORICO)))");

// A register's code kept as text equal to a staged number (leading zeros and blanks aside).
QString codeEquals(const QString &textColumn, const QString &numberColumn)
{
    return QStringLiteral("COALESCE(NULLIF(LTRIM(TRIM(%1), '0'), ''), '0') = CAST(CAST(%2 AS BIGINT) AS VARCHAR)")
        .arg(textColumn, numberColumn);
}

// A staged number followed by "-" and its digit when there is one.
QString withDigit(const QString &numberColumn, const QString &digitColumn)
{
    return QStringLiteral("COALESCE(CAST(CAST(%1 AS BIGINT) AS VARCHAR), '')"
                          " || CASE WHEN %2 IS NOT NULL THEN '-' || %2 ELSE '' END")
        .arg(numberColumn, digitColumn);
}

QString describeType(const QString &column)
{
    return QStringLiteral("CASE %1 WHEN 'D' THEN 'Débito' WHEN 'C' THEN 'Crédito' ELSE %1 END").arg(column);
}

} // namespace

QString StagingQuery::sql()
{
    // Level 1: the matched branch takes, for each entry, the preferred rule among those that
    // recognise it; the unmatched branch the entries no rule recognises.
    const QString level1 = QStringLiteral(
        "lancamento AS (\n"
        "  SELECT t.BANCO, t.AGENCIA, t.DIGITO_AGENCIA, t.CONTA, t.DIGITO_CONTA, t.DATA_LANCAMENTO, t.VALOR, t.TIPO,\n"
        "         UPPER(t.HISTORICO) HISTORICO, t.NUMERO_DOCUMENTO, t.SALDO_INICIAL, t.TOTAL_DEBITO, t.TOTAL_CREDITO\n"
        "  FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO t\n"
        "),\n"
        "reconhecido AS (\n"
        "  SELECT l.*, hc.FORMA_BUSCA_HIST_BANCARIO FORMA, hc.HISTORICO_CORRESPONDENTE,\n"
        "         COALESCE(hc.CODIGO_HISTORICO_BANCARIO, -1) REGRA_CREDITO,\n"
        "         COALESCE(hc.CODIGO_HISTORICO_BANCARIO_DEB, -1) REGRA_DEBITO,\n"
        "         hb.CODIGO_HISTORICO_BANCARIO, hb.CODIGO_ESPECIE_MOVIMENTO, hb.CODIGO_OBJETO_CUSTO, hb.CODIGO_EMPENHO,\n"
        "         em.TIPO TIPO_ESPECIE_MOVIMENTO\n"
        "  FROM lancamento l\n"
        "  JOIN VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc\n"
        "    ON %1\n"
        "  LEFT JOIN VERTA_FIN.HISTORICO_BANCARIO hb\n"
        "    ON hb.CODIGO_HISTORICO_BANCARIO = CASE WHEN l.TIPO = 'C' THEN hc.CODIGO_HISTORICO_BANCARIO\n"
        "                                           ELSE hc.CODIGO_HISTORICO_BANCARIO_DEB END\n"
        "  LEFT JOIN VERTA_FIN.ESPECIE_MOVIMENTO em ON em.CODIGO_ESPECIE_MOVIMENTO = hb.CODIGO_ESPECIE_MOVIMENTO\n"
        "),\n"
        "preferido AS (\n"
        "  SELECT r.*,\n"
        "         DENSE_RANK() OVER (PARTITION BY %2\n"
        "                            ORDER BY CASE WHEN r.TIPO_ESPECIE_MOVIMENTO IS NULL\n"
        "                                            OR r.TIPO_ESPECIE_MOVIMENTO = r.TIPO THEN 0 ELSE 1 END,\n"
        "                                     LENGTH(r.HISTORICO_CORRESPONDENTE) DESC, r.HISTORICO_CORRESPONDENTE,\n"
        "                                     r.FORMA, r.REGRA_CREDITO, r.REGRA_DEBITO) PREFERENCIA\n"
        "  FROM reconhecido r\n"
        "),\n"
        "nivel1 AS (\n"
        "  SELECT %3, p.CODIGO_HISTORICO_BANCARIO, p.CODIGO_ESPECIE_MOVIMENTO, p.CODIGO_OBJETO_CUSTO,\n"
        "         p.CODIGO_EMPENHO, p.TIPO_ESPECIE_MOVIMENTO,\n"
        "         CASE WHEN p.FORMA = 1 OR p.CODIGO_ESPECIE_MOVIMENTO IS NOT NULL THEN 'S' ELSE 'N' END CONTA_DEBITO_CREDITO,\n"
        "         'R' RAMO, p.TIPO_ESPECIE_MOVIMENTO TIPO_TOTAL\n"
        "  FROM preferido p\n"
        "  WHERE p.PREFERENCIA = 1\n"
        "  UNION ALL\n"
        "  SELECT %4, NULL, NULL, NULL, NULL, NULL, 'S', 'N', l.TIPO\n"
        "  FROM lancamento l\n"
        "  WHERE NOT EXISTS (SELECT 1 FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc\n"
        "                     WHERE %1)\n"
        ")")
        .arg(Recognises, entryColumns(QStringLiteral("r")), entryColumns(QStringLiteral("p")),
             entryColumns(QStringLiteral("l")));

    // Level 3 groups every column but the amount, which is summed; level 2 then resolves the
    // agency and the account of each group (they depend on grouped columns only).
    const QString grouped = QStringLiteral(
        "agrupado AS (\n"
        "  SELECT %1, ROUND(SUM(n.VALOR), 2) VALOR,\n"
        "         n.CODIGO_HISTORICO_BANCARIO, n.CODIGO_ESPECIE_MOVIMENTO, n.CODIGO_OBJETO_CUSTO, n.CODIGO_EMPENHO,\n"
        "         n.TIPO_ESPECIE_MOVIMENTO, n.CONTA_DEBITO_CREDITO, n.RAMO, n.TIPO_TOTAL\n"
        "  FROM nivel1 n\n"
        "  GROUP BY %1,\n"
        "         n.CODIGO_HISTORICO_BANCARIO, n.CODIGO_ESPECIE_MOVIMENTO, n.CODIGO_OBJETO_CUSTO, n.CODIGO_EMPENHO,\n"
        "         n.TIPO_ESPECIE_MOVIMENTO, n.CONTA_DEBITO_CREDITO, n.RAMO, n.TIPO_TOTAL\n"
        "),\n"
        "com_agencia AS (\n"
        "  SELECT g.*,\n"
        "         (SELECT MIN(a.SEQUENCIAL_AGENCIA) FROM VERTA_FIN.AGENCIA a\n"
        "           WHERE a.CODIGO_BANCO = g.BANCO\n"
        "             AND %2\n"
        "             AND COALESCE(g.DIGITO_AGENCIA, '0') = COALESCE(NULLIF(a.DIGITO, ''), '0')) SEQUENCIAL_AGENCIA\n"
        "  FROM agrupado g\n"
        "),\n"
        "com_conta AS (\n"
        "  SELECT g.*,\n"
        "         (SELECT MIN(cc.SEQUENCIAL_CONTA_CORRENTE) FROM VERTA_FIN.CONTA_CORRENTE cc\n"
        "           WHERE cc.SEQUENCIAL_AGENCIA = g.SEQUENCIAL_AGENCIA\n"
        "             AND %3\n"
        "             AND COALESCE(NULLIF(cc.DIGITO, ''), '0') = COALESCE(NULLIF(TRIM(g.DIGITO_CONTA), ''), '0'))\n"
        "           SEQUENCIAL_CONTA_CORRENTE\n"
        "  FROM com_agencia g\n"
        ")")
        .arg(entryColumns(QStringLiteral("n"), true), codeEquals(QStringLiteral("a.CODIGO_AGENCIA"), QStringLiteral("g.AGENCIA")),
             codeEquals(QStringLiteral("cc.NUMERO_CONTA"), QStringLiteral("g.CONTA")));

    const QString result = QStringLiteral(
        "SELECT g.BANCO,\n"
        "       %1 AGENCIA,\n"
        "       %2 CONTA,\n"
        "       g.SALDO_INICIAL, g.TOTAL_DEBITO, g.TOTAL_CREDITO, g.SEQUENCIAL_AGENCIA, g.SEQUENCIAL_CONTA_CORRENTE,\n"
        "       g.DATA_LANCAMENTO, g.NUMERO_DOCUMENTO, g.TIPO, g.VALOR,\n"
        "       %3 DESC_TIPO,\n"
        "       CASE WHEN g.CONTA_DEBITO_CREDITO = 'N' THEN\n"
        "         CASE g.TIPO WHEN 'C' THEN 'Histórico Bancário Crédito' WHEN 'D' THEN 'Histórico Bancário Débito' END\n"
        "       END CONTADEBITOCREDITO,\n"
        "       g.CODIGO_HISTORICO_BANCARIO, g.CODIGO_ESPECIE_MOVIMENTO, g.CODIGO_OBJETO_CUSTO, g.CODIGO_EMPENHO,\n"
        "       g.HISTORICO, g.TIPO_ESPECIE_MOVIMENTO,\n"
        "       %4 DESC_TIPO_ESPECIE_MOVIMENTO,\n"
        "       SUM(CASE WHEN g.TIPO_TOTAL = 'C' THEN g.VALOR ELSE 0 END) OVER (PARTITION BY g.RAMO) TOTAL_CREDITO_IMPORTADO,\n"
        "       SUM(CASE WHEN g.TIPO_TOTAL = 'D' THEN g.VALOR ELSE 0 END) OVER (PARTITION BY g.RAMO) TOTAL_DEBITO_IMPORTADO\n"
        "FROM com_conta g\n"
        "ORDER BY g.SEQUENCIAL_CONTA_CORRENTE NULLS LAST, g.DATA_LANCAMENTO, g.TIPO NULLS LAST,\n"
        "         g.NUMERO_DOCUMENTO NULLS LAST, g.HISTORICO NULLS LAST, g.VALOR")
        .arg(withDigit(QStringLiteral("g.AGENCIA"), QStringLiteral("g.DIGITO_AGENCIA")),
             withDigit(QStringLiteral("g.CONTA"), QStringLiteral("g.DIGITO_CONTA")), describeType(QStringLiteral("g.TIPO")),
             describeType(QStringLiteral("g.TIPO_ESPECIE_MOVIMENTO")));

    return QStringLiteral("WITH ") + level1 + QStringLiteral(",\n") + grouped + u'\n' + result;
}

StagingQuery::StagingQuery(db::Connection &connection) : m_query(std::make_unique<db::Query>(connection, sql())) {}

StagingQuery::~StagingQuery() = default;

QVector<StagingRow> StagingQuery::rows()
{
    QVector<StagingRow> rows;
    db::Query &q = *m_query;
    for (q.open(); !q.eof(); q.next()) {
        StagingRow row;
        row.banco = q.value(QStringLiteral("BANCO")).toLongLong();
        row.agencia = q.value(QStringLiteral("AGENCIA")).toString();
        row.conta = q.value(QStringLiteral("CONTA")).toString();
        row.saldoInicial = Cents::fromVariant(q.value(QStringLiteral("SALDO_INICIAL")));
        row.totalDebito = Cents::fromVariant(q.value(QStringLiteral("TOTAL_DEBITO")));
        row.totalCredito = Cents::fromVariant(q.value(QStringLiteral("TOTAL_CREDITO")));
        row.sequencialAgencia = q.value(QStringLiteral("SEQUENCIAL_AGENCIA"));
        row.sequencialContaCorrente = q.value(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"));
        row.dataLancamento = dateOf(q.value(QStringLiteral("DATA_LANCAMENTO")));
        row.numeroDocumento = textOf(q.value(QStringLiteral("NUMERO_DOCUMENTO")));
        row.tipo = textOf(q.value(QStringLiteral("TIPO")));
        row.valor = Cents::fromVariant(q.value(QStringLiteral("VALOR")));
        row.descTipo = textOf(q.value(QStringLiteral("DESC_TIPO")));
        row.contaDebitoCredito = textOf(q.value(QStringLiteral("CONTADEBITOCREDITO")));
        row.codigoHistoricoBancario = q.value(QStringLiteral("CODIGO_HISTORICO_BANCARIO"));
        row.codigoEspecieMovimento = textOf(q.value(QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")));
        row.codigoObjetoCusto = q.value(QStringLiteral("CODIGO_OBJETO_CUSTO"));
        row.codigoEmpenho = q.value(QStringLiteral("CODIGO_EMPENHO"));
        row.historico = textOf(q.value(QStringLiteral("HISTORICO")));
        row.tipoEspecieMovimento = textOf(q.value(QStringLiteral("TIPO_ESPECIE_MOVIMENTO")));
        row.descTipoEspecieMovimento = textOf(q.value(QStringLiteral("DESC_TIPO_ESPECIE_MOVIMENTO")));
        row.totalCreditoImportado = Cents::fromVariant(q.value(QStringLiteral("TOTAL_CREDITO_IMPORTADO")));
        row.totalDebitoImportado = Cents::fromVariant(q.value(QStringLiteral("TOTAL_DEBITO_IMPORTADO")));
        rows.append(row);
    }
    q.close();
    return rows;
}

QDate dateOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QDateTime:
        return value.toDateTime().date();
    default:
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }
}

QString textOf(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

} // namespace importer
