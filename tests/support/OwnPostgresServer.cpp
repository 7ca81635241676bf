/*
 * Drives PostgreSQL's command-line programs to give tests throwaway servers. Each factory
 * constructs the object, which makes its temporary folder, then fills the data folder with initdb
 * or pg_basebackup and calls launch, which settles the port and notes that the server runs. The
 * server programs and the certificate script go through runProcess, which waits for them and turns
 * a failure into a ModuleError. Under root the server programs run as the user postgres, so what
 * they need must be handed to that user first. A factory that throws destroys its half-made
 * object, folder included.
 */
#include "OwnPostgresServer.h"

#include "ModuleError.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testsupport {

namespace {

constexpr int ProgramTimeoutMs = 120000;
const QString CertificateScript = QStringLiteral(EXTRATO_SOURCE_DIR "/scripts/test-certificates.sh");

bool runningAsRoot()
{
    return geteuid() == 0;
}

// A port of the loopback interface that the system just gave out and took back.
int freePort()
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves sin_port at 0, which asks the system to choose a port;
    // getsockname then reads back the one it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0
                       && getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    // Closed before the result is checked, so both outcomes release the socket and the server can
    // bind the port.
    close(listener);
    if (!bound)
        throw ModuleError(QStringLiteral("nenhuma porta livre no endereço local"));
    return ntohs(address.sin_port);
}

// The server refuses to run as root: its files belong to the user postgres then.
void handToServerUser(const QString &path)
{
    // Without root the programs run as the user that made the files, so the owner is already
    // right.
    if (!runningAsRoot())
        return;
    const passwd *postgres = getpwnam("postgres");
    if (!postgres)
        throw ModuleError(QStringLiteral("o usuário postgres do sistema não existe"));
    QProcess chown;
    // The colon with no group after it also sets the group, to the login group of postgres.
    chown.start(QStringLiteral("chown"), {QStringLiteral("-R"), QStringLiteral("postgres:"), path});
    if (!chown.waitForFinished(ProgramTimeoutMs) || chown.exitCode() != 0)
        throw ModuleError(QStringLiteral("chown de %1 falhou").arg(path));
}

enum class RunAs { ServerUser, ThisUser };

void runProcess(const QString &program, const QStringList &arguments, RunAs runAs = RunAs::ServerUser)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The "--" ends runuser's own options, so that switches such as -D and -U reach the program
    // instead.
    if (runAs == RunAs::ServerUser && runningAsRoot())
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} + arguments);
    else
        process.start(program, arguments);
    // waitForFinished is also false when the program could not start. The exit code is looked at
    // only after a normal exit, since it means nothing after a crash. The merged channels put
    // standard output and errors together in the exception's text.
    if (!process.waitForFinished(ProgramTimeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ModuleError(QStringLiteral("%1 %2 falhou: %3")
                              .arg(program, arguments.join(u' '), QString::fromUtf8(process.readAll())));
}

} // namespace

// Both pg_ctl and pg_basebackup must be there for the folder to count. Check for an empty result
// before making a server: run() puts the folder before "/initdb" and the like without testing it.
QString OwnPostgresServer::programs()
{
    const QString folder = QStringLiteral("/usr/lib/postgresql/15/bin");
    return QFileInfo::exists(folder + QStringLiteral("/pg_ctl")) && QFileInfo::exists(folder + QStringLiteral("/pg_basebackup"))
        ? folder
        : QString();
}

OwnPostgresServer::OwnPostgresServer() : m_folder(QDir::tempPath() + QStringLiteral("/extrato-pg-XXXXXX"))
{
    if (!m_folder.isValid())
        throw ModuleError(QStringLiteral("sem pasta temporária para o servidor"));
    // Needed before the first program runs: as postgres it creates the data folder, the log and
    // the socket inside this folder.
    handToServerUser(m_folder.path());
}

OwnPostgresServer::~OwnPostgresServer()
{
    if (m_running) {
        // stopAtOnce can throw, and an exception leaving a destructor would end the whole test
        // program. The folder is removed after this body, once the stop has been tried.
        try {
            stopAtOnce();
        } catch (const ModuleError &) {
            // a server that cannot be stopped goes with its folder
        }
    }
}

QString OwnPostgresServer::dataFolder() const
{
    return m_folder.filePath(QStringLiteral("data"));
}

void OwnPostgresServer::run(const QString &program, const QStringList &arguments) const
{
    runProcess(programs() + u'/' + program, arguments);
}

void OwnPostgresServer::initialise()
{
    // The superuser is named postgres whoever runs initdb, which is the name url() and
    // pg_basebackup connect with. No password is set, as trust asks for none.
    run(QStringLiteral("initdb"), {QStringLiteral("-D"), dataFolder(), QStringLiteral("-U"), QStringLiteral("postgres"),
                                   QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                   QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")});
}

void OwnPostgresServer::launch(const QStringList &settings, int port)
{
    m_port = port ? port : freePort();
    // pg_ctl takes the server's options as one string, so they are joined with spaces here; a
    // setting "a=1" becomes "-c a=1", and one with a space in it would fall apart into two words.
    // The -k option keeps the Unix socket in this server's own folder.
    QStringList options{QStringLiteral("-c listen_addresses=127.0.0.1"), QStringLiteral("-p %1").arg(m_port),
                        QStringLiteral("-k %1").arg(m_folder.path()), QStringLiteral("-c fsync=off")};
    for (const QString &setting : settings)
        options << QStringLiteral("-c ") + setting;
    run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"), m_folder.filePath(QStringLiteral("log")),
                                   QStringLiteral("-w"), QStringLiteral("-o"), options.join(u' '), QStringLiteral("start")});
    // Reached only when pg_ctl, which waits because of -w, has reported success; if it fails,
    // run() throws and the destructor tries no stop.
    m_running = true;
}

std::unique_ptr<OwnPostgresServer> OwnPostgresServer::start(const QStringList &settings)
{
    // The constructor is private, so std::make_unique cannot call it.
    std::unique_ptr<OwnPostgresServer> server(new OwnPostgresServer);
    server->initialise();
    server->launch(settings);
    return server;
}

std::unique_ptr<OwnPostgresServer> OwnPostgresServer::startWithTls()
{
    std::unique_ptr<OwnPostgresServer> server(new OwnPostgresServer);
    server->initialise();
    const QString tls = server->m_folder.filePath(QStringLiteral("tls"));
    runProcess(QStringLiteral("bash"), {CertificateScript, tls}, RunAs::ThisUser);
    // The script ran as this user, but the server must be able to read its key, so the files
    // change hands before the launch.
    handToServerUser(tls);
    // Replaces the rules initdb wrote, and so must come after initialise() and before launch().
    // With only a hostssl line for TCP, a connection without TLS matches no rule and is refused.
    // Truncating keeps the file's owner.
    QFile rules(server->dataFolder() + QStringLiteral("/pg_hba.conf"));
    if (!rules.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || rules.write("local all all trust\nhostssl all all 127.0.0.1/32 trust\n") < 0)
        throw ModuleError(QStringLiteral("pg_hba.conf não pôde ser escrito"));
    // Flushes the buffered text to disk before the server reads it.
    rules.close();
    server->launch({QStringLiteral("ssl=on"), QStringLiteral("ssl_cert_file=%1/server.crt").arg(tls),
                    QStringLiteral("ssl_key_file=%1/server.key").arg(tls)});
    return server;
}

std::unique_ptr<OwnPostgresServer> OwnPostgresServer::startStandbyOf(const OwnPostgresServer &primary, const QStringList &settings,
                                                                     int port)
{
    std::unique_ptr<OwnPostgresServer> standby(new OwnPostgresServer);
    // Takes the place of initialise(), because pg_basebackup wants a missing or empty data folder.
    // The primary must be running. The -R option writes the settings that make the copy start as a
    // standby following that primary.
    standby->run(QStringLiteral("pg_basebackup"),
                 {QStringLiteral("-D"), standby->dataFolder(), QStringLiteral("-R"), QStringLiteral("-X"), QStringLiteral("stream"),
                  QStringLiteral("-d"), QStringLiteral("host=127.0.0.1 port=%1 user=postgres").arg(primary.port()),
                  QStringLiteral("--checkpoint=fast"), QStringLiteral("--no-sync")});
    standby->launch(settings, port);
    return standby;
}

QString OwnPostgresServer::authorityCertificate() const
{
    return m_folder.filePath(QStringLiteral("tls/ca.crt"));
}

// The options "a=1" and "b=2" end the address with "?a=1&b=2". Nothing is percent-encoded, so the
// name and options must come ready for a URI.
QString OwnPostgresServer::url(const QString &database, const QStringList &options) const
{
    const QString address = QStringLiteral("postgresql://postgres@127.0.0.1:%1/%2").arg(m_port).arg(database);
    return options.isEmpty() ? address : address + u'?' + options.join(u'&');
}

void OwnPostgresServer::stopAtOnce()
{
    // Cleared before the attempt, so that a stop that throws is not tried again by the destructor.
    m_running = false;
    run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"), QStringLiteral("immediate"),
                                   QStringLiteral("-w"), QStringLiteral("stop")});
}

void OwnPostgresServer::promote()
{
    run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dataFolder(), QStringLiteral("-w"), QStringLiteral("promote")});
}

TestCertificates::TestCertificates()
{
    if (!m_folder.isValid())
        throw ModuleError(QStringLiteral("sem pasta temporária para os certificados"));
    // The files go straight into the folder and stay with this user, since no server has to read
    // them.
    runProcess(QStringLiteral("bash"), {CertificateScript, m_folder.path()}, RunAs::ThisUser);
}

} // namespace testsupport
