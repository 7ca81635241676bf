#include "Connection.h"
#include "ErpDatabase.h"
#include "ModuleError.h"
#include "Query.h"
#include "RolePassword.h"
#include "TestDatabase.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

using testsupport::DatabaseTest;
using testsupport::Engine;
using testsupport::TestDatabase;

namespace {

// A second session on the same database, reached through a connection of its own.
class SecondSession
{
public:
    explicit SecondSession(TestDatabase &database) : m_connection(QStringLiteral("Segunda_Sessao"))
    {
        m_connection.attach(database.openSession(QStringLiteral("segunda-sessao")));
    }
    QVariant scalar(const QString &sql)
    {
        db::Query query(m_connection, sql);
        query.open();
        return query.eof() ? QVariant() : query.value(0);
    }

private:
    db::Connection m_connection;
};

QString wordingOf(TestDatabase &database, const QVariant &text)
{
    return database.scalar(QStringLiteral("SELECT pkg_erro_mensagem_erro(:texto) FROM dual"), {{QStringLiteral("texto"), text}})
        .toString();
}

// The raw text of the failure a statement causes on this engine.
QString failureOf(TestDatabase &database, const QString &sql)
{
    try {
        database.exec(sql);
    } catch (const ModuleError &error) {
        return error.message();
    }
    ADD_FAILURE() << "no failure: " << sql.toStdString();
    return {};
}

class ErpStandInTest : public DatabaseTest
{
};

class ErpDemoTest : public ::testing::TestWithParam<Engine>
{
protected:
    void SetUp() override { database = std::make_unique<TestDatabase>(GetParam(), true); }
    void TearDown() override { database.reset(); }
    std::unique_ptr<TestDatabase> database;
};

TEST_P(ErpStandInTest, TheSchemaIsRecordedWithItsVersionAndCannotBeCreatedTwice)
{
    QSqlDatabase session = database->session();
    EXPECT_TRUE(erp::schemaExists(session));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT versao FROM verta.versao_esquema")).toString(), erp::schemaVersion());
    EXPECT_THROW(erp::createSchema(session, testsupport::rolePassword()), ModuleError);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta.versao_esquema")).toInt(), 1);
}

TEST_P(ErpStandInTest, SequencesCountOnIndependentlyAndAMissingOneFails)
{
    const QString next = QStringLiteral("SELECT nextval(:nome) FROM dual");
    const QString header = QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO");
    const QString item = QStringLiteral("verta_fin.sq_extrato_bancario_item");
    EXPECT_EQ(database->scalar(next, {{QStringLiteral("nome"), header}}).toLongLong(), 1);
    EXPECT_EQ(database->scalar(next, {{QStringLiteral("nome"), header}}).toLongLong(), 2);
    EXPECT_EQ(database->scalar(next, {{QStringLiteral("nome"), item}}).toLongLong(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT nextval('VERTA_FIN.SQ_EXTRATO_BANCARIO') FROM dual")).toLongLong(), 3);

    for (const char *missing : {"VERTA_FIN.SQ_NAO_EXISTE", "VERTA.SQ_EXTRATO_BANCARIO", "OUTRO.SQ_EXTRATO_BANCARIO", "SQ_EXTRATO_BANCARIO"})
        EXPECT_THROW(database->scalar(next, {{QStringLiteral("nome"), QString::fromLatin1(missing)}}), ModuleError) << missing;
    // a failed call does not move the sequence
    EXPECT_EQ(database->scalar(next, {{QStringLiteral("nome"), header}}).toLongLong(), 4);
}

TEST_P(ErpStandInTest, CompanyPermissionsAndClockBelongToEachSession)
{
    SecondSession other(*database);
    EXPECT_TRUE(database->scalar(QStringLiteral("SELECT pkg_verta_get_empresa() FROM dual")).isNull());
    database->exec(QStringLiteral("SELECT pkg_verta_set_empresa(:empresa) FROM dual"), {{QStringLiteral("empresa"), 2.0}});
    database->exec(QStringLiteral("SELECT pkg_verta_set_permissoes(1, 0, NULL) FROM dual"));
    database->exec(QStringLiteral("SELECT definir_deslocamento_relogio(-7200) FROM dual"));

    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_verta_get_empresa() FROM dual")).toInt(), 2);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_verta_get_no_insert() FROM dual")).toInt(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_verta_get_no_update() FROM dual")).toInt(), 0);
    EXPECT_TRUE(database->scalar(QStringLiteral("SELECT pkg_verta_get_no_delete() FROM dual")).isNull());

    EXPECT_TRUE(other.scalar(QStringLiteral("SELECT pkg_verta_get_empresa() FROM dual")).isNull());
    EXPECT_TRUE(other.scalar(QStringLiteral("SELECT pkg_verta_get_no_insert() FROM dual")).isNull());

    const auto clockOf = [](const QVariant &value) {
        return value.typeId() == QMetaType::QDateTime ? value.toDateTime()
                                                      : QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    };
    const QDateTime shifted = clockOf(database->scalar(QStringLiteral("SELECT sysdate() FROM dual")));
    const QDateTime plain = clockOf(other.scalar(QStringLiteral("SELECT sysdate() FROM dual")));
    ASSERT_TRUE(shifted.isValid() && plain.isValid());
    EXPECT_EQ(shifted.time().msec(), 0);
    EXPECT_NEAR(shifted.secsTo(plain), 7200, 5);
    EXPECT_NEAR(plain.secsTo(QDateTime::currentDateTime()), 0, 5);
}

TEST_P(ErpStandInTest, TheRolePasswordIsCheckedAgainstASaltedHashOnly)
{
    const QString enable = QStringLiteral("SELECT habilita_papel_verta_user(:senha) FROM dual");
    const QString enabled = QStringLiteral("SELECT papel_verta_user_habilitado() FROM dual");
    const QString password = testsupport::rolePassword();
    try {
        database->exec(enable, {{QStringLiteral("senha"), password + QStringLiteral("x")}});
        FAIL() << "a wrong password was taken";
    } catch (const ModuleError &error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("ORA-01979"))) << error.what();
    }
    EXPECT_EQ(database->scalar(enabled).toInt(), 0);
    database->exec(enable, {{QStringLiteral("senha"), password}});
    EXPECT_EQ(database->scalar(enabled).toInt(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta.papel WHERE hash_senha = :senha OR sal = :senha"),
                               {{QStringLiteral("senha"), password}})
                  .toInt(),
              0);
}

TEST_P(ErpStandInTest, KnownFailuresOfThisEngineAreWordedAndOtherTextsPassUnchanged)
{
    database->exec(QStringLiteral("INSERT INTO verta_fin.banco (codigo_banco, nome) VALUES (1, 'Banco do Brasil S.A.')"));
    database->exec(QStringLiteral("INSERT INTO verta_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (1, 1, '3064')"));
    const struct
    {
        QString statement;
        QString wording;
    } cases[] = {
        {QStringLiteral("INSERT INTO verta_fin.banco (codigo_banco, nome) VALUES (1, 'Outro')"),
         QStringLiteral("Registro duplicado: já existe um registro com esta chave.")},
        {QStringLiteral("INSERT INTO verta_fin.banco (codigo_banco) VALUES (2)"), QStringLiteral("Campo obrigatório não informado.")},
        {QStringLiteral("INSERT INTO verta_fin.banco (codigo_banco, nome) VALUES (3, '%1')").arg(QString(61, u'x')),
         QStringLiteral("Valor maior do que o tamanho permitido para o campo.")},
        {QStringLiteral("INSERT INTO verta_fin.agencia (sequencial_agencia, codigo_banco, codigo_agencia) VALUES (2, 999, '1')"),
         GetParam() == Engine::Sqlite
             ? QStringLiteral("Operação não permitida: o registro está ligado a um registro inexistente ou a registros que dependem dele.")
             : QStringLiteral("O registro faz referência a um registro que não existe.")},
        {QStringLiteral("DELETE FROM verta_fin.banco WHERE codigo_banco = 1"),
         GetParam() == Engine::Sqlite
             ? QStringLiteral("Operação não permitida: o registro está ligado a um registro inexistente ou a registros que dependem dele.")
             : QStringLiteral("O registro não pode ser excluído: existem outros registros ligados a ele.")},
    };
    for (const auto &failure : cases)
        EXPECT_EQ(wordingOf(*database, failureOf(*database, failure.statement)), failure.wording) << failure.statement.toStdString();

    EXPECT_EQ(wordingOf(*database, QStringLiteral("ORA-01979: senha inválida para o papel")),
              QStringLiteral("Senha inválida para o papel VERTA_USER. Verifique a configuração do módulo."));
    EXPECT_EQ(wordingOf(*database, QStringLiteral("server closed the connection unexpectedly")),
              QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente."));
    EXPECT_EQ(wordingOf(*database, QStringLiteral("Saldo insuficiente na conta 'X'")), QStringLiteral("Saldo insuficiente na conta 'X'"));
    EXPECT_TRUE(database->scalar(QStringLiteral("SELECT pkg_erro_mensagem_erro(NULL) FROM dual")).isNull());
}

TEST_P(ErpStandInTest, DigitsDatesLedgerChildrenAndCompanyPermissions)
{
    const struct
    {
        QVariant text;
        QVariant digits;
    } numbers[] = {{QStringLiteral("0811-2/000012345-6"), QStringLiteral("081120000123456")},
                   {QStringLiteral("sem dígitos"), QVariant()},
                   {QVariant(), QVariant()}};
    for (const auto &number : numbers) {
        const QVariant digits = database->scalar(QStringLiteral("SELECT so_numero(:texto) FROM dual"), {{QStringLiteral("texto"), number.text}});
        EXPECT_EQ(digits.isNull(), number.digits.isNull()) << number.text.toString().toStdString();
        EXPECT_EQ(digits.toString(), number.digits.toString());
    }

    // descriptions with accents compare upper-cased on both engines
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT upper(:texto) FROM dual"), {{QStringLiteral("texto"), QStringLiteral("tarifa manutenção")}})
                  .toString(),
              QStringLiteral("TARIFA MANUTENÇÃO"));

    database->exec(QStringLiteral("INSERT INTO verta.permissao_empresa (usuario, codigo_empresa) VALUES ('*', 1)"));
    database->exec(QStringLiteral("INSERT INTO verta.permissao_empresa (usuario, codigo_empresa) VALUES (usuario_conectado(), 2)"));
    database->exec(QStringLiteral("INSERT INTO verta.permissao_empresa (usuario, codigo_empresa) VALUES ('OUTRO.USUARIO', 3)"));
    for (const auto &[company, allowed] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{3, 0}, std::pair{4, 0}})
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT permissao_empresa(:empresa) FROM dual"), {{QStringLiteral("empresa"), company}})
                      .toInt(),
                  allowed)
            << company;

    database->exec(QStringLiteral("INSERT INTO verta_fis.conta_contabil (codigo_conta_contabil, conta, codigo_empresa) VALUES (1, 3, 1)"));
    database->exec(QStringLiteral("INSERT INTO verta_fis.conta_contabil (codigo_conta_contabil, conta, codigo_empresa, "
                                  "codigo_conta_contabil_pai) VALUES (2, 3101001, 1, 1)"));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_conta_contabil_possui_filhos(1) FROM dual")).toInt(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_conta_contabil_possui_filhos(2) FROM dual")).toInt(), 0);

    database->exec(QStringLiteral("INSERT INTO verta.clausula_in (chave, data) VALUES (1, trunc_data(:momento))"),
                   {{QStringLiteral("momento"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59))}});
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT data FROM verta.clausula_in WHERE chave = 1")).toDate(), QDate(2024, 2, 29));
}

TEST_P(ErpStandInTest, StagedRowsArePrivateToTheirSessionAndOutliveItsCommits)
{
    SecondSession other(*database);
    db::Connection &connection = database->connection();
    connection.startTransaction();
    database->exec(QStringLiteral("INSERT INTO VERTA_FIN.TEMP_EXTRATO_BANCARIO (banco, agencia, conta, data_lancamento, valor, tipo, "
                                  "historico, numero_documento) VALUES (237, 1234, 12345, :dia, 10.5, 'C', 'DEPOSITO', :documento)"),
                   {{QStringLiteral("dia"), QDate(2024, 5, 2)}, {QStringLiteral("documento"), QString(80, u'9')}});
    database->exec(QStringLiteral("INSERT INTO VERTA.CLAUSULA_IN (CHAVE, CARACTER) VALUES (7, '02/05/2024')"));
    connection.commit();

    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO")).toInt(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT data_lancamento FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO")).toDate(), QDate(2024, 5, 2));
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO")).toInt(), 0);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA.CLAUSULA_IN")).toInt(), 0);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO")).toInt(), 0);
}

// A PostgreSQL session compresses what it stores with lz4 where the server was built with it, and every
// reader gets the bytes written; it compiles no query.
TEST_P(ErpStandInTest, APostgresSessionStoresLargeValuesWithLz4AndCompilesNoQuery)
{
    if (GetParam() != Engine::Postgres)
        GTEST_SKIP() << "PostgreSQL's compression and compilation";
    const bool serverHasLz4 = database
                                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_settings WHERE name = 'default_toast_compression'"
                                                          " AND 'lz4' = ANY(enumvals)"))
                                  .toInt()
        == 1;
    database->exec(QStringLiteral("CREATE TABLE verta_fin.teste_arquivo (arquivo BYTEA)"));
    QByteArray file;
    for (int line = 0; line < 20000; ++line)
        file += QByteArray("341    3 linha ") + QByteArray::number(line) + QByteArray(200, ' ') + "\r\n";
    database->exec(QStringLiteral("INSERT INTO verta_fin.teste_arquivo (arquivo) VALUES (:arquivo)"), {{QStringLiteral("arquivo"), file}});

    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pg_column_compression(arquivo) FROM verta_fin.teste_arquivo")).toString(),
              serverHasLz4 ? QStringLiteral("lz4") : QStringLiteral("pglz"));
    SecondSession other(*database);
    EXPECT_EQ(other.scalar(QStringLiteral("SELECT arquivo FROM verta_fin.teste_arquivo")).toByteArray(), file);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT current_setting('jit')")).toString(), QStringLiteral("off"));
}

TEST_P(ErpStandInTest, RecordedAccountingInconsistenciesComeFromThePendingOnes)
{
    database->exec(QStringLiteral("INSERT INTO verta_fis.inconsistencia_contabil_pendente (codigo_empresa, data, chave, especie, "
                                  "documento, descricao_erro) VALUES (1, :dia, '123', 'EXT', '000124', 'Conta contábil sem saldo')"),
                   {{QStringLiteral("dia"), QDate(2024, 5, 2)}});
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_inconsistencia_contabil_grava_inconsistencia() FROM dual")).toInt(), 1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT descricao_erro FROM verta_fis.inconsistencia_contabilizacao")).toString(),
              QStringLiteral("Conta contábil sem saldo"));
    database->exec(QStringLiteral("SELECT pkg_inconsistencia_contabil_zera_inconsistencia() FROM dual"));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fis.inconsistencia_contabil_pendente")).toInt(), 0);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_inconsistencia_contabil_grava_inconsistencia() FROM dual")).toInt(), 0);
}

TEST_P(ErpDemoTest, TheDemoDataHoldsEveryKindOfStatement)
{
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fis.empresa")).toInt(), 2);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.banco WHERE codigo_banco IN (1, 237, 341, 637, 748)")).toInt(), 5);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.conta_corrente WHERE ativa <> 'S'")).toInt(), 2);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.especie_movimento "
                                              "WHERE (codigo_especie_movimento IN ('DEB', 'CHE') AND tipo = 'D') "
                                              "OR (codigo_especie_movimento IN ('CRE', 'CH') AND tipo = 'C')"))
                  .toInt(),
              4);
    for (const char *kind : {"situacao = 'A'", "situacao = 'D'", "situacao = 'C'", "origem = 'A'", "COALESCE(origem, 'M') = 'M'"})
        EXPECT_GT(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario WHERE ") + QString::fromLatin1(kind)).toInt(), 0)
            << kind;
    // the database filled who created each statement and when
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario "
                                              "WHERE usuario_criacao = usuario_conectado() AND data_criacao IS NOT NULL"))
                  .toInt(),
              database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario")).toInt());
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario "
                                              "WHERE (origem = 'A') <> (arquivo_importado IS NOT NULL)"))
                  .toInt(),
              0);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.parametros")).toInt(), 2);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT permissao_empresa(2) FROM dual")).toInt(), 1);
}

TEST_P(ErpDemoTest, UndoingAReconciliationReopensTheStatementAndFreesItsItems)
{
    const QVariant id = database->scalar(QStringLiteral("SELECT MIN(id_extrato_bancario) FROM verta_fin.extrato_bancario WHERE situacao = 'C'"));
    ASSERT_GT(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario_item "
                                              "WHERE id_extrato_bancario = :id AND id_movimento_gerado IS NOT NULL"),
                               {{QStringLiteral("id"), id}})
                  .toInt(),
              0);
    database->exec(QStringLiteral("SELECT pkg_extrato_bancario_item_desfazer_conciliacao(:id) FROM dual"), {{QStringLiteral("id"), id}});
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT situacao FROM verta_fin.extrato_bancario WHERE id_extrato_bancario = :id"),
                               {{QStringLiteral("id"), id}})
                  .toString(),
              QStringLiteral("A"));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario WHERE id_extrato_bancario = :id "
                                              "AND data_conciliacao IS NULL AND usuario_conciliacao IS NULL"),
                               {{QStringLiteral("id"), id}})
                  .toInt(),
              1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario_item "
                                              "WHERE id_extrato_bancario = :id AND id_movimento_gerado IS NOT NULL"),
                               {{QStringLiteral("id"), id}})
                  .toInt(),
              0);
    // the other reconciled statements keep their state
    EXPECT_GT(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario WHERE situacao = 'C'")).toInt(), 0);
}

TEST_P(ErpDemoTest, RemovingAStatementTakesItsItemsAlongAndNothingElse)
{
    const QString items = QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario_item WHERE id_extrato_bancario = :id");
    const int allItems = database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario_item")).toInt();
    const int allStatements = database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario")).toInt();
    const QVariant imported = database->scalar(QStringLiteral("SELECT MIN(id_extrato_bancario) FROM verta_fin.extrato_bancario "
                                                              "WHERE origem = 'A' AND situacao = 'A'"));
    const int importedItems = database->scalar(items, {{QStringLiteral("id"), imported}}).toInt();
    ASSERT_GT(importedItems, 0);

    EXPECT_EQ(database->scalar(QStringLiteral("SELECT pkg_extrato_bancario_exclui_extrato_bancario(:id) FROM dual"),
                               {{QStringLiteral("id"), imported}})
                  .toInt(),
              1);
    EXPECT_EQ(database->scalar(items, {{QStringLiteral("id"), imported}}).toInt(), 0);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario")).toInt(), allStatements - 1);

    // a typed-in statement deleted by its header alone does not leave its items behind
    const QVariant typed = database->scalar(QStringLiteral("SELECT MIN(e.id_extrato_bancario) FROM verta_fin.extrato_bancario e "
                                                           "WHERE e.origem = 'M' AND EXISTS (SELECT 1 FROM verta_fin.extrato_bancario_item i "
                                                           "WHERE i.id_extrato_bancario = e.id_extrato_bancario)"));
    const int typedItems = database->scalar(items, {{QStringLiteral("id"), typed}}).toInt();
    database->exec(QStringLiteral("DELETE FROM verta_fin.extrato_bancario WHERE id_extrato_bancario = :id"), {{QStringLiteral("id"), typed}});
    EXPECT_EQ(database->scalar(items, {{QStringLiteral("id"), typed}}).toInt(), 0);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario_item")).toInt(),
              allItems - importedItems - typedItems);
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(ErpStandInTest);
EXTRATO_DATABASE_TEST_SUITE(ErpDemoTest);
