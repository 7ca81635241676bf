// extrato import: runs a statement file import exactly as the import dialog does (the reader chosen
// by layout and by the bank of the account), prints the staged lines, the inconsistencies and every
// message, and commits the statements when asked and the checks allow it.
#include "CommandLine.h"
#include "DatabaseSession.h"
#include "ErpDatabase.h"
#include "ImportRun.h"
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
        messages.append(QJsonObject{{"kind", QString::fromLatin1(cli::kindName(message.kind))}, {"text", message.text}});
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
        out << "  " << cli::kindName(message.kind) << ": " << QString(message.text).replace(u'\r', u'\n') << '\n';
    if (review.written)
        out << "Gravados: " << review.written->statements << " extrato(s), " << review.written->items << " item(ns)\n";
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
    const std::optional<Layout> chosenLayout = cli::importLayout(layout);
    if (!chosenLayout)
        return cli::usageFailure(command, QStringLiteral("layout desconhecido: %1 (febraban, ofx ou txt)").arg(layout));
    request.layout = *chosenLayout;
    const std::optional<cli::DayRange> period = cli::dayRange(command, *options);
    if (!period)
        return cli::UsageFailure;
    request.firstDay = request.lastDay = QDate::currentDate();
    if (period->given) {
        request.periodOption = PeriodOption::OnlyPeriod;
        request.firstDay = period->from;
        request.lastDay = period->to;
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
    if (!cli::takeAccount(command, options->value(QStringLiteral("account")).trimmed(), database.connection(), request))
        return cli::UsageFailure;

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
