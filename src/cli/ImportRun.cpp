/*
 * Turns the command line's words for layout, period and account into values an import request can
 * use, and holds two helpers for ending a review and naming its messages. Each parser reports bad
 * input through its return value, but the sense differs: an empty optional means failure from
 * importLayout and dayRange, and success from takeAccount. The account lookup reads the database,
 * so it needs an open connection, while the other two parsers work on the options alone.
 */
#include "ImportRun.h"

#include "ImportSession.h"

#include "InconsistencyRules.h"
#include "Query.h"

namespace cli {

namespace {

// An account as the statement browser shows it.
struct NamedAccount
{
    db::Key sequencialContaCorrente = 0;
    QVariant sequencialAgencia;
    QString codigoBanco;
    QString codigoAgencia;
    QString contaDigito;
};

QList<NamedAccount> accountsNamed(db::Connection &connection, const QString &name)
{
    bool isKey = false;
    // The conversion must consume the whole text, so "54321" is looked up as a key, while
    // "54321-0" fails it and is split at its last dash into number "54321" and digit "0".
    const qint64 key = name.toLongLong(&isKey);
    const qsizetype dash = name.lastIndexOf(u'-');
    // Only one of two fixed conditions is put into the SQL text; what the user typed goes in as a
    // bound parameter.
    db::Query query(connection,
                    QStringLiteral("SELECT cc.SEQUENCIAL_CONTA_CORRENTE, cc.SEQUENCIAL_AGENCIA, a.CODIGO_BANCO, a.CODIGO_AGENCIA,\n"
                                   "       cc.NUMERO_CONTA, cc.DIGITO\n"
                                   "FROM VERTA_FIN.CONTA_CORRENTE cc\n"
                                   "JOIN VERTA_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA\n"
                                   "WHERE %1\n"
                                   "ORDER BY cc.SEQUENCIAL_CONTA_CORRENTE")
                        .arg(isKey ? QStringLiteral("cc.SEQUENCIAL_CONTA_CORRENTE = :conta")
                                   : QStringLiteral("cc.NUMERO_CONTA = :numero AND cc.DIGITO = :digito")));
    if (isKey) {
        query.setParam(QStringLiteral("conta"), key);
    } else {
        // No dash (-1) or nothing before it (0) leaves no account number to look for, so the query
        // is never opened and the caller reports an unknown account.
        if (dash <= 0)
            return {};
        query.setParam(QStringLiteral("numero"), name.left(dash));
        query.setParam(QStringLiteral("digito"), name.mid(dash + 1));
    }
    QList<NamedAccount> accounts;
    for (query.open(); !query.eof(); query.next()) {
        const QString digito = query.value(QStringLiteral("DIGITO")).toString();
        accounts.append({db::keyOf(query.value(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))),
                         query.value(QStringLiteral("SEQUENCIAL_AGENCIA")),
                         importer::numberText(query.value(QStringLiteral("CODIGO_BANCO"))),
                         query.value(QStringLiteral("CODIGO_AGENCIA")).toString(),
                         query.value(QStringLiteral("NUMERO_CONTA")).toString() + (digito.isEmpty() ? QString() : u'-' + digito)});
    }
    return accounts;
}

} // namespace

std::optional<importer::Layout> importLayout(const QString &name)
{
    if (name == QLatin1String("febraban"))
        return importer::Layout::Febraban;
    if (name == QLatin1String("ofx"))
        return importer::Layout::Ofx;
    if (name == QLatin1String("txt"))
        return importer::Layout::Txt;
    return std::nullopt;
}

std::optional<DayRange> dayRange(const Command &command, const Options &options)
{
    // With neither option the result is a range whose given is false, not an empty optional, which
    // callers take as a wrong call.
    if (!options.isSet(QStringLiteral("from")) && !options.isSet(QStringLiteral("to")))
        return DayRange{};
    const QString format = QStringLiteral("dd/MM/yyyy");
    // Text that does not match the format gives an invalid date, so one bad end refuses the pair.
    const DayRange range{QDate::fromString(options.value(QStringLiteral("from")), format),
                         QDate::fromString(options.value(QStringLiteral("to")), format), true};
    if (!range.from.isValid() || !range.to.isValid()) {
        usageFailure(command, QStringLiteral("--from e --to esperam datas DD/MM/AAAA, as duas"));
        return std::nullopt;
    }
    return range;
}

std::optional<QString> takeAccount(const QString &name, db::Connection &connection, importer::ImportRequest &request)
{
    const QList<NamedAccount> accounts = accountsNamed(connection, name);
    if (accounts.isEmpty())
        return QStringLiteral("a conta corrente %1 não está cadastrada (extrato show lista as contas)").arg(name);
    // The search does not filter by agency, so one number and digit can match several accounts;
    // listing their keys lets the user pick one.
    if (accounts.size() > 1) {
        QStringList keys;
        for (const NamedAccount &account : accounts)
            keys << importer::numberText(account.sequencialContaCorrente);
        return QStringLiteral("a conta %1 é mais de uma conta corrente (sequenciais %2); informe o sequencial")
            .arg(name, keys.join(QStringLiteral(", ")));
    }
    // The request is filled only once a single account is certain, so a refusal leaves it
    // unchanged.
    const NamedAccount &account = accounts.first();
    request.sequencialContaCorrente = account.sequencialContaCorrente;
    request.sequencialAgencia = account.sequencialAgencia;
    request.bankCode = account.codigoBanco;
    request.codigoAgencia = account.codigoAgencia;
    request.contaDigito = account.contaDigito;
    return std::nullopt;
}

const char *kindName(MessageKind kind)
{
    return kind == MessageKind::Plain ? "error" : messageKindName(kind);
}

void leaveReview(importer::ImportSession &session, Notices &messages)
{
    // The question is taken while the session is still in review, before leave ends it.
    if (const std::optional<Notice> question = session.leaveQuestion())
        messages << *question;
    session.leave();
}

} // namespace cli
