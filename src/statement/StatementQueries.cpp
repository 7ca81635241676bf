/*
 * Builds the SQL text behind the statement screens and reports; nothing here runs a query. Each
 * public function returns a list of lines whose named parameters the caller binds before opening
 * it. The joins decide which rows disappear: an inner join drops a row whose partner is missing, a
 * left join keeps it with nulls, and the item queries differ in exactly that. Column names and
 * aliases are the contract with the readers, which fetch values by name.
 */
#include "StatementQueries.h"

namespace statement {

namespace {

// A whole number in the mask "09": one position for the sign (a blank when positive) and at least
// two digits; a number that does not fit shows as "###".
QString twoDigitMask(const QString &number)
{
    // The single arg() call puts the same text in every %1, and each branch returns three
    // characters: 7 gives " 07", 42 gives " 42", -5 gives "-05", 100 gives "###". NULL matches no
    // range and also ends as "###". Pass a plain column name: the text is placed straight after a
    // minus sign, so a sum would have just its first term negated, and a negative literal would
    // form "--", which starts an SQL comment.
    return QStringLiteral("CASE WHEN %1 BETWEEN 0 AND 9 THEN ' 0' || %1"
                          " WHEN %1 BETWEEN 10 AND 99 THEN ' ' || %1"
                          " WHEN %1 BETWEEN -9 AND -1 THEN '-0' || -%1"
                          " WHEN %1 BETWEEN -99 AND -10 THEN '-' || -%1"
                          " ELSE '###' END")
        .arg(number);
}

} // namespace

// The inner join leaves out companies without a PARAMETROS row, and permissao_empresa is asked for
// each company. ORDER BY 2 sorts by the position of the column, so a new column must not be put
// before the composed name unless the number changes with it.
QStringList companyListSql()
{
    // The code and name share one output column, which keeps the name RAZAO_SOCIAL: company 7
    // called X is shown as "( 07) X".
    return {
        QStringLiteral("SELECT EMPRESA.CODIGO_EMPRESA,"),
        QStringLiteral("       '(' || ") + twoDigitMask(QStringLiteral("EMPRESA.CODIGO_EMPRESA"))
            + QStringLiteral(" || ') ' || EMPRESA.RAZAO_SOCIAL RAZAO_SOCIAL,"),
        QStringLiteral("       COALESCE(PARAMETROS.BLOQUEAR_ALTERACAO_EXTRATO_IMP, 0) BLOQUEAR_ALTERACAO_EXTRATO_IMP"),
        QStringLiteral("  FROM verta_fis.empresa EMPRESA"),
        QStringLiteral("  JOIN verta_fin.parametros PARAMETROS ON PARAMETROS.CODIGO_EMPRESA = EMPRESA.CODIGO_EMPRESA"),
        QStringLiteral(" WHERE permissao_empresa(EMPRESA.CODIGO_EMPRESA) = 1"),
        QStringLiteral(" ORDER BY 2"),
    };
}

// Returns at most the one account asked for. No row comes back when the account is not active, or
// when its agency or that agency's bank is missing, because both joins are inner; the report code
// relies on this to print an empty account block.
QStringList accountDetailsSql()
{
    // NULLIF makes an empty check digit count as null, so both cases drop the dash: account 1234
    // with digit 5 gives "1234-5", without a digit "1234".
    return {
        QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA, C.NOME NOME_CONTA,"),
        QStringLiteral("       C.NUMERO_CONTA || CASE WHEN NULLIF(C.DIGITO, '') IS NULL THEN '' ELSE '-' || C.DIGITO END CONTADIGITO,"),
        QStringLiteral("       B.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA, A.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  FROM VERTA_FIN.CONTA_CORRENTE C"),
        QStringLiteral("  JOIN VERTA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN VERTA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        QStringLiteral(" WHERE C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("   AND C.ATIVA = 'S'"),
    };
}

// Items are first added up per statement and type, then per statement. With items D 10.00, D 5.00,
// C 20.00 and one of 3.00 without a type, the inner query gives three rows with counts 2, 1 and 1,
// and the statement shows 4 items, 15.00 debit and 20.00 credit. A statement without items
// survives the left join and gets zeros through COALESCE.
QStringList statementListSql()
{
    // the period's statements of the account: named twice, once for the items, once for the headers
    const QString period = QStringLiteral("SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE"
                                          " AND %1.DATA_MOVIMENTO BETWEEN :DATA_INICIAL AND :DATA_FINAL");
    // The entries that use the period text supply the alias of its first column themselves; arg()
    // supplies that of the second. Both uses must select the same statements, or a header would
    // show zeros for items that exist. A plain column added to the select list must also go into
    // the outer GROUP BY. The wrapping as LISTA lets the filter and sort refer to computed columns
    // such as VALOR_DEBITO by name.
    return {
        QStringLiteral("SELECT LISTA.*"),
        QStringLiteral("  FROM ("),
        QStringLiteral("SELECT EB.ID_EXTRATO_BANCARIO, EB.SEQUENCIAL_CONTA_CORRENTE, EB.DATA_CRIACAO, EB.USUARIO_CRIACAO,"),
        QStringLiteral("       EB.DATA_MOVIMENTO, EB.SITUACAO, EB.ORIGEM, EB.DATA_CONCILIACAO, EB.USUARIO_CONCILIACAO,"),
        QStringLiteral("       CASE EB.SITUACAO WHEN 'A' THEN 'Aberto' WHEN 'D' THEN 'Divergente' WHEN 'C' THEN 'Conciliado' END"),
        QStringLiteral("         DESCRICAO_SITUACAO,"),
        QStringLiteral("       COALESCE(SUM(POR_TIPO.LANCAMENTO), 0) LANCAMENTO,"),
        QStringLiteral("       round(COALESCE(SUM(POR_TIPO.VALOR_DEBITO), 0), 2) VALOR_DEBITO,"),
        QStringLiteral("       round(COALESCE(SUM(POR_TIPO.VALOR_CREDITO), 0), 2) VALOR_CREDITO,"),
        QStringLiteral("       B.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA, A.NOME NOME_AGENCIA,"),
        QStringLiteral("       C.NUMERO_CONTA, C.DIGITO, C.NOME NOME_CONTA,"),
        QStringLiteral("       CASE WHEN COALESCE(EB.ORIGEM, 'M') = 'M' THEN 'Manual' WHEN EB.ORIGEM = 'A' THEN 'Automático' END"),
        QStringLiteral("         DESC_ORIGEM"),
        QStringLiteral("  FROM VERTA_FIN.EXTRATO_BANCARIO EB"),
        QStringLiteral("  JOIN VERTA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = EB.SEQUENCIAL_CONTA_CORRENTE"),
        QStringLiteral("  JOIN VERTA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
        QStringLiteral("  JOIN VERTA_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO"),
        // one row per statement and type of movement kind; an item whose kind has no type counts
        // among the items and adds to neither total
        QStringLiteral("  LEFT JOIN (SELECT I.ID_EXTRATO_BANCARIO, E.TIPO, COUNT(*) LANCAMENTO,"),
        QStringLiteral("                    SUM(CASE WHEN E.TIPO = 'D' THEN I.VALOR ELSE 0 END) VALOR_DEBITO,"),
        QStringLiteral("                    SUM(CASE WHEN E.TIPO = 'C' THEN I.VALOR ELSE 0 END) VALOR_CREDITO"),
        QStringLiteral("               FROM VERTA_FIN.EXTRATO_BANCARIO P"),
        QStringLiteral("               JOIN VERTA_FIN.EXTRATO_BANCARIO_ITEM I ON I.ID_EXTRATO_BANCARIO = P.ID_EXTRATO_BANCARIO"),
        QStringLiteral("               LEFT JOIN VERTA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral("              WHERE P.") + period.arg(QStringLiteral("P")),
        QStringLiteral("              GROUP BY I.ID_EXTRATO_BANCARIO, E.TIPO) POR_TIPO"),
        QStringLiteral("         ON POR_TIPO.ID_EXTRATO_BANCARIO = EB.ID_EXTRATO_BANCARIO"),
        QStringLiteral(" WHERE EB.") + period.arg(QStringLiteral("EB")),
        QStringLiteral(" GROUP BY EB.ID_EXTRATO_BANCARIO, EB.SEQUENCIAL_CONTA_CORRENTE, EB.DATA_CRIACAO, EB.USUARIO_CRIACAO,"),
        QStringLiteral("       EB.DATA_MOVIMENTO, EB.SITUACAO, EB.ORIGEM, EB.DATA_CONCILIACAO, EB.USUARIO_CONCILIACAO,"),
        QStringLiteral("       B.CODIGO_BANCO, B.NOME, A.CODIGO_AGENCIA, A.NOME, C.NUMERO_CONTA, C.DIGITO, C.NOME"),
        QStringLiteral(" ORDER BY EB.DATA_MOVIMENTO"),
        QStringLiteral("       ) LISTA"),
        QStringLiteral("/* Clausula WHERE */"),
        QStringLiteral("/* Clausula ORDER BY */"),
    };
}

// History, cost object and EMPENHO are left joined, so an item lacking one of them is still
// printed, with an empty description. That makes this list wider than itemListSql, which also
// requires the history.
QStringList statementReportItemsSql()
{
    // Three of the joined tables call their text DESCRICAO; the aliases keep them apart and are
    // the field names the conference report's columns ask for.
    return {
        QStringLiteral("SELECT I.ID_EXTRATO_BANCARIO_ITEM, I.ID_EXTRATO_BANCARIO, I.CODIGO_HISTORICO_BANCARIO,"),
        QStringLiteral("       H.DESCRICAO DESCRICAO_HIST_BANCARIO, I.DOCUMENTO, I.VALOR, I.ID_MOVIMENTO_GERADO,"),
        QStringLiteral("       I.CODIGO_ESPECIE_MOVIMENTO, I.CODIGO_OBJETO_CUSTO, O.DESCRICAO DESCRICAO_OBJETOCUSTO,"),
        QStringLiteral("       I.CODIGO_EMPENHO, EM.DESCRICAO DESCRICAO_EMPENHO, E.COMPENSACAO"),
        QStringLiteral("  FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I"),
        QStringLiteral("  JOIN VERTA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral("  LEFT JOIN VERTA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = I.CODIGO_HISTORICO_BANCARIO"),
        QStringLiteral("  LEFT JOIN VERTA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = I.CODIGO_OBJETO_CUSTO"),
        QStringLiteral("  LEFT JOIN VERTA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = I.CODIGO_EMPENHO"),
        QStringLiteral(" WHERE I.ID_EXTRATO_BANCARIO = :id_extrato_bancario"),
        QStringLiteral(" ORDER BY I.ID_EXTRATO_BANCARIO, I.ID_EXTRATO_BANCARIO_ITEM"),
    };
}

// May return fewer rows than the item count of statementListSql, which counts items whose kind is
// missing too. Here a null origin becomes "M", and whatever is not "A" is described as Manual,
// whereas the statement list leaves the description of an unknown origin null.
QStringList itemListSql()
{
    // The history text keeps its plain name DESCRICAO here, unlike in the report query, so readers
    // of the two queries cannot share field names.
    return {
        QStringLiteral("SELECT I.ID_EXTRATO_BANCARIO_ITEM, I.ID_EXTRATO_BANCARIO, I.CODIGO_HISTORICO_BANCARIO, I.DOCUMENTO,"),
        QStringLiteral("       I.VALOR, I.ID_MOVIMENTO_GERADO, I.CODIGO_ESPECIE_MOVIMENTO, I.CODIGO_OBJETO_CUSTO, I.CODIGO_EMPENHO,"),
        QStringLiteral("       H.DESCRICAO, E.COMPENSACAO, COALESCE(I.ORIGEM, 'M') ORIGEM,"),
        QStringLiteral("       CASE WHEN COALESCE(I.ORIGEM, 'M') = 'A' THEN 'Automático' ELSE 'Manual' END DESC_ORIGEM,"),
        QStringLiteral("       I.CODIGO_CLIENTE"),
        QStringLiteral("  FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM I"),
        QStringLiteral("  JOIN VERTA_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = I.CODIGO_HISTORICO_BANCARIO"),
        QStringLiteral("  JOIN VERTA_FIN.ESPECIE_MOVIMENTO E ON E.CODIGO_ESPECIE_MOVIMENTO = I.CODIGO_ESPECIE_MOVIMENTO"),
        QStringLiteral(" WHERE I.ID_EXTRATO_BANCARIO = :ID_EXTRATO_BANCARIO"),
        QStringLiteral(" ORDER BY I.ID_EXTRATO_BANCARIO_ITEM"),
    };
}

} // namespace statement
