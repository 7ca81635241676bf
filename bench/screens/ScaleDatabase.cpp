/*
 * Builds a throwaway database of a chosen size, lends out a connection to it and removes it again.
 * The constructor settles the address, opens a session that may create the database, lays down the
 * schema, attaches the connection and only then calls fill(), which needs all of these. fill()
 * computes the item keys from the statement keys it has just written, so its inserts depend on
 * their order. The destructor takes things down in reverse and, on PostgreSQL, drops the database
 * through a second session.
 */
#include "ScaleDatabase.h"

#include "ModuleError.h"
#include "Query.h"

#include <QCoreApplication>
#include <QSqlQuery>

namespace {

const QString SessionName = QStringLiteral("screens-bench");
const QString MaintenanceName = QStringLiteral("screens-bench-maintenance");

// The keys of params are placeholder names without the colon. Each call builds its own query; the
// account and header loops in fill() keep one query and rebind it instead.
void exec(db::Connection &connection, const QString &sql, const QVariantMap &params = {})
{
    db::Query query(connection, sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query.setParam(it.key(), it.value());
    query.exec();
}

} // namespace

ScaleDatabase::ScaleDatabase(erp::DatabaseUrl::Engine engine, int items)
{
    if (engine == erp::DatabaseUrl::Engine::Sqlite) {
        // QTemporaryDir creates its folder on construction, and isValid() is false if that failed.
        // The folder goes with the member, after the destructor's body has closed the session.
        if (!m_directory.isValid())
            throw ModuleError(QStringLiteral("sem pasta temporária"));
        m_url = erp::DatabaseUrl::parse(QStringLiteral("sqlite:") + m_directory.filePath(QStringLiteral("erp")));
    } else {
        m_url = erp::DatabaseUrl::parse(qEnvironmentVariable("EXTRATO_TEST_PG"));
        // Copied before the name is replaced, so it still points at the database EXTRATO_TEST_PG
        // names. The destructor connects there because PostgreSQL refuses to drop the database a
        // session is connected to.
        m_maintenance = m_url;
        // The process id keeps two benches running at once apart: process 4321 works in
        // extrato_screens_bench_4321.
        m_url.databaseName = QStringLiteral("extrato_screens_bench_%1").arg(QCoreApplication::applicationPid());
    }
    m_session = erp::openSession(m_url, SessionName, erp::SessionMode::CreateIfMissing);
    erp::createSchema(m_session, QStringLiteral("bench"));
    m_connection = std::make_unique<db::Connection>(db::DataBaseName);
    m_connection->attach(m_session);
    fill(items);
}

ScaleDatabase::~ScaleDatabase()
{
    // Connection first, then the handle, then the name: Qt expects no handle or query to be left
    // on a connection that is being removed.
    m_connection.reset();
    m_session = QSqlDatabase();
    erp::closeSession(SessionName);
    if (m_maintenance.databaseName.isEmpty())
        return;
    {
        // The block ends this handle before closeSession() is given its name.
        QSqlDatabase maintenance = erp::openSession(m_maintenance, MaintenanceName);
        QSqlQuery(maintenance).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_url.databaseName));
    }
    erp::closeSession(MaintenanceName);
}

QVariant ScaleDatabase::statementOf(const QDate &day)
{
    db::Query query(*m_connection, QStringLiteral("SELECT ID_EXTRATO_BANCARIO FROM VERTA_FIN.EXTRATO_BANCARIO "
                                                  "WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA AND DATA_MOVIMENTO = :DIA"));
    query.setParam(QStringLiteral("CONTA"), Account);
    query.setParam(QStringLiteral("DIA"), day);
    query.open();
    // A Saturday gives the invalid QVariant, for instance, since fill() writes headers for Monday
    // to Friday only.
    return query.eof() ? QVariant() : query.value(0);
}

void ScaleDatabase::fill(int items)
{
    db::Connection &connection = *m_connection;
    db::TransactionGuard transaction(connection);
    exec(connection, QStringLiteral("INSERT INTO VERTA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Distribuidora')"));
    exec(connection, QStringLiteral("INSERT INTO VERTA_FIN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)"));
    exec(connection, QStringLiteral("INSERT INTO VERTA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (1, 'Banco do Brasil')"));
    exec(connection, QStringLiteral("INSERT INTO VERTA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME) "
                                    "VALUES (1, 1, '3064', 'Centro')"));
    db::Query account(connection, QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, "
                                                 "SEQUENCIAL_AGENCIA, NUMERO_CONTA, NOME, CODIGO_EMPRESA, ATIVA) "
                                                 "VALUES (:S, 1, :N, 'Conta', :E, 'S')"));
    // Account 1 gets AccountNumber and the others 50002 to 50300, so the number looked up belongs
    // to one account. Every third account goes to company 2, which leaves 200 of the 300 with
    // company 1.
    for (int sequencial = 1; sequencial <= 300; ++sequencial) {
        account.setParam(QStringLiteral("S"), sequencial);
        account.setParam(QStringLiteral("N"), sequencial == Account ? AccountNumber : QString::number(50000 + sequencial));
        account.setParam(QStringLiteral("E"), sequencial % 3 == 0 ? 2 : 1);
        account.exec();
    }
    exec(connection, QStringLiteral("INSERT INTO VERTA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO, COMPENSACAO) "
                                    "VALUES ('DEB', 'D', 0)"));
    exec(connection, QStringLiteral("INSERT INTO VERTA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, TIPO, COMPENSACAO) "
                                    "VALUES ('CRE', 'C', 0)"));
    // Codes 1 to 3 are the range that 1 + N.K % 3 yields in the item insert below.
    for (int history = 1; history <= 3; ++history)
        exec(connection, QStringLiteral("INSERT INTO VERTA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO) "
                                        "VALUES (:H, 'Histórico')"),
             {{QStringLiteral("H"), history}});

    // one statement per working day, counted back from the last day; keys in date order
    const int days = (items + ItemsPerDay - 1) / ItemsPerDay;
    // The day count is rounded up: 1200 items need (1200 + 499) / 500 = 3 days, the last one
    // holding 200.
    QList<QDate> workingDays;
    // Ends on the days kept, not the days passed. For 3 days it keeps Tuesday 31 and Monday 30,
    // skips the weekend and keeps Friday 27; prepending leaves them oldest first.
    for (QDate day = LastDay; workingDays.size() < days; day = day.addDays(-1))
        if (day.dayOfWeek() <= 5)
            workingDays.prepend(day);
    db::Query header(connection, QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO (ID_EXTRATO_BANCARIO, "
                                                "SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO, SITUACAO, ORIGEM) "
                                                "VALUES (:ID, 1, :DIA, 'C', 'A')"));
    // The ids run from 1 without gaps, which the item key formula and its cut-off at TOTAL rely
    // on.
    for (int i = 0; i < workingDays.size(); ++i) {
        header.setParam(QStringLiteral("ID"), i + 1);
        header.setParam(QStringLiteral("DIA"), workingDays.at(i));
        header.exec();
    }
    // The database generates the rows itself by pairing each statement with K = 1 to 500. With
    // 1200 items, statement 3 at K = 200 gets key 2 * 500 + 200 = 1200, and the WHERE drops the
    // rest of that day. The columns follow from K alone, so runs are repeatable: K = 1 gives
    // history 2, value 79.19 and 'CRE'.
    exec(connection,
         QStringLiteral("INSERT INTO VERTA_FIN.EXTRATO_BANCARIO_ITEM (ID_EXTRATO_BANCARIO_ITEM, ID_EXTRATO_BANCARIO, "
                        "CODIGO_HISTORICO_BANCARIO, DOCUMENTO, VALOR, CODIGO_ESPECIE_MOVIMENTO, ORIGEM)\n"
                        "WITH RECURSIVE N(K) AS (SELECT 1 UNION ALL SELECT K + 1 FROM N WHERE K < :POR_DIA)\n"
                        "SELECT (EB.ID_EXTRATO_BANCARIO - 1) * :POR_DIA + N.K, EB.ID_EXTRATO_BANCARIO, 1 + N.K % 3, 'DOC' || N.K,\n"
                        "       (N.K * 7919 % 100000) / 100.0, CASE WHEN N.K % 2 = 0 THEN 'DEB' ELSE 'CRE' END, 'A'\n"
                        "  FROM VERTA_FIN.EXTRATO_BANCARIO EB, N\n"
                        " WHERE (EB.ID_EXTRATO_BANCARIO - 1) * :POR_DIA + N.K <= :TOTAL"),
         {{QStringLiteral("POR_DIA"), ItemsPerDay}, {QStringLiteral("TOTAL"), items}});
    // Has to come before the VACUUM, which PostgreSQL refuses inside a transaction block.
    transaction.commit();
    // what autovacuum keeps up to date on a live server: the statistics, and the visibility map that
    // lets the totals be read from the items' index alone
    if (m_url.engine == erp::DatabaseUrl::Engine::Postgres)
        exec(connection, QStringLiteral("VACUUM ANALYZE"));
}
