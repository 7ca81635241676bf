#include "StagingQuery.h"

#include "BatchPipeline.h"
#include "RowReader.h"
#include "StagingResult.h"

#include <QDateTime>

namespace importer {

using namespace result;

namespace {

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

// A description or direction as the key of its rule: an empty text for a null, so that plain equality
// joins them.
QString keyOf(const QString &column)
{
    return QStringLiteral("COALESCE(%1, '')").arg(column);
}

// The rows of `alias` and their rule (r), by bank and the keys of description and direction.
QString ruleOf(const QString &alias, const QString &historicoKey, const QString &tipoKey)
{
    return QStringLiteral("r.BANCO = %1.BANCO AND r.CHAVE_HISTORICO = %2 AND r.CHAVE_TIPO = %3").arg(alias, historicoKey, tipoKey);
}

} // namespace

QString StagingQuery::recognises(const QString &rule, const QString &bank, const QString &upperDescription)
{
    return QStringLiteral(
               "%1.CODIGO_BANCO = %2\n"
               "   AND NULLIF(%1.HISTORICO_CORRESPONDENTE, '') IS NOT NULL\n"
               "   AND (%1.ATUALIZA_EXTRATO IS NULL OR %1.ATUALIZA_EXTRATO = 1)\n"
               "   AND ((%1.FORMA_BUSCA_HIST_BANCARIO = 0 AND %3 = %1.HISTORICO_CORRESPONDENTE)\n"
               "     OR (%1.FORMA_BUSCA_HIST_BANCARIO = 1\n"
               "         AND SUBSTR(%3, 1, LENGTH(%1.HISTORICO_CORRESPONDENTE)) = %1.HISTORICO_CORRESPONDENTE\n"
               "         AND NOT EXISTS (SELECT 1 FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO %1_exata\n"
               "                          WHERE %1_exata.FORMA_BUSCA_HIST_BANCARIO = 0\n"
               "                            AND %1_exata.HISTORICO_CORRESPONDENTE = %3)))")
        .arg(rule, bank, upperDescription);
}

QString StagingQuery::sql()
{
    // The distinct descriptions and directions of the file with the sum of their amounts, each with its
    // preferred rule, or with none, and what the result shows of the rule. (Joined from the
    // descriptions, the engines estimate the size of this set well enough to join it to the groups by
    // hashing; and the totals add up these few sums instead of joining every group to its rule.)
    const QString rules = QStringLiteral(
        "descricao AS MATERIALIZED (\n"
        "  SELECT g.BANCO, g.HISTORICO, g.TIPO, %3 CHAVE_HISTORICO, %4 CHAVE_TIPO, SUM(g.VALOR) VALOR\n"
        "  FROM agrupado g\n"
        "  GROUP BY g.BANCO, g.HISTORICO, g.TIPO\n"
        "),\n"
        "candidato AS (\n"
        "  SELECT d.BANCO, d.CHAVE_HISTORICO, d.CHAVE_TIPO, hc.FORMA_BUSCA_HIST_BANCARIO FORMA,\n"
        "         hb.CODIGO_HISTORICO_BANCARIO, hb.CODIGO_ESPECIE_MOVIMENTO, hb.CODIGO_OBJETO_CUSTO, hb.CODIGO_EMPENHO,\n"
        "         em.TIPO TIPO_ESPECIE_MOVIMENTO, %2 DESC_TIPO_ESPECIE_MOVIMENTO,\n"
        "         CASE WHEN hc.FORMA_BUSCA_HIST_BANCARIO = 0 AND hb.CODIGO_ESPECIE_MOVIMENTO IS NULL THEN\n"
        "           CASE d.TIPO WHEN 'C' THEN 'Histórico Bancário Crédito' WHEN 'D' THEN 'Histórico Bancário Débito' END\n"
        "         END CONTADEBITOCREDITO,\n"
        "         ROW_NUMBER() OVER (PARTITION BY d.BANCO, d.CHAVE_HISTORICO, d.CHAVE_TIPO\n"
        "                            ORDER BY CASE WHEN em.TIPO IS NULL OR em.TIPO = d.TIPO THEN 0 ELSE 1 END,\n"
        "                                     LENGTH(hc.HISTORICO_CORRESPONDENTE) DESC, hc.HISTORICO_CORRESPONDENTE,\n"
        "                                     hc.FORMA_BUSCA_HIST_BANCARIO, COALESCE(hc.CODIGO_HISTORICO_BANCARIO, -1),\n"
        "                                     COALESCE(hc.CODIGO_HISTORICO_BANCARIO_DEB, -1)) ORDEM\n"
        "  FROM descricao d\n"
        "  LEFT JOIN VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc\n"
        "    ON %1\n"
        "  LEFT JOIN VERTA_FIN.HISTORICO_BANCARIO hb\n"
        "    ON hb.CODIGO_HISTORICO_BANCARIO = CASE WHEN d.TIPO = 'C' THEN hc.CODIGO_HISTORICO_BANCARIO\n"
        "                                           ELSE hc.CODIGO_HISTORICO_BANCARIO_DEB END\n"
        "  LEFT JOIN VERTA_FIN.ESPECIE_MOVIMENTO em ON em.CODIGO_ESPECIE_MOVIMENTO = hb.CODIGO_ESPECIE_MOVIMENTO\n"
        "),\n"
        "regra AS MATERIALIZED (\n"
        "  SELECT c.* FROM candidato c WHERE c.ORDEM = 1\n"
        "),\n")
                              .arg(recognises(QStringLiteral("hc"), QStringLiteral("d.BANCO"), QStringLiteral("d.HISTORICO")),
                                   describeType(QStringLiteral("em.TIPO")), keyOf(QStringLiteral("g.HISTORICO")),
                                   keyOf(QStringLiteral("g.TIPO")));

    // the entries grouped on everything but the amount (the description upper-cased), and the
    // agency and account of each distinct account of the file with their texts; the keys that tell
    // entries apart come first, the document number before the day, so that the engine's sort
    // compares few of them (a file's entries mostly share their bank, account and balances, and many
    // share their day); the amounts are summed as whole cents, exactly on both engines, and PostgreSQL
    // keeps an integer sum per group in a fraction of the memory of a numeric one
    const QString groups = QStringLiteral(
        "agrupado AS MATERIALIZED (\n"
        "  SELECT t.BANCO, t.AGENCIA, t.DIGITO_AGENCIA, t.CONTA, t.DIGITO_CONTA, t.DATA_LANCAMENTO, t.TIPO,\n"
        "         UPPER(t.HISTORICO) HISTORICO, t.NUMERO_DOCUMENTO, t.SALDO_INICIAL, t.TOTAL_DEBITO, t.TOTAL_CREDITO,\n"
        "         ROUND(SUM(CAST(ROUND(t.VALOR * 100) AS BIGINT)) / 100.0, 2) VALOR\n"
        "  FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO t\n"
        "  GROUP BY t.NUMERO_DOCUMENTO, t.DATA_LANCAMENTO, UPPER(t.HISTORICO), t.TIPO, t.BANCO, t.AGENCIA, t.DIGITO_AGENCIA,\n"
        "           t.CONTA, t.DIGITO_CONTA, t.SALDO_INICIAL, t.TOTAL_DEBITO, t.TOTAL_CREDITO\n"
        "),\n"
        "conta AS MATERIALIZED (\n"
        "  SELECT a.*, %3 AGENCIA_TEXTO, %4 CONTA_TEXTO,\n"
        "         (SELECT MIN(cc.SEQUENCIAL_CONTA_CORRENTE) FROM VERTA_FIN.CONTA_CORRENTE cc\n"
        "           WHERE cc.SEQUENCIAL_AGENCIA = a.SEQUENCIAL_AGENCIA\n"
        "             AND %2\n"
        "             AND COALESCE(NULLIF(cc.DIGITO, ''), '0') = COALESCE(NULLIF(TRIM(a.DIGITO_CONTA), ''), '0'))\n"
        "           SEQUENCIAL_CONTA_CORRENTE\n"
        "  FROM (SELECT e.*,\n"
        "               (SELECT MIN(ag.SEQUENCIAL_AGENCIA) FROM VERTA_FIN.AGENCIA ag\n"
        "                 WHERE ag.CODIGO_BANCO = e.BANCO\n"
        "                   AND %1\n"
        "                   AND COALESCE(e.DIGITO_AGENCIA, '0') = COALESCE(NULLIF(ag.DIGITO, ''), '0')) SEQUENCIAL_AGENCIA\n"
        "        FROM (SELECT DISTINCT g.BANCO, g.AGENCIA, g.DIGITO_AGENCIA, g.CONTA, g.DIGITO_CONTA FROM agrupado g) e) a\n"
        "),\n")
                               .arg(codeEquals(QStringLiteral("ag.CODIGO_AGENCIA"), QStringLiteral("e.AGENCIA")),
                                    codeEquals(QStringLiteral("cc.NUMERO_CONTA"), QStringLiteral("a.CONTA")),
                                    withDigit(QStringLiteral("a.AGENCIA"), QStringLiteral("a.DIGITO_AGENCIA")),
                                    withDigit(QStringLiteral("a.CONTA"), QStringLiteral("a.DIGITO_CONTA")));

    // the sums of each kind of row: matched ones by their movement kind's type, the others by their own
    const QString totals = QStringLiteral(
        "totais AS MATERIALIZED (\n"
        "  SELECT SUM(CASE WHEN r.FORMA IS NOT NULL AND r.TIPO_ESPECIE_MOVIMENTO = 'C' THEN d.VALOR ELSE 0 END) CREDITO_RECONHECIDO,\n"
        "         SUM(CASE WHEN r.FORMA IS NOT NULL AND r.TIPO_ESPECIE_MOVIMENTO = 'D' THEN d.VALOR ELSE 0 END) DEBITO_RECONHECIDO,\n"
        "         SUM(CASE WHEN r.FORMA IS NULL AND d.TIPO = 'C' THEN d.VALOR ELSE 0 END) CREDITO_OUTROS,\n"
        "         SUM(CASE WHEN r.FORMA IS NULL AND d.TIPO = 'D' THEN d.VALOR ELSE 0 END) DEBITO_OUTROS\n"
        "  FROM descricao d\n"
        "  JOIN regra r ON %1\n"
        ")\n")
                               .arg(ruleOf(QStringLiteral("d"), QStringLiteral("d.CHAVE_HISTORICO"), QStringLiteral("d.CHAVE_TIPO")));

    // the columns of the order first: PostgreSQL's sort then finds them without walking the wide rows
    const QString result = QStringLiteral(
        "SELECT c.SEQUENCIAL_CONTA_CORRENTE, g.DATA_LANCAMENTO, g.TIPO, g.NUMERO_DOCUMENTO, g.HISTORICO, g.VALOR,\n"
        "       g.BANCO, c.AGENCIA_TEXTO AGENCIA, c.CONTA_TEXTO CONTA,\n"
        "       g.SALDO_INICIAL, g.TOTAL_DEBITO, g.TOTAL_CREDITO, c.SEQUENCIAL_AGENCIA, %2 DESC_TIPO, r.CONTADEBITOCREDITO,\n"
        "       r.CODIGO_HISTORICO_BANCARIO, r.CODIGO_ESPECIE_MOVIMENTO, r.CODIGO_OBJETO_CUSTO, r.CODIGO_EMPENHO,\n"
        "       r.TIPO_ESPECIE_MOVIMENTO, r.DESC_TIPO_ESPECIE_MOVIMENTO,\n"
        "       CASE WHEN r.FORMA IS NULL THEN tt.CREDITO_OUTROS ELSE tt.CREDITO_RECONHECIDO END TOTAL_CREDITO_IMPORTADO,\n"
        "       CASE WHEN r.FORMA IS NULL THEN tt.DEBITO_OUTROS ELSE tt.DEBITO_RECONHECIDO END TOTAL_DEBITO_IMPORTADO\n"
        "FROM agrupado g\n"
        "CROSS JOIN totais tt\n"
        "JOIN conta c\n"
        "  ON c.BANCO = g.BANCO AND COALESCE(c.AGENCIA, -1) = COALESCE(g.AGENCIA, -1)\n"
        " AND COALESCE(c.DIGITO_AGENCIA, '') = COALESCE(g.DIGITO_AGENCIA, '') AND c.CONTA = g.CONTA\n"
        " AND COALESCE(c.DIGITO_CONTA, '') = COALESCE(g.DIGITO_CONTA, '')\n"
        "JOIN regra r ON %1\n"
        "ORDER BY c.SEQUENCIAL_CONTA_CORRENTE NULLS LAST, g.DATA_LANCAMENTO, g.TIPO NULLS LAST,\n"
        "         g.NUMERO_DOCUMENTO NULLS LAST, g.HISTORICO NULLS LAST, g.VALOR")
                               .arg(ruleOf(QStringLiteral("g"), keyOf(QStringLiteral("g.HISTORICO")), keyOf(QStringLiteral("g.TIPO"))),
                                    describeType(QStringLiteral("g.TIPO")));

    return QStringLiteral("WITH ") + groups + rules + totals + result;
}

StagingQuery::StagingQuery(db::Connection &connection) : m_connection(connection) {}

void StagingQuery::forEachRow(const std::function<void(const StagingRow &)> &take, const std::function<void()> &read)
{
    BatchPipeline<ReadRows> made([&take, maker = RowMaker()](const ReadRows &rows) mutable {
        for (qsizetype i = 0; i < rows.count(); ++i)
            take(maker.make(rows, i));
    });
    db::RowReader q(m_connection, sql());
    ReadRows rows = made.spare();
    while (q.next()) {
        rows.add(q);
        if (read)
            read();
        if (rows.count() == ReadRows::Batch) {
            made.push(std::move(rows));
            rows = made.spare();
        }
    }
    made.push(std::move(rows));
    made.finish();
}

QVector<StagingRow> StagingQuery::rows()
{
    QVector<StagingRow> rows;
    forEachRow([&rows](const StagingRow &row) { rows.append(row); });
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
