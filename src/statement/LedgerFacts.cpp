/*
 * Answers questions about an item's commitment and cost object from the chart of accounts, with at
 * most one query per call. LedgerFacts::read fetches the account and its apportionment figures in
 * one row, costObjectMembership returns a flag of the first matching row, and the two yes/no
 * checks share countsAny. Item codes pass through ItemCode first. An unusable commitment becomes 0
 * in the first two and the query still runs, while the other checks, and an unusable cost object,
 * end the call without a query.
 */
#include "LedgerFacts.h"

#include "ItemSql.h"
#include "ItemValues.h"
#include "Query.h"

namespace statement {

namespace {

qint64 numberOrZero(const QVariant &value)
{
    const ItemCode code(value);
    return code.isNumber() ? code.number() : 0;
}

// Whether "SELECT COUNT(*) ..." over the rows fromWhere names ("FROM ... WHERE ...") counts any.
bool countsAny(const QString &fromWhere, std::initializer_list<std::pair<QString, QVariant>> parameters)
{
    db::Query query;
    query.setSql(QStringLiteral("SELECT COUNT(*) quantidade\n") + fromWhere);
    for (const auto &[name, value] : parameters)
        query.setParam(name, value);
    query.open();
    // COUNT without GROUP BY gives one row even when nothing matches, so no eof() test is needed
    // before reading it.
    return query.value(QStringLiteral("quantidade")).toLongLong() > 0;
}

} // namespace

// The inner select counts the account's cost objects and takes the lowest code; the CASE lets that
// code through only when the count is 1. With the single cost object 7 the result is count 1, code
// 7 and its description. With 7 and 9 the count is 2, the code is NULL and reads as 0, and the
// LEFT JOIN finds no description.
LedgerFacts LedgerFacts::read(const QVariant &empenho, int codigoEmpresa)
{
    db::Query query;
    query.setSql(QStringLiteral(
                     "SELECT x.codigo_empenho, x.possui_centro_custo, x.possui_objeto_custo,\n"
                     "       CASE WHEN x.possui_objeto_custo = 1 THEN x.menor_objeto_custo END codigo_objeto_custo,\n"
                     "       x.codigo_conta_contabil, x.conta, o.descricao\n"
                     "FROM (SELECT e.codigo_empenho, cc.possui_centro_custo, cc.codigo_conta_contabil, cc.conta, cc.codigo_empresa,\n"
                     "             (SELECT COUNT(*) FROM VERTA_FIS.CONTA_CONTABIL_OBJETO_CUSTO r\n"
                     "               WHERE r.codigo_conta_contabil = cc.codigo_conta_contabil) possui_objeto_custo,\n"
                     "             (SELECT MIN(r.codigo_objeto_custo) FROM VERTA_FIS.CONTA_CONTABIL_OBJETO_CUSTO r\n"
                     "               WHERE r.codigo_conta_contabil = cc.codigo_conta_contabil) menor_objeto_custo\n"
                     "      FROM VERTA_GER.EMPENHO e\n"
                     "      JOIN VERTA_FIS.CONTA_CONTABIL cc ON cc.conta = e.codigo_empenho\n"
                     "      WHERE e.codigo_empenho = :codigo_empenho\n"
                     "      AND %1) x\n"
                     "LEFT JOIN VERTA_GER.OBJETO_CUSTO o\n"
                     "  ON o.codigo_objeto_custo = CASE WHEN x.possui_objeto_custo = 1 THEN x.menor_objeto_custo END\n"
                     "ORDER BY CASE WHEN x.codigo_empresa = :codigo_empresa THEN 0 ELSE 1 END, x.codigo_conta_contabil")
                     .arg(itemsql::ledgerAccountOfCompany(QStringLiteral(":codigo_empresa"))));
    query.setParam(QStringLiteral("codigo_empenho"), numberOrZero(empenho));
    query.setParam(QStringLiteral("codigo_empresa"), codigoEmpresa);
    query.open();
    LedgerFacts facts;
    if (query.eof())
        return facts;
    // Only the first row is read, so the ORDER BY decides which account wins. For company 5, a
    // branch of company 1, an account of company 5 sorts as 0 and comes before one of company 1,
    // which sorts as 1; the lower codigo_conta_contabil settles a tie.
    const auto number = [&](const char *column) { return query.value(QString::fromLatin1(column)).toLongLong(); };
    facts.found = true;
    facts.codigoEmpenho = number("codigo_empenho");
    facts.possuiCentroCusto = int(number("possui_centro_custo"));
    facts.possuiObjetoCusto = number("possui_objeto_custo");
    facts.codigoObjetoCusto = number("codigo_objeto_custo");
    facts.codigoContaContabil = number("codigo_conta_contabil");
    facts.conta = number("conta");
    facts.descricao = query.value(QStringLiteral("descricao")).toString();
    return facts;
}

std::optional<int> costObjectMembership(bool planoContasUnificado, const QVariant &objetoCusto, const QVariant &empenho)
{
    const ItemCode costObject(objetoCusto);
    if (!costObject.isNumber())
        return std::nullopt;
    db::Query query;
    // In the unified query a cost object without a linked commitment has a NULL codigo_empenho,
    // which COALESCE replaces with the item's own commitment, so it passes. One linked to
    // commitments 10 and 12 passes for an item with 12, through that row, but not for an item with
    // 15. The classic query has no such allowance: the pair must be listed in EMPENHO_CONTA.
    if (planoContasUnificado)
        query.setSql(QStringLiteral(
            "SELECT O.ativo\n"
            "FROM VERTA_GER.OBJETO_CUSTO O\n"
            "LEFT JOIN VERTA_FIS.CONTA_CONTABIL_OBJETO_CUSTO E ON E.codigo_objeto_custo = O.codigo_objeto_custo\n"
            "LEFT JOIN VERTA_GER.EMPENHO EM ON EM.id_conta_contabil = E.codigo_conta_contabil\n"
            "WHERE O.codigo_objeto_custo = :codigo_objeto_custo\n"
            "AND %1\n"
            "AND COALESCE(EM.codigo_empenho, :codigo_empenho) = :codigo_empenho")
                         .arg(itemsql::activeCostObject()));
    else
        query.setSql(QStringLiteral("SELECT O.ativo\n"
                                    "FROM VERTA_GER.OBJETO_CUSTO O\n"
                                    "WHERE O.codigo_objeto_custo = :codigo_objeto_custo\n"
                                    "AND %1")
                         .arg(itemsql::listedForCommitment(QStringLiteral(":codigo_empenho"))));
    query.setParam(QStringLiteral("codigo_objeto_custo"), costObject.number());
    query.setParam(QStringLiteral("codigo_empenho"), numberOrZero(empenho));
    query.open();
    if (query.eof())
        return std::nullopt;
    // The unified query has already required ativo = 1, so it yields 1 or nothing. The classic one
    // does not filter on it, so an inactive but listed cost object returns its stored flag, which
    // a caller can tell apart from an unlisted one.
    return query.value(QStringLiteral("ativo")).toInt();
}

bool costObjectApportioned(qint64 codigoContaContabil, const QVariant &objetoCusto)
{
    const ItemCode costObject(objetoCusto);
    if (!costObject.isNumber())
        return false;
    // Both shared conditions refer to the cost object as O, so the FROM clause has to keep that
    // alias.
    return countsAny(QStringLiteral("FROM VERTA_GER.OBJETO_CUSTO O\n"
                                    "WHERE O.codigo_objeto_custo = :codigo_objeto_custo\n"
                                    "AND %1\n"
                                    "AND %2")
                         .arg(itemsql::activeCostObject(),
                              itemsql::apportionedToLedgerAccount(QStringLiteral(":codigo_conta_contabil"))),
                     {{QStringLiteral("codigo_objeto_custo"), costObject.number()},
                      {QStringLiteral("codigo_conta_contabil"), codigoContaContabil}});
}

bool commitmentIsLedgerAccount(const QVariant &empenho, int codigoEmpresa)
{
    const ItemCode commitment(empenho);
    if (!commitment.isNumber())
        return false;
    // Passes true whatever chart is configured, because only that branch of usableCommitment adds
    // the leaf account and company conditions.
    return countsAny(QStringLiteral("FROM VERTA_GER.EMPENHO e\n"
                                    "WHERE e.codigo_empenho = :codigo_empenho\n"
                                    "AND %1")
                         .arg(itemsql::usableCommitment(true, QStringLiteral(":codigo_empresa"))),
                     {{QStringLiteral("codigo_empenho"), commitment.number()}, {QStringLiteral("codigo_empresa"), codigoEmpresa}});
}

} // namespace statement
