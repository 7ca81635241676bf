// extrato import as a process, against databases made by extrato init-db: the hand-made files of each
// layout and generated large ones, exit codes, the JSON output and the commit.
#include "ErpDatabase.h"
#include "PostgresTestServer.h"
#include "ProgramRun.h"
#include "StatementFileGenerator.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

using testsupport::Engine;

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

struct Outcome : testsupport::ProgramRun
{
    QJsonObject json() const { return QJsonDocument::fromJson(out.toUtf8()).object(); }
};

Outcome extrato(const QStringList &arguments)
{
    return {testsupport::runProgram(QStringLiteral(EXTRATO_CLI), arguments, 300000)};
}

// The fixtures folder CTest names, or the one of the source tree the test was built from.
QString fixture(const char *name)
{
    const QString folder = qEnvironmentVariableIsSet("EXTRATO_FIXTURES") ? qEnvironmentVariable("EXTRATO_FIXTURES")
                                                                         : QStringLiteral(EXTRATO_FIXTURES_DIR);
    return folder + QStringLiteral("/import/") + QLatin1String(name);
}

QStringList texts(const QJsonObject &result)
{
    QStringList out;
    for (const QJsonValue &message : result.value(QStringLiteral("messages")).toArray())
        out << message.toObject().value(QStringLiteral("kind")).toString() + u':' + message.toObject().value(QStringLiteral("text")).toString();
    return out;
}

// A database made by "extrato init-db" with the account of the fixture files: bank 341, agency 0123-5
// (key 1), account 54321-0 (key 1), kinds DEB and CRE, histories 1 (credit) and 2 (debit), rules for
// "PIX", "PAGTO" and "TARIFA BANCARIA".
class ImportCommandTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::Postgres) {
            static int created = 0;
            m_postgresName = QStringLiteral("extrato_import_e2e_%1_%2").arg(QCoreApplication::applicationPid()).arg(++created);
            m_url = testsupport::PostgresTestServer::url(m_postgresName).toString();
        } else {
            ASSERT_TRUE(m_directory.isValid());
            m_url = QStringLiteral("sqlite:") + m_directory.path() + QStringLiteral("/erp");
        }
        const Outcome created = extrato({QStringLiteral("init-db"), QStringLiteral("--db"), m_url});
        ASSERT_EQ(created.code, 0) << created.err.toStdString();
        for (const QString &sql : StatementFileGenerator::registerSql())
            change(sql);
    }

    void TearDown() override
    {
        if (!m_postgresName.isEmpty())
            testsupport::PostgresTestServer::dropDatabase(m_postgresName);
    }

    void change(const QString &sql)
    {
        {
            QSqlDatabase session = erp::openSession(erp::DatabaseUrl::parse(m_url), QStringLiteral("registros"));
            QSqlQuery query(session);
            EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        }
        erp::closeSession(QStringLiteral("registros"));
    }

    void removeStatements()
    {
        change(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM"));
        change(QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO"));
    }

    Outcome import(const QString &path, const char *layout, const QStringList &more = {})
    {
        return extrato(QStringList{QStringLiteral("import"), path, QStringLiteral("--db"), m_url, QStringLiteral("--layout"),
                                   QLatin1String(layout), QStringLiteral("--account"), QStringLiteral("1")}
                       + more);
    }

    QString m_url;

private:
    QTemporaryDir m_directory;
    QString m_postgresName;
};

TEST_P(ImportCommandTest, HandMadeFilesOfEachLayoutAreStagedAndCommitted)
{
    const struct
    {
        const char *file;
        const char *layout;
    } cases[] = {{"febraban-341.ret", "febraban"}, {"extrato.txt", "txt"}, {"extrato-sgml.ofx", "ofx"}, {"extrato-xml.ofx", "ofx"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome reviewed = import(fixture(c.file), c.layout, {QStringLiteral("--json")});
        ASSERT_EQ(reviewed.code, 0) << reviewed.out.toStdString() << reviewed.err.toStdString();
        const QJsonObject result = reviewed.json();
        const QJsonArray staged = result.value(QStringLiteral("staged")).toArray();
        ASSERT_EQ(staged.size(), 3);
        // ordered by account, day and direction: the credit of the 6th, the debit of the 6th, the 7th
        const QJsonObject tarifa = staged.at(1).toObject();
        EXPECT_EQ(tarifa.value(QStringLiteral("data_lancamento")).toString(), QStringLiteral("2024-05-06"));
        EXPECT_EQ(tarifa.value(QStringLiteral("historico")).toString(), QStringLiteral("TARIFA BANCARIA"));
        EXPECT_EQ(tarifa.value(QStringLiteral("tipo")).toString(), QStringLiteral("D"));
        EXPECT_DOUBLE_EQ(tarifa.value(QStringLiteral("valor")).toDouble(), 15.90);
        EXPECT_EQ(tarifa.value(QStringLiteral("codigo_historico_bancario")).toInt(), 2);
        EXPECT_EQ(tarifa.value(QStringLiteral("sequencial_conta_corrente")).toInt(), 1);
        EXPECT_EQ(tarifa.value(QStringLiteral("numero_documento")).toString(), QStringLiteral("101"));
        EXPECT_TRUE(result.value(QStringLiteral("inconsistencies")).toArray().isEmpty());
        EXPECT_TRUE(result.value(QStringLiteral("committed")).isNull());
        // leaving a review that could commit asks first
        EXPECT_EQ(texts(result), QStringList{QStringLiteral("confirmation:Deseja realmente sair sem gravar o extrato importado?")});

        const Outcome committed = import(fixture(c.file), c.layout, {QStringLiteral("--commit"), QStringLiteral("--json")});
        ASSERT_EQ(committed.code, 0) << committed.out.toStdString();
        const QJsonObject written = committed.json().value(QStringLiteral("committed")).toObject();
        EXPECT_EQ(written.value(QStringLiteral("statements")).toInt(), 2);
        EXPECT_EQ(written.value(QStringLiteral("items")).toInt(), 3);
        EXPECT_EQ(texts(committed.json()), QStringList{QStringLiteral("information:Arquivo Importado com Sucesso! ")});
        removeStatements();
    }
}

TEST_P(ImportCommandTest, PlainOutputListsTheLinesAndThePeriodLimitsThem)
{
    const Outcome run = import(fixture("febraban-341.ret"), "febraban",
                               {QStringLiteral("--from"), QStringLiteral("07/05/2024"), QStringLiteral("--to"), QStringLiteral("07/05/2024")});
    ASSERT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Lançamentos preparados: 1"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("PAGTO FORNECEDOR 12"))) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(QStringLiteral("Inconsistências: 0"))) << run.out.toStdString();
}

TEST_P(ImportCommandTest, RefusalsAndInconsistenciesEndWithOne)
{
    const Outcome inconsistent = import(fixture("inconsistente.ret"), "febraban", {QStringLiteral("--commit"), QStringLiteral("--json")});
    EXPECT_EQ(inconsistent.code, 1);
    EXPECT_EQ(inconsistent.json().value(QStringLiteral("inconsistencies")).toArray().size(), 2);
    EXPECT_TRUE(inconsistent.json().value(QStringLiteral("committed")).isNull());

    QTemporaryDir files;
    const QString shortLine = files.filePath(QStringLiteral("curta.ret"));
    QFile file(shortLine);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(239, ' ') + "\r\n");
    file.close();
    const Outcome structure = import(shortLine, "febraban", {QStringLiteral("--json")});
    EXPECT_EQ(structure.code, 1);
    EXPECT_EQ(texts(structure.json()), QStringList{QStringLiteral("error:Estrutura do arquivo inválida!")});

    const Outcome nothing = import(fixture("extrato.txt"), "txt",
                                   {QStringLiteral("--from"), QStringLiteral("01/01/2020"), QStringLiteral("--to"),
                                    QStringLiteral("31/01/2020"), QStringLiteral("--json")});
    EXPECT_EQ(nothing.code, 1);
    EXPECT_EQ(texts(nothing.json()), QStringList{QStringLiteral("information:Não existe dados para o período selecionado.! ")});

    change(QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, "
                          "SITUACAO) VALUES (900, 1, '2024-05-06', 'A')"));
    const Outcome existing = import(fixture("extrato-xml.ofx"), "ofx", {QStringLiteral("--commit"), QStringLiteral("--json")});
    EXPECT_EQ(existing.code, 1);
    // refused, the review is left, which asks first
    EXPECT_EQ(texts(existing.json()),
              (QStringList{QStringLiteral("warning:Já existe um Extrato Importado para a data 06/05/2024 nesta mesma Conta Corrente! "
                                          "É necessário excluí-lo\npara conseguir importa-lo novamete! Por favor, verifique!"),
                           QStringLiteral("confirmation:Deseja realmente sair sem gravar o extrato importado?")}));
}

// Without rules every entry of a file misses its history: the report holds both of its inconsistencies however many
// there are, and is the same document whether the run would commit or not (without --commit the inconsistencies are
// written as the review reads them, with it once the commit is refused).
TEST_P(ImportCommandTest, EveryInconsistencyOfALargeFileIsReportedTheSameWithOrWithoutCommit)
{
    change(QStringLiteral("DELETE FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO"));
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("sem-regra.ret"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(StatementFileGenerator::generate(StatementFileGenerator::Layout::FebrabanNoRule, 6000));
    file.close();

    const Outcome looked = import(path, "febraban", {QStringLiteral("--json")});
    const Outcome refused = import(path, "febraban", {QStringLiteral("--commit"), QStringLiteral("--json")});
    EXPECT_EQ(looked.code, 1);
    EXPECT_EQ(refused.code, 1);
    EXPECT_EQ(looked.out, refused.out);

    // kind, document and day of each inconsistency expected, and of each reported
    QMap<QString, int> expected;
    QMap<QString, int> reported;
    const auto key = [](const QString &kind, const QJsonObject &row, const char *day) {
        return kind + u'|' + row.value(QStringLiteral("numero_documento")).toString() + u'|' + row.value(QLatin1String(day)).toString();
    };
    const QJsonObject report = looked.json();
    const QJsonArray staged = report.value(QStringLiteral("staged")).toArray();
    ASSERT_GT(staged.size(), 4096);
    for (const QJsonValue &line : staged)
        for (const QString &kind : {QStringLiteral("H"), QStringLiteral("E")})
            ++expected[key(kind, line.toObject(), "data_lancamento")];
    for (const QJsonValue &inconsistency : report.value(QStringLiteral("inconsistencies")).toArray())
        ++reported[key(inconsistency.toObject().value(QStringLiteral("tipo")).toString(), inconsistency.toObject(), "data_movimento")];
    EXPECT_EQ(reported, expected);
}

// A bank file cut short or altered after the bank wrote it is refused before anything is staged, saying what does not
// add up; the whole file is staged entry by entry.
TEST_P(ImportCommandTest, ACutOrAlteredFileIsRefusedAndTheWholeOneStaged)
{
    QFile wholeFile(fixture("febraban-341-completo.ret"));
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    const QByteArray whole = wholeFile.readAll();
    constexpr qsizetype Record = 242; // 240 characters and CR LF
    QByteArray countsOneMore = whole;
    countsOneMore.replace(32 * Record + 170, 6, "000033");
    QByteArray oneCentLess = whole;
    oneCentLess.replace(2 * Record + 150, 18, "000000000000124999");
    QFile ofxFile(fixture("extrato-sgml.ofx"));
    ASSERT_TRUE(ofxFile.open(QIODevice::ReadOnly));
    const QByteArray ofx = ofxFile.readAll();
    // after the memo of the second transaction, before its end
    const QByteArray ofxCut = ofx.left(ofx.indexOf("</STMTTRN>", ofx.indexOf("<MEMO>PIX RECEBIDO JOAO")));
    const struct
    {
        const char *name;
        const char *layout;
        QByteArray content;
        const char *message;
    } cases[] = {
        {"febraban cut after the 18th entry", "febraban", whole.left(20 * Record),
         "error:Arquivo Inválido! O arquivo termina na linha 20 sem o trailer do lote que começa na linha 2 (registro tipo "
         "5): o arquivo está incompleto. Por favor, verifique!"},
        {"febraban cut inside the 19th entry", "febraban", whole.left(20 * Record + 100), "error:Estrutura do arquivo inválida!"},
        {"febraban trailer counting one record more", "febraban", countsOneMore,
         "error:Arquivo Inválido! O trailer do lote na linha 33 conta 33 registros, mas o lote (linhas 2 a 33) tem 32. Por "
         "favor, verifique!"},
        {"febraban entry one cent less", "febraban", oneCentLess,
         "error:Arquivo Inválido! O trailer do lote na linha 33 soma 9.698,16 em créditos, mas os lançamentos do lote somam "
         "9.698,15. Por favor, verifique!"},
        {"ofx cut inside a transaction", "ofx", ofxCut,
         "error:Arquivo Inválido! O arquivo OFX termina na linha 31 antes de fechar a lista de lançamentos "
         "(</BANKTRANLIST>): o arquivo está incompleto. Por favor, verifique!"},
    };
    QTemporaryDir files;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = files.filePath(QStringLiteral("cortado"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        const Outcome run = import(path, c.layout, {QStringLiteral("--commit"), QStringLiteral("--json")});
        EXPECT_EQ(run.code, 1);
        EXPECT_EQ(texts(run.json()), QStringList{QString::fromUtf8(c.message)});
        EXPECT_TRUE(run.json().value(QStringLiteral("staged")).toArray().isEmpty());
        EXPECT_TRUE(run.json().value(QStringLiteral("committed")).isNull());
    }

    const Outcome imported = import(fixture("febraban-341-completo.ret"), "febraban", {QStringLiteral("--commit"), QStringLiteral("--json")});
    ASSERT_EQ(imported.code, 0) << imported.out.left(2000).toStdString();
    EXPECT_EQ(imported.json().value(QStringLiteral("staged")).toArray().size(), 30);
    EXPECT_EQ(imported.json().value(QStringLiteral("committed")).toObject().value(QStringLiteral("items")).toInt(), 30);
}

// The balances a file states are shown beside its entries; a closing balance that the opening balance and the entries
// do not give is a warning that leaves the commit free.
TEST_P(ImportCommandTest, TheBalancesOfTheFileAreShownAndADisagreementWarnsWithoutBlockingTheCommit)
{
    QFile wholeFile(fixture("febraban-341-completo.ret"));
    ASSERT_TRUE(wholeFile.open(QIODevice::ReadOnly));
    QByteArray disagreeing = wholeFile.readAll();
    constexpr qsizetype Record = 242; // 240 characters and CR LF
    // the closing balance of the lot trailer one cent below what the entries give
    disagreeing.replace(32 * Record + 150, 18, "000000000002049509");
    QTemporaryDir files;
    const QString path = files.filePath(QStringLiteral("saldo.ret"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(disagreeing);
    file.close();
    const struct
    {
        QString path;
        const char *statedClosing;
        const char *warning;
    } cases[] = {
        {fixture("febraban-341-completo.ret"), "20495.10", nullptr},
        {path, "20495.09",
         "Atenção! O saldo final informado no arquivo (20.495,09) difere do saldo final que o saldo inicial e os lançamentos "
         "do arquivo dão (20.495,10): diferença de -0,01. Confira o extrato com o banco."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.statedClosing);
        const Outcome run = import(c.path, "febraban", {QStringLiteral("--commit"), QStringLiteral("--json")});
        ASSERT_EQ(run.code, 0) << run.out.left(2000).toStdString();
        const QJsonObject balances = run.json().value(QStringLiteral("balances")).toObject();
        EXPECT_EQ(balances.value(QStringLiteral("opening")).toDouble(), 15234.87);
        EXPECT_EQ(balances.value(QStringLiteral("credits")).toDouble(), 9698.16);
        EXPECT_EQ(balances.value(QStringLiteral("debits")).toDouble(), 4437.93);
        EXPECT_EQ(balances.value(QStringLiteral("computed_closing")).toDouble(), 20495.10);
        EXPECT_EQ(balances.value(QStringLiteral("stated_closing")).toDouble(), QByteArray(c.statedClosing).toDouble());
        EXPECT_EQ(balances.value(QStringLiteral("warning")).toString(), c.warning ? QString::fromUtf8(c.warning) : QString());
        EXPECT_EQ(run.json().value(QStringLiteral("committed")).toObject().value(QStringLiteral("items")).toInt(), 30);
        removeStatements();
    }
    // an OFX statement states its closing balance (LEDGERBAL) only: nothing to compare it to
    const Outcome ofx = import(fixture("utf16-com-bom.ofx"), "ofx", {QStringLiteral("--json")});
    ASSERT_EQ(ofx.code, 0) << ofx.out.left(2000).toStdString();
    const QJsonObject ofxBalances = ofx.json().value(QStringLiteral("balances")).toObject();
    EXPECT_TRUE(ofxBalances.value(QStringLiteral("opening")).isNull());
    EXPECT_EQ(ofxBalances.value(QStringLiteral("credits")).toDouble(), 45.00);
    EXPECT_EQ(ofxBalances.value(QStringLiteral("stated_closing")).toDouble(), 1000.00);
    EXPECT_TRUE(ofxBalances.value(QStringLiteral("warning")).isNull());
    // a layout that states no closing balance shows none
    const Outcome txt = import(fixture("extrato.txt"), "txt", {QStringLiteral("--json")});
    ASSERT_EQ(txt.code, 0);
    EXPECT_TRUE(txt.json().value(QStringLiteral("balances")).isNull());
}

// Bank files as banks export them. Their text: a byte-order mark wins, else UTF-8 when the file is UTF-8 throughout
// (whatever its header declares), else Windows-1252, for every reader. OFX files that hold no current-account
// statement, and values that do not fit, are refused before anything is staged, in the module's words: no message
// carries the database's.
TEST_P(ImportCommandTest, BankFilesAreReadAsTheirTextAndWhatIsNoStatementIsRefusedInTheModulesWords)
{
    const struct
    {
        const char *file;
        const char *layout;
        QStringList historicos; // staged, in the staging query's order
        const char *refusal;    // the one message of a refused file
    } cases[] = {
        {"utf8-sob-charset-1252.ofx", "ofx", {u"PIX RECEBIDO JOÃO"_qs, u"DA  NET SERVIÇOS"_qs, u"PAGTO TÍTULO ÁGUA"_qs}, nullptr},
        {"windows-1252.ofx", "ofx", {u"PIX RECEBIDO ŠTEFAN"_qs, u"PAGTO LUZ – “ENERGIA” €"_qs}, nullptr},
        {"utf16-com-bom.ofx", "ofx", {u"PIX RECEBIDO JOSÉ"_qs}, nullptr},
        // what JSON escapes, and a character beyond 16 bits
        {"memo-com-aspas.ofx", "ofx", {u"PIX \"JOÃO\" C:\\PASTA\tDOC 😀"_qs}, nullptr},
        {"febraban-utf8.ret", "febraban", {u"TARIFA SERVIÇOS ÁGUA"_qs}, nullptr},
        {"extrato-1252.txt", "txt", {u"TARIFA – SERVIÇOS"_qs}, nullptr},
        {"cartao-de-credito.ofx", "ofx", {},
         "error:Arquivo Inválido! Este arquivo OFX é um extrato de cartão de crédito, não de conta corrente. Por favor, "
         "verifique!"},
        {"investimentos.ofx", "ofx", {},
         "error:Arquivo Inválido! Este arquivo OFX é um extrato de investimentos, não de conta corrente. Por favor, verifique!"},
        {"resposta-de-erro.ofx", "ofx", {},
         "error:Arquivo Inválido! Este arquivo OFX não traz extrato: é a resposta de erro do banco, código 2000 - Conta "
         "inexistente ou bloqueada. Por favor, verifique!"},
        {"digito-longo.ofx", "ofx", {},
         "error:Linha 29, campo dígito da conta: '12345678901' tem 11 caracteres, mais do que os 10 permitidos."},
    };
    const QStringList engineWords{QStringLiteral("constraint"), QStringLiteral("violat"), QStringLiteral("too long"),
                                  QStringLiteral("overflow"), QStringLiteral("syntax"), QStringLiteral("SQL")};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const Outcome run = import(fixture(c.file), c.layout, {QStringLiteral("--json")});
        const QJsonObject result = run.json();
        QStringList historicos;
        for (const QJsonValue &row : result.value(QStringLiteral("staged")).toArray())
            historicos << row.toObject().value(QStringLiteral("historico")).toString();
        EXPECT_EQ(historicos, c.historicos) << run.out.toStdString() << run.err.toStdString();
        const QStringList messages = texts(result);
        if (c.refusal) {
            EXPECT_EQ(run.code, 1);
            EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.refusal)});
        }
        for (const QString &message : messages)
            for (const QString &word : engineWords)
                EXPECT_FALSE(message.contains(word, Qt::CaseInsensitive)) << message.toStdString();
    }
}

// The account is named by its key, as extrato show lists it, or by its number and check digit when these are of one
// account only.
TEST_P(ImportCommandTest, TheAccountIsItsKeyOrItsNumberWithTheDigitWhenThatNamesOneAccount)
{
    const auto importFor = [this](const char *account) {
        return extrato({QStringLiteral("import"), fixture("febraban-341.ret"), QStringLiteral("--db"), m_url,
                        QStringLiteral("--layout"), QStringLiteral("febraban"), QStringLiteral("--account"),
                        QLatin1String(account), QStringLiteral("--json")});
    };
    const Outcome byNumber = importFor("54321-0");
    ASSERT_EQ(byNumber.code, 0) << byNumber.err.toStdString();
    EXPECT_EQ(byNumber.json().value(QStringLiteral("staged")).toArray().size(), 3);
    EXPECT_EQ(byNumber.json().value(QStringLiteral("staged")).toArray().first().toObject().value(
                  QStringLiteral("sequencial_conta_corrente")).toInt(), 1);

    const Outcome unknown = importFor("54321-9");
    EXPECT_EQ(unknown.code, 2);
    // with --json the refusal is a JSON document too
    EXPECT_EQ(texts(unknown.json()),
              QStringList{QStringLiteral("error:a conta corrente 54321-9 não está cadastrada (extrato show lista as contas)")});

    change(QStringLiteral("INSERT INTO VERTA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO, NOME) "
                          "VALUES (2, 341, '0999', '1', 'Outra')"));
    change(QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, "
                          "DIGITO, NOME, CODIGO_EMPRESA, ATIVA) VALUES (9, 2, '54321', '0', 'Homônima', 1, 'S')"));
    const Outcome ambiguous = importFor("54321-0");
    EXPECT_EQ(ambiguous.code, 2);
    EXPECT_TRUE(texts(ambiguous.json()).constFirst().contains(QStringLiteral("sequenciais 1, 9"))) << ambiguous.out.toStdString();
    EXPECT_EQ(importFor("1").code, 0);
}

TEST_P(ImportCommandTest, UsageErrorsAndUnreadableFilesEndWithTwo)
{
    const QString file = fixture("febraban-341.ret");
    const QList<QStringList> calls{
        {QStringLiteral("import"), QStringLiteral("--db"), m_url},
        {QStringLiteral("import"), file, QStringLiteral("--db"), m_url, QStringLiteral("--layout"), QStringLiteral("cnab"),
         QStringLiteral("--account"), QStringLiteral("1")},
        {QStringLiteral("import"), file, QStringLiteral("--db"), m_url, QStringLiteral("--layout"), QStringLiteral("febraban"),
         QStringLiteral("--account"), QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("01/05/2024")},
        {QStringLiteral("import"), file, QStringLiteral("--db"), m_url, QStringLiteral("--layout"), QStringLiteral("febraban"),
         QStringLiteral("--account"), QStringLiteral("1"), QStringLiteral("--from"), QStringLiteral("2024-05-01"), QStringLiteral("--to"),
         QStringLiteral("02/05/2024")},
        {QStringLiteral("import"), file, QStringLiteral("--db"), m_url, QStringLiteral("--layout"), QStringLiteral("febraban"),
         QStringLiteral("--account"), QStringLiteral("77")},
        {QStringLiteral("import"), file, QStringLiteral("--db"), QStringLiteral("oracle:erp"), QStringLiteral("--layout"),
         QStringLiteral("febraban"), QStringLiteral("--account"), QStringLiteral("1")},
    };
    for (const QStringList &call : calls) {
        const Outcome run = extrato(call);
        EXPECT_EQ(run.code, 2) << call.join(u' ').toStdString() << "\n" << run.err.toStdString();
        EXPECT_FALSE(run.err.isEmpty()) << call.join(u' ').toStdString();
    }
    // the dialog's own input checks
    const Outcome missing = import(file + QStringLiteral(".nao"), "febraban", {QStringLiteral("--json")});
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(texts(missing.json()), QStringList{QStringLiteral("error:Arquivo Inexistente !")});
    const Outcome order = import(file, "febraban", {QStringLiteral("--from"), QStringLiteral("02/05/2024"), QStringLiteral("--to"),
                                                    QStringLiteral("01/05/2024"), QStringLiteral("--json")});
    EXPECT_EQ(order.code, 2);
    EXPECT_EQ(texts(order.json()),
              QStringList{QStringLiteral("error:ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique.")});
}

TEST_P(ImportCommandTest, GeneratedFilesOfEveryLayoutAreCommittedEntryByEntry)
{
    using Layout = StatementFileGenerator::Layout;
    QTemporaryDir files;
    for (const auto &[layout, name] : {std::pair{Layout::Febraban, "febraban"}, std::pair{Layout::OfxWithoutClosingTags, "ofx"},
                                       std::pair{Layout::OfxWithClosingTags, "ofx"}, std::pair{Layout::Txt, "txt"}}) {
        SCOPED_TRACE(StatementFileGenerator::name(layout));
        const QString path = files.filePath(QLatin1String(StatementFileGenerator::name(layout)));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(StatementFileGenerator::generate(layout, 3000));
        file.close();
        const Outcome run = import(path, name, {QStringLiteral("--commit"), QStringLiteral("--json")});
        ASSERT_EQ(run.code, 0) << run.out.left(2000).toStdString();
        const QJsonObject written = run.json().value(QStringLiteral("committed")).toObject();
        EXPECT_EQ(written.value(QStringLiteral("items")).toInt(), 3000);
        EXPECT_EQ(written.value(QStringLiteral("statements")).toInt(), 28);
        removeStatements();
    }
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Engines, ImportCommandTest, ::testing::ValuesIn(testsupport::availableEngines()),
                         testsupport::engineName);
