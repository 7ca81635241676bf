/*
 * Fills the test database with the rows a bank statement needs, from the company down to the
 * statement's items. Apart from company, which writes three rows, and basicAccount, which calls
 * the others, each method makes one INSERT. The caller chooses the keys and passes them on to
 * later calls, so rows are best made from the top down: bank, agency, account, statement, item.
 */
#include "StatementRows.h"

namespace testsupport {

// Besides the company itself this writes its parameters and a permission row for the user '*', all
// under the same code.
void StatementRows::company(int code, const QString &name, const QVariant &bloquearImportados)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (:c, :n)"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("n"), name}});
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.PARAMETROS (CODIGO_EMPRESA, BLOQUEAR_ALTERACAO_EXTRATO_IMP) VALUES (:c, :b)"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("b"), bloquearImportados}});
    m_database.exec(QStringLiteral("INSERT INTO VERTA.PERMISSAO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('*', :c)"),
                    {{QStringLiteral("c"), code}});
}

void StatementRows::bank(int code, const QString &name)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (:c, :n)"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("n"), name}});
}

// The sequencial is the key accounts refer to, while the code is text, so that "0912" keeps its
// leading zero.
void StatementRows::agency(int sequencial, int bank, const QString &code, const QString &name)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) "
                                   "VALUES (:s, :b, :c, :n)"),
                    {{QStringLiteral("s"), sequencial}, {QStringLiteral("b"), bank}, {QStringLiteral("c"), code},
                     {QStringLiteral("n"), name}});
}

// Takes the agency's sequencial, not its code: in basicAccount it is 10, not "0912". The check
// digit is fixed at 7, so number 54321 is stored as NUMERO_CONTA 54321 and DIGITO 7.
void StatementRows::account(int sequencial, int agency, const QString &number, const QString &name, int company,
                            const QString &ativa)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
                                   "NUMERO_CONTA, DIGITO, NOME, CODIGO_EMPRESA, ATIVA) VALUES (:s, :a, :n, '7', :nome, :e, :ativa)"),
                    {{QStringLiteral("s"), sequencial}, {QStringLiteral("a"), agency}, {QStringLiteral("n"), number},
                     {QStringLiteral("nome"), name}, {QStringLiteral("e"), company}, {QStringLiteral("ativa"), ativa}});
}

// The tipo is a QVariant so that a kind can be made without one, as basicAccount does for XXX.
// COMPENSACAO is 0 for each kind made here.
void StatementRows::kind(const QString &code, const QVariant &tipo)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO, COMPENSACAO) "
                                   "VALUES (:c, :t, 0)"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("t"), tipo}});
}

void StatementRows::history(int code, const QString &description, const QString &kind)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, "
                                   "CODIGO_ESPECIE_MOVIMENTO) VALUES (:c, :d, :k)"),
                    {{QStringLiteral("c"), code}, {QStringLiteral("d"), description}, {QStringLiteral("k"), kind}});
}

// The account is the sequencial given to account(), such as 100, and not the account number.
void StatementRows::statement(int id, int account, const QDate &day, const QString &situacao, const QVariant &origem)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
                                   "DATA_MOVIMENTO, SITUACAO, ORIGEM) VALUES (:id, :conta, :dia, :situacao, :origem)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("conta"), account}, {QStringLiteral("dia"), day},
                     {QStringLiteral("situacao"), situacao}, {QStringLiteral("origem"), origem}});
}

// The kind is stored as passed and not looked up from the history, so a test can make the two
// differ. The value is stored as given too, with no sign worked out from the kind. DOCUMENTO is
// '.' in each item.
void StatementRows::item(int id, int statement, int history, const QString &kind, const QVariant &valor, const QVariant &origem)
{
    m_database.exec(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, "
                                   "CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR, CODIGO_ESPECIE_MOVIMENTO, ORIGEM) "
                                   "VALUES (:id, :extrato, :historico, '.', :valor, :especie, :origem)"),
                    {{QStringLiteral("id"), id}, {QStringLiteral("extrato"), statement}, {QStringLiteral("historico"), history},
                     {QStringLiteral("valor"), valor}, {QStringLiteral("especie"), kind}, {QStringLiteral("origem"), origem}});
}

// The smallest setting for statement tests: account 100 belongs to company 1 and to agency 10,
// which belongs to bank 341. No statement is made, so a test adds its own with statement(id, 100,
// ...) and then item().
void StatementRows::basicAccount()
{
    company(1, QStringLiteral("Alfa Comércio"));
    bank(341, QStringLiteral("Itaú"));
    agency(10, 341, QStringLiteral("0912"), QStringLiteral("Batel"));
    account(100, 10, QStringLiteral("54321"), QStringLiteral("Movimento"), 1);
    kind(QStringLiteral("DEB"), QStringLiteral("D"));
    kind(QStringLiteral("CRE"), QStringLiteral("C"));
    // A kind with no tipo, neither D nor C, for tests of that case. Only DEB gets a history here,
    // so items of the other kinds need one of their own or borrow history 1.
    kind(QStringLiteral("XXX"), QVariant());
    history(1, QStringLiteral("Tarifa"), QStringLiteral("DEB"));
}

} // namespace testsupport
