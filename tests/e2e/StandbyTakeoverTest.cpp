// The central database as an operations team runs it: a primary and a synchronous streaming standby on the loopback
// interface, the module given both with target_session_attrs=read-write. The primary fails at moments of the
// module's work and the standby is promoted; each time the action that was cut says that the connection was lost,
// nothing of it is on the new primary (an import whole or absent, never partial or twice), what was reported committed
// before is there, and the next action works on the new primary in the same program. The old primary's place is then
// taken by a new standby of the new primary, as the team would rebuild it, so that the next case fails over again.
//
// Skipped where the PostgreSQL server's programs are not installed.
#include "Connection.h"
#include "DataBaseName.h"
#include "ErpDatabase.h"
#include "ModuleError.h"
#include "OwnPostgresServer.h"
#include "PostgresSession.h"
#include "Query.h"
#include "ScriptedResponder.h"
#include "ShellTestApplication.h"
#include "StatementFileGenerator.h"
#include "TF_ExtratoBancarioImportacaoExtrato.h"
#include "TF_ExtratoBancarioImportar.h"
#include "DateEdit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <array>
#include <thread>

namespace {

using testsupport::OwnPostgresServer;
using G = StatementFileGenerator;

const QString Database = QStringLiteral("postgres");
const QString Lost = QStringLiteral("Processo Cancelado!\rA conexão com o banco de dados foi perdida e o que foi importado "
                                    "se perdeu com ela: nada foi gravado. Importe o arquivo novamente.");
const QString Imported = QStringLiteral("Arquivo Importado com Sucesso! ");
constexpr int WaitLimitMs = 120000;

// One statement of SQL on a server, on a libpq session of its own (the watcher's thread has no Qt session); the first
// value of the first row, empty on failure.
QString ask(const QString &url, const QString &sql)
{
    PGconn *session = PQconnectdb(url.toUtf8().constData());
    QString value;
    if (PQstatus(session) == CONNECTION_OK) {
        PGresult *result = PQexec(session, sql.toUtf8().constData());
        if (PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0)
            value = QString::fromUtf8(PQgetvalue(result, 0, 0));
        PQclear(result);
    }
    PQfinish(session);
    return value;
}

// Asks until the answer comes; false when it does not within the limit.
bool waitFor(const QString &url, const QString &sql, const QString &answer)
{
    QElapsedTimer clock;
    clock.start();
    while (ask(url, sql) != answer) {
        if (clock.elapsed() > WaitLimitMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class StandbyTakeoverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (OwnPostgresServer::programs().isEmpty())
            GTEST_SKIP() << "the PostgreSQL server's programs are not installed";
        shelltest::application();
        ASSERT_TRUE(m_files.isValid());
        m_servers[0] = OwnPostgresServer::start();
        {
            const erp::DatabaseUrl url = erp::DatabaseUrl::parse(m_servers[0]->url(Database));
            QSqlDatabase setup = erp::openSession(url, QStringLiteral("montagem"), erp::SessionMode::ExistingDatabase);
            erp::createSchema(setup, QStringLiteral("verta"));
            for (const QString &sql : G::registerSql()) {
                QSqlQuery query(setup);
                ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
            }
        }
        erp::closeSession(QStringLiteral("montagem"));
        m_servers[1] = OwnPostgresServer::startStandbyOf(*m_servers[0], {QStringLiteral("cluster_name=standby")});
        ASSERT_TRUE(waitForSynchronousStandby());

        // the program: the module's connection given both servers, revived as the module revives it
        const QString both = QStringLiteral("postgresql://postgres@127.0.0.1:%1,127.0.0.1:%2/%3?target_session_attrs=read-write")
                                 .arg(m_servers[0]->port())
                                 .arg(m_servers[1]->port())
                                 .arg(Database);
        m_session = erp::openSession(erp::DatabaseUrl::parse(both), QStringLiteral("programa"));
        m_connection = std::make_unique<db::Connection>(db::DataBaseName);
        m_connection->setReviver(erp::readySessionAgain);
        m_connection->attach(m_session);
        m_messages = std::make_unique<ScriptedResponder>();
    }

    void TearDown() override
    {
        m_messages.reset();
        m_connection.reset();
        m_session = QSqlDatabase();
        erp::closeSession(QStringLiteral("programa"));
    }

    OwnPostgresServer &primary() { return *m_servers[m_primary]; }
    OwnPostgresServer &standby() { return *m_servers[1 - m_primary]; }

    // The primary's commits wait for the standby from now on (a primary that named it before the standby existed
    // would wait for ever); true once the standby is synchronous.
    bool waitForSynchronousStandby()
    {
        ask(primary().url(QStringLiteral("postgres")), QStringLiteral("ALTER SYSTEM SET synchronous_standby_names = 'standby'"));
        ask(primary().url(QStringLiteral("postgres")), QStringLiteral("SELECT pg_reload_conf()"));
        return waitFor(primary().url(QStringLiteral("postgres")),
                       QStringLiteral("SELECT sync_state FROM pg_stat_replication WHERE application_name = 'standby'"),
                       QStringLiteral("sync"));
    }

    // The primary fails and the standby takes over; the old primary's place gets a new standby.
    void failOver()
    {
        primary().stopAtOnce();
        standby().promote();
        const int port = primary().port();
        m_primary = 1 - m_primary;
        m_servers[1 - m_primary] =
            OwnPostgresServer::startStandbyOf(primary(), {QStringLiteral("cluster_name=standby")}, port);
    }

    // The program's session on the server, as the server numbers it.
    QString backend()
    {
        db::Query query(*m_connection, QStringLiteral("SELECT pg_backend_pid() FROM dual"));
        query.open();
        return query.value(0).toString();
    }

    // Another session of the primary that holds the items' table against writes until the primary fails: a write of
    // items waits there.
    std::unique_ptr<QSqlDatabase, void (*)(QSqlDatabase *)> holdItems()
    {
        auto *holder = new QSqlDatabase(QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("bloqueio")));
        erp::configurePostgresSession(*holder, erp::DatabaseUrl::parse(primary().url(Database)), Database);
        EXPECT_TRUE(holder->open());
        QSqlQuery(*holder).exec(QStringLiteral("BEGIN; LOCK TABLE verta_fin.extrato_bancario_item IN SHARE MODE"));
        return {holder, [](QSqlDatabase *session) {
                    session->close();
                    delete session;
                    QSqlDatabase::removeDatabase(QStringLiteral("bloqueio"));
                }};
    }

    // The number of the rows on the primary.
    int count(const QString &sql) { return ask(primary().url(Database), sql).toInt(); }
    int statements() { return count(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario")); }
    int items() { return count(QStringLiteral("SELECT COUNT(*) FROM verta_fin.extrato_bancario_item")); }

    QString file(int entries)
    {
        const QString path = m_files.filePath(QStringLiteral("extrato-%1.ret").arg(entries));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(G::generate(G::Layout::Febraban, entries));
        return path;
    }

    // Imports the days of the file through the import dialog, the review answered by review(): the messages told.
    QStringList import(const QString &path, const QDate &from, const QDate &to,
                       const std::function<void(TF_ExtratoBancarioImportacaoExtrato *)> &review)
    {
        TF_ExtratoBancarioImportar dialog({1, 1, QStringLiteral("341"), QStringLiteral("54321-0"), QStringLiteral("341"),
                                           QStringLiteral("0123"), {}});
        dialog.show();
        dialog.findChild<QLineEdit *>(QStringLiteral("edArquivo"))->setText(path);
        dialog.findChild<QRadioButton *>(QStringLiteral("rdgOpcoesImportacao_1"))->click();
        dialog.findChild<DateEdit *>(QStringLiteral("edtDataInicial"))->setDate(from);
        dialog.findChild<DateEdit *>(QStringLiteral("edtDataFinal"))->setDate(to);
        shelltest::ModalAnswerer answerer([&](QWidget *modal) {
            if (modal->objectName() == QLatin1String("ImportProgress"))
                return; // a long run's progress goes by itself
            auto *window = qobject_cast<TF_ExtratoBancarioImportacaoExtrato *>(modal);
            if (!window) {
                ADD_FAILURE() << "unexpected window " << modal->objectName().toStdString();
                modal->close();
                return;
            }
            review(window);
            if (window->isVisible())
                window->done(QDialog::Rejected);
        });
        m_messages->clear();
        dialog.findChild<QToolButton *>(QStringLiteral("SpeedButton2"))->click();
        return m_messages->texts();
    }

    static void save(TF_ExtratoBancarioImportacaoExtrato *review)
    {
        review->findChild<QToolButton *>(QStringLiteral("B_Grava"))->click();
    }

    QTemporaryDir m_files;
    std::array<std::unique_ptr<OwnPostgresServer>, 2> m_servers;
    int m_primary = 0;
    QSqlDatabase m_session;
    std::unique_ptr<db::Connection> m_connection;
    std::unique_ptr<ScriptedResponder> m_messages;
};

TEST_F(StandbyTakeoverTest, AnActionCutByTheFailoverWritesNothingAndTheNextWorksOnTheNewPrimary)
{
    const QString small = file(60);
    const QString large = file(21560); // 770 entries a day: 20,020 in the days from the 3rd on
    const QDate first(2024, 5, 1);
    const QDate second(2024, 5, 2);
    const QDate third(2024, 5, 3);
    const QDate last(2024, 5, 28);

    // reported committed before the failure
    ASSERT_EQ(import(small, first, first, save), QStringList{Imported});
    const int committedItems = items();
    ASSERT_GT(committedItems, 0);

    // (a) the primary fails while the commit of 20,020 entries writes them (its items wait for a table another session
    // holds): the commit is cut, and on the new primary the import is absent
    {
        auto holder = holdItems();
        const QString pid = backend();
        std::thread watcher([&] {
            if (waitFor(primary().url(Database),
                        QStringLiteral("SELECT wait_event_type FROM pg_stat_activity WHERE pid = %1").arg(pid),
                        QStringLiteral("Lock")))
                failOver();
        });
        EXPECT_EQ(import(large, third, last, save), QStringList{Lost});
        watcher.join();
    }
    ASSERT_TRUE(waitForSynchronousStandby());
    EXPECT_EQ(items(), committedItems);
    EXPECT_EQ(statements(), 1);
    // the next action, in the same program: the whole import, once
    EXPECT_EQ(import(large, third, last, save), QStringList{Imported});
    EXPECT_EQ(items(), committedItems + 20020);
    EXPECT_EQ(statements(), 27);
    import(large, third, last, save);
    EXPECT_EQ(items(), committedItems + 20020);

    // (b) the primary fails while a review is open: "Grava" says that the connection was lost and writes nothing
    const QStringList cutReview = import(small, second, second, [&](TF_ExtratoBancarioImportacaoExtrato *review) {
        failOver();
        save(review);
    });
    EXPECT_EQ(cutReview, QStringList{Lost});
    ASSERT_TRUE(waitForSynchronousStandby());
    EXPECT_EQ(statements(), 27);
    EXPECT_EQ(import(small, second, second, save), QStringList{Imported});
    EXPECT_EQ(statements(), 28);
}

} // namespace
