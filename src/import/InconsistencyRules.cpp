/*
 * Turns one staged row into the inconsistencies it causes, each with an error text and the
 * solution shown to the user. The tests in check() are independent and none ends the method early,
 * so one row can give several entries, in the order of the tests, or an empty list. The
 * existing-statement entry is built apart from them, because the caller decides when it applies.
 * Nothing is stored here: the results depend only on the row and the settings.
 */
#include "InconsistencyRules.h"

#include <cmath>

namespace importer {

namespace {

// The values follow the member order of Inconsistency. Five of its six members are strings, so two
// swapped texts would still compile. The description stays null here; only with() fills it.
Inconsistency without(const StagingRow &row, const char *kind, const QString &erro, const QString &solucao)
{
    return {erro, solucao, QString::fromLatin1(kind), QString(), row.numeroDocumento, row.dataLancamento};
}

// For the movement-kind rules, whose entries also carry the row's description.
Inconsistency with(const StagingRow &row, const char *kind, const QString &erro, const QString &solucao)
{
    Inconsistency inconsistency = without(row, kind, erro, solucao);
    inconsistency.historico = row.historico;
    return inconsistency;
}

} // namespace

// Null gives an empty text, and a value that does not convert to a number keeps its own text.
QString numberText(const QVariant &value)
{
    if (value.isNull())
        return {};
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok)
        return value.toString();
    // The bound keeps the cast well inside the range of qint64. So 15.0 becomes "15", while 15.5
    // fails the whole-number test and is written below with up to 15 significant digits.
    if (number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15);
}

// An invalid date gives an empty text.
QString shortDateText(const QDate &day)
{
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

QList<Inconsistency> InconsistencyRules::check(const StagingRow &row) const
{
    QList<Inconsistency> found;
    // A bank rule of 0 switches this test off, whatever bank the row has.
    if (m_settings.bankRule != 0 && row.banco != m_settings.bankRule)
        found << without(row, "B", QStringLiteral("Arquivo Inválido! Código do Banco não Confere!"),
                         m_settings.bankRuleSolution);
    if (row.account() != m_settings.selectedAccount)
        found << without(row, "C",
                         QStringLiteral("A Conta Corrente informada na tela é diferente da que está no arquivo (") + row.conta
                             + QStringLiteral(")!"),
                         QStringLiteral("Voltar na tela principal e informar a Conta Corrente correta. "));
    if (row.sequencialAgencia.isNull())
        found << without(row, "A", QStringLiteral("Agência não configurada no Sistema!"),
                         QStringLiteral("Cadastrar a Agência ") + row.agencia + QStringLiteral(" no Cadastro de Agência. "));
    if (row.sequencialContaCorrente.isNull())
        found << without(row, "C", QStringLiteral("Conta Corrente não configurada no Sistema!"),
                         QStringLiteral("Cadastrar a Conta Corrente ") + row.conta
                             + QStringLiteral(" no Cadastro de Conta Corrente. "));
    // The description appears in the solution text only; the entry's own historico stays null.
    if (row.codigoHistoricoBancario.isNull())
        found << without(row, "H", QStringLiteral("Histórico Bancário não configurado no Sistema!"),
                         QStringLiteral("Cadastrar o Histórico Bancário Correspondente de ") + row.descTipo
                             + QStringLiteral(" no Cadastro de Bancos na Guia Extrato Bancário, para o histórico ")
                             + row.historico + m_settings.suffixA);
    // a null text compares as the empty one, so a row without a movement kind always differs
    if (row.tipo != row.tipoEspecieMovimento) // QString: null equals empty
        found << with(row, "E", QStringLiteral("Espécie de Movimento Inválida!"),
                      QStringLiteral("A Espécie de Movimento encontrada para o histórico ") + row.historico
                          + QStringLiteral(" é ") + row.descTipo + QStringLiteral(". Esta não confere com a espécie ")
                          + row.descTipoEspecieMovimento
                          + QStringLiteral(" configurada no Sistema para o Histórico Correspondente ")
                          + numberText(row.codigoHistoricoBancario) + QStringLiteral(". É necessário reconfigurar! "));
    // Tests for null, not for empty: any non-null text fires the rule, and that text is named in
    // the solution as the field to fill in. It can fire together with the kind mismatch above,
    // giving two entries of kind E for one row.
    if (!row.contaDebitoCredito.isNull())
        found << with(row, "E", QStringLiteral("Histórico Bancário de ") + row.descTipo
                                    + QStringLiteral(" não configurado no Sistema!"),
                      QStringLiteral("Cadastrar o Histórico de ") + row.descTipo
                          + QStringLiteral(" no Cadastro de Bancos na Guia Extrato Bancário para o campo ")
                          + row.contaDebitoCredito + QStringLiteral(", para o histórico ") + row.historico
                          + m_settings.suffixB);
    return found;
}

// Takes it as given that the statement exists; the row only supplies the date, the account and the
// document number.
Inconsistency InconsistencyRules::existingStatement(const StagingRow &lastRow)
{
    return without(lastRow, "C", QStringLiteral("Já Existe Extrato Bancário para essa Data e Conta!"),
                   QStringLiteral("Excluir o Extrato existente para a data ") + shortDateText(lastRow.dataLancamento)
                       + QStringLiteral(" e Conta ") + lastRow.conta + QStringLiteral("."));
}

} // namespace importer
