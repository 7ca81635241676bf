/*
 * Reads database addresses into a DatabaseUrl and writes them back as text. parse() picks the
 * reader by prefix: parseSqlite() splits the text itself, while parsePostgres() leaves the syntax
 * to libpq and sorts the options that come back. A refused address ends in invalid(), which
 * throws, and PostgreSQL addresses pass through withoutPassword() before they are shown.
 * toString() goes the other way, through postgresUri() for PostgreSQL, and servers() gives a short
 * text naming the hosts.
 */
#include "ErpDatabase.h"

#include "ModuleError.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <libpq-fe.h>

namespace erp {

namespace {

const QString SqlitePrefix = QStringLiteral("sqlite:");

[[noreturn]] void invalid(const QString &url, const QString &why)
{
    // Both texts go into one arg() call, which replaces in a single pass; with two calls a percent
    // code inside the address, such as "%1F", could be taken for the next marker.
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
        // Each option is either used or refused, so a misspelt one is not passed over. "wait=abc"
        // fails the number test, "wait=-1" the range test, and "user=" with no value is refused
        // too.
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

// The address as it may be shown: without a password it should not have held.
QString withoutPassword(const QString &text)
{
    static const QRegularExpression inUserInfo(QStringLiteral("^([a-z]+://[^@/?]*?):[^@/?]*@"));
    static const QRegularExpression inQuery(QStringLiteral("([?&](ssl)?password=)[^&]*"));
    return QString(text).replace(inUserInfo, QStringLiteral("\\1@")).replace(inQuery, QStringLiteral("\\1***"));
}

// libpq's connection keywords; those it shows as "*" hold secrets.
struct LibpqKeywords
{
    QStringList known;
    QStringList secret;

    static const LibpqKeywords &get()
    {
        // Asked of libpq once, on first use; the loop below also accepts a null result, which
        // leaves both lists empty.
        static const LibpqKeywords keywords = [] {
            LibpqKeywords found;
            PQconninfoOption *defaults = PQconndefaults();
            for (PQconninfoOption *option = defaults; option && option->keyword; ++option) {
                found.known << QString::fromUtf8(option->keyword);
                if (option->dispchar && QByteArrayView(option->dispchar) == "*")
                    found.secret << QString::fromUtf8(option->keyword);
            }
            PQconninfoFree(defaults);
            return found;
        }();
        return keywords;
    }
};

// Why libpq would not read the address: an option it does not know, named; otherwise its form.
QString unreadableWhy(const QString &text)
{
    const qsizetype question = text.indexOf(u'?');
    if (question >= 0) {
        const QUrlQuery query(text.mid(question + 1));
        // The first unknown option is the one named; with none found, the general hint about the
        // form is given.
        for (const auto &[key, value] : query.queryItems(QUrl::FullyDecoded))
            if (!LibpqKeywords::get().known.contains(key))
                return QStringLiteral("a opção %1 não é uma opção de conexão do PostgreSQL").arg(key);
    }
    return QStringLiteral("use postgresql://usuario@servidor:porta/banco?opção=valor&...");
}

DatabaseUrl parsePostgres(const QString &text)
{
    const QString shown = withoutPassword(text);
    char *failure = nullptr;
    PQconninfoOption *given = PQconninfoParse(text.toUtf8().constData(), &failure);
    if (!given) {
        PQfreemem(failure);
        invalid(shown, unreadableWhy(text));
    }
    DatabaseUrl parsed;
    parsed.engine = DatabaseUrl::Engine::Postgres;
    // Held back instead of thrown in the loop, so that PQconninfoFree() runs first; when several
    // options are refused, the last one is reported.
    QString refusal;
    for (PQconninfoOption *option = given; option->keyword; ++option) {
        // libpq returns all its keywords here, and those absent from the address have no value.
        if (!option->val)
            continue;
        const QString keyword = QString::fromUtf8(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (LibpqKeywords::get().secret.contains(keyword))
            refusal = QStringLiteral("a senha não pode vir no endereço; use PGPASSWORD ou ~/.pgpass");
        else if (keyword == QLatin1String("user"))
            parsed.user = value;
        else if (keyword == QLatin1String("dbname"))
            parsed.databaseName = value;
        else if (value.contains(u';')) // Qt's driver takes ';' for the end of an option
            refusal = QStringLiteral("o valor da opção %1 não pode conter \";\"").arg(keyword);
        else
            parsed.options.append({keyword, value});
    }
    PQconninfoFree(given);
    if (!refusal.isEmpty())
        invalid(shown, refusal);
    return parsed;
}

QString encoded(const QString &text, const QByteArray &keep = {})
{
    return QString::fromUtf8(QUrl::toPercentEncoding(text, keep));
}

// libpq's URI of a PostgreSQL address: its hosts and ports in the authority where they fit there, the rest as options.
QString postgresUri(const DatabaseUrl &url)
{
    const QStringList hosts = url.option(QStringLiteral("host")).split(u',', Qt::SkipEmptyParts);
    const QStringList ports = url.option(QStringLiteral("port")).split(u',');
    const bool inAuthority = !hosts.isEmpty() && (ports.size() == 1 || ports.size() == hosts.size())
        && std::none_of(hosts.begin(), hosts.end(), [](const QString &host) { return host.startsWith(u'/'); });
    QStringList authority;
    if (inAuthority) {
        for (qsizetype i = 0; i < hosts.size(); ++i) {
            // A colon means an IPv6 address, which needs brackets to keep its colons apart from
            // the port's.
            const QString host = hosts.at(i).contains(u':') ? u'[' + hosts.at(i) + u']' : encoded(hosts.at(i));
            // Hosts "a,b" with port "5432" become "a:5432,b:5432"; a missing port is an empty
            // entry and adds no colon.
            const QString &port = ports.at(ports.size() == 1 ? 0 : i);
            authority << (port.isEmpty() ? host : host + u':' + port);
        }
    }
    QStringList query;
    // Without an authority there is no place before "@", so the user moves to the query.
    if (!url.user.isEmpty() && !inAuthority)
        query << QStringLiteral("user=") + encoded(url.user);
    for (const auto &[keyword, value] : url.options)
        if (!inAuthority || (keyword != QLatin1String("host") && keyword != QLatin1String("port")))
            query << keyword + u'=' + encoded(value, "/:,");
    QString uri = QStringLiteral("postgresql://");
    if (inAuthority)
        uri += (url.user.isEmpty() ? QString() : encoded(url.user) + u'@') + authority.join(u',');
    uri += u'/' + encoded(url.databaseName);
    return query.isEmpty() ? uri : uri + u'?' + query.join(u'&');
}

} // namespace

DatabaseUrl DatabaseUrl::parse(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.startsWith(SqlitePrefix))
        return parseSqlite(trimmed);
    if (trimmed.startsWith(QLatin1String("postgresql://")) || trimmed.startsWith(QLatin1String("postgres://")))
        return parsePostgres(trimmed);
    // The prefixes are compared with regard to case, so "SQLITE:" ends here too.
    invalid(withoutPassword(url), QStringLiteral("use sqlite:PASTA ou postgresql://usuario@servidor:porta/banco"));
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
    return postgresUri(*this);
}

QString DatabaseUrl::option(const QString &keyword) const
{
    for (const auto &[name, value] : options)
        if (name == keyword)
            return value;
    // An absent option and an empty one look the same to the caller.
    return {};
}

// Replaces the value in place, so a keyword keeps its position and a second call adds no
// duplicate.
void DatabaseUrl::setOption(const QString &keyword, const QString &value)
{
    for (auto &[name, current] : options)
        if (name == keyword) {
            current = value;
            return;
        }
    options.append({keyword, value});
}

QString DatabaseUrl::servers() const
{
    const QStringList hosts = option(QStringLiteral("host")).split(u',');
    const QStringList ports = option(QStringLiteral("port")).split(u',');
    // Splitting an empty text gives one empty entry, so this means no host was given.
    if (hosts.size() == 1 && hosts.first().isEmpty()) {
        const QString service = option(QStringLiteral("service"));
        return service.isEmpty() ? QStringLiteral("local") : QStringLiteral("do serviço %1").arg(service);
    }
    QStringList named;
    for (qsizetype i = 0; i < hosts.size(); ++i) {
        // With hosts "a,b" and no port the list is one empty entry, and the result is "a:5432,
        // b:5432".
        const QString port = ports.size() == hosts.size() ? ports.at(i) : ports.first();
        named << hosts.at(i) + u':' + (port.isEmpty() ? QStringLiteral("5432") : port);
    }
    return named.join(QStringLiteral(", "));
}

} // namespace erp
