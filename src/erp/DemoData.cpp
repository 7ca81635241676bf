/*
 * Fills a database with a fixed set of example records and can give a text built from that same
 * set. registers() and statements() build the data in memory; insertDemoData() writes the first
 * and then the second through one session, while demoDataFingerprint() walks both lists without
 * touching a database. Plain tables go through insertTable(), which builds its SQL from the column
 * list. Bank statements go through insertStatement(), which draws ids from sequences and links the
 * items to their header. The tables and sequences must exist before insertDemoData() runs.
 */
#include "DemoData.h"

#include "Cents.h"
#include "SqlRunner.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

namespace erp {

namespace {

using db::Cents;

// A default-constructed QVariant is invalid and counts as null: Qt's SQL classes bind it as NULL,
// and toString() makes it an empty string in the fingerprint.
const QVariant Null;

// The data for one table. Nothing ties a cell to its column but its position, so a column added,
// dropped or moved needs the same edit in every row.
struct DemoTable
{
    // Goes into the SQL text as it stands, schema included, and is not bound as a value, so it
    // must be a valid table name.
    QString table;
    QStringList columns;
    // One INSERT is run per entry, so an empty list writes nothing.
    QList<QVariantList> rows;
};

// One line of a bank statement, filled by position in statements(), so the order of the fields
// matters: "deb, 3101001, 10" means empenho 3101001 and objetoCusto 10. Both are QVariant, and the
// compiler would not notice a swap. insertStatement() binds them in the opposite order, but by
// member name, so only the initialisers depend on the order here.
struct DemoItem
{
    // Refers to codigo_historico_bancario in registers(), where the codes run from 1 to 10.
    int historico;
    // Items of Manual statements carry "." here, those of imported ones a document text.
    QString documento;
    // Positive for debits as well; the direction follows from especie, whose tipo in
    // especie_movimento is D or C.
    db::Cents valor;
    QString especie;
    // Null or a codigo_empenho from registers(). Where objetoCusto is given too, the pair has a
    // row in empenho_conta, as 3101001 with 10 does. The item with 4101001 leaves objetoCusto
    // null, and that empenho has no row there.
    QVariant empenho;
    QVariant objetoCusto;
    // Set only on the item with historico 5, the one whose gera_credito_indefinido is 1.
    QVariant cliente;
    // Present on every item of the Conciliado statements, on one item of a Divergente statement
    // and on no Aberto item. No table filled here holds rows with these ids.
    QVariant movimentoGerado;
};

// A statement header with its lines. The id is drawn only in insertStatement(), so neither struct
// has a field for it, and an item belongs to its statement by being nested in it.
struct DemoStatement
{
    // The sequencial_conta_corrente, not the account number: 2 is the account whose numero_conta
    // is 0012345.
    int conta;
    // Text in the form year-month-day, used both as the bound value and in the generated file.
    QString dataMovimento;
    QString situacao;
    QVariant origem;
    // Filled together with usuarioConciliacao for Conciliado and Divergente statements; both are
    // null for Aberto ones.
    QVariant dataConciliacao;
    QVariant usuarioConciliacao;
    // May be empty, as for account 1 on 2024-05-07; then only the header is written.
    QList<DemoItem> items;
};

// A small logo: a blue and green square with a white band (PNG).
QByteArray logo()
{
    // The adjacent literals join into one hex string before fromHex() reads it, two digits to a
    // byte, so the breaks between them add nothing to the image.
    return QByteArray::fromHex(
        "89504e470d0a1a0a0000000d4948445200000020000000200802000000fc18eda30000003a4944415478da631075eea1296218b560"
        "d482510be86cc17f2a81510b469a057ab54670442d0b90cd1cb560a459400b346ac1a805a316d0c10200ebbfe25cec763b0300000000"
        "49454e44ae426082");
}

// Lookup tables in the order they are inserted. Rows refer to tables filled earlier or to earlier
// rows of their own table: conta_corrente 5 needs agencia 5, which needs banco 748, and
// conta_contabil 4 needs its parent 2, which needs 1. Keep that order when adding a table, or a
// schema with foreign keys would refuse the rows.
QList<DemoTable> registers()
{
    // Codes with leading zeros, such as agencia 0912, are text cells, as a number would lose the
    // zero. An empenho is tied to its account by id_conta_contabil and not by the equal-looking
    // code: empenho 3101001 points to id 3, whose conta happens to be 3101001 as well. Some rows
    // show the switched-off side of a flag, namely accounts 7 and 8, objeto_custo 40 and empenho
    // 5101001, and statements() uses none of them.
    return {
        {QStringLiteral("verta.config_verta"), {QStringLiteral("id_config"), QStringLiteral("plano_contas_unificado"), QStringLiteral("nome_sistema")},
         {{1, 0, QStringLiteral("Verta ERP")}}},
        {QStringLiteral("verta_fis.empresa"),
         {QStringLiteral("codigo_empresa"), QStringLiteral("razao_social"), QStringLiteral("nome_fantasia"), QStringLiteral("cnpj"),
          QStringLiteral("logotipo")},
         {{1, QStringLiteral("Distribuidora Serra Azul Ltda"), QStringLiteral("Serra Azul"), QStringLiteral("12.345.678/0001-90"), logo()},
          {2, QStringLiteral("Serra Azul Distribuição Norte Ltda"), QStringLiteral("Serra Azul Norte"),
           QStringLiteral("12.345.678/0002-71"), Null}}},
        {QStringLiteral("verta_fis.filial"), {QStringLiteral("codigo_empresa"), QStringLiteral("codigo_empresa_filial")}, {{1, 2}}},
        {QStringLiteral("verta.permissao_empresa"), {QStringLiteral("usuario"), QStringLiteral("codigo_empresa")},
         {{QStringLiteral("*"), 1}, {QStringLiteral("*"), 2}}},
        {QStringLiteral("verta_fin.parametros"), {QStringLiteral("codigo_empresa"), QStringLiteral("bloquear_alteracao_extrato_imp")},
         {{1, 0}, {2, 1}}},
        {QStringLiteral("verta_fin.banco"), {QStringLiteral("codigo_banco"), QStringLiteral("nome")},
         {{1, QStringLiteral("Banco do Brasil S.A.")},
          {237, QStringLiteral("Banco Bradesco S.A.")},
          {341, QStringLiteral("Itaú Unibanco S.A.")},
          {637, QStringLiteral("Banco Sofisa S.A.")},
          {748, QStringLiteral("Banco Cooperativo Sicredi S.A.")}}},
        {QStringLiteral("verta_fin.agencia"),
         {QStringLiteral("sequencial_agencia"), QStringLiteral("codigo_banco"), QStringLiteral("codigo_agencia"), QStringLiteral("digito"),
          QStringLiteral("nome"), QStringLiteral("cidade")},
         {{1, 1, QStringLiteral("3064"), QStringLiteral("7"), QStringLiteral("Centro Curitiba"), QStringLiteral("Curitiba")},
          {2, 237, QStringLiteral("1234"), QStringLiteral("5"), QStringLiteral("Avenida Paulista"), QStringLiteral("São Paulo")},
          {3, 341, QStringLiteral("0912"), Null, QStringLiteral("Batel"), QStringLiteral("Curitiba")},
          {4, 637, QStringLiteral("0001"), Null, QStringLiteral("Sofisa Direto"), QStringLiteral("São Paulo")},
          {5, 748, QStringLiteral("0811"), Null, QStringLiteral("Cooperativa Sicredi Vale do Piquiri"), QStringLiteral("Palotina")},
          {6, 1, QStringLiteral("1515"), QStringLiteral("X"), QStringLiteral("Londrina Centro"), QStringLiteral("Londrina")}}},
        {QStringLiteral("verta_fin.conta_corrente"),
         {QStringLiteral("sequencial_conta_corrente"), QStringLiteral("sequencial_agencia"), QStringLiteral("numero_conta"),
          QStringLiteral("digito"), QStringLiteral("nome"), QStringLiteral("codigo_empresa"), QStringLiteral("ativa"),
          QStringLiteral("formato_conta_arquivo_ofx"), QStringLiteral("posicao_final_tag_memo_ofx")},
         {{1, 1, QStringLiteral("41235"), QStringLiteral("8"), QStringLiteral("Banco do Brasil - Movimento"), 1, QStringLiteral("S"), Null, Null},
          {2, 2, QStringLiteral("0012345"), QStringLiteral("6"), QStringLiteral("Bradesco - Cobrança"), 1, QStringLiteral("S"), Null, Null},
          {3, 3, QStringLiteral("98765"), QStringLiteral("4"), QStringLiteral("Itaú - Pagamentos"), 1, QStringLiteral("S"),
           QStringLiteral("CCCCCD"), Null},
          {4, 4, QStringLiteral("1002003"), QStringLiteral("1"), QStringLiteral("Sofisa - Aplicações"), 1, QStringLiteral("S"), Null, Null},
          {5, 5, QStringLiteral("12345"), QStringLiteral("6"), QStringLiteral("Sicredi - Conta Rural"), 2, QStringLiteral("S"), Null, 0},
          {6, 6, QStringLiteral("55001"), QStringLiteral("2"), QStringLiteral("BB Londrina - Filial"), 2, QStringLiteral("S"), Null, Null},
          {7, 2, QStringLiteral("0098765"), QStringLiteral("0"), QStringLiteral("Bradesco - Conta Encerrada"), 1, QStringLiteral("N"), Null, Null},
          {8, 3, QStringLiteral("12121"), QStringLiteral("3"), QStringLiteral("Itaú - Conta Antiga"), 2, QStringLiteral("N"), Null, Null}}},
        {QStringLiteral("verta_fin.especie_movimento"),
         {QStringLiteral("codigo_especie_movimento"), QStringLiteral("descricao"), QStringLiteral("tipo"), QStringLiteral("compensacao")},
         {{QStringLiteral("DEB"), QStringLiteral("Débito em conta"), QStringLiteral("D"), 0},
          {QStringLiteral("CRE"), QStringLiteral("Crédito em conta"), QStringLiteral("C"), 0},
          {QStringLiteral("CHE"), QStringLiteral("Cheque emitido"), QStringLiteral("D"), 1},
          {QStringLiteral("CH"), QStringLiteral("Cheque depositado"), QStringLiteral("C"), 1},
          {QStringLiteral("DEP"), QStringLiteral("Depósito"), QStringLiteral("C"), 0},
          {QStringLiteral("FEE"), QStringLiteral("Tarifa bancária"), QStringLiteral("D"), 0},
          {QStringLiteral("INT"), QStringLiteral("Rendimentos"), QStringLiteral("C"), 0},
          {QStringLiteral("PAY"), QStringLiteral("Pagamento"), QStringLiteral("D"), 0},
          {QStringLiteral("TRF"), QStringLiteral("Transferência enviada"), QStringLiteral("D"), 0}}},
        {QStringLiteral("verta_ger.objeto_custo"), {QStringLiteral("codigo_objeto_custo"), QStringLiteral("descricao"), QStringLiteral("ativo")},
         {{10, QStringLiteral("Administrativo"), 1},
          {20, QStringLiteral("Comercial"), 1},
          {30, QStringLiteral("Logística"), 1},
          {40, QStringLiteral("Projeto Expansão 2019 (encerrado)"), 0}}},
        {QStringLiteral("verta_fis.conta_contabil"),
         {QStringLiteral("codigo_conta_contabil"), QStringLiteral("conta"), QStringLiteral("descricao"), QStringLiteral("codigo_empresa"),
          QStringLiteral("possui_centro_custo"), QStringLiteral("codigo_conta_contabil_pai")},
         {{1, 3, QStringLiteral("Despesas"), 1, 0, Null},
          {2, 31, QStringLiteral("Despesas financeiras"), 1, 0, 1},
          {3, 3101001, QStringLiteral("Tarifas bancárias"), 1, 1, 2},
          {4, 3101002, QStringLiteral("Juros pagos"), 1, 1, 2},
          {5, 2, QStringLiteral("Passivo"), 1, 0, Null},
          {6, 2101001, QStringLiteral("Fornecedores nacionais"), 1, 1, 5},
          {7, 4, QStringLiteral("Receitas"), 1, 0, Null},
          {8, 4101001, QStringLiteral("Receitas de aplicações financeiras"), 1, 0, 7},
          {9, 3101003, QStringLiteral("Tarifas de cobrança - Norte"), 2, 0, Null}}},
        {QStringLiteral("verta_fis.conta_contabil_objeto_custo"), {QStringLiteral("codigo_conta_contabil"), QStringLiteral("codigo_objeto_custo")},
         {{3, 10}, {3, 20}, {4, 10}, {6, 20}, {6, 30}}},
        {QStringLiteral("verta_ger.empenho"),
         {QStringLiteral("codigo_empenho"), QStringLiteral("descricao"), QStringLiteral("ativo"), QStringLiteral("tipo_empenho_financeiro"),
          QStringLiteral("permite_movimento_bancario"), QStringLiteral("id_conta_contabil")},
         {{31, QStringLiteral("Despesas financeiras"), 1, 1, Null, 2},
          {3101001, QStringLiteral("Tarifas bancárias"), 1, 1, Null, 3},
          {3101002, QStringLiteral("Juros pagos"), 1, 1, 0, 4},
          {2101001, QStringLiteral("Fornecedores nacionais"), 1, 1, 1, 6},
          {4101001, QStringLiteral("Receitas de aplicações financeiras"), 1, 1, Null, 8},
          {3101003, QStringLiteral("Tarifas de cobrança - Norte"), 1, 1, Null, 9},
          {5101001, QStringLiteral("Manutenção de frota (desativado)"), 0, 1, Null, Null},
          {6101001, QStringLiteral("Folha de pagamento"), 1, 0, Null, Null}}},
        {QStringLiteral("verta_ger.empenho_conta"), {QStringLiteral("codigo_empenho"), QStringLiteral("codigo_objeto_custo")},
         {{3101001, 10}, {3101001, 20}, {3101002, 10}, {2101001, 20}, {2101001, 30}}},
        {QStringLiteral("verta_fin.historico_bancario"),
         {QStringLiteral("codigo_historico_bancario"), QStringLiteral("descricao"), QStringLiteral("gerar_movimento_bancario"),
          QStringLiteral("gera_credito_indefinido"), QStringLiteral("codigo_especie_movimento"), QStringLiteral("codigo_empenho"),
          QStringLiteral("codigo_objeto_custo"), QStringLiteral("permite_alterar_especie"), QStringLiteral("permite_alterar_empenho"),
          QStringLiteral("permite_alterar_objeto_custo")},
         {{1, QStringLiteral("Tarifa bancária"), 1, 0, QStringLiteral("DEB"), 3101001, 10, 0, 1, 1},
          {2, QStringLiteral("Depósito em dinheiro"), 1, 0, QStringLiteral("CRE"), Null, Null, 1, 0, 0},
          {3, QStringLiteral("Cheque compensado"), 1, 0, QStringLiteral("CHE"), Null, Null, 0, 1, 1},
          {4, QStringLiteral("Cheque depositado"), 1, 0, QStringLiteral("CH"), Null, Null, 0, 0, 0},
          {5, QStringLiteral("Crédito não identificado"), 0, 1, QStringLiteral("CRE"), Null, Null, 0, 0, 0},
          {6, QStringLiteral("Pagamento a fornecedor"), 1, 0, QStringLiteral("DEB"), 2101001, 20, 1, 1, 1},
          {7, QStringLiteral("Rendimento de aplicação financeira"), 1, 0, QStringLiteral("CRE"), 4101001, Null, 0, 1, 0},
          {8, QStringLiteral("Juros sobre saldo devedor"), 1, 0, QStringLiteral("DEB"), 3101002, 10, 0, 1, 1},
          {9, QStringLiteral("Transferência entre contas"), 0, 0, QStringLiteral("TRF"), Null, Null, 1, 0, 0},
          {10, QStringLiteral("TED recebida"), 1, 0, QStringLiteral("CRE"), Null, Null, 1, 0, 0}}},
        // exact rules (form 0) and prefix rules (form 1); a rule with ATUALIZA_EXTRATO 0 is switched off
        {QStringLiteral("verta_fin.historico_conciliacao_extrato"),
         {QStringLiteral("codigo_banco"), QStringLiteral("historico_correspondente"), QStringLiteral("forma_busca_hist_bancario"),
          QStringLiteral("codigo_historico_bancario"), QStringLiteral("codigo_historico_bancario_deb"), QStringLiteral("atualiza_extrato")},
         {{237, QStringLiteral("TARIFA BANCARIA"), 0, Null, 1, 1},
          {237, QStringLiteral("DEPOSITO"), 1, 2, Null, Null},
          {237, QStringLiteral("CHEQUE COMPENSADO"), 0, Null, 3, Null},
          {237, QStringLiteral("CHEQUE DEPOSITADO"), 0, 4, Null, 1},
          {237, QStringLiteral("TED RECEBIDA"), 1, 10, Null, Null},
          {237, QStringLiteral("PAGTO FORNECEDOR"), 1, Null, 6, Null},
          {237, QStringLiteral("REND APLIC"), 0, 7, Null, Null},
          {237, QStringLiteral("JUROS"), 1, Null, 8, Null},
          {237, QStringLiteral("TRANSF ENTRE CONTAS"), 0, 9, 9, 0},
          {1, QStringLiteral("TARIFA"), 1, Null, 1, Null},
          {1, QStringLiteral("TARIFA PACOTE SERVICOS"), 0, Null, 1, 1},
          {1, QStringLiteral("DEPOSITO DINHEIRO"), 0, 2, Null, Null},
          {1, QStringLiteral("CHEQUE"), 1, 4, 3, Null},
          {1, QStringLiteral("CRED NAO IDENTIFICADO"), 0, 5, Null, Null},
          {341, QStringLiteral("TAR"), 1, Null, 1, Null},
          {341, QStringLiteral("DEP DINHEIRO"), 0, 2, Null, Null},
          {341, QStringLiteral("SISPAG FORNECEDORES"), 1, Null, 6, Null},
          {341, QStringLiteral("REND PAGO APLIC AUT"), 0, 7, Null, Null},
          {637, QStringLiteral("TARIFA"), 1, Null, 1, Null},
          {637, QStringLiteral("CREDITO"), 1, 10, Null, Null},
          {637, QStringLiteral("RESGATE"), 0, 7, Null, Null},
          {748, QStringLiteral("TARIFA"), 1, Null, 1, Null},
          {748, QStringLiteral("DEPOSITO"), 1, 2, Null, Null},
          {748, QStringLiteral("CHEQUE"), 1, 4, 3, Null}}},
        {QStringLiteral("verta_fin.cliente"), {QStringLiteral("codigo_cliente"), QStringLiteral("razao_social"), QStringLiteral("cnpj_cpf")},
         {{1, QStringLiteral("Supermercado Bom Preço Ltda"), QStringLiteral("34.567.890/0001-12")},
          {2, QStringLiteral("Padaria e Confeitaria Pão Quente ME"), QStringLiteral("45.678.901/0001-23")},
          {3, QStringLiteral("Construtora Horizonte Azul S.A."), QStringLiteral("56.789.012/0001-34")},
          {4, QStringLiteral("João Carlos de Oliveira"), QStringLiteral("123.456.789-09")}}},
    };
}

// The values of situacao are QString because each statement has one; the origin values below are
// QVariant because origem may be null.
const QString Aberto = QStringLiteral("A");
const QString Divergente = QStringLiteral("D");
const QString Conciliado = QStringLiteral("C");
// insertStatement() compares only with Importado, so Manual and a null origin take the same path
// there and differ only in the origem stored on the header.
const QVariant Manual = QStringLiteral("M");
// Same letter as Aberto, but for the column origem. The compiler refuses it as a situacao, since a
// QVariant does not turn into a QString by itself. The other way round, Aberto given as origem
// would compile and make the statement count as imported.
const QVariant Importado = QStringLiteral("A");

// Statements of May 2024 on three accounts of both companies: typed in and imported, in each status.
QList<DemoStatement> statements()
{
    const QString deb = QStringLiteral("DEB");
    const QString cre = QStringLiteral("CRE");
    // No two entries share both account and date. Accounts 1 and 2 belong to company 1 and account
    // 5 to company 2, and a dataConciliacao, where given, lies after the dataMovimento. Items
    // repeat the defaults of their historico where it has them: historico 1 brings DEB, empenho
    // 3101001 and objeto_custo 10, and its items carry the same three values.
    return {
        {2, QStringLiteral("2024-05-02"), Conciliado, Importado, QStringLiteral("2024-05-03 09:15:00"), QStringLiteral("MARIA.SILVA"),
         {{2, QStringLiteral("000123"), Cents(150000), cre, Null, Null, Null, 90001},
          {1, QStringLiteral("000124"), Cents(1290), deb, 3101001, 10, Null, 90002},
          {6, QStringLiteral("000125"), Cents(84537), deb, 2101001, 20, Null, 90003}}},
        {2, QStringLiteral("2024-05-03"), Divergente, Importado, QStringLiteral("2024-05-06 10:00:00"), QStringLiteral("MARIA.SILVA"),
         {{10, QStringLiteral("TED4455"), Cents(320000), cre, Null, Null, Null, 90004},
          {3, QStringLiteral("850012"), Cents(41000), QStringLiteral("CHE"), Null, Null, Null, Null},
          {8, QStringLiteral("000130"), Cents(347), deb, 3101002, 10, Null, Null}}},
        {2, QStringLiteral("2024-05-06"), Aberto, Importado, Null, Null,
         {{2, QStringLiteral("000140"), Cents(98050), cre, Null, Null, Null, Null},
          {1, QStringLiteral("000141"), Cents(1290), deb, 3101001, 10, Null, Null},
          {5, QStringLiteral("000142"), Cents(27500), cre, Null, Null, 1, Null}}},
        {1, QStringLiteral("2024-05-02"), Aberto, Manual, Null, Null,
         {{2, QStringLiteral("."), Cents(50000), cre, Null, Null, Null, Null},
          {1, QStringLiteral("."), Cents(850), deb, 3101001, 10, Null, Null}}},
        {1, QStringLiteral("2024-05-03"), Conciliado, Manual, QStringLiteral("2024-05-04 16:30:00"), QStringLiteral("JOSE.SANTOS"),
         {{4, QStringLiteral("."), Cents(120000), QStringLiteral("CH"), Null, Null, Null, 90010},
          {3, QStringLiteral("."), Cents(30000), QStringLiteral("CHE"), Null, Null, Null, 90011}}},
        {1, QStringLiteral("2024-05-07"), Aberto, Null, Null, Null, {}},
        {5, QStringLiteral("2024-05-02"), Aberto, Importado, Null, Null,
         {{2, QStringLiteral("DOC001"), Cents(15000), cre, Null, Null, Null, Null},
          {1, QStringLiteral("DOC002"), Cents(450), deb, 3101001, 10, Null, Null}}},
        {5, QStringLiteral("2024-05-03"), Divergente, Manual, QStringLiteral("2024-05-06 11:20:00"), QStringLiteral("JOSE.SANTOS"),
         {{7, QStringLiteral("."), Cents(5821), cre, 4101001, Null, Null, Null}}},
    };
}

// What an imported statement keeps of its file: a few lines in the style of a bank's statement.
QByteArray importedFile(const DemoStatement &statement)
{
    // toLatin1() gives one byte per character, so the padding below counts bytes and characters
    // alike and the columns line up.
    QByteArray file = "EXTRATO DE CONTA CORRENTE - " + statement.dataMovimento.toLatin1() + "\r\n";
    // documento is padded on the right to 10 and valor on the left to 12, so DOC001 gets four
    // blanks. Neither call truncates: a longer document would push the rest of its line to the
    // right and lose nothing.
    for (const DemoItem &item : statement.items)
        file += statement.dataMovimento.toLatin1() + ' ' + item.documento.toLatin1().leftJustified(10) + ' '
            + item.valor.toDecimalText().toLatin1().rightJustified(12) + ' ' + item.especie.toLatin1() + "\r\n";
    // Without items the result is the heading line alone, not an empty array.
    return file;
}

// A count of 3 gives "?, ?, ?" and 0 gives an empty string; joining a list leaves no trailing
// comma to remove.
QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

// Needs each row to hold as many values as the table has columns, because the number of marks is
// taken from the columns and not from the row.
void insertTable(QSqlDatabase &session, const DemoTable &table)
{
    // Built once and used for each row. For verta_fis.filial it reads "INSERT INTO
    // verta_fis.filial (codigo_empresa, codigo_empresa_filial) VALUES (?, ?)".
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table.table, table.columns.join(QStringLiteral(", ")), placeholders(int(table.columns.size())));
    // List order matters within a table too: conta_contabil 1 has to be in place before row 2
    // names it as its parent.
    for (const QVariantList &row : table.rows)
        execute(session, sql, row);
}

void insertStatement(QSqlDatabase &session, const DemoStatement &statement)
{
    // Fetched before the insert because the header and each of its items bind the same id.
    const QVariant id = selectValue(session, QStringLiteral("SELECT nextval('VERTA_FIN.SQ_EXTRATO_BANCARIO') FROM dual"));
    // QVariant compares by value here, so a null origem gives false, and such a statement gets no
    // file.
    const bool imported = statement.origem == Importado;
    // The values follow the column list position by position. A statement that was not imported
    // binds a null that still has the type QByteArray, unlike Null, which has no type, so the
    // parameter remains known as binary.
    execute(session,
            QStringLiteral("INSERT INTO verta_fin.extrato_bancario (id_extrato_bancario, sequencial_conta_corrente, data_movimento, "
                           "situacao, origem, data_conciliacao, usuario_conciliacao, arquivo_importado) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {id, statement.conta, statement.dataMovimento, statement.situacao, statement.origem, statement.dataConciliacao,
             statement.usuarioConciliacao, imported ? QVariant(importedFile(statement)) : QVariant(QMetaType(QMetaType::QByteArray))});
    // The item's own id comes from the sequence inside the INSERT, as nothing here needs it
    // afterwards; the eleven columns therefore take ten bound values. An item's origem is
    // Importado or null, so the lines of a Manual statement get null and not "M".
    for (const DemoItem &item : statement.items)
        execute(session,
                QStringLiteral("INSERT INTO verta_fin.extrato_bancario_item (id_extrato_bancario_item, id_extrato_bancario, "
                               "codigo_historico_bancario, documento, valor, id_movimento_gerado, codigo_especie_movimento, "
                               "codigo_objeto_custo, codigo_empenho, origem, codigo_cliente) "
                               "VALUES (nextval('VERTA_FIN.SQ_EXTRATO_BANCARIO_ITEM'), ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {id, item.historico, item.documento, item.valor.toDecimalText(), item.movimentoGerado, item.especie, item.objetoCusto, item.empenho,
                 imported ? Importado : Null, item.cliente});
}

} // namespace

// Meant for tables that do not hold this data yet: a second run would insert the same fixed
// register ids again, while the statements would be added once more under new ids from the
// sequence. The function itself begins and commits no transaction, which leaves that to its
// caller.
void insertDemoData(QSqlDatabase &session)
{
    // Registers go first because the statements name their accounts, historicos, especies,
    // empenhos and clientes.
    for (const DemoTable &table : registers())
        insertTable(session, table);
    for (const DemoStatement &statement : statements())
        insertStatement(session, statement);
}

// Joins the demo data into one plain text, not a hash, so equal data gives equal text on each
// call. It covers the values in the two lists, but not the SQL or the layout made by
// importedFile().
QString demoDataFingerprint()
{
    QStringList parts;
    for (const DemoTable &table : registers()) {
        // The table name and columns are included, so renaming a column alters the text even when
        // no value changes.
        parts << table.table + table.columns.join(u',');
        // A null cell adds an empty part and still holds its place: the cells 5, Null, 2 become
        // "5||2".
        for (const QVariantList &row : table.rows)
            for (const QVariant &value : row)
                parts << value.toString();
    }
    for (const DemoStatement &statement : statements()) {
        // The fields are listed by hand here and in the loop below. A field added to DemoStatement
        // or DemoItem has to be added here as well, or a change to its values leaves the text as
        // it was.
        parts << QString::number(statement.conta) << statement.dataMovimento << statement.situacao << statement.origem.toString()
              << statement.dataConciliacao.toString() << statement.usuarioConciliacao.toString();
        for (const DemoItem &item : statement.items)
            parts << QString::number(item.historico) << item.documento << item.valor.toDecimalText() << item.especie
                  << item.empenho.toString() << item.objetoCusto.toString() << item.cliente.toString()
                  << item.movimentoGerado.toString();
    }
    // The parts keep the order of the lists, so moving a row to another place generally changes
    // the text too.
    return parts.join(u'|');
}

} // namespace erp
