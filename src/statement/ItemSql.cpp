/*
 * Builds SQL conditions as text, with the caller's value expression put in by arg(), and looks up
 * one register column by code. The fragments declare no outer table: the query that embeds them
 * must use the aliases e or O, and cc where ledgerAccountOfCompany is used directly.
 */
#include "ItemSql.h"

#include "ItemValues.h"
#include "SharedServices.h"

namespace statement::itemsql {

QVariant valorPorCodigo(const QString &table, const QString &column, const QString &keyColumn, const QVariant &code)
{
    const ItemCode key(code);
    // Blank, fractional or non-numeric codes end here with a null result.
    if (!key.isNumber())
        return {};
    return ValorCampo(table, column, keyColumn, QString(), key.number());
}

QString ledgerAccountOfCompany(const QString &empresa)
{
    // One arg() call fills both %1 places. The outer parentheses keep the OR together when the
    // text follows an AND.
    return QStringLiteral("(cc.codigo_empresa = %1 OR cc.codigo_empresa IN\n"
                          "  (SELECT f.codigo_empresa FROM VERTA_FIS.FILIAL f WHERE f.codigo_empresa_filial = %1))")
        .arg(empresa);
}

QString usableCommitment(bool planoContasUnificado, const QString &empresa)
{
    QString condition = QStringLiteral("e.ativo = 1 AND e.tipo_empenho_financeiro = 1");
    // The subquery declares its own cc, which the nested company condition refers to. With the
    // classic chart, empresa is not used.
    if (planoContasUnificado)
        condition += QStringLiteral("\nAND e.codigo_empenho IN (SELECT cc.conta FROM VERTA_FIS.CONTA_CONTABIL cc\n"
                                    "  WHERE pkg_conta_contabil_possui_filhos(cc.codigo_conta_contabil) = 0\n"
                                    "  AND %1)")
                         .arg(ledgerAccountOfCompany(empresa));
    return condition;
}

QString activeCostObject()
{
    return QStringLiteral("O.ativo = 1");
}

QString apportionedToLedgerAccount(const QString &contaContabil)
{
    return QStringLiteral("O.codigo_objeto_custo IN (SELECT r.codigo_objeto_custo FROM VERTA_FIS.CONTA_CONTABIL_OBJETO_CUSTO r\n"
                          "  WHERE r.codigo_conta_contabil = %1)")
        .arg(contaContabil);
}

QString listedForCommitment(const QString &empenho)
{
    return QStringLiteral("O.codigo_objeto_custo IN (SELECT ec.codigo_objeto_custo FROM VERTA_GER.EMPENHO_CONTA ec\n"
                          "  WHERE ec.codigo_empenho = %1)")
        .arg(empenho);
}

} // namespace statement::itemsql
