/*
 * Holds the schema as plain data: tables with their columns, keys and indexes, the private tables
 * of a session, and the sequences. Small helpers build one column each, two builder functions
 * assemble the tables from them, and the accessors at the end hand out lists that are built on
 * first use and then shared unchanged. SchemaDdl creates tables in list order, so a parent must
 * stand before the tables whose foreign keys name it.
 */
#include "SchemaDefinition.h"

namespace erp {

namespace {

// Lets a column read integer("ID_CONFIG", Required) where a bare true would say little; the
// helpers turn it into the notNull flag.
enum Nullability { Nullable, Required };

Column integer(const char *name, Nullability nullability = Nullable)
{
    return {QString::fromLatin1(name), ColumnType::Integer, 0, nullability == Required, {}};
}

Column bigint(const char *name, Nullability nullability = Nullable)
{
    return {QString::fromLatin1(name), ColumnType::BigInt, 0, nullability == Required, {}};
}

// The digits become the precision: 5 gives NUMERIC(5), and 0 gives a NUMERIC without a limit. Such
// a column is always nullable.
Column numeric(const char *name, int digits)
{
    return {QString::fromLatin1(name), ColumnType::Numeric, digits, false, {}};
}

// The size stays 0 because the DDL takes precision and scale from MoneyPrecision and MoneyScale.
Column money(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Money, 0, false, {}};
}

// The default is an SQL expression copied as it stands into DEFAULT (...), so a literal brings its
// own quotes: "'S'" is the letter S, while "usuario_conectado()" is a call. An empty string means
// no default clause. The size must be at least 1, as PostgreSQL refuses VARCHAR(0).
Column text(const char *name, int size, Nullability nullability = Nullable, const char *defaultValue = "")
{
    return {QString::fromLatin1(name), ColumnType::Text, size, nullability == Required, QString::fromLatin1(defaultValue)};
}

Column date(const char *name, Nullability nullability = Nullable)
{
    return {QString::fromLatin1(name), ColumnType::Date, 0, nullability == Required, {}};
}

// The default fills the column only when an insert leaves it out; an explicit null is stored as
// null. PostgreSQL resolves a function named here while creating the table, so sysdate() must
// exist by then.
Column timestamp(const char *name, const char *defaultValue = "")
{
    return {QString::fromLatin1(name), ColumnType::Timestamp, 0, false, QString::fromLatin1(defaultValue)};
}

Column blob(const char *name)
{
    return {QString::fromLatin1(name), ColumnType::Blob, 0, false, {}};
}

// Each entry gives schema, name, columns, primary key, foreign keys and indexes by position, with
// empty braces for a part the table lacks. A foreign key gives its own columns, the parent table,
// the parent's columns and whether deleting the parent deletes the row. An index gives its name,
// its key columns and optionally the carried ones. Swapping two lists of the same type would still
// compile.
QList<Table> buildStandInTables()
{
    const QString verta = QStringLiteral("VERTA");
    const QString fin = QStringLiteral("VERTA_FIN");
    const QString fis = QStringLiteral("VERTA_FIS");
    const QString ger = QStringLiteral("VERTA_GER");
    // Serves both as a primary key and as either side of a foreign key, wherever the company code
    // alone is the key.
    const QStringList codigoEmpresa{QStringLiteral("CODIGO_EMPRESA")};

    QList<Table> tables;

    // VERTA: configuration, host hand-over, permissions and the stand-in's own bookkeeping
    tables << Table{verta, QStringLiteral("VERSAO_ESQUEMA"),
                    {text("VERSAO", 40, Required), timestamp("DATA_CRIACAO", "sysdate()")},
                    {QStringLiteral("VERSAO")}, {}, {}};
    tables << Table{verta, QStringLiteral("CONFIG_VERTA"),
                    {integer("ID_CONFIG", Required), integer("PLANO_CONTAS_UNIFICADO"), text("NOME_SISTEMA", 60)},
                    {QStringLiteral("ID_CONFIG")}, {}, {}};
    // With no primary key and an index that is not unique, the database accepts several rows of
    // the same NAME.
    tables << Table{verta, QStringLiteral("VERTA_SESSION"),
                    {text("NAME", 100, Required), text("C_VALUE", 2000), numeric("N_VALUE", 10)},
                    {}, {}, {{QStringLiteral("IX_VERTA_SESSION_NAME"), {QStringLiteral("NAME")}}}};
    // The pair is the key, so a user has at most one row per company; as USUARIO comes first, the
    // key also serves searches by user alone.
    tables << Table{verta, QStringLiteral("PERMISSAO_EMPRESA"),
                    {text("USUARIO", 60, Required), integer("CODIGO_EMPRESA", Required)},
                    {QStringLiteral("USUARIO"), QStringLiteral("CODIGO_EMPRESA")}, {}, {}};
    // A SHA-256 digest in hex is exactly 64 characters, the full width of HASH_SENHA, so a longer
    // digest would need a wider column.
    tables << Table{verta, QStringLiteral("PAPEL"),
                    {text("NOME", 30, Required), text("SAL", 64, Required), text("HASH_SENHA", 64, Required)},
                    {QStringLiteral("NOME")}, {}, {}};

    // VERTA_FIS: companies, branches, ledger accounts, accounting inconsistencies
    tables << Table{fis, QStringLiteral("EMPRESA"),
                    {integer("CODIGO_EMPRESA", Required), text("RAZAO_SOCIAL", 100, Required), text("NOME_FANTASIA", 60),
                     text("CNPJ", 18), blob("LOGOTIPO")},
                    codigoEmpresa, {}, {}};
    // Both columns refer to EMPRESA, so a branch is itself a company: the row (1, 2) needs
    // companies 1 and 2 to exist. The primary key starts with CODIGO_EMPRESA and is little help in
    // finding a row by branch alone, which is what the extra index serves.
    tables << Table{fis, QStringLiteral("FILIAL"),
                    {integer("CODIGO_EMPRESA", Required), integer("CODIGO_EMPRESA_FILIAL", Required)},
                    {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("CODIGO_EMPRESA_FILIAL")},
                    {{codigoEmpresa, QStringLiteral("EMPRESA"), codigoEmpresa, false},
                     {{QStringLiteral("CODIGO_EMPRESA_FILIAL")}, QStringLiteral("EMPRESA"), codigoEmpresa, false}},
                    {{QStringLiteral("IX_FILIAL_FILIAL"), {QStringLiteral("CODIGO_EMPRESA_FILIAL")}}}};
    // The table refers to itself through CODIGO_CONTA_CONTABIL_PAI, which is null for an account
    // without a parent. With no cascade on that key, an account that still has children cannot be
    // deleted while foreign keys are enforced. The index on CONTA and CODIGO_EMPRESA only speeds
    // up searches; it does not keep the pair unique.
    tables << Table{fis, QStringLiteral("CONTA_CONTABIL"),
                    {integer("CODIGO_CONTA_CONTABIL", Required), bigint("CONTA", Required), text("DESCRICAO", 100),
                     integer("CODIGO_EMPRESA", Required), integer("POSSUI_CENTRO_CUSTO"),
                     integer("CODIGO_CONTA_CONTABIL_PAI")},
                    {QStringLiteral("CODIGO_CONTA_CONTABIL")},
                    {{{QStringLiteral("CODIGO_CONTA_CONTABIL_PAI")}, QStringLiteral("CONTA_CONTABIL"),
                      {QStringLiteral("CODIGO_CONTA_CONTABIL")}, false}},
                    {{QStringLiteral("IX_CONTA_CONTABIL_CONTA"), {QStringLiteral("CONTA"), QStringLiteral("CODIGO_EMPRESA")}},
                     {QStringLiteral("IX_CONTA_CONTABIL_PAI"), {QStringLiteral("CODIGO_CONTA_CONTABIL_PAI")}}}};
    // Rows go with their ledger account. CODIGO_OBJETO_CUSTO has no foreign key: OBJETO_CUSTO is
    // in VERTA_GER, and a key can only name a parent in the table's own schema.
    tables << Table{fis, QStringLiteral("CONTA_CONTABIL_OBJETO_CUSTO"),
                    {integer("CODIGO_CONTA_CONTABIL", Required), integer("CODIGO_OBJETO_CUSTO", Required)},
                    {QStringLiteral("CODIGO_CONTA_CONTABIL"), QStringLiteral("CODIGO_OBJETO_CUSTO")},
                    {{{QStringLiteral("CODIGO_CONTA_CONTABIL")}, QStringLiteral("CONTA_CONTABIL"),
                      {QStringLiteral("CODIGO_CONTA_CONTABIL")}, true}},
                    {}};
    // One column list shared by the two inconsistency tables, so they keep the same columns in the
    // same order; a change here reaches both.
    const QList<Column> inconsistencia{integer("CODIGO_EMPRESA"), date("DATA"), text("CHAVE", 60), text("ESPECIE", 30),
                                       text("DOCUMENTO", 60), text("DESCRICAO_ERRO", 4000)};
    tables << Table{fis, QStringLiteral("INCONSISTENCIA_CONTABILIZACAO"), inconsistencia, {}, {}, {}};
    // what the accounting posting left to record (the stand-in's tests fill it)
    tables << Table{fis, QStringLiteral("INCONSISTENCIA_CONTABIL_PENDENTE"), inconsistencia, {}, {}, {}};

    // VERTA_GER: commitments and cost objects
    tables << Table{ger, QStringLiteral("OBJETO_CUSTO"),
                    {integer("CODIGO_OBJETO_CUSTO", Required), text("DESCRICAO", 100), integer("ATIVO")},
                    {QStringLiteral("CODIGO_OBJETO_CUSTO")}, {}, {}};
    // CODIGO_EMPENHO is BIGINT here and in the other tables that have it; widening or narrowing it
    // means changing them together. ID_CONTA_CONTABIL is indexed without a foreign key, so the
    // database itself does not check its value.
    tables << Table{ger, QStringLiteral("EMPENHO"),
                    {bigint("CODIGO_EMPENHO", Required), text("DESCRICAO", 100), integer("ATIVO"),
                     integer("TIPO_EMPENHO_FINANCEIRO"), integer("PERMITE_MOVIMENTO_BANCARIO"), integer("ID_CONTA_CONTABIL")},
                    {QStringLiteral("CODIGO_EMPENHO")}, {},
                    {{QStringLiteral("IX_EMPENHO_CONTA_CONTABIL"), {QStringLiteral("ID_CONTA_CONTABIL")}}}};
    // Deleting a row of EMPENHO removes its rows here by cascade, and the composite key stops the
    // same cost object being listed twice for it.
    tables << Table{ger, QStringLiteral("EMPENHO_CONTA"),
                    {bigint("CODIGO_EMPENHO", Required), integer("CODIGO_OBJETO_CUSTO", Required)},
                    {QStringLiteral("CODIGO_EMPENHO"), QStringLiteral("CODIGO_OBJETO_CUSTO")},
                    {{{QStringLiteral("CODIGO_EMPENHO")}, QStringLiteral("EMPENHO"), {QStringLiteral("CODIGO_EMPENHO")}, true}},
                    {}};

    // VERTA_FIN: banks, accounts, histories, movement kinds, customers, statements
    tables << Table{fin, QStringLiteral("BANCO"),
                    {integer("CODIGO_BANCO", Required), text("NOME", 60, Required)},
                    {QStringLiteral("CODIGO_BANCO")}, {}, {}};
    // CODIGO_AGENCIA is text, so a code such as 0012 keeps its leading zeros. The index begins
    // with the bank and serves searches by bank alone or by bank and code, but does not make the
    // pair unique.
    tables << Table{fin, QStringLiteral("AGENCIA"),
                    {integer("SEQUENCIAL_AGENCIA", Required), integer("CODIGO_BANCO", Required),
                     text("CODIGO_AGENCIA", 10, Required), text("DIGITO", 2), text("NOME", 60), text("CIDADE", 60)},
                    {QStringLiteral("SEQUENCIAL_AGENCIA")},
                    {{{QStringLiteral("CODIGO_BANCO")}, QStringLiteral("BANCO"), {QStringLiteral("CODIGO_BANCO")}, false}},
                    {{QStringLiteral("IX_AGENCIA_BANCO"), {QStringLiteral("CODIGO_BANCO"), QStringLiteral("CODIGO_AGENCIA")}}}};
    // An insert that leaves ATIVA out gets 'S', but one that passes null stores null, as the
    // column is nullable. The two indexes share NUMERO_CONTA as second column: one finds an
    // account number within an agency, the other within a company.
    tables << Table{fin, QStringLiteral("CONTA_CORRENTE"),
                    {integer("SEQUENCIAL_CONTA_CORRENTE", Required), integer("SEQUENCIAL_AGENCIA", Required),
                     text("NUMERO_CONTA", 20, Required), text("DIGITO", 2), text("NOME", 60),
                     integer("CODIGO_EMPRESA", Required), text("ATIVA", 1, Nullable, "'S'"),
                     text("FORMATO_CONTA_ARQUIVO_OFX", 30), integer("POSICAO_FINAL_TAG_MEMO_OFX")},
                    {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")},
                    {{{QStringLiteral("SEQUENCIAL_AGENCIA")}, QStringLiteral("AGENCIA"), {QStringLiteral("SEQUENCIAL_AGENCIA")}, false}},
                    {{QStringLiteral("IX_CONTA_CORRENTE_AGENCIA"), {QStringLiteral("SEQUENCIAL_AGENCIA"), QStringLiteral("NUMERO_CONTA")}},
                     {QStringLiteral("IX_CONTA_CORRENTE_EMPRESA"), {QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("NUMERO_CONTA")}}}};
    // The key is a text of up to 5 characters, and the columns of the same name in
    // HISTORICO_BANCARIO and EXTRATO_BANCARIO_ITEM have that width too. A longer code needs all
    // three changed, or the narrower ones refuse it.
    tables << Table{fin, QStringLiteral("ESPECIE_MOVIMENTO"),
                    {text("CODIGO_ESPECIE_MOVIMENTO", 5, Required), text("DESCRICAO", 60), text("TIPO", 1),
                     integer("COMPENSACAO")},
                    {QStringLiteral("CODIGO_ESPECIE_MOVIMENTO")}, {}, {}};
    tables << Table{fin, QStringLiteral("HISTORICO_BANCARIO"),
                    {integer("CODIGO_HISTORICO_BANCARIO", Required), text("DESCRICAO", 60),
                     integer("GERAR_MOVIMENTO_BANCARIO"), integer("GERA_CREDITO_INDEFINIDO"),
                     text("CODIGO_ESPECIE_MOVIMENTO", 5), bigint("CODIGO_EMPENHO"), integer("CODIGO_OBJETO_CUSTO"),
                     integer("PERMITE_ALTERAR_ESPECIE"), integer("PERMITE_ALTERAR_EMPENHO"),
                     integer("PERMITE_ALTERAR_OBJETO_CUSTO")},
                    {QStringLiteral("CODIGO_HISTORICO_BANCARIO")}, {}, {}};
    // There is no primary key, so one bank may have many rows, even with equal or null
    // HISTORICO_CORRESPONDENTE. Code that reads by bank and text must be ready for more than one
    // match.
    tables << Table{fin, QStringLiteral("HISTORICO_CONCILIACAO_EXTRATO"),
                    {integer("CODIGO_BANCO", Required), text("HISTORICO_CORRESPONDENTE", 200),
                     integer("FORMA_BUSCA_HIST_BANCARIO"), integer("CODIGO_HISTORICO_BANCARIO"),
                     integer("CODIGO_HISTORICO_BANCARIO_DEB"), integer("ATUALIZA_EXTRATO")},
                    {},
                    {{{QStringLiteral("CODIGO_BANCO")}, QStringLiteral("BANCO"), {QStringLiteral("CODIGO_BANCO")}, false}},
                    {{QStringLiteral("IX_HIST_CONCILIACAO_BANCO"),
                      {QStringLiteral("CODIGO_BANCO"), QStringLiteral("HISTORICO_CORRESPONDENTE")}}}};
    tables << Table{fin, QStringLiteral("CLIENTE"),
                    {integer("CODIGO_CLIENTE", Required), text("RAZAO_SOCIAL", 100, Required), text("CNPJ_CPF", 18)},
                    {QStringLiteral("CODIGO_CLIENTE")}, {}, {}};
    // The company code is the whole key, which allows at most one row per company; a company may
    // also have none.
    tables << Table{fin, QStringLiteral("PARAMETROS"),
                    {integer("CODIGO_EMPRESA", Required), integer("BLOQUEAR_ALTERACAO_EXTRATO_IMP")},
                    codigoEmpresa, {}, {}};
    // SITUACAO is required and has a default: leaving it out gives 'A', while passing null is
    // refused. The creation date and user are filled by defaults in the same way but do accept
    // null. The index on account and date is not unique, so an account can have several statements
    // for one day.
    tables << Table{fin, QStringLiteral("EXTRATO_BANCARIO"),
                    {bigint("ID_EXTRATO_BANCARIO", Required), integer("SEQUENCIAL_CONTA_CORRENTE", Required),
                     date("DATA_MOVIMENTO", Required), text("SITUACAO", 1, Required, "'A'"), text("ORIGEM", 1),
                     timestamp("DATA_CRIACAO", "sysdate()"), text("USUARIO_CRIACAO", 60, Nullable, "usuario_conectado()"),
                     timestamp("DATA_CONCILIACAO"), text("USUARIO_CONCILIACAO", 60), blob("ARQUIVO_IMPORTADO")},
                    {QStringLiteral("ID_EXTRATO_BANCARIO")},
                    {{{QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")}, QStringLiteral("CONTA_CORRENTE"),
                      {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")}, false}},
                    {{QStringLiteral("IX_EXTRATO_BANCARIO_CONTA_DATA"),
                      {QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QStringLiteral("DATA_MOVIMENTO")}}}};
    // items go with their statement: a header deleted on its own never leaves orphans behind
    tables << Table{fin, QStringLiteral("EXTRATO_BANCARIO_ITEM"),
                    {bigint("ID_EXTRATO_BANCARIO_ITEM", Required), bigint("ID_EXTRATO_BANCARIO", Required),
                     integer("CODIGO_HISTORICO_BANCARIO"), text("DOCUMENTO", 80), money("VALOR"),
                     bigint("ID_MOVIMENTO_GERADO"), text("CODIGO_ESPECIE_MOVIMENTO", 5), integer("CODIGO_OBJETO_CUSTO"),
                     bigint("CODIGO_EMPENHO"), text("ORIGEM", 1), integer("CODIGO_CLIENTE")},
                    {QStringLiteral("ID_EXTRATO_BANCARIO_ITEM")},
                    {{{QStringLiteral("ID_EXTRATO_BANCARIO")}, QStringLiteral("EXTRATO_BANCARIO"),
                      {QStringLiteral("ID_EXTRATO_BANCARIO")}, true}},
                    // holds what the statement list totals, so it is read without the table's rows; the
                    // kind and amount are only carried, or each item imported would be placed among its
                    // statement's by them
                    {{QStringLiteral("IX_EXTRATO_BANCARIO_ITEM_EXTRATO"), {QStringLiteral("ID_EXTRATO_BANCARIO")},
                      {QStringLiteral("CODIGO_ESPECIE_MOVIMENTO"), QStringLiteral("VALOR")}}}};
    return tables;
}

// No column here is required and no table has a primary or foreign key, so the database takes
// incomplete and repeated rows. Length and precision limits still apply, such as 80 characters for
// NUMERO_DOCUMENTO.
QList<Table> buildConnectionPrivateTables()
{
    // Must be spelled exactly so, in lower case: tableReference compares it case-sensitively to
    // decide that the name goes without a schema.
    const QString temp = QStringLiteral("temp");
    // In clausula_in a row has one column each for a number, a date and a text. Its index on CHAVE
    // is not unique, so many rows can share one CHAVE, and NUMERO is declared with 0 digits to
    // leave its precision open.
    return {
        // no index: keeping one up to date costs an import more than the few reads of one day save
        Table{temp, QStringLiteral("temp_extrato_bancario"),
              {numeric("BANCO", 5), numeric("AGENCIA", 10), text("DIGITO_AGENCIA", 1), numeric("CONTA", 20),
               text("DIGITO_CONTA", 10), date("DATA_LANCAMENTO"), money("VALOR"), text("TIPO", 1),
               text("HISTORICO", 1000), text("NUMERO_DOCUMENTO", 80), money("SALDO_INICIAL"), money("TOTAL_DEBITO"),
               money("TOTAL_CREDITO")},
              {}, {}, {}},
        Table{temp, QStringLiteral("temp_erro_extrato_bancario"),
              {text("ERRO", 500), text("SOLUCAO", 2000), text("TIPO", 1), text("HISTORICO", 1000),
               text("NUMERO_DOCUMENTO", 80), date("DATA_MOVIMENTO")},
              {}, {}, {}},
        // the imported file, kept beside its entries until the commit copies it to each new statement
        Table{temp, QStringLiteral("temp_arquivo_extrato_bancario"), {blob("ARQUIVO")}, {}, {}, {}},
        Table{temp, QStringLiteral("clausula_in"),
              {integer("CHAVE"), numeric("NUMERO", 0), date("DATA"), text("CARACTER", 4000)},
              {}, {}, {{QStringLiteral("ix_clausula_in_chave"), {QStringLiteral("CHAVE")}}}},
    };
}

} // namespace

// Written in lower case because schemaStatements puts these names into CREATE SCHEMA unchanged. A
// table placed in a further schema needs that schema added here, or its creation fails on
// PostgreSQL.
const QStringList &schemaNames()
{
    static const QStringList names{QStringLiteral("verta"), QStringLiteral("verta_fin"), QStringLiteral("verta_fis"),
                                   QStringLiteral("verta_ger")};
    return names;
}

const QList<Table> &standInTables()
{
    // Built on the first call and kept until the program ends; C++ guarantees that the
    // initialisation runs once even when threads arrive together.
    static const QList<Table> tables = buildStandInTables();
    return tables;
}

const QList<Table> &connectionPrivateTables()
{
    static const QList<Table> tables = buildConnectionPrivateTables();
    return tables;
}

// Finds a private table's column by name, ignoring case, so ("TEMP_ERRO_EXTRATO_BANCARIO", "erro")
// yields the text column of size 500. The result is null when the table or the column is unknown,
// so callers must test it. It points into the static list: the caller does not own it and must not
// delete it.
const Column *connectionPrivateColumn(const QString &table, const QString &column)
{
    for (const Table &candidate : connectionPrivateTables()) {
        if (candidate.name.compare(table, Qt::CaseInsensitive) != 0)
            continue;
        // Iterating by reference matters here: the address of a copied column would dangle once
        // the loop moved on.
        for (const Column &found : candidate.columns)
            if (found.name.compare(column, Qt::CaseInsensitive) == 0)
                return &found;
    }
    return nullptr;
}

// Both entries share a schema, so on SQLite they become two rows of one sequencia table. The pair
// order is schema, then name.
const QList<Sequence> &standInSequences()
{
    static const QList<Sequence> sequences{{QStringLiteral("VERTA_FIN"), QStringLiteral("SQ_EXTRATO_BANCARIO")},
                                           {QStringLiteral("VERTA_FIN"), QStringLiteral("SQ_EXTRATO_BANCARIO_ITEM")}};
    return sequences;
}

} // namespace erp
