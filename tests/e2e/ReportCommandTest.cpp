// extrato report as a process on the demo data: the PDF files' text as pdftotext extracts it (titles,
// header blocks, every row with its formatted values, groups, counts, page numbers) and the refusals.
#include "ProgramRun.h"
#include "TestDatabase.h"

#include <QDate>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using testsupport::DatabaseTest;
using testsupport::ProgramRun;

QString fixture(const char *name)
{
    const QString folder = qEnvironmentVariableIsSet("EXTRATO_FIXTURES") ? qEnvironmentVariable("EXTRATO_FIXTURES")
                                                                         : QStringLiteral(EXTRATO_FIXTURES_DIR);
    return folder + QStringLiteral("/import/") + QLatin1String(name);
}

// The text of a PDF file page by page, laid out as on the page.
QStringList pdfPages(const QString &path)
{
    const ProgramRun text = testsupport::runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}, 60000);
    EXPECT_EQ(text.code, 0) << "pdftotext (poppler-utils) failed: " << text.err.toStdString();
    QStringList pages = text.out.split(u'\f');
    while (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The cells of a printed row, in order on one line with only blanks between them.
QRegularExpression rowPattern(const QStringList &cells)
{
    QStringList escaped;
    for (const QString &cell : cells)
        escaped << QRegularExpression::escape(cell).replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
    return QRegularExpression(QStringLiteral("(^|\\s)") + escaped.join(QStringLiteral("\\s+")) + QStringLiteral("(\\s|$)"),
                              QRegularExpression::MultilineOption);
}

// Where each row is printed (offset in the text), failing for a row that is not there.
QList<qsizetype> rowPositions(const QString &text, const QList<QStringList> &rows)
{
    QList<qsizetype> positions;
    for (const QStringList &row : rows) {
        const QRegularExpressionMatch match = rowPattern(row).match(text);
        EXPECT_TRUE(match.hasMatch()) << "row not printed: " << row.join(QStringLiteral(" | ")).toStdString() << "\n" << text.toStdString();
        positions << (match.hasMatch() ? match.capturedStart() : -1);
    }
    return positions;
}

void expectInOrder(const QList<qsizetype> &positions)
{
    for (qsizetype i = 1; i < positions.size(); ++i)
        EXPECT_LT(positions[i - 1], positions[i]) << "row " << i + 1 << " printed before row " << i;
}

class ReportCommandTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), true);
        ASSERT_TRUE(m_files.isValid());
    }

    QString pdf(const QString &name) const { return m_files.filePath(name + QStringLiteral(".pdf")); }

    ProgramRun report(const QString &kind, const QStringList &options)
    {
        return testsupport::runProgram(QStringLiteral(EXTRATO_CLI),
                                       QStringList{QStringLiteral("report"), kind, QStringLiteral("--db"), database->url()} + options,
                                       300000);
    }

    // Writes the report and gives its pages' text.
    QStringList printed(const QString &kind, const QStringList &options)
    {
        const QString file = pdf(kind);
        const ProgramRun run = report(kind, options + QStringList{QStringLiteral("--pdf"), file});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(file)) << run.out.toStdString();
        return pdfPages(file);
    }

    QVariant statementValue(const QString &column, int account, const QString &day)
    {
        return database->scalar(QStringLiteral("SELECT %1 FROM VERTA_FIN.EXTRATO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = :conta "
                                               "AND DATA_MOVIMENTO = :dia")
                                    .arg(column),
                                {{QStringLiteral("conta"), account}, {QStringLiteral("dia"), QDate::fromString(day, Qt::ISODate)}});
    }

    // The footer every page carries: the product, the connected user and the emission.
    void expectFooter(const QString &page, const QString &user)
    {
        EXPECT_TRUE(page.contains(QStringLiteral("DRAVELLO SOFTWARE")));
        EXPECT_TRUE(rowPattern({QStringLiteral("Usuário:"), user}).match(page).hasMatch()) << page.toStdString();
        const QRegularExpressionMatch emission = QRegularExpression(QStringLiteral("Emissão: (\\d\\d/\\d\\d/\\d{4}) \\d\\d:\\d\\d")).match(page);
        ASSERT_TRUE(emission.hasMatch()) << page.toStdString();
        const QDate day = QDate::fromString(emission.captured(1), QStringLiteral("dd/MM/yyyy"));
        EXPECT_LE(std::abs(day.daysTo(QDate::currentDate())), 1);
    }

private:
    QTemporaryDir m_files;
};

TEST_P(ReportCommandTest, TheListingPrintsEveryStatementOfTheAccountInThePeriod)
{
    const QString criador = statementValue(QStringLiteral("USUARIO_CRIACAO"), 2, QStringLiteral("2024-05-02")).toString();
    const QString criacao = statementValue(QStringLiteral("DATA_CRIACAO"), 2, QStringLiteral("2024-05-02")).toDateTime().toString(QStringLiteral("dd/MM/yyyy"));
    ASSERT_FALSE(criador.isEmpty());
    // the demo statements of the Bradesco account: totals by the movement kind's type
    const QList<QStringList> may{
        {QStringLiteral("A"), QStringLiteral("02/05/2024"), QStringLiteral("3"), QStringLiteral("858,27"), QStringLiteral("1.500,00"),
         QStringLiteral("Conciliado"), criacao, criador, QStringLiteral("03/05/2024"), QStringLiteral("MARIA.SILVA")},
        {QStringLiteral("A"), QStringLiteral("03/05/2024"), QStringLiteral("3"), QStringLiteral("413,47"), QStringLiteral("3.200,00"),
         QStringLiteral("Divergente"), criacao, criador, QStringLiteral("06/05/2024"), QStringLiteral("MARIA.SILVA")},
        {QStringLiteral("A"), QStringLiteral("06/05/2024"), QStringLiteral("3"), QStringLiteral("12,90"), QStringLiteral("1.255,50"),
         QStringLiteral("Aberto"), criacao, criador},
    };
    const QStringList pages = printed(QStringLiteral("listing"), {QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--from"),
                                                                  QStringLiteral("01/05/2024"), QStringLiteral("--to"), QStringLiteral("31/05/2024")});
    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages.first();
    EXPECT_TRUE(page.contains(QStringLiteral("Listagem Lançamento de Extrato Bancário")));
    for (const QStringList &line : {QStringList{QStringLiteral("Banco:"), QStringLiteral("237"), QStringLiteral("-"), QStringLiteral("Banco Bradesco S.A.")},
                                    QStringList{QStringLiteral("Agência:"), QStringLiteral("1234"), QStringLiteral("-"), QStringLiteral("Avenida Paulista")},
                                    QStringList{QStringLiteral("Conta:"), QStringLiteral("0012345"), QStringLiteral("-"), QStringLiteral("Bradesco - Cobrança")},
                                    QStringList{QStringLiteral("Origem"), QStringLiteral("Data"), QStringLiteral("Lançamento"), QStringLiteral("Total Débito"),
                                                QStringLiteral("Total Crédito"), QStringLiteral("Situação"), QStringLiteral("Data Criação"),
                                                QStringLiteral("Usuário Criação"), QStringLiteral("Dt."), QStringLiteral("Usuário")}})
        EXPECT_TRUE(rowPattern(line).match(page).hasMatch()) << line.join(u' ').toStdString() << "\n" << page.toStdString();
    expectInOrder(rowPositions(page, may));
    expectFooter(page, criador);
    EXPECT_TRUE(page.contains(QStringLiteral("Página 1 de 1")));

    // both bounds of the period are included, days outside it are not
    const QStringList bounded = printed(QStringLiteral("listing"), {QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--from"),
                                                                    QStringLiteral("03/05/2024"), QStringLiteral("--to"), QStringLiteral("06/05/2024")});
    ASSERT_EQ(bounded.size(), 1);
    expectInOrder(rowPositions(bounded.first(), {may[1], may[2]}));
    EXPECT_FALSE(bounded.first().contains(QStringLiteral("02/05/2024")));
}

TEST_P(ReportCommandTest, AListingOfTwoPagesRepeatsItsHeaderAndNumbersThePages)
{
    QStringList days{QStringLiteral("02/05/2024"), QStringLiteral("03/05/2024"), QStringLiteral("07/05/2024")};
    for (int day = 0; day < 40; ++day) {
        const QDate date = QDate(2024, 6, 1).addDays(day);
        database->exec(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                      "DATA_MOVIMENTO, SITUACAO, ORIGEM) VALUES (:id, 1, :dia, 'A', 'M')"),
                       {{QStringLiteral("id"), 1000 + day}, {QStringLiteral("dia"), date}});
        days << date.toString(QStringLiteral("dd/MM/yyyy"));
    }
    const QStringList pages = printed(QStringLiteral("listing"), {QStringLiteral("--account"), QStringLiteral("1"), QStringLiteral("--from"),
                                                                  QStringLiteral("01/01/2024"), QStringLiteral("--to"), QStringLiteral("31/12/2024")});
    ASSERT_EQ(pages.size(), 2);
    for (int page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page + 1);
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Listagem Lançamento de Extrato Bancário")));
        EXPECT_TRUE(rowPattern({QStringLiteral("Banco:"), QStringLiteral("1"), QStringLiteral("-"), QStringLiteral("Banco do Brasil S.A.")})
                        .match(pages[page]).hasMatch());
        EXPECT_TRUE(pages[page].contains(QStringLiteral("Página %1 de 2").arg(page + 1)));
    }
    // every day once, in date order across the pages
    const QString all = pages.join(u'\f');
    QList<qsizetype> positions;
    for (const QString &day : days) {
        EXPECT_EQ(all.count(day), 1) << day.toStdString();
        positions << all.indexOf(day);
    }
    expectInOrder(positions);
}

TEST_P(ReportCommandTest, TheConferencePrintsTheItemsOfTheStatementUnderItsIdentification)
{
    const QVariant id = statementValue(QStringLiteral("ID_EXTRATO_BANCARIO"), 2, QStringLiteral("2024-05-02"));
    // an item without history, commitment or cost object, and one whose movement kind is not registered
    for (const auto &[item, history, document, kind] :
         {std::tuple{9001, QVariant(), QStringLiteral("SEMHIST"), QStringLiteral("CRE")},
          std::tuple{9002, QVariant(2), QStringLiteral("FORA-DO-CADASTRO"), QStringLiteral("XYZ")}})
        database->exec(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, "
                                      "CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR, CODIGO_ESPECIE_MOVIMENTO) "
                                      "VALUES (:item, :extrato, :historico, :documento, 7.5, :especie)"),
                       {{QStringLiteral("item"), item}, {QStringLiteral("extrato"), id}, {QStringLiteral("historico"), history},
                        {QStringLiteral("documento"), document}, {QStringLiteral("especie"), kind}});

    const QStringList pages = printed(QStringLiteral("conference"), {QStringLiteral("--account"), QStringLiteral("2"),
                                                                     QStringLiteral("--statement"), id.toString()});
    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages.first();
    EXPECT_TRUE(page.contains(QStringLiteral("Conferência Extrato Bancário")));
    for (const QString &identification :
         {QStringLiteral("Empresa:\\s+\\(\\s*01\\)\\s+Distribuidora Serra Azul Ltda"), QStringLiteral("Data:\\s+02/05/2024"),
          QStringLiteral("Conta Corrente:\\s+0012345 - 6"), QStringLiteral("Banco:\\s+237 - Banco Bradesco S\\.A\\."),
          QStringLiteral("Agência:\\s+1234 - Avenida Paulista"), QStringLiteral("Situação:\\s+Conciliado")})
        EXPECT_TRUE(QRegularExpression(identification).match(page).hasMatch()) << identification.toStdString() << "\n" << page.toStdString();
    EXPECT_TRUE(rowPattern({QStringLiteral("Histórico"), QStringLiteral("Descrição"), QStringLiteral("Documento"), QStringLiteral("Espécie"),
                            QStringLiteral("Valor"), QStringLiteral("Conta Contábil"), QStringLiteral("Descrição"), QStringLiteral("Objeto"),
                            QStringLiteral("Descrição")})
                    .match(page).hasMatch());
    expectInOrder(rowPositions(
        page, {{QStringLiteral("2"), QStringLiteral("Depósito em dinheiro"), QStringLiteral("000123"), QStringLiteral("CRE"), QStringLiteral("1.500,00")},
               {QStringLiteral("1"), QStringLiteral("Tarifa bancária"), QStringLiteral("000124"), QStringLiteral("DEB"), QStringLiteral("12,90"),
                QStringLiteral("3101001"), QStringLiteral("Tarifas bancárias"), QStringLiteral("10"), QStringLiteral("Administrativo")},
               {QStringLiteral("6"), QStringLiteral("Pagamento a fornecedor"), QStringLiteral("000125"), QStringLiteral("DEB"), QStringLiteral("845,37"),
                QStringLiteral("2101001"), QStringLiteral("Fornecedores nacionais"), QStringLiteral("20"), QStringLiteral("Comercial")},
               {QStringLiteral("SEMHIST"), QStringLiteral("CRE"), QStringLiteral("7,50")}}));
    EXPECT_FALSE(page.contains(QStringLiteral("FORA-DO-CADASTRO")));
    EXPECT_TRUE(page.contains(QStringLiteral("Página 1 de 1")));
    expectFooter(page, statementValue(QStringLiteral("USUARIO_CRIACAO"), 2, QStringLiteral("2024-05-02")).toString());
}

TEST_P(ReportCommandTest, TheInconsistencyReportGroupsAStagedFilesProblemsByKindAndCountsThem)
{
    const QVariant statementsBefore = database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO"));
    // a file of the Itaú account whose agency and account are not registered and whose entry no rule knows
    const QStringList pages = printed(QStringLiteral("inconsistencies"),
                                      {QStringLiteral("--account"), QStringLiteral("3"), QStringLiteral("--file"),
                                       fixture("inconsistente.ret"), QStringLiteral("--layout"), QStringLiteral("febraban")});
    ASSERT_EQ(pages.size(), 1);
    const QString &page = pages.first();
    EXPECT_TRUE(page.contains(QStringLiteral("Relatório de Inconsistências")));
    EXPECT_TRUE(rowPattern({QStringLiteral("Erro"), QStringLiteral("Solução")}).match(page).hasMatch());
    // the groups in the order of their descriptions, each problem under its own
    expectInOrder(rowPositions(page, {{QStringLiteral("Tipo: Agência")},
                                      {QStringLiteral("Agência não configurada no Sistema!"), QStringLiteral("Cadastrar a Agência 123-5")},
                                      {QStringLiteral("Tipo: Conta")},
                                      {QStringLiteral("Conta Corrente não configurada no Sistema!"), QStringLiteral("Cadastrar a Conta Corrente 54321-0")},
                                      {QStringLiteral("Tipo: Espécie de Movimento")},
                                      {QStringLiteral("Espécie de Movimento Inválida!")},
                                      {QStringLiteral("Tipo: Histórico")},
                                      {QStringLiteral("Histórico Bancário não configurado no Sistema!")},
                                      {QStringLiteral("Número de inconsistências encontradas: 5")}}));
    EXPECT_TRUE(page.contains(QStringLiteral("A Conta Corrente informada na tela é diferente da que está no arquivo (54321-0)!")));
    expectFooter(page, statementValue(QStringLiteral("USUARIO_CRIACAO"), 2, QStringLiteral("2024-05-02")).toString());
    EXPECT_FALSE(page.contains(QStringLiteral("Página")));
    // staged and left: nothing was written
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO")), statementsBefore);
}

TEST_P(ReportCommandTest, WrongCallsAndUnknownRecordsAreRefusedWithoutAFile)
{
    QTemporaryDir empty;
    const QString out = pdf(QStringLiteral("recusado"));
    const auto call = [&](const QStringList &options) { return options + QStringList{QStringLiteral("--pdf"), out}; };
    const struct
    {
        QString kind;
        QStringList options;
        int code;
        QString message;
    } cases[] = {
        {QStringLiteral("resumo"), call({QStringLiteral("--account"), QStringLiteral("2")}), 2, QStringLiteral("relatório desconhecido: resumo")},
        {QStringLiteral("listing"), {QStringLiteral("--account"), QStringLiteral("2")}, 2, QStringLiteral("falta a opção --pdf")},
        {QStringLiteral("listing"), call({QStringLiteral("--account"), QStringLiteral("dois")}), 2, QStringLiteral("a conta corrente dois não está cadastrada")},
        {QStringLiteral("listing"), call({QStringLiteral("--account"), QStringLiteral("999")}), 2, QStringLiteral("a conta corrente 999 não está cadastrada")},
        {QStringLiteral("listing"), call({QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--from"), QStringLiteral("31/02/2024"),
                                          QStringLiteral("--to"), QStringLiteral("31/03/2024")}),
         2, QStringLiteral("--from e --to esperam datas DD/MM/AAAA")},
        {QStringLiteral("listing"), call({QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--statement"), QStringLiteral("1")}), 2,
         QStringLiteral("--statement só vale para o relatório conference")},
        {QStringLiteral("conference"), call({QStringLiteral("--account"), QStringLiteral("2")}), 2, QStringLiteral("o relatório conference pede --statement")},
        {QStringLiteral("conference"), call({QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--statement"), QStringLiteral("424242")}), 2,
         QStringLiteral("o extrato 424242 não existe")},
        {QStringLiteral("conference"),
         call({QStringLiteral("--account"), QStringLiteral("1"), QStringLiteral("--statement"),
               statementValue(QStringLiteral("ID_EXTRATO_BANCARIO"), 2, QStringLiteral("2024-05-02")).toString()}),
         2, QStringLiteral("não é da conta corrente 1")},
        {QStringLiteral("inconsistencies"), call({QStringLiteral("--account"), QStringLiteral("3")}), 2,
         QStringLiteral("o relatório inconsistencies pede --file e --layout")},
        {QStringLiteral("inconsistencies"), call({QStringLiteral("--account"), QStringLiteral("3"), QStringLiteral("--file"), fixture("inconsistente.ret"),
                                                  QStringLiteral("--layout"), QStringLiteral("cnab")}),
         2, QStringLiteral("layout desconhecido: cnab")},
        {QStringLiteral("inconsistencies"), call({QStringLiteral("--account"), QStringLiteral("3"), QStringLiteral("--file"),
                                                  empty.filePath(QStringLiteral("nada.ret")), QStringLiteral("--layout"), QStringLiteral("febraban")}),
         2, QStringLiteral("error:")},
        {QStringLiteral("listing"), {QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--pdf"), empty.filePath(QStringLiteral("falta/saida.pdf"))},
         2, QStringLiteral("não existe")},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE((test.kind + u' ' + test.options.join(u' ')).toStdString());
        const ProgramRun run = report(test.kind, test.options);
        EXPECT_EQ(run.code, test.code) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(test.message)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }

    const ProgramRun noKind = testsupport::runProgram(QStringLiteral(EXTRATO_CLI), {QStringLiteral("report")}, 60000);
    EXPECT_EQ(noKind.code, 2);
    EXPECT_TRUE(noKind.err.contains(QStringLiteral("falta o relatório"))) << noKind.err.toStdString();

    const ProgramRun noSchema = testsupport::runProgram(
        QStringLiteral(EXTRATO_CLI),
        {QStringLiteral("report"), QStringLiteral("listing"), QStringLiteral("--db"), QStringLiteral("sqlite:") + empty.filePath(QStringLiteral("vazio")),
         QStringLiteral("--account"), QStringLiteral("2"), QStringLiteral("--pdf"), out},
        60000);
    EXPECT_EQ(noSchema.code, 1);
    EXPECT_TRUE(noSchema.err.contains(QStringLiteral("init-db"))) << noSchema.err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
}

EXTRATO_DATABASE_TEST_SUITE(ReportCommandTest);

} // namespace
