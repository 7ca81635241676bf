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

// Runs of at least this many entries report their progress on standard error.
constexpr int LongRun = 10000;

// Collects every message of the run; a question can only be the one about leaving the review
// without committing, which the tool answers with yes.
class CollectingResponder : public MessageResponder
{
public:
    CollectingResponder() : m_previous(MessageService::responder()) { MessageService::setResponder(this); }
    ~CollectingResponder() override { MessageService::setResponder(m_previous); }

    MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) override
    {
        messages.append({kind, text});
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
    }

    QList<std::pair<MessageKind, QString>> messages;

private:
    MessageResponder *m_previous;
};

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
    QVariant sequencialAgencia;
    QString codigoBanco;
    QString codigoAgencia;
    QString contaDigito;
};

std::optional<SelectedAccount> selectedAccount(db::Connection &connection, double sequencialContaCorrente)
{
    db::Query query(connection, QStringLiteral("SELECT cc.SEQUENCIAL_AGENCIA, a.CODIGO_BANCO, a.CODIGO_AGENCIA, cc.NUMERO_CONTA, "
                                               "cc.DIGITO\n"
                                               "FROM VERTA_FIN.CONTA_CORRENTE cc\n"
                                               "JOIN VERTA_FIN.AGENCIA a ON a.SEQUENCIAL_AGENCIA = cc.SEQUENCIAL_AGENCIA\n"
                                               "WHERE cc.SEQUENCIAL_CONTA_CORRENTE = :conta"));
    query.setParam(QStringLiteral("conta"), sequencialContaCorrente);
    query.open();
    if (query.eof())
        return std::nullopt;
    const QString digito = query.value(QStringLiteral("DIGITO")).toString();
    return SelectedAccount{query.value(QStringLiteral("SEQUENCIAL_AGENCIA")), numberText(query.value(QStringLiteral("CODIGO_BANCO"))),
                           query.value(QStringLiteral("CODIGO_AGENCIA")).toString(),
                           query.value(QStringLiteral("NUMERO_CONTA")).toString() + (digito.isEmpty() ? QString() : u'-' + digito)};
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

void printJson(const CollectingResponder &responder, const CommandLineReview &review)
{
    QJsonArray messages;
    for (const auto &[kind, message] : responder.messages)
        messages.append(QJsonObject{{"kind", QString::fromLatin1(kindName(kind))}, {"text", message}});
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

void printText(const CollectingResponder &responder, const CommandLineReview &review)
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
    out << "Mensagens: " << responder.messages.size() << '\n';
    for (const auto &[kind, message] : responder.messages)
        out << "  " << kindName(kind) << ": " << QString(message).replace(u'\r', u'\n') << '\n';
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
    bool accountOk = false;
    request.sequencialContaCorrente = options->value(QStringLiteral("account")).toDouble(&accountOk);
    if (!accountOk)
        return cli::usageFailure(command, QStringLiteral("--account espera o sequencial da conta corrente"));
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
    const std::optional<SelectedAccount> account = selectedAccount(database.connection(), request.sequencialContaCorrente);
    if (!account)
        return cli::usageFailure(command, QStringLiteral("a conta corrente %1 não está cadastrada")
                                              .arg(options->value(QStringLiteral("account"))));
    request.sequencialAgencia = account->sequencialAgencia;
    request.bankCode = account->codigoBanco;
    request.codigoAgencia = account->codigoAgencia;
    request.contaDigito = account->contaDigito;

    const bool commit = options->isSet(QStringLiteral("commit"));
    CollectingResponder responder;
    CommandLineReview review(commit);
    RunOutcome outcome = RunOutcome::Stopped;
    try {
        outcome = runImport(request, review, [](const QString &phase, int done) {
            if (done >= LongRun)
                cli::standardError() << phase << ": " << done << " lançamentos" << Qt::endl;
        });
    } catch (const ModuleError &error) {
        // a conversion or database failure: the run stopped there
        responder.messages.append({MessageKind::Error, error.message()});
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
    QStringLiteral("import"),
    QStringLiteral("ARQUIVO --db URL --layout febraban|ofx|txt --account SEQ [--from DD/MM/AAAA --to DD/MM/AAAA] [--commit] [--json]"),
    QStringLiteral("importa um arquivo de extrato como a tela de importação: mostra os lançamentos, as inconsistências e as "
                   "mensagens; com --commit grava os extratos quando as verificações permitem"),
    [](const QStringList &arguments) { return importFile(Import, arguments); }};
const cli::CommandRegistration registration(Import);

} // namespace
