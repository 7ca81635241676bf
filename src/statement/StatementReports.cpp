/*
 * Lays out the two printed statement reports and returns them as values for the caller to show.
 * The list report prints rows the browser already holds and queries just the account block; the
 * conference report takes the current statement from the browser and queries its items. In both,
 * one ColumnSet places the captions in the page header and the fields in the detail band, which
 * keeps them aligned. The queries run while the report is being built, and the logo can be shared
 * between prints through the browser's cache.
 */
#include "StatementReports.h"

#include "ColumnSet.h"
#include "DataSet.h"
#include "Query.h"
#include "RodapeRelatorio.h"
#include "SharedServices.h"
#include "StatementQueries.h"

namespace statement {

namespace {

// Q_Conta's row for the account; empty values when the account is not active (or not there).
report::RowSet contaDoRelatorio(const QVariant &sequencialContaCorrente)
{
    db::Query Q_Conta;
    Q_Conta.setSql(accountDetailsSql());
    Q_Conta.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), sequencialContaCorrente);
    Q_Conta.open();
    return report::RowSet::fromQuery(Q_Conta);
}

// One line of the account block: the caption, the code right-aligned, a dash and the name.
void linhaDaConta(report::Band &band, double top, const QString &caption, const QString &code, const QString &name)
{
    // The code ends at 32 mm whatever its length, so it stays next to the dash at 33. The height
    // of 4.5 equals the step between the account lines in ppReport1; a taller label would run into
    // the next line.
    band.label(QRectF(0, top, 16, 4.5), caption, report::textStyle(9, true));
    band.label(QRectF(16, top, 16, 4.5), code, report::textStyle(9, false, Qt::AlignRight));
    band.label(QRectF(33, top, 3, 4.5), QStringLiteral("-"), report::textStyle(9));
    band.label(QRectF(37, top, 150, 4.5), name, report::textStyle(9));
}

// Gives an invalid QVariant when there is no list or no current row. Callers turn that into empty
// text, so a report without a current statement still gets its full layout.
QVariant valorAtual(const db::DataSet *mainTable, const QString &field)
{
    if (!mainTable || mainTable->currentRow() < 0)
        return {};
    return mainTable->value(field);
}

} // namespace

// The flag, not the picture, tells whether loading was done, so a null image is kept as well and
// not asked for again. The reference returned is valid as long as this object lives.
const QImage &LogotipoUmaVez::imagem()
{
    if (!m_carregado) {
        // Set before the load, which limits each object to one attempt even if the load throws.
        m_carregado = true;
        m_imagem = LogotipoEmpresa();
    }
    return m_imagem;
}

// The account block depends on sequencialContaCorrente alone and the rows on mainTable alone. For
// an account that is no longer active the block is empty while the rows are still printed.
report::Report ppReport1(const db::DataSet &mainTable, const QVariant &sequencialContaCorrente)
{
    report::Report ppReport1;
    ppReport1.title = QStringLiteral("Listagem Lançamento de Extrato Bancário");
    ppReport1.orientation = QPageLayout::Landscape;
    const double width = ppReport1.bodyWidthMm();

    const report::RowSet conta = contaDoRelatorio(sequencialContaCorrente);
    // Reads the first row, the only one the account query can give. It holds conta by reference,
    // so it must not be used beyond this function.
    const auto campo = [&conta](const char *field) { return report::Format::text().apply(conta.value(0, QString::fromLatin1(field))); };

    // Field names must match columns of the browser's list. ORIGEM prints the stored letter, not
    // the DESC_ORIGEM text. The widths are fixed and add up to 249, so a wider page does not
    // stretch this table.
    const report::ColumnSet colunas(
        {
            {QStringLiteral("Origem"), QStringLiteral("ORIGEM"), report::Format::text(), 14},
            {QStringLiteral("Data"), QStringLiteral("DATA_MOVIMENTO"), report::Format::date(), 20},
            {QStringLiteral("Lançamento"), QStringLiteral("LANCAMENTO"), report::Format::integer(), 22, Qt::AlignRight},
            {QStringLiteral("Total Débito"), QStringLiteral("VALOR_DEBITO"), report::Format::amount(), 30, Qt::AlignRight},
            {QStringLiteral("Total Crédito"), QStringLiteral("VALOR_CREDITO"), report::Format::amount(), 30, Qt::AlignRight},
            {QStringLiteral("Situação"), QStringLiteral("DESCRICAO_SITUACAO"), report::Format::text(), 24},
            {QStringLiteral("Data Criação"), QStringLiteral("DATA_CRIACAO"), report::Format::date(), 22},
            {QStringLiteral("Usuário Criação"), QStringLiteral("USUARIO_CRIACAO"), report::Format::text(), 35, Qt::AlignLeft, true},
            {QStringLiteral("Dt."), QStringLiteral("DATA_CONCILIACAO"), report::Format::date(), 20},
            {QStringLiteral("Usuário"), QStringLiteral("USUARIO_CONCILIACAO"), report::Format::text(), 32, Qt::AlignLeft, true},
        },
        3);

    // Heights from the top: title to 8, rule at 9.5, account lines from 11 to 24.5, caption bar
    // from 26. Adding a line means moving the bar and raising the 33.
    report::Band header(33);
    header.label(QRectF(0, 0, width, 8), ppReport1.title, report::textStyle(14, true, Qt::AlignHCenter));
    header.rule(QLineF(0, 9.5, width, 9.5), 1);
    linhaDaConta(header, 11, QStringLiteral("Banco:"), campo("CODIGO_BANCO"), campo("NOME_BANCO"));
    linhaDaConta(header, 15.5, QStringLiteral("Agência:"), campo("CODIGO_AGENCIA"), campo("NOME_AGENCIA"));
    linhaDaConta(header, 20, QStringLiteral("Conta:"), campo("NUMERO_CONTA"), campo("NOME_CONTA"));
    colunas.addCaptionBar(header, 26, width);
    ppReport1.pageHeader = header;

    report::Band detail(5);
    colunas.addFields(detail, 0.5, 4, report::textStyle(8));
    ppReport1.detail = detail;

    ppReport1.pageFooter = RodapeRelatorio(width, true);
    ppReport1.rows = report::RowSet::fromDataSet(mainTable);
    return ppReport1;
}

// The items are read from the database now, while date, account and situation come from the list
// as it was loaded, so the two can differ in age.
report::Report ppReportConferencia(const SelecaoExtrato &selecao)
{
    report::Report ppReportConferencia;
    ppReportConferencia.title = QStringLiteral("Conferência Extrato Bancário");
    ppReportConferencia.orientation = QPageLayout::Landscape;
    const double width = ppReportConferencia.bodyWidthMm();

    const QVariant idExtrato = valorAtual(selecao.mainTable, QStringLiteral("ID_EXTRATO_BANCARIO"));
    db::Query Q_ExtratoBancario;
    Q_ExtratoBancario.setSql(statementReportItemsSql());
    Q_ExtratoBancario.setParam(QStringLiteral("id_extrato_bancario"), idExtrato);
    Q_ExtratoBancario.open();
    ppReportConferencia.rows = report::RowSet::fromQuery(Q_ExtratoBancario);

    // Without a cache from the browser the logo is loaded for this print. The local copy is cheap
    // because QImage shares its pixels.
    const QImage logo = selecao.logotipo ? selecao.logotipo->imagem() : LogotipoEmpresa();
    // The two-argument arg() fills both places in one pass, so a "%1" inside a bank name is left
    // alone. Empty parts still leave the " - ".
    const QString texto = QStringLiteral("%1 - %2");
    // The order is the layout: entries 0 and 1 form the first line, 2 and 3 the second, 4 and 5
    // the third. The loop below reads exactly six.
    const QString identificacao[][2] = {
        {QStringLiteral("Empresa:"), selecao.empresa},
        {QStringLiteral("Data:"), report::formatDate(valorAtual(selecao.mainTable, QStringLiteral("DATA_MOVIMENTO")))},
        {QStringLiteral("Conta Corrente:"), texto.arg(valorAtual(selecao.mainTable, QStringLiteral("NUMERO_CONTA")).toString(),
                                                      valorAtual(selecao.mainTable, QStringLiteral("DIGITO")).toString())},
        {QStringLiteral("Banco:"), texto.arg(selecao.codigoBanco, selecao.nomeBanco)},
        {QStringLiteral("Agência:"), texto.arg(selecao.codigoAgencia, selecao.nomeAgencia)},
        {QStringLiteral("Situação:"), valorAtual(selecao.mainTable, QStringLiteral("DESCRICAO_SITUACAO")).toString()},
    };

    // The last column takes what is left of the page: the eight widths before it add up to 213,
    // and eight times the 3 passed at the end makes 237. Changing a width or adding a column means
    // recomputing that number.
    const report::ColumnSet colunas(
        {
            {QStringLiteral("Histórico"), QStringLiteral("CODIGO_HISTORICO_BANCARIO"), report::Format::integer(), 17, Qt::AlignRight},
            {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO_HIST_BANCARIO"), report::Format::text(), 46, Qt::AlignLeft, true},
            {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), report::Format::text(), 24, Qt::AlignLeft, true},
            {QStringLiteral("Espécie"), QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), report::Format::text(), 14},
            {QStringLiteral("Valor"), QStringLiteral("VALOR"), report::Format::amount(), 26, Qt::AlignRight},
            {QStringLiteral("Conta Contábil"), QStringLiteral("CODIGO_EMPENHO"), report::Format::integer(), 26, Qt::AlignRight},
            {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO_EMPENHO"), report::Format::text(), 46, Qt::AlignLeft, true},
            {QStringLiteral("Objeto"), QStringLiteral("CODIGO_OBJETO_CUSTO"), report::Format::integer(), 14, Qt::AlignRight},
            {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO_OBJETOCUSTO"), report::Format::text(), width - 237, Qt::AlignLeft, true},
        },
        3);

    report::Band header(41);
    header.image(QRectF(0, 0, 20, 16), logo);
    header.label(QRectF(width - 180, 0, 180, 8), ppReportConferencia.title, report::textStyle(14, true, Qt::AlignRight));
    header.rule(QLineF(0, 17.5, width, 17.5), 1);
    report::TextStyle legenda = report::textStyle(8.5, true);
    legenda.italic = true;
    report::TextStyle valor = report::textStyle(8.5);
    valor.italic = true;
    // The second pass has top 23.5 and puts the account on the left and the bank on the right. The
    // last line starts at 28 and ends at 32.5, just above the rule at 33.5.
    for (int linha = 0; linha < 3; ++linha) {
        const double top = 19 + linha * 4.5;
        const auto &esquerda = identificacao[linha * 2];
        const auto &direita = identificacao[linha * 2 + 1];
        header.label(QRectF(0, top, 30, 4.5), esquerda[0], legenda);
        header.label(QRectF(30, top, 116, 4.5), esquerda[1], valor);
        header.label(QRectF(150, top, 20, 4.5), direita[0], legenda);
        header.label(QRectF(170, top, width - 170, 4.5), direita[1], valor);
    }
    header.rule(QLineF(0, 33.5, width, 33.5), 1);
    // The captions take 34.5 to 39.5, between the rules at 33.5 and 40.
    colunas.addCaptions(header, 34.5, 5, report::textStyle(8, true));
    header.rule(QLineF(0, 40, width, 40), 0.5);
    ppReportConferencia.pageHeader = header;

    report::Band detail(5);
    colunas.addFields(detail, 0.5, 4, report::textStyle(8));
    ppReportConferencia.detail = detail;

    ppReportConferencia.pageFooter = RodapeRelatorio(width, true);
    return ppReportConferencia;
}

} // namespace statement
