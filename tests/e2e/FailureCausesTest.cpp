// What the user is told when the database itself fails, or when a bank file leaves out what a transaction cannot do
// without: "extrato import --json --commit" as a process, on each engine. Each case asserts the cause named in the
// message, that no engine's or driver's English reaches the user, and that the database holds what it held before.
//
// Read-only files and a full disk are made as a user meets them: a read-only bind mount and a small tmpfs, in a
// mount namespace of the test's own (as root); where mounting is not allowed those cases are skipped.
#include "OwnPostgresServer.h"
#include "PostgresSession.h"
#include "PostgresTestServer.h"
#include "ProgramRun.h"
#include "TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/mount.h>
#include <unistd.h>

using testsupport::Engine;

namespace {

testsupport::ProgramRun extrato(const QStringList &arguments)
{
    return testsupport::runProgram(QStringLiteral(EXTRATO_CLI), arguments, 300000);
}

// Mounts in a namespace of this process's own, gone with it: nothing is left mounted on the machine.
bool mountsAllowed()
{
    static const bool allowed = geteuid() == 0 && unshare(CLONE_NEWNS) == 0
                                && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return allowed;
}

// An OFX statement of the demo's Itaú account (341, 98765-4) whose histories its rules know: it commits cleanly.
// transaction: the lines of each <STMTTRN> block; count blocks are written.
QByteArray itauStatement(int count, const std::function<QByteArray(int)> &transaction)
{
    QByteArray file = "OFXHEADER:100\nDATA:OFXSGML\nENCODING:USASCII\n<OFX>\n<STMTRS>\n<BANKACCTFROM>\n<BANKID>341\n"
                      "<ACCTID>98765-4\n</BANKACCTFROM>\n<BANKTRANLIST>\n";
    for (int i = 0; i < count; ++i)
        file += "<STMTTRN>\n" + transaction(i) + "</STMTTRN>\n";
    return file + "</BANKTRANLIST>\n</STMTRS>\n</OFX>\n";
}

QByteArray wholeTransaction(int i)
{
    return "<TRNTYPE>DEBIT\n<DTPOSTED>202411" + QByteArray::number(10 + i % 15) + "\n<TRNAMT>-1" + QByteArray::number(i % 90 + 10)
           + ".45\n<FITID>" + QByteArray::number(i) + "\n<MEMO>TAR PACOTE " + QByteArray::number(i) + "\n";
}

// A port of the loopback interface where nothing listens: one the system just gave out and took back.
int freePort()
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    const bool bound = bind(listener, reinterpret_cast<sockaddr *>(&address), size) == 0
                       && getsockname(listener, reinterpret_cast<sockaddr *>(&address), &size) == 0;
    close(listener);
    return bound ? ntohs(address.sin_port) : 0;
}

// The address changed by the case.
QString withAddress(const QString &url, const std::function<void(erp::DatabaseUrl &)> &change)
{
    erp::DatabaseUrl address = erp::DatabaseUrl::parse(url);
    change(address);
    return address.toString();
}

// Texts of an engine or a driver, never the user's.
const QRegularExpression EngineWording(
    QStringLiteral("\\b(database|disk|error|failed|read-?only|permission|denied|connection|server|relation|exist|"
                   "no such|malformed|attempt|unable|terminat|constraint|sqlite|libpq|fatal|certificate|ssl|handshake)\\b"),
    QRegularExpression::CaseInsensitiveOption);

// Servers of the test's own for the cases about encrypted connections: one that takes only TLS connections and one
// without TLS.
struct EncryptionServers
{
    std::unique_ptr<testsupport::OwnPostgresServer> withTls = testsupport::OwnPostgresServer::startWithTls();
    std::unique_ptr<testsupport::OwnPostgresServer> withoutTls = testsupport::OwnPostgresServer::start();
    testsupport::TestCertificates otherAuthority;
};

// The cases of the table below break the database through the fixture: its members are theirs too.
class FailureCausesTest : public ::testing::TestWithParam<Engine>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(m_work.isValid());
        if (GetParam() == Engine::Postgres) {
            m_postgresName = testsupport::PostgresTestServer::createDatabase(true);
            m_url = testsupport::PostgresTestServer::url(m_postgresName).toString();
        } else {
            m_folder = m_work.filePath(QStringLiteral("erp"));
            ASSERT_TRUE(QDir().mkpath(m_folder));
        }
    }

    void TearDown() override
    {
        unmountAll();
        if (!m_postgresName.isEmpty())
            testsupport::PostgresTestServer::dropDatabase(m_postgresName);
    }

    bool mountReadOnly(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        if (mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr) != 0)
            return false;
        m_mounted << path;
        return mount(nullptr, name.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }

    bool mountSmallDisk(const QString &path, int kilobytes)
    {
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) != 0)
            return false;
        m_mounted << path;
        return true;
    }

    void unmountAll()
    {
        while (!m_mounted.isEmpty())
            umount2(QFile::encodeName(m_mounted.takeLast()).constData(), MNT_DETACH);
    }

    // The demo database in the SQLite folder, made by the program itself.
    void createSqliteDatabase()
    {
        m_url = QStringLiteral("sqlite:") + m_folder;
        const testsupport::ProgramRun created = extrato({QStringLiteral("init-db"), QStringLiteral("--db"), m_url, QStringLiteral("--demo")});
        ASSERT_EQ(created.code, 0) << created.err.toStdString();
    }

    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_work.filePath(QStringLiteral("extrato.ofx"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return path;
    }

    // What the database holds, as the program lists it; for a folder whose files it cannot open, their bytes.
    QString contents(const QString &url) const
    {
        const testsupport::ProgramRun shown = extrato({QStringLiteral("show"), QStringLiteral("--db"), url});
        if (shown.code == 0 || m_folder.isEmpty())
            return shown.out + shown.err;
        QCryptographicHash hash(QCryptographicHash::Sha1);
        for (const QFileInfo &file : QDir(m_folder).entryInfoList(QDir::Files, QDir::Name)) {
            QFile bytes(file.filePath());
            if (bytes.open(QIODevice::ReadOnly))
                hash.addData(file.fileName().toUtf8() + '=' + bytes.readAll());
        }
        return QString::fromLatin1(hash.result().toHex());
    }

    // Runs the statements on the PostgreSQL database as its administrator (the test server's user).
    void administer(const QStringList &statements)
    {
        const QString name = QStringLiteral("administrador");
        {
            const erp::DatabaseUrl address = erp::DatabaseUrl::parse(m_url);
            QSqlDatabase session = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            erp::configurePostgresSession(session, address, address.databaseName);
            ASSERT_TRUE(session.open()) << session.lastError().text().toStdString();
            QSqlQuery query(session);
            // also on a database whose sessions take only reads
            ASSERT_TRUE(query.exec(QStringLiteral("SET default_transaction_read_only = off")));
            for (const QString &sql : statements)
                ASSERT_TRUE(query.exec(sql)) << sql.toStdString() << ": " << query.lastError().text().toStdString();
        }
        QSqlDatabase::removeDatabase(name);
    }

    // Imports the file into account 3 with --commit and --json: the message the run ends with.
    QString importMessage(const QString &url, const QString &file)
    {
        const testsupport::ProgramRun run = extrato({QStringLiteral("import"), file, QStringLiteral("--db"), url,
                                                     QStringLiteral("--layout"), QStringLiteral("ofx"), QStringLiteral("--account"),
                                                     QStringLiteral("3"), QStringLiteral("--commit"), QStringLiteral("--json")});
        EXPECT_EQ(run.code, 1) << run.out.toStdString() << run.err.toStdString();
        const QJsonObject result = QJsonDocument::fromJson(run.out.toUtf8()).object();
        EXPECT_TRUE(result.value(QStringLiteral("committed")).isNull());
        const QJsonArray messages = result.value(QStringLiteral("messages")).toArray();
        return messages.isEmpty() ? QStringLiteral("(no message) ") + run.out + run.err
                                  : messages.first().toObject().value(QStringLiteral("text")).toString();
    }

    // made for the first case that needs them
    EncryptionServers &encryption()
    {
        if (!m_encryption)
            m_encryption = std::make_unique<EncryptionServers>();
        return *m_encryption;
    }

    QTemporaryDir m_work;
    std::unique_ptr<EncryptionServers> m_encryption;
    QStringList m_mounted;
    QString m_folder; // SQLite
    QString m_url;
    QString m_postgresName;
};

// How a case needs the SQLite folder: as it is, on a small disk made before the database, or with parts of it made
// read-only by the case (undone before the database is looked at again).
// A server's case may need servers of its own (EncryptionServers).
enum class Disk { AsItIs, Small, ReadOnlyParts, OwnServers };

using Repair = std::function<void(FailureCausesTest &)>;

struct Failure
{
    const char *name;
    Engine engine;
    Disk disk;
    // Breaks the database (or gives an address or a file); the address and the file to import with.
    std::function<void(FailureCausesTest &, QString &url, QString &file)> breakIt;
    const char *cause;
    // What makes the database readable again, when the case took that too.
    Repair repair = [](FailureCausesTest &t) { t.unmountAll(); };
};

TEST_P(FailureCausesTest, EachFailureNamesItsCauseInTheModulesWordsAndWritesNothing)
{
    // the whole statement the cases import; its commit works on an intact database
    const QByteArray statement = itauStatement(3, wholeTransaction);
    const auto damage = [](const QString &file, qint64 at) {
        QFile bytes(file);
        ASSERT_TRUE(bytes.open(QIODevice::ReadWrite));
        bytes.seek(at);
        bytes.write(QByteArray(4096 - 100, '\x5a'));
    };
    const std::vector<Failure> failures{
        {"read-only folder", Engine::Sqlite, Disk::ReadOnlyParts,
         [](FailureCausesTest &t, QString &, QString &) { ASSERT_TRUE(t.mountReadOnly(t.m_folder)); },
         "O banco de dados não pode ser gravado: não há permissão de escrita em"},
        {"one read-only file", Engine::Sqlite, Disk::ReadOnlyParts,
         [](FailureCausesTest &t, QString &, QString &) { ASSERT_TRUE(t.mountReadOnly(t.m_folder + QStringLiteral("/verta_fin.db"))); },
         "O banco de dados não pode ser gravado: não há permissão de escrita em"},
        {"a read-only journal", Engine::Sqlite, Disk::ReadOnlyParts,
         [](FailureCausesTest &t, QString &, QString &) {
             const QString journal = t.m_folder + QStringLiteral("/verta_fin.db-wal");
             QFile(journal).open(QIODevice::WriteOnly);
             ASSERT_TRUE(t.mountReadOnly(journal));
         },
         "O banco de dados não pode ser gravado: não há permissão de escrita em"},
        {"a full disk", Engine::Sqlite, Disk::Small,
         [](FailureCausesTest &t, QString &, QString &file) {
             // the statements of the days of the file, each with its copy of the file, do not fit
             file = t.writeFile(itauStatement(20000, wholeTransaction));
         },
         "Não há espaço livre no disco do banco de dados. Libere espaço e tente novamente.",
         [](FailureCausesTest &) {}}, // the small disk holds the database: it is looked at there
        {"an empty file", Engine::Sqlite, Disk::AsItIs,
         [](FailureCausesTest &t, QString &, QString &) { ASSERT_TRUE(QFile::resize(t.m_folder + QStringLiteral("/verta.db"), 0)); },
         "está vazio: não é um banco de dados do módulo"},
        {"a file that is not a database", Engine::Sqlite, Disk::AsItIs,
         [&](FailureCausesTest &t, QString &, QString &) { damage(t.m_folder + QStringLiteral("/verta_fin.db"), 0); },
         "não é um banco de dados do módulo: está danificado ou é de outro programa"},
        {"a damaged page", Engine::Sqlite, Disk::AsItIs,
         [&](FailureCausesTest &t, QString &, QString &) { damage(t.m_folder + QStringLiteral("/verta_fin.db"), 100); },
         "O banco de dados está danificado ou não é um banco de dados do módulo."},
        {"the server not running", Engine::Postgres, Disk::AsItIs,
         [](FailureCausesTest &, QString &url, QString &) {
             const int port = freePort();
             ASSERT_GT(port, 0);
             url = withAddress(url, [&](erp::DatabaseUrl &address) { address.setOption(QStringLiteral("port"), QString::number(port)); });
         },
         "não responde: ele não está em funcionamento ou não pode ser alcançado pela rede."},
        {"an unknown user", Engine::Postgres, Disk::AsItIs,
         [](FailureCausesTest &, QString &url, QString &) {
             url = withAddress(url, [](erp::DatabaseUrl &address) { address.user = QStringLiteral("ninguem_cadastrado"); });
         },
         "recusou o acesso do usuário ninguem_cadastrado"},
        {"a database that does not exist", Engine::Postgres, Disk::AsItIs,
         [](FailureCausesTest &, QString &url, QString &) {
             url = withAddress(url, [](erp::DatabaseUrl &address) { address.databaseName += QStringLiteral("_inexistente"); });
         },
         "_inexistente não existe no servidor"},
        {"a user who may only read", Engine::Postgres, Disk::AsItIs,
         [](FailureCausesTest &t, QString &url, QString &) {
             const QString role = t.m_postgresName + QStringLiteral("_leitor");
             t.administer({QStringLiteral("CREATE ROLE %1 LOGIN").arg(role),
                           QStringLiteral("GRANT USAGE ON SCHEMA verta, verta_fin, verta_fis, verta_ger TO %1").arg(role),
                           QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA verta, verta_fin, verta_fis, verta_ger TO %1")
                               .arg(role)});
             url = withAddress(url, [&](erp::DatabaseUrl &address) { address.user = role; });
         },
         "O usuário do banco de dados não tem permissão para esta operação.",
         [](FailureCausesTest &t) {
             const QString role = t.m_postgresName + QStringLiteral("_leitor");
             t.administer({QStringLiteral("DROP OWNED BY %1").arg(role), QStringLiteral("DROP ROLE %1").arg(role)});
         }},
        {"a server that takes only reads", Engine::Postgres, Disk::AsItIs,
         [](FailureCausesTest &t, QString &, QString &) {
             t.administer({QStringLiteral("ALTER DATABASE %1 SET default_transaction_read_only = on").arg(t.m_postgresName)});
         },
         "O servidor do banco de dados está aceitando apenas leituras",
         [](FailureCausesTest &t) {
             t.administer({QStringLiteral("ALTER DATABASE %1 RESET default_transaction_read_only").arg(t.m_postgresName)});
         }},
        {"a certificate authority that did not sign the server's certificate", Engine::Postgres, Disk::OwnServers,
         [](FailureCausesTest &t, QString &url, QString &) {
             EncryptionServers &servers = t.encryption();
             url = servers.withTls->url(QStringLiteral("postgres"), {QStringLiteral("sslmode=verify-full"),
                                                                   QStringLiteral("sslrootcert=") + servers.otherAuthority.authority()});
         },
         "não foi emitido pela autoridade certificadora de"},
        {"a host name the server's certificate is not valid for", Engine::Postgres, Disk::OwnServers,
         [](FailureCausesTest &t, QString &url, QString &) {
             EncryptionServers &servers = t.encryption();
             url = withAddress(servers.withTls->url(QStringLiteral("postgres"),
                                                    {QStringLiteral("sslmode=verify-full"),
                                                     QStringLiteral("sslrootcert=") + servers.withTls->authorityCertificate()}),
                               [](erp::DatabaseUrl &address) { address.setOption(QStringLiteral("host"), QStringLiteral("localhost")); });
         },
         "O certificado do servidor do banco de dados não vale para o nome localhost"},
        {"TLS required of a server without it", Engine::Postgres, Disk::OwnServers,
         [](FailureCausesTest &t, QString &url, QString &) {
             url = t.encryption().withoutTls->url(QStringLiteral("postgres"), {QStringLiteral("sslmode=require")});
         },
         "não aceita conexões cifradas (TLS), que o endereço exige (sslmode=require)."},
        {"an authority's certificate that is not there", Engine::Postgres, Disk::OwnServers,
         [](FailureCausesTest &t, QString &url, QString &) {
             url = t.encryption().withTls->url(
                 QStringLiteral("postgres"), {QStringLiteral("sslmode=verify-ca"), QStringLiteral("sslrootcert=") + t.m_work.filePath(QStringLiteral("nenhuma.crt"))});
         },
         "nenhuma.crt (sslrootcert), com que o servidor do banco de dados 127.0.0.1:"},
    };
    for (const Failure &failure : failures) {
        if (failure.engine != GetParam())
            continue;
        SCOPED_TRACE(failure.name);
        if (failure.disk == Disk::OwnServers) {
            if (testsupport::OwnPostgresServer::programs().isEmpty()) {
                std::cout << "skipped (the PostgreSQL server's programs are not installed): " << failure.name << '\n';
                continue;
            }
        } else if (failure.disk != Disk::AsItIs && !mountsAllowed()) {
            std::cout << "skipped (mounts are not allowed here): " << failure.name << '\n';
            continue;
        }
        if (GetParam() == Engine::Sqlite) {
            unmountAll();
            QDir(m_folder).removeRecursively();
            QDir().mkpath(m_folder);
            if (failure.disk == Disk::Small) {
                ASSERT_TRUE(mountSmallDisk(m_folder, 2048));
            }
            createSqliteDatabase();
        }
        // SQLite's cases break the database's own files: those are compared as the case left them; a server's
        // database is compared as it was before the case and after its repair
        const bool ownFiles = GetParam() == Engine::Sqlite;
        QString before = ownFiles ? QString() : contents(m_url);
        QString url = m_url;
        QString file = writeFile(statement);
        failure.breakIt(*this, url, file);
        if (HasFatalFailure())
            return;
        if (ownFiles)
            before = contents(m_url);
        const QString message = importMessage(url, file);
        EXPECT_TRUE(message.contains(QString::fromUtf8(failure.cause))) << message.toStdString();
        EXPECT_FALSE(EngineWording.match(message).hasMatch()) << message.toStdString();
        const QString after = ownFiles ? contents(m_url) : QString();
        failure.repair(*this);
        EXPECT_EQ(ownFiles ? after : contents(m_url), before);
    }
}

// A transaction that leaves out its amount, its posting date or its type refuses the file, naming the line and the
// tag, before anything is staged; none is read as 0 or as a day of its own.
TEST_P(FailureCausesTest, AnIncompleteTransactionRefusesTheFileAndWritesNothing)
{
    if (GetParam() == Engine::Sqlite)
        createSqliteDatabase();
    const QString before = contents(m_url);
    const struct
    {
        const char *name;
        QByteArray second; // the second transaction, which starts on line 18
        const char *message;
    } cases[] = {
        {"without its amount", "<TRNTYPE>CREDIT\n<DTPOSTED>20241111\n<FITID>X\n<MEMO>DEP DINHEIRO\n",
         "O lançamento da linha 18 (<STMTTRN>) não informa o valor (<TRNAMT>, esperado na linha 21)."},
        {"with its amount misspelt", "<TRNTYPE>CREDIT\n<DTPOSTED>20241111\n<TRNAMNT>41748.90\n<FITID>X\n<MEMO>DEP DINHEIRO\n",
         "O lançamento da linha 18 (<STMTTRN>) não informa o valor (<TRNAMT>, esperado na linha 21)."},
        {"with an empty amount", "<TRNTYPE>CREDIT\n<DTPOSTED>20241111\n<TRNAMT></TRNAMT>\n<FITID>X\n",
         "Valor inválido na linha 21 (<TRNAMT>): ''."},
        {"without its date", "<TRNTYPE>CREDIT\n<TRNAMT>71.72\n<FITID>X\n<MEMO>DEP DINHEIRO\n",
         "O lançamento da linha 18 (<STMTTRN>) não informa a data (<DTPOSTED>, esperado na linha 20)."},
        {"without its type", "<DTPOSTED>20241111\n<TRNAMT>71.72\n<FITID>X\n<MEMO>DEP DINHEIRO\n",
         "O lançamento da linha 18 (<STMTTRN>) não informa o tipo (<TRNTYPE>, esperado na linha 19)."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = writeFile(itauStatement(2, [&](int i) { return i == 0 ? wholeTransaction(0) : c.second; }));
        EXPECT_EQ(importMessage(m_url, file),
                  QStringLiteral("Arquivo Inválido! %1 Por favor, verifique!").arg(QString::fromUtf8(c.message)));
        EXPECT_EQ(contents(m_url), before);
    }
}

EXTRATO_DATABASE_TEST_SUITE(FailureCausesTest);

} // namespace
