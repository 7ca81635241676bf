// extrato-office-bench: a finance office on one PostgreSQL database (EXTRATO_TEST_PG), each workstation a
// process of "extrato import FILE --commit": imports per second with one workstation committing eight
// accounts in turn and with eight workstations committing one account each at once; then eight racing to
// commit the same file into one account, with the longest a commit waited behind another and the
// statements and items written twice (none, or the run fails). Without EXTRATO_TEST_PG it says so and
// ends with 0.

#include "ErpDatabase.h"
#include "ModuleError.h"
#include "StatementFileGenerator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Also the number of accounts and the factor in the expected totals: 8 accounts of 28 statement
// days should leave 224 statements.
constexpr int Workstations = 8;
constexpr int EntriesPerFile = 300;
// Counted from the common start of a batch, so all of its processes share the five minutes.
constexpr int ChildTimeoutMs = 5 * 60 * 1000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// A database of its own with Workstations accounts of the generated bank and agency (keys 1 to 8, numbers
// 54321 to 54328), dropped at the end.
class OfficeDatabase
{
public:
    // The process id in the database name keeps two benches running on one machine apart. The
    // maintenance URL is kept beside the new one because the destructor needs a database other
    // than this one to connect to.
    OfficeDatabase()
    {
        m_maintenance = erp::DatabaseUrl::parse(qEnvironmentVariable("EXTRATO_TEST_PG"));
        m_url = m_maintenance;
        m_url.databaseName = QStringLiteral("extrato_office_%1").arg(QCoreApplication::applicationPid());
        QStringList statements = StatementFileGenerator::registerSql();
        // Starts at 2 because the generator's own SQL registers account 1. The number rises with
        // the key, so key 8 gets Account + 7, the same sum fileFor writes into that account's
        // file.
        for (int account = 2; account <= Workstations; ++account)
            statements << QStringLiteral("INSERT INTO VERTA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
                                         "NUMERO_CONTA, DIGITO, NOME, CODIGO_EMPRESA, ATIVA) VALUES (%1, 1, '%2', '0', 'Conta %1', 1, 'S')")
                              .arg(account)
                              .arg(StatementFileGenerator::Account + account - 1);
        {
            // The inner block ends the QSqlDatabase handle before closeSession runs, since Qt
            // expects no live handle or query on a connection that is being removed. The other
            // methods use the same block for the same reason.
            QSqlDatabase setup = erp::openSession(m_url, SessionName, erp::SessionMode::CreateIfMissing);
            erp::createSchema(setup, QStringLiteral("bench"));
            for (const QString &sql : std::as_const(statements))
                run(setup, sql);
        }
        erp::closeSession(SessionName);
    }

    ~OfficeDatabase()
    {
        {
            // Connects through the maintenance URL because PostgreSQL refuses to drop the database
            // a session is connected to.
            QSqlDatabase maintenance = erp::openSession(m_maintenance, SessionName);
            QSqlQuery(maintenance).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_url.databaseName));
        }
        erp::closeSession(SessionName);
    }

    QString url() const { return m_url.toString(); }

    // Expects a query that yields a number in its first row and column. A failed query or an empty
    // result throws, so a zero comes from the database and not from an error.
    int count(const QString &sql) const
    {
        int value = 0;
        {
            QSqlDatabase session = erp::openSession(m_url, SessionName);
            QSqlQuery query(session);
            if (!query.exec(sql) || !query.next())
                throw ModuleError(query.lastError().text());
            value = query.value(0).toInt();
        }
        erp::closeSession(SessionName);
        return value;
    }

    // Leaves the accounts in place but without statements. Each phase commits the same generated
    // files again, so it must not meet the days an earlier phase wrote.
    void removeStatements() const
    {
        {
            QSqlDatabase session = erp::openSession(m_url, SessionName);
            run(session, QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM"));
            run(session, QStringLiteral("DELETE FROM VERTA_FIN.EXTRATO_BANCARIO"));
        }
        erp::closeSession(SessionName);
    }

private:
    static void run(QSqlDatabase &session, const QString &sql)
    {
        QSqlQuery query(session);
        if (!query.exec(sql))
            throw ModuleError(query.lastError().text());
    }

    static inline const QString SessionName = QStringLiteral("office");
    erp::DatabaseUrl m_maintenance;
    erp::DatabaseUrl m_url;
};

// The generated OFX file written for another account of the same agency.
QString fileFor(const QTemporaryDir &files, int account)
{
    // Every generated file names the same account, so its ACCTID is swapped for the account's own.
    // Matching the tag together with the number leaves equal digits elsewhere in the file alone.
    // For account 1 both texts are equal and nothing changes.
    const QByteArray generated = QByteArray::number(StatementFileGenerator::Account) + '-' + StatementFileGenerator::AccountDigit;
    const QByteArray own = QByteArray::number(StatementFileGenerator::Account + account - 1) + '-' + StatementFileGenerator::AccountDigit;
    const QString path = files.filePath(QStringLiteral("conta-%1.ofx").arg(account));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(StatementFileGenerator::generate(StatementFileGenerator::Layout::OfxWithClosingTags, EntriesPerFile)
                          .replace("<ACCTID>" + generated, "<ACCTID>" + own))
            < 0)
        throw ModuleError(QStringLiteral("não foi possível gravar %1").arg(path));
    return path;
}

struct Commit
{
    QString file;
    int account = 0;
};

// The default code of -1 stays for a process that did not end in time, so it cannot pass for a
// successful exit.
struct Finished
{
    int code = -1;
    double ms = 0;
};

// Starts every commit at once and waits for all; how long each took from the common start.
std::vector<Finished> runAtOnce(const QString &url, const std::vector<Commit> &commits)
{
    std::vector<std::unique_ptr<QProcess>> processes;
    QElapsedTimer clock;
    clock.start();
    for (const Commit &commit : commits) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->setStandardOutputFile(QProcess::nullDevice());
        // start returns without waiting for the import to end, which is what lets the processes of
        // one batch overlap.
        processes.back()->start(QStringLiteral(EXTRATO_CLI),
                                {QStringLiteral("import"), commit.file, QStringLiteral("--db"), url, QStringLiteral("--layout"),
                                 QStringLiteral("ofx"), QStringLiteral("--account"), QString::number(commit.account),
                                 QStringLiteral("--commit"), QStringLiteral("--json")});
    }
    std::vector<Finished> finished(processes.size());
    // the processes end in any order: each is timed when it is found ended
    std::vector<bool> done(processes.size(), false);
    // Polls the processes in turn, up to 5 ms each. With eight running, a process that has ended
    // may wait for seven others to be polled, so its time can read about 35 ms too long.
    for (size_t left = processes.size(); left > 0 && clock.elapsed() < ChildTimeoutMs;) {
        for (size_t i = 0; i < processes.size(); ++i) {
            if (done[i] || !processes[i]->waitForFinished(5))
                continue;
            done[i] = true;
            --left;
            // An exit code means nothing after a crash, so a crash is recorded as -1.
            finished[i] = {processes[i]->exitStatus() == QProcess::NormalExit ? processes[i]->exitCode() : -1,
                           double(clock.nsecsElapsed()) / 1e6};
        }
    }
    // Returning destroys the QProcess objects, which kills any process still running and waits for
    // its end. None outlives its batch to disturb the next one.
    return finished;
}

// Counts pairs of account and day, not surplus rows: three statements for one day add 1.
int duplicates(const OfficeDatabase &database)
{
    return database.count(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM VERTA_FIN.EXTRATO_BANCARIO "
                                         "GROUP BY SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO HAVING COUNT(*) > 1) D"));
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    if (qEnvironmentVariableIsEmpty("EXTRATO_TEST_PG")) {
        out() << "extrato-office-bench: EXTRATO_TEST_PG is not set; the office runs on PostgreSQL only." << Qt::endl;
        return 0;
    }
    try {
        // Declared inside the try so that a ModuleError drops the database and removes the files
        // before the handler prints.
        QTemporaryDir files;
        OfficeDatabase database;
        std::vector<Commit> eachAccount;
        for (int account = 1; account <= Workstations; ++account)
            eachAccount.push_back({fileFor(files, account), account});

        // one workstation commits the eight accounts in turn
        double alone = 0;
        std::vector<double> singleMs;
        bool failed = false;
        for (const Commit &commit : eachAccount) {
            // A batch of one gives one result, so front() is valid, and the process has ended or
            // run out of time before the next starts.
            const Finished run = runAtOnce(database.url(), {commit}).front();
            failed = failed || run.code != 0;
            alone += run.ms;
            singleMs.push_back(run.ms);
        }
        database.removeStatements();

        // eight workstations, one account each, at once
        const std::vector<Finished> together = runAtOnce(database.url(), eachAccount);
        double togetherMs = 0;
        // All times run from one start, so the largest is the length of the whole batch. With 2000
        // ms the rate is 8 * 1000 / 2000 = 4 imports/s.
        for (const Finished &run : together) {
            failed = failed || run.code != 0;
            togetherMs = std::max(togetherMs, run.ms);
        }
        const int statementsTogether = database.count(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO"));
        database.removeStatements();

        // eight workstations racing on one account: one commits, the others wait for it and are refused
        const std::vector<Finished> racing = runAtOnce(database.url(), std::vector<Commit>(Workstations, eachAccount.front()));
        std::sort(singleMs.begin(), singleMs.end());
        // Of eight sorted times this takes index 4, the fifth smallest, so one slow first start
        // does not set the typical time.
        const double typicalMs = singleMs[singleMs.size() / 2];
        int winners = 0;
        double slowestMs = 0;
        // These exit codes are counted, not added to failed, because seven of the eight are
        // expected to be refused.
        for (const Finished &run : racing) {
            winners += run.code == 0 ? 1 : 0;
            slowestMs = std::max(slowestMs, run.ms);
        }
        const int twice = duplicates(database);
        // Counts over all accounts, yet only the raced one can hold items now, so one whole commit
        // gives exactly EntriesPerFile.
        const int items = database.count(QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.EXTRATO_BANCARIO_ITEM"));

        out() << "Busy office on PostgreSQL, OFX files of " << EntriesPerFile << " entries over 28 days, each workstation a process\n";
        out() << QStringLiteral("  1 workstation, %1 accounts in turn:   %2 imports/s (%3 ms each, median)\n")
                     .arg(Workstations)
                     .arg(Workstations * 1000.0 / alone, 0, 'f', 2)
                     .arg(typicalMs, 0, 'f', 0);
        out() << QStringLiteral("  %1 workstations, one account each:   %2 imports/s, %3 statements written (expected %4)\n")
                     .arg(Workstations)
                     .arg(Workstations * 1000.0 / togetherMs, 0, 'f', 2)
                     .arg(statementsTogether)
                     .arg(Workstations * 28);
        // The wait is an estimate: the slowest time less the median of a lone import, and never
        // below zero. With 900 ms and 250 ms it prints 650.
        out() << QStringLiteral("  %1 workstations racing on one account: %2 committed, the slowest ended after %3 ms "
                                "(longest wait behind another commit about %4 ms)\n")
                     .arg(Workstations)
                     .arg(winners)
                     .arg(slowestMs, 0, 'f', 0)
                     .arg(std::max(0.0, slowestMs - typicalMs), 0, 'f', 0);
        out() << QStringLiteral("  days with a statement twice: %1; items: %2 (expected %3)\n").arg(twice).arg(items).arg(EntriesPerFile);
        out().flush();
        // failed covers the first two phases, the other terms the race and the statement total.
        // The timings do not affect the exit code.
        const bool whole = !failed && winners == 1 && twice == 0 && items == EntriesPerFile
            && statementsTogether == Workstations * 28;
        if (!whole)
            out() << "FAILED: the office's books are not what the commits should have left" << Qt::endl;
        return whole ? 0 : 1;
    } catch (const ModuleError &error) {
        out() << "extrato-office-bench: " << error.message() << Qt::endl;
        return 1;
    }
}
