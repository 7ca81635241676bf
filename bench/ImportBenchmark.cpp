/*
 * Measures an import in three ways: inside this process through the import module, as a run of the
 * command-line tool, or as the plain floor, each giving a Measurement that can travel between
 * processes as one line of text. BenchDatabase prepares the database for the first two and removes
 * it when the measurement ends, also when fail throws on the way. Staging and checking are timed
 * from one common start, so checkMs contains stageMs, while commitMs stands alone. The scratch
 * folder is declared before whatever uses it, so it is deleted after them.
 */
#include "ImportBenchmark.h"

#include "Connection.h"
#include "ErpDatabase.h"
#include "Floors.h"
#include "ImportSequence.h"
#include "ImportSession.h"
#include "LatencyProxy.h"
#include "ModuleError.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>

// POSIX leaves this declaration to the program; posix_spawn gets it so that the tool inherits this
// process's environment.
extern char **environ;

namespace bench {

void fail(const QString &what)
{
    throw ModuleError(what);
}

namespace {

using Layout = StatementFileGenerator::Layout;
using G = StatementFileGenerator;

// A database of its own for one run, with the account, kinds, histories and rules of the layout's
// generated files: a SQLite folder, or a PostgreSQL database dropped at the end.
class BenchDatabase
{
public:
    // Creates the schema and registers the layout's data over a session that is closed again at
    // the end, so a measurement starts with its own connection.
    BenchDatabase(Engine engine, Layout layout, const QString &scratch)
    {
        if (engine == Engine::Sqlite) {
            m_url = erp::DatabaseUrl::parse(QStringLiteral("sqlite:") + QDir(scratch).filePath(QStringLiteral("erp")));
        } else {
            m_url = erp::DatabaseUrl::parse(postgresUrl());
            // The address as configured is kept for dropping the database later, since PostgreSQL
            // can't drop the one a session is connected to. For SQLite it stays empty, which tells
            // the destructor that there is nothing to drop.
            m_maintenance = m_url;
            // The process id keeps runs in parallel apart: process 4711 works in
            // extrato_bench_4711.
            m_url.databaseName = QStringLiteral("extrato_bench_%1").arg(QCoreApplication::applicationPid());
        }
        {
            // The inner block ends the lives of the handle and its queries before closeSession,
            // because Qt expects no copy of a connection in use when it is removed.
            QSqlDatabase setup = erp::openSession(m_url, SetupName, erp::SessionMode::CreateIfMissing);
            erp::createSchema(setup, QStringLiteral("bench"));
            for (const QString &sql : G::registerSql(layout)) {
                QSqlQuery query(setup);
                if (!query.exec(sql))
                    fail(query.lastError().text());
            }
        }
        erp::closeSession(SetupName);
    }

    ~BenchDatabase()
    {
        // The order matters: the module's connection lets go of the session, the session closes,
        // and only then can the database be dropped, as PostgreSQL refuses while someone is
        // connected to it.
        m_connection.reset();
        erp::closeSession(SessionName);
        if (m_maintenance.databaseName.isEmpty())
            return;
        {
            QSqlDatabase maintenance = erp::openSession(m_maintenance, MaintenanceName);
            QSqlQuery(maintenance).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_url.databaseName));
        }
        erp::closeSession(MaintenanceName);
    }

    const erp::DatabaseUrl &url() const { return m_url; }

    // The module's connection (db::DataBaseName) on a session of this database, reached at the address given.
    void openModuleSession(const erp::DatabaseUrl &address)
    {
        // The address may differ from url(): measureImport passes the proxy's, so only this
        // session is delayed while setup and dropping go straight to the server.
        m_connection = std::make_unique<db::Connection>(db::DataBaseName);
        m_connection->attach(erp::openSession(address, SessionName));
    }

private:
    static inline const QString SetupName = QStringLiteral("bench-setup");
    static inline const QString SessionName = QStringLiteral("bench");
    static inline const QString MaintenanceName = QStringLiteral("bench-maintenance");
    erp::DatabaseUrl m_url;
    erp::DatabaseUrl m_maintenance;
    std::unique_ptr<db::Connection> m_connection;
};

// The generator's six layouts fall into the three formats that the import knows; the Febraban
// variants are read alike, and so are the two OFX ones.
importer::Layout importLayout(Layout layout)
{
    switch (layout) {
    case Layout::Febraban:
    case Layout::FebrabanPrefixRules:
    case Layout::FebrabanNoRule:
        return importer::Layout::Febraban;
    case Layout::Txt:
        return importer::Layout::Txt;
    case Layout::OfxWithClosingTags:
    case Layout::OfxWithoutClosingTags:
        break;
    }
    return importer::Layout::Ofx;
}

// The text for the tool's --layout option. It goes through importLayout so that the tool and the
// import in this process are given the same format.
const char *layoutOption(Layout layout)
{
    switch (importLayout(layout)) {
    case importer::Layout::Febraban:
        return "febraban";
    case importer::Layout::Txt:
        return "txt";
    case importer::Layout::Ofx:
        break;
    }
    return "ofx";
}

// One run of the command-line tool: when the check began, when it ended, its peak memory and how much it
// wrote on its standard output.
struct ToolRun
{
    // Zero means that the progress line hasn't been seen, which measureCommandLine treats as a
    // failure.
    double checkBeginsMs = 0;
    double endMs = 0;
    long peakKb = 0;
    qint64 outputBytes = 0;
};

// Runs the tool with its standard output and standard error on pipes that this process reads as they
// fill, as a program that takes its output would; the standard error for the progress line that opens
// the check. Fails unless the tool ends with `expectedExit`.
ToolRun runTool(const QStringList &arguments, int expectedExit)
{
    int output[2];
    int errors[2];
    // With O_CLOEXEC the child doesn't inherit the pipe ends themselves. The copies that adddup2
    // makes on descriptors 1 and 2 lose that flag and stay open in the tool.
    if (::pipe2(output, O_CLOEXEC) != 0)
        fail(QStringLiteral("pipe"));
    if (::pipe2(errors, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        fail(QStringLiteral("pipe"));
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors[1], STDERR_FILENO);
    QList<QByteArray> texts{QByteArray(EXTRATO_CLI)};
    for (const QString &argument : arguments)
        texts << argument.toUtf8();
    // The pointers lead into the byte arrays of texts, which must stay unchanged until the tool is
    // started. The first is the program's own path, and a null ends the list.
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    QElapsedTimer clock;
    clock.start();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, EXTRATO_CLI, &actions, nullptr, argv.data(), environ);
    // Once the child is started, this process closes its own writing ends; a pipe reports its end
    // only when no writer is left, so the loop below would otherwise wait forever.
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    ::close(errors[1]);
    if (spawned != 0) {
        ::close(output[0]);
        ::close(errors[0]);
        fail(QStringLiteral("não foi possível executar %1").arg(QLatin1String(EXTRATO_CLI)));
    }
    ToolRun run;
    QByteArray said;
    std::vector<char> buffer(1 << 16);
    // Both pipes are watched together, because a tool blocked on one full pipe would never finish
    // while this process waited on the other.
    pollfd open[2] = {{output[0], POLLIN, 0}, {errors[0], POLLIN, 0}};
    while (open[0].fd >= 0 || open[1].fd >= 0) {
        if (::poll(open, 2, -1) < 0) {
            // A signal only interrupted the wait, so it is simply repeated.
            if (errno == EINTR)
                continue;
            break;
        }
        for (pollfd &stream : open) {
            if (stream.fd < 0 || stream.revents == 0)
                continue;
            const ssize_t got = ::read(stream.fd, buffer.data(), buffer.size());
            // Zero is the end of the stream and a negative value an error; either way it is
            // closed.
            if (got <= 0) {
                ::close(stream.fd);
                // poll skips negative descriptors, and the loop ends when both are -1.
                stream.fd = -1;
            } else if (stream.fd == output[0]) {
                // The output is only counted, not kept, so a long report takes no memory here.
                run.outputBytes += got;
            } else {
                said.append(buffer.data(), got);
                // the progress line that opens the check
                if (run.checkBeginsMs == 0 && said.contains(QByteArray("verificação:")))
                    run.checkBeginsMs = ms(clock.nsecsElapsed());
            }
        }
    }
    for (const pollfd &stream : open)
        if (stream.fd >= 0)
            ::close(stream.fd);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this child alone. RUSAGE_CHILDREN would give the largest of the
    // children waited for, mixing the small run with the real one.
    wait4(child, &status, 0, &usage);
    run.endMs = ms(clock.nsecsElapsed());
    run.peakKb = usage.ru_maxrss;
    // The message shows the raw wait status, in which Linux keeps the exit code in the second
    // byte: code 2 reads as 512.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedExit)
        fail(QStringLiteral("extrato import terminou com %1 (esperado %2): %3")
                 .arg(status)
                 .arg(expectedExit)
                 .arg(QString::fromUtf8(said.right(2000))));
    return run;
}

} // namespace

// Eight values separated by spaces, in the order that fromLine reads them back. Times keep three
// decimals, so 12.3456 ms is written as 12.346.
QString Measurement::toLine() const
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(stageMs, 0, 'f', 3)
        .arg(checkMs, 0, 'f', 3)
        .arg(commitMs, 0, 'f', 3)
        .arg(peakKb)
        .arg(baseKb)
        .arg(fileBytes)
        .arg(items)
        .arg(roundTrips);
}

bool Measurement::fromLine(const QString &line, Measurement &measurement)
{
    const QStringList parts = line.trimmed().split(u' ');
    // A line with another number of parts leaves the measurement untouched. A part that isn't a
    // number becomes 0 without an error.
    if (parts.size() != 8)
        return false;
    // The values are assigned by position, so their order must follow the fields of Measurement as
    // well as toLine.
    measurement = {parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(), parts[3].toLong(), parts[4].toLong(),
                   parts[5].toLongLong(), parts[6].toInt(), parts[7].toLong()};
    return true;
}

QString postgresUrl()
{
    return qEnvironmentVariable("EXTRATO_TEST_PG");
}

// Takes the time when the check begins, which is when the staging has ended.
class StagingClock : public importer::ImportProgress
{
public:
    explicit StagingClock(const QElapsedTimer &clock) : m_clock(clock) {}

    bool advance(importer::ImportStep step, qint64, qint64) override
    {
        // Only the first report of the check counts; later ones find stagedNs already set.
        if (step == importer::ImportStep::Checking && stagedNs == 0)
            stagedNs = m_clock.nsecsElapsed();
        return true;
    }

    qint64 stagedNs = 0;

private:
    // A reference, so the clock can be started after this object is made, but it must outlive it.
    const QElapsedTimer &m_clock;
};

// The kernel keeps the highest value reached, in kilobytes on Linux. It doesn't fall when memory
// is freed, so work that stays under an earlier peak shows no growth.
long maxRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

Measurement measureImport(Engine engine, Layout layout, const QString &path, std::optional<std::chrono::microseconds> proxyDelay)
{
    const QTemporaryDir scratch;
    // the proxy outlives the database's sessions, which travel through it
    std::optional<LatencyProxy> proxy;
    erp::DatabaseUrl server = engine == Engine::Postgres ? erp::DatabaseUrl::parse(postgresUrl()) : erp::DatabaseUrl();
    // The test is whether a delay was given, not its size: zero still sets up the proxy and counts
    // round trips.
    if (engine == Engine::Postgres && proxyDelay)
        proxy.emplace(server.option(QStringLiteral("host")), server.option(QStringLiteral("port")).toInt(), *proxyDelay,
                      std::chrono::minutes(10));
    BenchDatabase database(engine, layout, scratch.path());
    erp::DatabaseUrl address = database.url();
    if (proxy) {
        address.setOption(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        address.setOption(QStringLiteral("port"), QString::number(proxy->port()));
    }
    database.openModuleSession(address);

    importer::ImportRequest request;
    request.filePath = path;
    request.layout = importLayout(layout);
    request.firstDay = request.lastDay = QDate::currentDate();
    request.sequencialContaCorrente = 1;
    request.sequencialAgencia = 1;
    request.bankCode = QString::number(G::Bank);

    Measurement result;
    result.fileBytes = QFileInfo(path).size();
    result.baseKb = maxRssKb();
    // Opening the session has already cost round trips, so they are subtracted from the final
    // count.
    const long roundTripsBefore = proxy ? proxy->roundTrips() : 0;
    QElapsedTimer clock;
    StagingClock staged(clock);
    clock.start();
    // a refusal is a failed measurement
    const importer::RunResult run = importer::runImport(request, &staged);
    if (!run.session)
        fail(QStringLiteral("a importação parou: %1").arg(run.notice ? run.notice->text : QString()));
    const qint64 checkedNs = clock.nsecsElapsed();
    const importer::ImportSession::CommitResult committed = run.session->commit();
    if (committed.outcome != importer::ImportSession::CommitOutcome::Committed)
        fail(QStringLiteral("a importação não gravou os lançamentos: %1").arg(committed.notice ? committed.notice->text : QString()));
    result.stageMs = ms(staged.stagedNs);
    // Counted from the start of the import, unlike commitMs. If staging ends at 300 ms, the check
    // at 500 and the commit at 900, the three times are 300, 500 and 400, and totalMs gives 900.
    result.checkMs = ms(checkedNs);
    result.commitMs = ms(clock.nsecsElapsed() - checkedNs);
    if (proxy)
        result.roundTrips = proxy->roundTrips() - roundTripsBefore;
    result.items = run.session->written().items;
    result.peakKb = maxRssKb();
    return result;
}

Measurement measureCommandLine(Engine engine, Layout layout, const QString &path)
{
    const QTemporaryDir scratch;
    const BenchDatabase database(engine, layout, scratch.path());
    const QString tiny = QDir(scratch.path()).filePath(QStringLiteral("pequeno"));
    QFile tinyFile(tiny);
    // A run on ten entries shows the memory that the tool needs whatever the size of the file; it
    // becomes baseKb.
    if (!tinyFile.open(QIODevice::WriteOnly) || tinyFile.write(G::generate(layout, 10)) < 0)
        fail(tinyFile.errorString());
    // Closing writes out what QFile still buffers, before the tool opens the file.
    tinyFile.close();
    // with inconsistencies the tool ends with 1, after its whole report
    const int expectedExit = layout == Layout::FebrabanNoRule ? 1 : 0;
    const auto runOn = [&](const QString &file) {
        return runTool({QStringLiteral("import"), file, QStringLiteral("--db"), database.url().toString(), QStringLiteral("--layout"),
                        QLatin1String(layoutOption(layout)), QStringLiteral("--account"), QStringLiteral("1"),
                        QStringLiteral("--json")},
                       expectedExit);
    };
    const ToolRun small = runOn(tiny);
    const ToolRun run = runOn(path);
    // Without this check a missing progress line would pass for a staging time of zero.
    if (run.checkBeginsMs == 0)
        fail(QStringLiteral("extrato import não disse quando a verificação começou"));
    if (run.outputBytes == 0)
        fail(QStringLiteral("extrato import não escreveu o resultado"));
    Measurement result;
    result.fileBytes = QFileInfo(path).size();
    result.stageMs = run.checkBeginsMs;
    result.checkMs = run.endMs;
    result.baseKb = small.peakKb;
    result.peakKb = run.peakKb;
    return result;
}

// Adds the file size and peak memory that both floors leave open. Only SQLite uses the scratch
// folder; PostgreSQL works in temporary tables that end with its session.
Measurement measureFloor(Engine engine, Layout layout, const QString &path, int entries)
{
    const QTemporaryDir scratch;
    Measurement result = engine == Engine::Sqlite ? sqliteFloor(path, scratch.path(), layout, entries)
                                                  : postgresFloor(path, layout, entries);
    result.fileBytes = QFileInfo(path).size();
    result.peakKb = maxRssKb();
    return result;
}

} // namespace bench
