/*
 * Checks the free functions that modules share: value lookups, sequences, the table behind IN
 * clauses, session parameters, company and permissions, the steps after connecting, the company
 * logo and the test for a changed record. Apart from the connect steps they are called without a
 * connection, so a test writes its rows or session state through the fixture's database and then
 * looks at what the function returns. Failures are expected as ModuleError, and where a message is
 * compared it is compared word for word.
 */
#include "AfterConnect.h"
#include "Connection.h"
#include "DataSet.h"
#include "ModuleError.h"
#include "Query.h"
#include "SharedServices.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QDate>
#include <QImage>
#include <gtest/gtest.h>

using testsupport::DatabaseTest;

namespace {

class SharedServicesTest : public DatabaseTest
{
protected:
    // Without a logo a null is bound, so the column becomes NULL and not an empty picture. Binding
    // also lets PNG bytes through unchanged, which SQL text could not do.
    void addCompany(int code, const QString &name, const QVariant &logo = QVariant())
    {
        database->exec(QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO) "
                                      "VALUES (:codigo, :nome, :logo)"),
                       {{QStringLiteral("codigo"), code}, {QStringLiteral("nome"), name}, {QStringLiteral("logo"), logo}});
    }
};

// AND binds tighter than OR, so an unwrapped CODIGO_EMPRESA = 9 AND 1 = 0 OR 1 = 1 would hold for
// both companies and return a name for a key that does not exist. A key without a row gives null
// and no exception.
TEST_P(SharedServicesTest, ValorCampoBindsTheKeyAndWrapsTheExtraCondition)
{
    addCompany(1, QStringLiteral("Alfa Ltda"));
    addCompany(2, QStringLiteral("Beta S.A."));
    const auto valor = [](const QString &condition, const QVariant &key) {
        return ValorCampo(QStringLiteral("VERTA_FIS.EMPRESA"), QStringLiteral("RAZAO_SOCIAL"),
                          QStringLiteral("CODIGO_EMPRESA"), condition, key);
    };
    EXPECT_EQ(valor(QString(), 2).toString(), QStringLiteral("Beta S.A."));
    EXPECT_TRUE(valor(QString(), 9).isNull());
    // without the parentheses this condition would return a row of another key
    EXPECT_TRUE(valor(QStringLiteral("1 = 0 OR 1 = 1"), 9).isNull());
    // The key and the extra condition must both hold: the same pattern finds company 1 and gives
    // null for company 2, whose name is Beta.
    EXPECT_EQ(valor(QStringLiteral("RAZAO_SOCIAL LIKE 'Alfa%'"), 1).toString(), QStringLiteral("Alfa Ltda"));
    EXPECT_TRUE(valor(QStringLiteral("RAZAO_SOCIAL LIKE 'Alfa%'"), 2).isNull());
    // a typed key is a value, never part of the statement: no row, or the engine refuses it as a number
    try {
        // The engines may differ here, so null and ModuleError both pass. Another exception type,
        // or a name coming back, fails the test.
        EXPECT_TRUE(valor(QString(), QStringLiteral("1 OR 1 = 1")).isNull());
    } catch (const ModuleError &) {
    }
}

// The table is emptied first so that the missing row is certain; a setting then reads as null and
// does not throw. The argument is the name of the column to read, in either case of letters.
TEST_P(SharedServicesTest, ValorConfiguracaoIsNullOnAnEmptyTable)
{
    database->exec(QStringLiteral("DELETE FROM VERTA.CONFIG_VERTA"));
    EXPECT_TRUE(ValorConfiguracao(QStringLiteral("plano_contas_unificado")).isNull());
    database->exec(QStringLiteral("INSERT INTO VERTA.CONFIG_VERTA (ID_CONFIG, PLANO_CONTAS_UNIFICADO) VALUES (1, 1)"));
    EXPECT_EQ(ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt(), 1);
}

TEST_P(SharedServicesTest, ProximoValorSequenciaTrimsTheNameAndWordsEveryFailure)
{
    // The padded and the plain name must reach the same sequence, which shows in the second value
    // being exactly one higher than the first.
    const db::Key first = ProximoValorSequencia(QStringLiteral("  VERTA_FIN.SQ_EXTRATO_BANCARIO  "));
    EXPECT_EQ(ProximoValorSequencia(QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO")), first + 1);
    // The second name is a valid sequence followed by another statement. It has to be treated as
    // one whole name that does not exist, so it ends in the same message and nothing of it is
    // executed.
    for (const QString &name : {QStringLiteral(" VERTA_FIN.SQ_NAO_EXISTE "),
                                QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO; DELETE FROM VERTA_FIS.EMPRESA")}) {
        try {
            ProximoValorSequencia(name);
            FAIL() << "no failure for " << name.toStdString();
        } catch (const ModuleError &error) {
            // The message quotes the trimmed name: " VERTA_FIN.SQ_NAO_EXISTE " is reported without
            // its outer spaces.
            EXPECT_EQ(error.message(), QStringLiteral("Sequence ") + name.trimmed() + QStringLiteral(" não existe!"));
        }
    }
}

// The type held by the QVariant picks the column: int and double go to NUMERO, QDate to DATA and
// QString to CARACTER. The content is not looked at, so the text 01/03/2024 stays text although it
// reads like a date.
TEST_P(SharedServicesTest, InsereClausulaInChoosesTheColumnByTheValuesType)
{
    InsereClausulaIn(5, 12);
    InsereClausulaIn(5, 2.5);
    InsereClausulaIn(5, QDate(2024, 3, 1));
    InsereClausulaIn(5, QStringLiteral("01/03/2024"));
    // A row under another key, there to show at the end that ExcluiClausulaIn(5) leaves other
    // lists alone.
    InsereClausulaIn(6, QStringLiteral("outra chave"));
    // A 64-bit integer is refused although it is a number, so a caller holding one has to convert
    // it before the call. Booleans, nulls and byte arrays are refused with the same message.
    for (const QVariant &refused : {QVariant(true), QVariant(qlonglong(1)), QVariant(), QVariant(QByteArray("x"))}) {
        try {
            InsereClausulaIn(5, refused);
            FAIL() << "accepted " << refused.typeName();
        } catch (const ModuleError &error) {
            EXPECT_EQ(error.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    db::Query rows(database->connection(), QStringLiteral("SELECT NUMERO, DATA, CARACTER FROM VERTA.CLAUSULA_IN "
                                                          "WHERE CHAVE = 5 ORDER BY NUMERO, DATA, CARACTER"));
    QList<QVector<QVariant>> read;
    for (rows.open(); !rows.eof(); rows.next())
        read << rows.row();
    ASSERT_EQ(read.size(), 4);
    // Engines differ in whether nulls sort first or last, so the rows are counted by kind and not
    // expected at fixed positions.
    int numbers = 0, dates = 0, texts = 0;
    for (const auto &row : read) {
        // A row may fill one column and no more; a second filled column would make the key match
        // in a list of another type.
        EXPECT_EQ(int(!row[0].isNull()) + int(!row[1].isNull()) + int(!row[2].isNull()), 1);
        numbers += !row[0].isNull();
        dates += !row[1].isNull() && row[1].toDate() == QDate(2024, 3, 1);
        texts += row[2].toString() == QStringLiteral("01/03/2024");
    }
    EXPECT_EQ(numbers, 2);
    EXPECT_EQ(dates, 1);
    EXPECT_EQ(texts, 1);

    ExcluiClausulaIn(5);
    // Five rows were accepted, four of them under key 5, so one is left. It also shows that the
    // refused values left no row behind.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM VERTA.CLAUSULA_IN")).toInt(), 1);
}

// n_value sets the order, not the order of insertion: the row with 1 comes first although it was
// written second. Each "*BDE*" is cut from the name wherever it stands, so *BDE*A*BDE*B becomes
// AB.
TEST_P(SharedServicesTest, LeParametrosSessaoConsumesTheHandOverRowsInOrder)
{
    const auto handOver = [this](const QString &name, const QString &value, int order) {
        database->exec(QStringLiteral("INSERT INTO verta.verta_session (name, c_value, n_value) VALUES (:n, :c, :o)"),
                       {{QStringLiteral("n"), name}, {QStringLiteral("c"), value}, {QStringLiteral("o"), order}});
    };
    handOver(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("3"), 2);
    handOver(QStringLiteral("*BDE*SERVER NAME"), QStringLiteral("erp"), 1);
    handOver(QStringLiteral("*BDE*A*BDE*B"), QStringLiteral("x"), 3);
    handOver(QStringLiteral("OUTRO"), QStringLiteral("fica"), 4);

    EXPECT_EQ(LeParametrosSessao(), QStringList({"SERVER NAME=erp", "LANGUAGE=3", "AB=x"}));
    // Reading deletes the rows it returns, which is why the next call finds nothing. OUTRO lacks
    // the marker, so it is neither returned nor deleted.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM verta.verta_session")).toInt(), 1);
    EXPECT_TRUE(LeParametrosSessao().isEmpty());
}

TEST_P(SharedServicesTest, SessionStateComesFromTheDatabaseSession)
{
    SetEmpresa(2);
    EXPECT_EQ(EmpresaCorrente(), 2);
    EXPECT_FALSE(UsuarioConectado().isEmpty());

    // Moves the clock of the database session one hour ahead, so that a result taken from the
    // local clock would be told apart at once.
    database->exec(QStringLiteral("SELECT definir_deslocamento_relogio(3600) FROM dual"));
    const qint64 ahead = QDateTime::currentDateTime().secsTo(DataHoraServidor());
    // The minute of tolerance covers the running time and a small difference between the clocks of
    // the server and this machine.
    EXPECT_NEAR(double(ahead), 3600.0, 60.0);
}

// The flags are a comparison with 1, not a test for non-zero: null, 0 and 2 leave the action
// allowed. The third case shows it, with 2 for insert giving false and 1 for update giving true.
TEST_P(SharedServicesTest, PermissionsForbidOnlyWithTheValueOne)
{
    const struct
    {
        QVariant insert, update, remove;
        bool noInsert, noUpdate, noDelete;
    } cases[] = {{QVariant(), QVariant(), QVariant(), false, false, false},
                 {1, 0, 1, true, false, true},
                 {2, 1, 0, false, true, false}};
    for (const auto &c : cases) {
        database->exec(QStringLiteral("SELECT pkg_verta_set_permissoes(:i, :u, :d) FROM dual"),
                       {{QStringLiteral("i"), c.insert}, {QStringLiteral("u"), c.update}, {QStringLiteral("d"), c.remove}});
        const Permissoes permissoes = LePermissoes();
        EXPECT_EQ(permissoes.NO_Insert, c.noInsert);
        EXPECT_EQ(permissoes.NO_Update, c.noUpdate);
        EXPECT_EQ(permissoes.NO_Delete, c.noDelete);
    }
}

// A company parameter that is not a number, or no parameter at all, falls back to company 1.
TEST_P(SharedServicesTest, AfterConnectStepsSetTheDefaultCompanyOrOne)
{
    const struct
    {
        QString parameter;
        int company;
    } cases[] = {{QStringLiteral("DEFAULT COMPANY=2"), 2}, {QStringLiteral("DEFAULT COMPANY=abc"), 1}, {QString(), 1}};
    const QString rolePassword = testsupport::rolePassword();
    int session = 0;
    for (const auto &c : cases) {
        db::Connection own(QStringLiteral("Propria"));
        // An empty text stands for no parameters, so it becomes an empty list and not a list with
        // one blank entry.
        own.setParameters(c.parameter.isEmpty() ? QStringList() : QStringList{c.parameter});
        // Each case opens a session under a new name, so a company set by the case before cannot
        // pass for this one's result. The parameters are in place before the connect steps read
        // them.
        own.attach(database->openSession(QStringLiteral("propria%1").arg(++session)));
        Database1AfterConnect(own, rolePassword);
        // Asked through the connection just prepared, because the company belongs to the session;
        // the fixture's own session could hold another one.
        db::Query company(own, QStringLiteral("select pkg_verta_get_empresa() EMPRESA from dual"));
        company.open();
        EXPECT_EQ(company.value(0).toInt(), c.company) << c.parameter.toStdString();
    }
}

TEST_P(SharedServicesTest, AWrongRolePasswordStopsTheAfterConnectSteps)
{
    db::Connection own(QStringLiteral("Propria"));
    own.setParameters({QStringLiteral("DEFAULT COMPANY=2")});
    own.attach(database->openSession(QStringLiteral("propria")));
    EXPECT_THROW(Database1AfterConnect(own, QStringLiteral("errada")), ModuleError);
    db::Query company(own, QStringLiteral("select pkg_verta_get_empresa() EMPRESA from dual"));
    company.open();
    // The parameter asks for company 2, so finding something else shows that the steps ended
    // before setting the company.
    EXPECT_NE(company.value(0).toInt(), 2);
}

TEST_P(SharedServicesTest, LogotipoEmpresaIsEmptyRatherThanAFailure)
{
    // Width and height differ so that the size check also notices swapped dimensions. The PNG is
    // encoded in memory, the buffer writing straight into the byte array that is then stored.
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    addCompany(1, QStringLiteral("Com logo"), png);
    addCompany(2, QStringLiteral("Logo estragado"), QByteArray("not a picture"));
    addCompany(3, QStringLiteral("Sem logo"));

    SetEmpresa(1);
    EXPECT_EQ(LogotipoEmpresa().size(), QSize(4, 3));
    // Three ways to have no logo: bytes that are no picture, a NULL column and a company without a
    // row. They all give a null image, so a caller has to test for that and need not catch
    // anything.
    for (int company : {2, 3, 9}) {
        SetEmpresa(company);
        EXPECT_TRUE(LogotipoEmpresa().isNull()) << company;
    }
}

// A missing, closed or merely browsed data set counts as unmodified, so the check can be made in
// any of these states. When editing, the values decide and not the fact that a field was assigned.
TEST_P(SharedServicesTest, RegistroModificadoLooksAtTheCurrentRecordOnly)
{
    addCompany(1, QStringLiteral("Alfa"));
    EXPECT_FALSE(RegistroModificado(nullptr));
    db::DataSet empresas(QStringLiteral("Data_Base"));
    empresas.setSql(QStringLiteral("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, LOGOTIPO FROM VERTA_FIS.EMPRESA"));
    EXPECT_FALSE(RegistroModificado(&empresas)); // closed
    empresas.open();
    EXPECT_FALSE(RegistroModificado(&empresas)); // browsing
    empresas.edit();
    EXPECT_FALSE(RegistroModificado(&empresas));
    empresas.setValue(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Alfa"));
    EXPECT_FALSE(RegistroModificado(&empresas)); // same text
    empresas.setValue(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Alfa Ltda"));
    EXPECT_TRUE(RegistroModificado(&empresas));
    // Cancel drops the changed name and leaves edit state, so the logo below is tested on its own.
    // It goes from null to bytes, which counts as a change too.
    empresas.cancel();
    empresas.edit();
    empresas.setValue(QStringLiteral("LOGOTIPO"), QByteArray("png"));
    EXPECT_TRUE(RegistroModificado(&empresas));
    empresas.cancel();

    empresas.append();
    EXPECT_FALSE(RegistroModificado(&empresas)); // insert state with every field still null
    // For a new record there is no earlier value to compare with, so one field that is not null is
    // enough.
    empresas.setValue(QStringLiteral("CODIGO_EMPRESA"), 2);
    EXPECT_TRUE(RegistroModificado(&empresas));
}

} // namespace

EXTRATO_DATABASE_TEST_SUITE(SharedServicesTest);
