// The parts of the import that need no database: input checks, the choice of the reader, the
// readers' differences and the inconsistency rules.
#include "Cents.h"
#include "ImportRequest.h"
#include "ImportPrinters.h"
#include "InconsistencyRules.h"
#include "ReaderTraits.h"

#include <QTemporaryFile>
#include <gtest/gtest.h>

using namespace importer;

// The bank code is compared as text, so "237" picks the Bradesco reader while "0237" falls to
// PadraoFebraban, as do an unlisted code such as "341" and an empty one. A numeric comparison
// would merge the first two. Outside Febraban the code has no say: Ofx with "237" and Txt with
// "637" keep the reader of their layout.
TEST(ImportDispatch, TheLayoutAndForFebrabanTheBankCodeAsTextChooseTheReader)
{
    const struct
    {
        Layout layout;
        const char *bank;
        ReaderKind reader;
    } cases[] = {
        {Layout::Febraban, "237", ReaderKind::Bradesco},     {Layout::Febraban, "637", ReaderKind::Sofisa},
        {Layout::Febraban, "0237", ReaderKind::PadraoFebraban}, {Layout::Febraban, "341", ReaderKind::PadraoFebraban},
        {Layout::Febraban, "", ReaderKind::PadraoFebraban},   {Layout::Ofx, "237", ReaderKind::Ofx},
        {Layout::Txt, "637", ReaderKind::Txt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(chooseReader(c.layout, QLatin1String(c.bank)), c.reader) << c.bank;
}

// The first row breaks two checks at once, a last day before the first and an empty path.
// Expecting PeriodOrder there pins the period check ahead of the file checks. A path of blanks
// counts as no file, and a last day three days ahead is accepted.
TEST(ImportDispatch, InputChecksRunInOrderWithTheirMessages)
{
    QTemporaryFile existing;
    // The temporary file gets its name and exists on disk only once opened, so the rows below need
    // this to succeed before they build their paths from it. It must also stay in scope until the
    // loop ends, because its destructor removes the file.
    ASSERT_TRUE(existing.open());
    const QDate today = QDate::currentDate();
    const struct
    {
        QDate first;
        QDate last;
        QString path;
        InputProblem problem;
        // A null pointer stands for no refusal and is turned into an empty QString in the loop.
        const char *message;
    } cases[] = {
        {today, today.addDays(-1), QString(), InputProblem::PeriodOrder,
         "ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique."},
        {today, today, QStringLiteral("   "), InputProblem::NoFile, "É necessário informar um arquivo para ser importado !"},
        {today, today, existing.fileName() + QStringLiteral(".nao"), InputProblem::MissingFile, "Arquivo Inexistente !"},
        {today, today.addDays(3), existing.fileName(), InputProblem::None, nullptr},
    };
    for (const auto &c : cases) {
        ImportRequest request;
        request.firstDay = c.first;
        request.lastDay = c.last;
        request.filePath = c.path;
        EXPECT_EQ(checkInput(request), c.problem);
        EXPECT_EQ(inputRefusal(c.problem), c.message ? QString::fromUtf8(c.message) : QString());
    }
}

// With the default option the chosen days are ignored and the period spans 1890 to 2300. After the
// switch to OnlyPeriod the same request is limited to its own days, both ends included: 6 and 7
// May are inside, 8 May is outside.
TEST(ImportDispatch, ThePeriodIsTheWholeRangeUnlessOnlyThePeriodIsChosen)
{
    ImportRequest request;
    request.firstDay = QDate(2024, 5, 6);
    request.lastDay = QDate(2024, 5, 7);
    EXPECT_EQ(request.period().low, QDate(1890, 1, 1));
    EXPECT_EQ(request.period().high, QDate(2300, 1, 1));
    request.periodOption = PeriodOption::OnlyPeriod;
    EXPECT_TRUE(request.period().contains(QDate(2024, 5, 6)));
    EXPECT_TRUE(request.period().contains(QDate(2024, 5, 7)));
    EXPECT_FALSE(request.period().contains(QDate(2024, 5, 8)));
}

// Each reader is given the code "0341". Bradesco and Sofisa ignore it and answer with 237 and 637,
// while the others repeat it as text with its leading zero.
TEST(ImportReaderTraits, BankSuffixesAreFixedForBradescoAndSofisaAndTheBrowsersCodeElsewhere)
{
    const struct
    {
        ReaderKind reader;
        const char *a;
        // Only Bradesco has a second suffix that differs from the first, with two spaces at each
        // end instead of one. The spaces are part of the expected value because the suffixes end
        // up inside the solution texts.
        const char *b;
    } cases[] = {
        {ReaderKind::Bradesco, " e Banco 237. ", "  e Banco 237.  "},
        {ReaderKind::Sofisa, " e Banco 637. ", " e Banco 637. "},
        {ReaderKind::PadraoFebraban, " e Banco 0341. ", " e Banco 0341. "},
        {ReaderKind::Ofx, " e Banco 0341. ", " e Banco 0341. "},
        {ReaderKind::Txt, " e Banco 0341. ", " e Banco 0341. "},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ReaderTraits::of(c.reader).bankSuffixA(QStringLiteral("0341")), QLatin1String(c.a));
        EXPECT_EQ(ReaderTraits::of(c.reader).bankSuffixB(QStringLiteral("0341")), QLatin1String(c.b));
    }
}

namespace {

// A staged row that every rule accepts for account 100.
StagingRow cleanRow()
{
    StagingRow row;
    row.banco = 237;
    row.agencia = QStringLiteral("1234-5");
    row.conta = QStringLiteral("54321-0");
    row.sequencialAgencia = 10;
    // This must equal the account 100 given to bradescoRules(), just as banco must equal its 237;
    // otherwise the row raises an inconsistency before a test changes anything.
    row.sequencialContaCorrente = 100;
    row.dataLancamento = QDate(2024, 5, 6);
    row.numeroDocumento = QStringLiteral("77");
    row.tipo = QStringLiteral("D");
    row.descTipo = QStringLiteral("Débito");
    row.codigoHistoricoBancario = 15.0;
    row.historico = QStringLiteral("TARIFA");
    // The kind has to match tipo, here "D" for both, or the kind rule fires.
    row.tipoEspecieMovimento = QStringLiteral("D");
    row.descTipoEspecieMovimento = QStringLiteral("Débito");
    return row;
}

// The two suffixes close different solution texts: the first ends the one for a missing bank
// history, the second the one for a missing debit history field.
InconsistencyRules bradescoRules()
{
    return InconsistencyRules({237, QStringLiteral("Verificar se o banco informado no arquivo é o 237 - Bradesco. "), 100,
                               QStringLiteral(" e Banco 237. "), QStringLiteral("  e Banco 237.  ")});
}

// The letter alone is ambiguous, since "C" and "E" are each shared by two rules, so the error text
// is joined to it. The list keeps the order of the findings, which makes the comparisons check
// order too.
QStringList kindsOf(const QList<Inconsistency> &found)
{
    QStringList kinds;
    for (const Inconsistency &inconsistency : found)
        kinds << inconsistency.tipo + u':' + inconsistency.erro;
    return kinds;
}

} // namespace

TEST(ImportInconsistencyRules, EachRuleFiresOnItsOwnCondition)
{
    // The unchanged row must raise nothing, so that whatever a case below reports comes from its
    // own change.
    EXPECT_TRUE(bradescoRules().check(cleanRow()).isEmpty());
    const struct
    {
        const char *name;
        // Edits the row in place. A null account raises two findings, because null differs from
        // the expected 100 and is also unconfigured, while account 101 raises only the mismatch.
        std::function<void(StagingRow &)> change;
        QStringList kinds;
    } cases[] = {
        {"other bank", [](StagingRow &r) { r.banco = 341; }, {"B:Arquivo Inválido! Código do Banco não Confere!"}},
        {"other account", [](StagingRow &r) { r.sequencialContaCorrente = 101; },
         {"C:A Conta Corrente informada na tela é diferente da que está no arquivo (54321-0)!"}},
        {"no agency", [](StagingRow &r) { r.sequencialAgencia = QVariant(); }, {"A:Agência não configurada no Sistema!"}},
        {"no account",
         [](StagingRow &r) { r.sequencialContaCorrente = QVariant(); },
         {"C:A Conta Corrente informada na tela é diferente da que está no arquivo (54321-0)!",
          "C:Conta Corrente não configurada no Sistema!"}},
        {"no history", [](StagingRow &r) { r.codigoHistoricoBancario = QVariant(); },
         {"H:Histórico Bancário não configurado no Sistema!"}},
        {"kind of the other type", [](StagingRow &r) { r.tipoEspecieMovimento = QStringLiteral("C"); },
         {"E:Espécie de Movimento Inválida!"}},
        {"no kind", [](StagingRow &r) { r.tipoEspecieMovimento = QString(); }, {"E:Espécie de Movimento Inválida!"}},
        {"history field without kind",
         [](StagingRow &r) { r.contaDebitoCredito = QStringLiteral("Histórico Bancário Débito"); },
         {"E:Histórico Bancário de Débito não configurado no Sistema!"}},
    };
    for (const auto &c : cases) {
        // A fresh row per case keeps one change from leaking into the next.
        StagingRow row = cleanRow();
        c.change(row);
        EXPECT_EQ(kindsOf(bradescoRules().check(row)), c.kinds) << c.name;
    }
}

TEST(ImportInconsistencyRules, AllRulesCanFireForOneRowEachWithItsTextsAndDocument)
{
    StagingRow row = cleanRow();
    row.banco = 1;
    row.sequencialAgencia = QVariant();
    row.sequencialContaCorrente = QVariant();
    row.codigoHistoricoBancario = QVariant();
    row.tipoEspecieMovimento = QString();
    // With this description blank, the expected kind text has two spaces in "espécie
    // configurada".
    row.descTipoEspecieMovimento = QString();
    row.contaDebitoCredito = QStringLiteral("Histórico Bancário Débito");
    const QList<Inconsistency> found = bradescoRules().check(row);
    // The order is part of the contract: bank, account mismatch, agency, missing account, history,
    // kind, debit field. Only the two "E" entries carry the history text TARIFA; the others leave
    // it empty, and all carry document 77 and the entry day.
    const QList<Inconsistency> expected{
        {"Arquivo Inválido! Código do Banco não Confere!", "Verificar se o banco informado no arquivo é o 237 - Bradesco. ", "B", {},
         "77", QDate(2024, 5, 6)},
        {"A Conta Corrente informada na tela é diferente da que está no arquivo (54321-0)!",
         "Voltar na tela principal e informar a Conta Corrente correta. ", "C", {}, "77", QDate(2024, 5, 6)},
        {"Agência não configurada no Sistema!", "Cadastrar a Agência 1234-5 no Cadastro de Agência. ", "A", {}, "77",
         QDate(2024, 5, 6)},
        {"Conta Corrente não configurada no Sistema!", "Cadastrar a Conta Corrente 54321-0 no Cadastro de Conta Corrente. ", "C",
         {}, "77", QDate(2024, 5, 6)},
        {"Histórico Bancário não configurado no Sistema!",
         "Cadastrar o Histórico Bancário Correspondente de Débito no Cadastro de Bancos na Guia Extrato Bancário, para o "
         "histórico TARIFA e Banco 237. ",
         "H", {}, "77", QDate(2024, 5, 6)},
        {"Espécie de Movimento Inválida!",
         "A Espécie de Movimento encontrada para o histórico TARIFA é Débito. Esta não confere com a espécie  configurada no "
         "Sistema para o Histórico Correspondente . É necessário reconfigurar! ",
         "E", "TARIFA", "77", QDate(2024, 5, 6)},
        {"Histórico Bancário de Débito não configurado no Sistema!",
         "Cadastrar o Histórico de Débito no Cadastro de Bancos na Guia Extrato Bancário para o campo Histórico Bancário Débito, "
         "para o histórico TARIFA  e Banco 237.  ",
         "E", "TARIFA", "77", QDate(2024, 5, 6)},
    };
    // Stops the test on a size mismatch, since the loop indexes expected by the size of found and
    // could run past its end.
    ASSERT_EQ(found.size(), expected.size());
    for (qsizetype i = 0; i < found.size(); ++i)
        EXPECT_EQ(found[i], expected[i]) << "rule row " << i << ": " << found[i].solucao.toStdString();
}

TEST(ImportInconsistencyRules, TheExistingStatementRuleQuotesTheDayAndAccountOfTheLastRow)
{
    StagingRow row = cleanRow();
    row.numeroDocumento = QString();
    const Inconsistency rule = InconsistencyRules::existingStatement(row);
    EXPECT_EQ(rule.tipo, QStringLiteral("C"));
    EXPECT_EQ(rule.erro, QStringLiteral("Já Existe Extrato Bancário para essa Data e Conta!"));
    // The day is written day first, so 6 May 2024 becomes 06/05/2024, and the account is the text
    // from conta, not the sequence number 100.
    EXPECT_EQ(rule.solucao, QStringLiteral("Excluir o Extrato existente para a data 06/05/2024 e Conta 54321-0."));
    EXPECT_TRUE(rule.numeroDocumento.isNull());
    // Stays null although the row has the history TARIFA.
    EXPECT_TRUE(rule.historico.isNull());
}

TEST(ImportCents, AmountsTravelAsExactDecimalsAndReadBackFromEitherEngine)
{
    // The sign must survive a whole part of zero, and the cents are padded to two digits.
    EXPECT_EQ(Cents(-5).toDecimalText(), QStringLiteral("-0.05"));
    EXPECT_EQ(Cents(123456).toDecimalText(), QStringLiteral("1234.56"));
    // A single decimal digit means tenths, so "1234.5" is 123450 cents and not 123405.
    EXPECT_EQ(Cents::fromVariant(QStringLiteral("1234.5")).cents(), 123450);
    EXPECT_EQ(Cents::fromVariant(QStringLiteral("-0.07")).cents(), -7);
    // This value is above 2^53 and odd, so a double cannot hold it; text has to be read without
    // passing through floating point.
    EXPECT_EQ(Cents::fromVariant(QStringLiteral("99999999999999.99")).cents(), 9999999999999999);
    EXPECT_EQ(Cents::fromVariant(1234.56).cents(), 123456);
    // The sum is slightly more than 0.3 in binary, so doubles must be rounded to the nearest cent.
    EXPECT_EQ(Cents::fromVariant(0.1 + 0.2).cents(), 30);
    // A null amount reads as zero, whereas numberText below turns null into empty text.
    EXPECT_EQ(Cents::fromVariant(QVariant()).cents(), 0);
    EXPECT_EQ(Cents::fromUnits(-1234.56).cents(), -123456);
    EXPECT_EQ(numberText(15.0), QStringLiteral("15"));
    EXPECT_EQ(numberText(QVariant()), QString());
}
