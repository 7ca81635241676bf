// extrato report: lays one of the module's printed reports out and writes it to a PDF file: the listing
// of an account's statements in a period, the conference of one statement's items, or the
// inconsistencies of a statement file staged the way the import dialog stages it (nothing is committed).
#include "CommandLine.h"
#include "DataSet.h"
#include "DatabaseSession.h"
#include "ErpDatabase.h"
#include "ImportRun.h"
#include "ImportSequence.h"
#include "ImportSession.h"
#include "InconsistencyReport.h"
#include "Query.h"
#include "ReportRenderer.h"
#include "SharedServices.h"
#include "StatementQueries.h"
#include "StatementReports.h"

#include <QDir>
#include <QFileInfo>
#include <optional>
#include <variant>

namespace {

using Outcome = std::variant<report::Report, int>; // the report, or the exit code of a refusal

// What printReport hands to each report builder. It holds references to the command, the options
// and the connection, so it may be used only during the builder's call and must not be kept.
struct Call
{
    const cli::Command &command;
    const cli::Options &options;
    importer::ImportRequest account; // the account as the browser shows it, in an import's terms
    // The two days count only when period.given is set; each builder chooses its own default
    // otherwise.
    cli::DayRange period;
    db::Connection &connection;

    db::Key accountKey() const { return account.sequencialContaCorrente; }
};

// The statement list of the browser for the account and the period.
void openList(db::DataSet &lista, db::Key account, const QDate &from, const QDate &to)
{
    // The SQL comes first, then its three parameters, and the open last, as the query runs with
    // the values set by then.
    lista.setSql(statement::statementListSql());
    lista.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), account);
    lista.setParam(QStringLiteral("DATA_INICIAL"), from);
    lista.setParam(QStringLiteral("DATA_FINAL"), to);
    lista.open();
}

// Builds the listing for the given period, or for a default of two days. With a server date of 10
// March and no period, it covers 9 to 10 March.
Outcome listing(const Call &call)
{
    QDate from = call.period.from;
    QDate to = call.period.to;
    if (!call.period.given) {
        // the browser's period when it opens: yesterday and today by the server's clock
        to = DataHoraServidor().date();
        from = to.addDays(-1);
    }
    db::DataSet lista;
    openList(lista, call.accountKey(), from, to);
    return statement::ppReport1(lista, call.accountKey());
}

// The company as the browser's company list shows it; empty when the list does not offer it.
QString companyText(db::Connection &connection, int codigoEmpresa)
{
    // Walks the list until the code matches, so the name is the one that list gives and not a
    // separate lookup in the company table.
    db::Query empresas(connection);
    empresas.setSql(statement::companyListSql());
    for (empresas.open(); !empresas.eof(); empresas.next())
        if (empresas.value(QStringLiteral("CODIGO_EMPRESA")).toInt() == codigoEmpresa)
            return empresas.value(QStringLiteral("RAZAO_SOCIAL")).toString();
    return {};
}

// Checks the statement step by step (a number, an existing row, the right account, within the
// period) and only then gathers what the report needs. A refused step returns the exit code of
// usageFailure in place of a report.
Outcome conference(const Call &call)
{
    const QString statementOption = call.options.value(QStringLiteral("statement"));
    bool ok = false;
    // Text that is not a whole number, such as "12a", clears ok; id must not be used before that
    // test.
    const db::Key id = statementOption.toLongLong(&ok);
    if (!ok)
        return cli::usageFailure(call.command, QStringLiteral("--statement espera o número do extrato (ID_EXTRATO_BANCARIO)"));
    db::Query extrato(call.connection, QStringLiteral("SELECT SEQUENCIAL_CONTA_CORRENTE, DATA_MOVIMENTO FROM VERTA_FIN.EXTRATO_BANCARIO "
                                                      "WHERE ID_EXTRATO_BANCARIO = :id"));
    extrato.setParam(QStringLiteral("id"), id);
    extrato.open();
    if (extrato.eof())
        return cli::usageFailure(call.command, QStringLiteral("o extrato %1 não existe").arg(statementOption));
    // An existing id is not enough: without this test a statement of another account would be
    // searched for in this account's list and be refused as outside the period, which would
    // mislead the user.
    if (db::keyOf(extrato.value(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))) != call.accountKey())
        return cli::usageFailure(call.command, QStringLiteral("o extrato %1 não é da conta corrente %2")
                                                   .arg(statementOption, call.options.value(QStringLiteral("account"))));
    const QDate day = extrato.value(QStringLiteral("DATA_MOVIMENTO")).toDate();
    // Without a given period the list covers only the statement's own day: one of 5 March gives 5
    // March to 5 March. That day may hold further statements, so the row still has to be looked
    // up.
    const QDate from = call.period.given ? call.period.from : day;
    const QDate to = call.period.given ? call.period.to : day;

    db::DataSet lista;
    openList(lista, call.accountKey(), from, to);
    int current = -1;
    // The loop ends at the first match, when current stops being negative; -1 after it means that
    // the list does not hold the statement.
    for (int row = 0; row < lista.recordCount() && current < 0; ++row)
        if (db::keyOf(lista.value(row, lista.fieldIndex(QStringLiteral("ID_EXTRATO_BANCARIO")))) == id)
            current = row;
    // A given period that leaves out the statement's day ends here, for example a statement of 5
    // March with a period of 10 to 20 March.
    if (current < 0)
        return cli::usageFailure(call.command, QStringLiteral("o extrato %1 não está no período de %2 a %3")
                                                   .arg(statementOption, from.toString(QStringLiteral("dd/MM/yyyy")),
                                                        to.toString(QStringLiteral("dd/MM/yyyy"))));
    // The selection passes the whole list as mainTable and no statement id, so the list has to
    // stand on the chosen row before the report is built.
    lista.moveTo(current);

    // the company of the account is the session's, whose logo the report shows
    const int codigoEmpresa = ValorCampo(QStringLiteral("VERTA_FIN.CONTA_CORRENTE"), QStringLiteral("CODIGO_EMPRESA"),
                                         QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), QString(), call.accountKey())
                                  .toInt();
    // The selection below carries the company's name but not its code, so the code is set here,
    // before the report is built.
    SetEmpresa(codigoEmpresa);

    db::Query conta(call.connection);
    conta.setSql(statement::accountDetailsSql());
    conta.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), call.accountKey());
    conta.open();
    // Gives empty text when the account query found no row, so missing bank details leave blanks
    // and do not stop the report.
    const auto label = [&conta](const char *field) { return conta.eof() ? QString() : conta.value(QString::fromLatin1(field)).toString(); };

    // The selection points to this object and to lista, both local, so the report has to be built
    // before this method returns.
    statement::LogotipoUmaVez logotipo;
    statement::SelecaoExtrato selecao;
    selecao.sequencialContaCorrente = call.accountKey();
    selecao.empresa = companyText(call.connection, codigoEmpresa);
    selecao.mainTable = &lista;
    selecao.codigoBanco = label("CODIGO_BANCO");
    selecao.nomeBanco = label("NOME_BANCO");
    selecao.codigoAgencia = label("CODIGO_AGENCIA");
    selecao.nomeAgencia = label("NOME_AGENCIA");
    selecao.logotipo = &logotipo;
    return statement::ppReportConferencia(selecao);
}

// Stages the file through the import, takes the report from the open session and then leaves that
// session. The result is the report or, when no session came about, an exit code drawn from the
// run's outcome.
Outcome inconsistencies(const Call &call)
{
    // The parser treats both options as optional because the other reports do without them, so
    // their presence is checked here.
    if (!call.options.isSet(QStringLiteral("file")) || !call.options.isSet(QStringLiteral("layout")))
        return cli::usageFailure(call.command, QStringLiteral("o relatório inconsistencies pede --file e --layout"));
    const QString layout = call.options.value(QStringLiteral("layout"));
    const std::optional<importer::Layout> chosenLayout = cli::importLayout(layout);
    if (!chosenLayout)
        return cli::usageFailure(call.command, QStringLiteral("layout desconhecido: %1 (febraban, ofx ou txt)").arg(layout));

    // A copy, since the call is const; it already carries the account that takeAccount filled in.
    importer::ImportRequest request = call.account;
    request.filePath = call.options.value(QStringLiteral("file"));
    request.layout = *chosenLayout;
    // Both days start as today. Without a given period they stay so and periodOption keeps the
    // default of ImportRequest; a given period replaces all three.
    request.firstDay = request.lastDay = QDate::currentDate();
    if (call.period.given) {
        request.periodOption = importer::PeriodOption::OnlyPeriod;
        request.firstDay = call.period.from;
        request.lastDay = call.period.to;
    }

    // the review of this verb lays the inconsistency report out and leaves, which rolls the staged import back
    importer::RunResult run = importer::runImport(request);
    // Keeps the order of events: the notice of the run first, then whatever leaving the review
    // adds.
    Notices messages;
    if (run.notice)
        messages << *run.notice;
    std::optional<report::Report> relatorio;
    if (run.session) {
        // The report is taken before leaveReview, while the staged import still stands; after the
        // rollback there would be nothing staged to report on.
        relatorio = importer::RB_Inconsistencias(run.session->inconsistencies());
        cli::leaveReview(*run.session, messages);
    }
    // Messages go to standard error even when a report follows, so standard output keeps only the
    // result line. The text is copied because replace changes it in place; a carriage return
    // becomes a line break, so "a\rb" prints on two lines.
    for (const Notice &message : messages)
        cli::standardError() << cli::kindName(message.kind) << ": " << QString(message.text).replace(u'\r', u'\n') << '\n';
    if (relatorio)
        return *relatorio;
    // Without a report, refused input counts as a wrong call; every other outcome is a failure.
    return run.outcome == importer::RunOutcome::InputRefused ? cli::UsageFailure : cli::Failure;
}

// Takes the report's name off the front, checks the options against it and only then opens the
// database, where the chosen builder runs and its report is rendered and written. The arguments
// come by value because the name is removed from them.
int printReport(const cli::Command &command, QStringList arguments)
{
    using Builder = Outcome (*)(const Call &);
    const QHash<QString, Builder> builders{{QStringLiteral("listing"), listing},
                                           {QStringLiteral("conference"), conference},
                                           {QStringLiteral("inconsistencies"), inconsistencies}};
    // A first argument starting with "--" means that the name was left out, so "report --db X" is
    // told so and does not get "--db" refused as an unknown report.
    if (arguments.isEmpty() || arguments.first().startsWith(QLatin1String("--")))
        return cli::usageFailure(command, QStringLiteral("falta o relatório: listing, conference ou inconsistencies"));
    const QString kind = arguments.takeFirst();
    // An unknown name yields a null pointer, the default of value(), which the next test turns
    // into a refusal.
    const Builder builder = builders.value(kind);
    if (!builder)
        return cli::usageFailure(command, QStringLiteral("relatório desconhecido: %1 (listing, conference ou inconsistencies)").arg(kind));
    const std::optional<cli::Options> options = cli::Options::parse(
        command, arguments,
        {{QStringLiteral("db"), true, true}, {QStringLiteral("account"), true, true}, {QStringLiteral("from"), true, false},
         {QStringLiteral("to"), true, false}, {QStringLiteral("statement"), true, false}, {QStringLiteral("file"), true, false},
         {QStringLiteral("layout"), true, false}, {QStringLiteral("pdf"), true, true}});
    if (!options)
        return cli::UsageFailure;
    // One option list serves all three reports, so the checks from here on refuse options that the
    // chosen report would otherwise silently ignore.
    if (kind != QLatin1String("conference") && options->isSet(QStringLiteral("statement")))
        return cli::usageFailure(command, QStringLiteral("--statement só vale para o relatório conference"));
    // Lets the conference builder read --statement without testing whether it was given.
    if (kind == QLatin1String("conference") && !options->isSet(QStringLiteral("statement")))
        return cli::usageFailure(command, QStringLiteral("o relatório conference pede --statement"));
    if (kind != QLatin1String("inconsistencies") && (options->isSet(QStringLiteral("file")) || options->isSet(QStringLiteral("layout"))))
        return cli::usageFailure(command, QStringLiteral("--file e --layout só valem para o relatório inconsistencies"));
    const std::optional<cli::DayRange> period = cli::dayRange(command, *options);
    if (!period)
        return cli::UsageFailure;
    const QString pdf = options->value(QStringLiteral("pdf"));
    // The folder is checked before any database work, so a mistyped path fails early. A relative
    // path counts from the current folder. Writing can still fail later, which writePdf reports.
    const QFileInfo pdfFile(pdf);
    if (!pdfFile.absoluteDir().exists())
        return cli::usageFailure(command, QStringLiteral("a pasta de %1 não existe").arg(pdf));

    return cli::workOnErpDatabase(command, *options, [&](cli::DatabaseSession &database, const erp::DatabaseUrl &) -> int {
        importer::ImportRequest account;
        // takeAccount returns a text only when it refuses the account; otherwise it has filled in
        // account, which the builder then gets.
        if (const std::optional<QString> refusal =
                cli::takeAccount(options->value(QStringLiteral("account")).trimmed(), database.connection(), account))
            return cli::usageFailure(command, *refusal);

        // The Call is a temporary that lives until the builder returns, long enough for the
        // references it holds.
        const Outcome outcome = builder(Call{command, *options, account, *period, database.connection()});
        // get_if gives null when the outcome holds a report; a refusal leaves here with its code,
        // before any PDF is written.
        if (const int *code = std::get_if<int>(&outcome))
            return *code;
        const report::Document document = report::render(std::get<report::Report>(outcome));
        if (!report::writePdf(document, pdf))
            return cli::fail(QStringLiteral("não foi possível gravar o arquivo %1").arg(pdf));
        cli::standardOutput() << document.title << ": " << document.pageCount() << " página(s) em " << pdf << '\n';
        return cli::Success;
    });
}

// The paints flag makes main create a QGuiApplication for this verb, which rendering needs for its
// fonts. The lambda reads Report only when called, after its initialization.
const cli::Command Report{
    .verb = QStringLiteral("report"),
    .usage = QStringLiteral("listing|conference|inconsistencies --db URL ") + cli::accountArgument()
             + QStringLiteral(" [--from DD/MM/AAAA --to DD/MM/AAAA] [--statement ID] [--file ARQUIVO ") + cli::layoutArgument()
             + QStringLiteral("] --pdf SAIDA.pdf"),
    .summary = QStringLiteral("grava em PDF a listagem dos extratos da conta no período, a conferência de um extrato ou as "
                              "inconsistências de um arquivo de extrato preparado como na importação (sem gravar nada)"),
    .options = {cli::databaseOption(),
                cli::accountOption(QStringLiteral("a conta corrente")),
                {QStringLiteral("--from DD/MM/AAAA"),
                 QStringLiteral("primeiro dia do período (com --to); a listagem usa ontem e hoje pelo relógio do servidor sem ele, "
                                "a conferência o dia do extrato, as inconsistências o arquivo todo")},
                {QStringLiteral("--to DD/MM/AAAA"), QStringLiteral("último dia do período (com --from)")},
                {QStringLiteral("--statement ID"), QStringLiteral("conference: o extrato (ID_EXTRATO_BANCARIO) a conferir")},
                {QStringLiteral("--file ARQUIVO"), QStringLiteral("inconsistencies: o arquivo de extrato a preparar")},
                cli::layoutOption(QStringLiteral("inconsistencies: o leiaute do arquivo")),
                {QStringLiteral("--pdf SAIDA.pdf"), QStringLiteral("o arquivo PDF a gravar")}},
    .exitCodes = {{cli::Success, QStringLiteral("o relatório foi gravado")},
                  {cli::Failure, QStringLiteral("o banco ou o PDF não puderam ser usados, ou a importação parou no arquivo")},
                  {cli::UsageFailure, QStringLiteral("chamada errada, conta ou extrato inexistente, arquivo inexistente ou ilegível")}},
    .run = [](const QStringList &arguments) { return printReport(Report, arguments); },
    .paints = true,
};
// Has to follow Report, which must be initialized before it is registered.
const cli::CommandRegistration registration(Report);

} // namespace
