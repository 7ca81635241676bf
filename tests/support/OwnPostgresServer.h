#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

// A PostgreSQL server of the test's own on the loopback interface, in a folder of its own that goes with it: made
// with the server's programs (run as the system's user postgres when the test runs as root), trusting every local
// user, and stopped at once when it goes. Tests that need servers in a given layout (TLS, a standby) make them here;
// they are skipped where the server's programs are not installed.
class OwnPostgresServer
{
public:
    // Where the server's programs are; empty when they are not installed.
    static QString programs();

    // A new server started with the settings ("name=value", postgres's -c) on a free port; throws ModuleError.
    static std::unique_ptr<OwnPostgresServer> start(const QStringList &settings = {});
    // A server that takes only TLS connections over TCP, its certificate signed by an authority made for it
    // (scripts/test-certificates.sh): valid for 127.0.0.1 and no host name.
    static std::unique_ptr<OwnPostgresServer> startWithTls();
    // A streaming standby of the primary, copied from it with pg_basebackup -R and started with the settings, on the
    // port given (one a stopped server left) or a free one.
    static std::unique_ptr<OwnPostgresServer> startStandbyOf(const OwnPostgresServer &primary, const QStringList &settings,
                                                             int port = 0);

    ~OwnPostgresServer();
    OwnPostgresServer(const OwnPostgresServer &) = delete;
    OwnPostgresServer &operator=(const OwnPostgresServer &) = delete;

    int port() const { return m_port; }
    // The certificate of the authority that signed the server's certificate (TLS servers only).
    QString authorityCertificate() const;
    // A libpq URI of the database on this server, as the user postgres, with the options ("sslmode=...").
    QString url(const QString &database, const QStringList &options = {}) const;

    // The server stops at once, as when its machine fails: its sessions are cut without a word.
    void stopAtOnce();
    // A standby becomes a primary that takes writes; waits until it does.
    void promote();

private:
    OwnPostgresServer();
    void initialise();
    void run(const QString &program, const QStringList &arguments) const;
    void launch(const QStringList &settings, int port = 0);
    QString dataFolder() const;

    QTemporaryDir m_folder;
    int m_port = 0;
    bool m_running = false;
};

// A certificate authority made with scripts/test-certificates.sh in a folder of its own (its server's files beside).
class TestCertificates
{
public:
    TestCertificates(); // throws ModuleError
    QString authority() const { return m_folder.filePath(QStringLiteral("ca.crt")); }
    QString folder() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

} // namespace testsupport
