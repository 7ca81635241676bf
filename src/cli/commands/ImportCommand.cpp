// extrato import: runs a statement file import exactly as the import dialog does (the reader chosen
// by layout and by the bank of the account), prints the staged lines, the inconsistencies and every
// message, and commits the statements when asked and the checks allow it.
#include "CommandLine.h"
#include "DatabaseSession.h"
#include "ErpDatabase.h"
#include "ImportSequence.h"
#include "ImportSession.h"
#include "InconsistencyRules.h"
#include "InconsistencyTable.h"
#include "MessageService.h"
#include "ModuleError.h"
#include "Query.h"
#include "StagingQuery.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace importer;

namespace {


// The review of the tool: takes the staged set and its inconsistencies, then commits (when asked)
// or leaves.
class CommandLineReview : public ReviewHandOver
{
public:
    explicit CommandLineReview(bool commit) : m_commit(commit) {}

    void review(ImportSession &session) override
    {
        db::Connection &connection = sessionConnection();
        staged = StagingQuery(connection).rows();
        inconsistencies = InconsistencyTable(connection).rows();
        withInconsistencies = session.hasInconsistencies();
        if (m_commit && session.commit() == ImportSession::CommitOutcome::Committed) {
            written = session.written();
            return;
        }
        session.leave();
    }

    QVector<StagingRow> staged;
    QVector<Inconsistency> inconsistencies;
    bool withInconsistencies = false;
    std::optional<ImportSession::Written> written;

private:
    bool m_commit;
};

// The account as the statement browser would show it.
struct SelectedAccount
{
    double sequencialContaCorrente = 0;
    QVariant sequencialAgencia;
    QString codigoBanco;
    QString codigoAgencia;
    QString contaDigito;
};

// The accounts --account names: its key (SEQUENCIAL_CONTA_CORRENTE), or its number and check digit as extrato show
// lists them ("54321-0").
QList<SelectedAccount> accountsNamed(db::Connection &connection, const QString &name)
{
    bool isKey = false;
    const qint64 key = name.toLongLong(&isKey);
    const qsizetype dash = name.lastIndexOf(u'-');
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
        if (dash <= 0)
            return {};
        query.setParam(QStringLiteral("numero"), name.left(dash));
        query.setParam(QStringLiteral("digito"), name.mid(dash + 1));
    }
    QList<SelectedAccount> accounts;
    for (query.open(); !query.eof(); query.next()) {
        const QString digito = query.value(QStringLiteral("DIGITO")).toString();
        accounts.append({query.value(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")).toDouble(),
                         query.value(QStringLiteral("SEQUENCIAL_AGENCIA")),
                         numberText(query.value(QStringLiteral("CODIGO_BANCO"))),
                         query.value(QStringLiteral("CODIGO_AGENCIA")).toString(),
                         query.value(QStringLiteral("NUMERO_CONTA")).toString() + (digito.isEmpty() ? QString() : u'-' + digito)});
    }
    return accounts;
}

const char *kindName(MessageKind kind)
{
    // the one plain message reports a failed commit
    return kind == MessageKind::Plain ? "error" : messageKindName(kind);
}

QJsonValue number(const QVariant &value)
{
    return value.isNull() ? QJsonValue() : QJsonValue(value.toDouble());
}

QJsonValue text(const QString &value)
{
    return value.isNull() ? QJsonValue() : QJsonValue(value);
}

QJsonValue money(const Cents &amount)
{
    return amount.toDecimalText().toDouble();
}

QJsonValue day(const QDate &date)
{
    return date.isValid() ? QJsonValue(date.toString(Qt::ISODate)) : QJsonValue();
}

QJsonObject stagedObject(const StagingRow &row)
{
    return {{"banco", double(row.banco)},
            {"agencia", row.agencia},
            {"conta", row.conta},
            {"saldo_inicial", money(row.saldoInicial)},
            {"total_debito", money(row.totalDebito)},
            {"total_credito", money(row.totalCredito)},
            {"sequencial_agencia", number(row.sequencialAgencia)},
            {"sequencial_conta_corrente", number(row.sequencialContaCorrente)},
            {"data_lancamento", day(row.dataLancamento)},
            {"numero_documento", text(row.numeroDocumento)},
            {"tipo", text(row.tipo)},
            {"valor", money(row.valor)},
            {"desc_tipo", text(row.descTipo)},
            {"contadebitocredito", text(row.contaDebitoCredito)},
            {"codigo_historico_bancario", number(row.codigoHistoricoBancario)},
            {"codigo_especie_movimento", text(row.codigoEspecieMovimento)},
            {"codigo_objeto_custo", number(row.codigoObjetoCusto)},
            {"codigo_empenho", number(row.codigoEmpenho)},
            {"historico", text(row.historico)},
            {"tipo_especie_movimento", text(row.tipoEspecieMovimento)},
            {"desc_tipo_especie_movimento", text(row.descTipoEspecieMovimento)},
            {"total_credito_importado", money(row.totalCreditoImportado)},
            {"total_debito_importado", money(row.totalDebitoImportado)}};
}

QJsonObject inconsistencyObject(const Inconsistency &row)
{
    return {{"erro", text(row.erro)},
            {"solucao", text(row.solucao)},
            {"tipo", text(row.tipo)},
            {"historico", text(row.historico)},
            {"numero_documento", text(row.numeroDocumento)},
            {"data_movimento", day(row.dataMovimento)}};
}

void printJson(const ScriptedResponder &responder, const CommandLineReview &review)
{
    QJsonArray messages;
    for (const ScriptedResponder::Message &message : responder.messages())
        messages.append(QJsonObject{{"kind", QString::fromLatin1(kindName(message.kind))}, {"text", message.text}});
    QJsonArray staged;
    for (const StagingRow &row : review.staged)
        staged.append(stagedObject(row));
    QJsonArray inconsistencies;
    for (const Inconsistency &row : review.inconsistencies)
        inconsistencies.append(inconsistencyObject(row));
    const QJsonValue committed = review.written ? QJsonValue(QJsonObject{{"statements", review.written->statements},
                                                                         {"items", review.written->items}})
                                               : QJsonValue();
    const QJsonObject result{
        {"messages", messages}, {"staged", staged}, {"inconsistencies", inconsistencies}, {"committed", committed}};
    cli::standardOutput() << QJsonDocument(result).toJson(QJsonDocument::Indented);
}

void printText(const ScriptedResponder &responder, const CommandLineReview &review)
{
    QTextStream &out = cli::standardOutput();
    out << "Lançamentos preparados: " << review.staged.size() << '\n';
    for (const StagingRow &row : review.staged)
        out << "  " << shortDateText(row.dataLancamento) << "  " << row.tipo << "  " << row.valor.toDecimalText().rightJustified(14)
            << "  doc " << row.numeroDocumento << "  " << row.historico << "  conta " << row.conta << "  histórico "
            << numberText(row.codigoHistoricoBancario) << "  espécie " << row.codigoEspecieMovimento << '\n';
    out << "Inconsistências: " << review.inconsistencies.size() << '\n';
    for (const Inconsistency &row : review.inconsistencies)
        out << "  [" << InconsistencyTable::kindLabel(row.tipo) << "] " << shortDateText(row.dataMovimento) << " doc "
            << row.numeroDocumento << ": " << row.erro << " " << row.solucao << '\n';
    out << "Mensagens: " << responder.messages().size() << '\n';
    for (const ScriptedResponder::Message &message : responder.messages())
        out << "  " << kindName(message.kind) << ": " << QString(message.text).replace(u'\r', u'\n') << '\n';
    if (review.written)
        out << "Gravados: " << review.written->statements << " extrato(s), " << review.written->items << " item(ns)\n";
}

std::optional<QDate> dayOption(const cli::Options &options, const QString &name)
{
    const QDate date = QDate::fromString(options.value(name), QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

int importFile(const cli::Command &command, QStringList arguments)
{
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--")))
        return cli::usageFailure(command, QStringLiteral("falta o arquivo a importar"));
    const QString path = arguments.takeFirst();
    const std::optional<cli::Options> options = cli::Options::parse(
        command, arguments,
        {{QStringLiteral("db"), true, true}, {QStringLiteral("layout"), true, true}, {QStringLiteral("account"), true, true},
         {QStringLiteral("from"), true, false}, {QStringLiteral("to"), true, false}, {QStringLiteral("commit"), false, false},
         {QStringLiteral("json"), false, false}});
    if (!options)
        return cli::UsageFailure;

    ImportRequest request;
    request.filePath = path;
    const QString layout = options->value(QStringLiteral("layout"));
    if (layout == QLatin1String("febraban"))
        request.layout = Layout::Febraban;
    else if (layout == QLatin1String("ofx"))
        request.layout = Layout::Ofx;
    else if (layout == QLatin1String("txt"))
        request.layout = Layout::Txt;
    else
        return cli::usageFailure(command, QStringLiteral("layout desconhecido: %1 (febraban, ofx ou txt)").arg(layout));
    request.firstDay = request.lastDay = QDate::currentDate();
    if (options->isSet(QStringLiteral("from")) || options->isSet(QStringLiteral("to"))) {
        const std::optional<QDate> from = dayOption(*options, QStringLiteral("from"));
        const std::optional<QDate> to = dayOption(*options, QStringLiteral("to"));
        if (!from || !to)
            return cli::usageFailure(command, QStringLiteral("--from e --to esperam datas DD/MM/AAAA, as duas"));
        request.periodOption = PeriodOption::OnlyPeriod;
        request.firstDay = *from;
        request.lastDay = *to;
    }
    const QFileInfo file(path);
    if (file.isFile() && !file.isReadable())
        return cli::usageFailure(command, QStringLiteral("o arquivo %1 não pode ser lido").arg(path));

    const std::optional<erp::DatabaseUrl> url = cli::databaseUrl(command, *options);
    if (!url)
        return cli::UsageFailure;
    cli::DatabaseSession database(*url);
    if (!erp::schemaExists(database.session()))
        return cli::missingSchema(*url);
    const QString accountName = options->value(QStringLiteral("account")).trimmed();
    const QList<SelectedAccount> accounts = accountsNamed(database.connection(), accountName);
    if (accounts.isEmpty())
        return cli::usageFailure(command, QStringLiteral("a conta corrente %1 não está cadastrada (extrato show lista as contas)")
                                              .arg(accountName));
    if (accounts.size() > 1) {
        QStringList keys;
        for (const SelectedAccount &account : accounts)
            keys << numberText(account.sequencialContaCorrente);
        return cli::usageFailure(command, QStringLiteral("a conta %1 é mais de uma conta corrente (sequenciais %2); informe o "
                                                         "sequencial")
                                              .arg(accountName, keys.join(QStringLiteral(", "))));
    }
    const SelectedAccount *account = &accounts.first();
    request.sequencialContaCorrente = account->sequencialContaCorrente;
    request.sequencialAgencia = account->sequencialAgencia;
    request.bankCode = account->codigoBanco;
    request.codigoAgencia = account->codigoAgencia;
    request.contaDigito = account->contaDigito;

    const bool commit = options->isSet(QStringLiteral("commit"));
    ScriptedResponder responder;
    CommandLineReview review(commit);
    RunOutcome outcome = RunOutcome::Stopped;
    try {
        outcome = runImport(request, review);
    } catch (const ModuleError &error) {
        // a conversion or database failure: the run stopped there
        responder.answer(MessageKind::Error, error.message(), MessageButtons::Ok);
    }
    if (options->isSet(QStringLiteral("json")))
        printJson(responder, review);
    else
        printText(responder, review);

    switch (outcome) {
    case RunOutcome::InputRefused:
        return cli::UsageFailure;
    case RunOutcome::Committed:
        return cli::Success;
    case RunOutcome::Reviewed:
        return commit || review.withInconsistencies ? cli::Failure : cli::Success;
    case RunOutcome::Stopped:
    case RunOutcome::Cancelled:
        break;
    }
    return cli::Failure;
}

const cli::Command Import{
    .verb = QStringLiteral("import"),
    .usage = QStringLiteral("ARQUIVO --db URL --layout febraban|ofx|txt --account CONTA [--from DD/MM/AAAA --to DD/MM/AAAA] "
                            "[--commit] [--json]"),
    .summary = QStringLiteral("importa um arquivo de extrato como a tela de importação: mostra os lançamentos, as "
                              "inconsistências e as mensagens; com --commit grava os extratos quando as verificações permitem"),
    .options = {cli::databaseOption(),
                {QStringLiteral("--layout febraban|ofx|txt"),
                 QStringLiteral("o leiaute do arquivo: Padrão Febraban de 240 colunas, OFX ou TXT de 200 colunas")},
                {QStringLiteral("--account CONTA"),
                 QStringLiteral("a conta corrente do extrato: o sequencial que extrato show lista, ou o número com o dígito "
                                "(54321-0) quando ele é de uma só conta")},
                {QStringLiteral("--from DD/MM/AAAA"), QStringLiteral("primeiro dia do período a importar (com --to)")},
                {QStringLiteral("--to DD/MM/AAAA"), QStringLiteral("último dia do período a importar (com --from)")},
                {QStringLiteral("--commit"), QStringLiteral("grava os extratos quando não há inconsistências")},
                {QStringLiteral("--json"), QStringLiteral("escreve o resultado em JSON: messages, staged, inconsistencies, committed")}},
    .exitCodes = {{cli::Success, QStringLiteral("importado sem inconsistências (e gravado, com --commit)")},
                  {cli::Failure, QStringLiteral("o arquivo foi recusado, tem inconsistências ou não pôde ser gravado")},
                  {cli::UsageFailure, QStringLiteral("chamada errada, arquivo inexistente ou ilegível")}},
    .run = [](const QStringList &arguments) { return importFile(Import, arguments); },
};
const cli::CommandRegistration registration(Import);

} // namespace
