#include "ErpDatabase.h"

#include "ModuleError.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace erp {

namespace {

const QString SqlitePrefix = QStringLiteral("sqlite:");

[[noreturn]] void invalid(const QString &url, const QString &why)
{
    throw ModuleError(QStringLiteral("Endereço de banco de dados inválido \"%1\": %2").arg(url, why));
}

DatabaseUrl parseSqlite(const QString &url)
{
    DatabaseUrl parsed;
    parsed.engine = DatabaseUrl::Engine::Sqlite;
    QString rest = url.mid(SqlitePrefix.size());
    const qsizetype question = rest.indexOf(u'?');
    if (question >= 0) {
        const QUrlQuery query(rest.mid(question + 1));
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded)) {
            bool isNumber = false;
            if (key == QLatin1String("user") && !value.isEmpty())
                parsed.user = value;
            else if (key == QLatin1String("wait") && (parsed.busyWaitSeconds = value.toInt(&isNumber), isNumber)
                     && parsed.busyWaitSeconds >= 0)
                continue;
            else
                invalid(url, QStringLiteral("as opções aceitas são user=NOME e wait=SEGUNDOS"));
        }
        rest = rest.left(question);
    }
    if (rest.isEmpty())
        invalid(url, QStringLiteral("informe a pasta dos arquivos, como em sqlite:var/demo"));
    parsed.directory = rest;
    return parsed;
}

DatabaseUrl parsePostgres(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        invalid(QStringLiteral("postgresql://..."), url.errorString());
    if (!url.password().isEmpty())
        invalid(url.toString(QUrl::RemovePassword), QStringLiteral("a senha não pode vir no endereço; use PGPASSWORD ou ~/.pgpass"));
    if (url.hasQuery() || url.hasFragment())
        invalid(text, QStringLiteral("o endereço não aceita opções"));
    DatabaseUrl parsed;
    parsed.engine = DatabaseUrl::Engine::Postgres;
    parsed.host = url.host();
    parsed.port = url.port(5432);
    parsed.user = url.userName();
    parsed.databaseName = url.path().mid(1);
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$-]{0,62}$"));
    if (!name.match(parsed.databaseName).hasMatch())
        invalid(text, QStringLiteral("informe o nome do banco de dados, como em postgresql://usuario@servidor:5432/erp"));
    return parsed;
}

} // namespace

DatabaseUrl DatabaseUrl::parse(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.startsWith(SqlitePrefix))
        return parseSqlite(trimmed);
    if (trimmed.startsWith(QLatin1String("postgresql://")) || trimmed.startsWith(QLatin1String("postgres://")))
        return parsePostgres(trimmed);
    invalid(url, QStringLiteral("use sqlite:PASTA ou postgresql://usuario@servidor:porta/banco"));
}

QString DatabaseUrl::toString() const
{
    if (engine == Engine::Sqlite) {
        QStringList options;
        if (!user.isEmpty())
            options << QStringLiteral("user=") + QString::fromUtf8(QUrl::toPercentEncoding(user));
        if (busyWaitSeconds != DefaultBusyWaitSeconds)
            options << QStringLiteral("wait=") + QString::number(busyWaitSeconds);
        return options.isEmpty() ? SqlitePrefix + directory : SqlitePrefix + directory + u'?' + options.join(u'&');
    }
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setHost(host);
    url.setPort(port);
    url.setPath(u'/' + databaseName);
    return url.toString();
}

} // namespace erp
