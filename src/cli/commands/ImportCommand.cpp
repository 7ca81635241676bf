// extrato import: runs a statement file import exactly as the import dialog does (the reader chosen
// by layout and by the bank of the account), prints the staged lines, the inconsistencies and every
// message, and commits the statements when asked and the checks allow it.
#include "CommandLine.h"
#include "DatabaseSession.h"
#include "ErpDatabase.h"
#include "ImportReport.h"
#include "ImportRun.h"
#include "ImportProgress.h"
#include "ImportSequence.h"
#include "ImportSession.h"
#include "InconsistencyRules.h"
#include "InconsistencyTable.h"
#include "ModuleError.h"
#include "Query.h"

#include <QFileInfo>

using namespace importer;

namespace {

// The review of the tool: reports the staged set and its inconsistencies, then commits (when asked)
// or leaves. The staged rows are reported as the import's check reads them.
class CommandLineReview : public StagedRowObserver
{
public:
    CommandLineReview(bool commit, cli::ImportReport &report) : m_commit(commit), m_report(report) {}

    void staged(const StagingRow &row) override { m_report.addStaged(row); }

    void review(ImportSession &session, Notices &messages)
    {
        reviewed = true;
        m_report.setBalances(session.statedBalances());
        // the review's sign of inconsistencies is a row of their table, as read here
        bool anyRead = false;
        if (session.checkWroteInconsistencies())
            InconsistencyTable(sessionConnection()).forEachRow([this, &anyRead](const Inconsistency &row) {
                m_report.addInconsistency(row);
                anyRead = true;
            });
        withInconsistencies = anyRead;
        if (m_commit) {
            const ImportSession::CommitResult result = session.commit();
            if (result.notice)
                messages << *result.notice;
            if (result.outcome == ImportSession::CommitOutcome::Committed) {
                written = cli::ImportReport::Written{session.written().statements, session.written().items};
                return;
            }
        }
        cli::leaveReview(session, messages);
    }

    bool reviewed = false;
    bool withInconsistencies = false;
    std::optional<cli::ImportReport::Written> written;

private:
    bool m_commit;
    cli::ImportReport &m_report;
};

// A long run tells on the standard error how far it is: every LongRun entries of a step, and when the
// check of a long staging begins ("preparação: 10000 lançamentos", "verificação: 0 lançamentos").
class ProgressOnStandardError : public ImportProgress
{
public:
    bool advance(ImportStep step, qint64 done, qint64 total) override
    {
        if (step == ImportStep::Staging)
            m_staged = done;
        const bool longCheckBegins = step == ImportStep::Checking && done == 0 && m_staged >= LongRun;
        if (!longCheckBegins && (done == 0 || done % LongRun != 0))
            return true;
        QTextStream &err = cli::standardError();
        err << stepName(step) << ": " << done;
        if (total > 0)
            err << " de " << total;
        err << " lançamentos" << Qt::endl;
        return true;
    }

private:
    static constexpr qint64 LongRun = 10000;

    static const char *stepName(ImportStep step)
    {
        switch (step) {
        case ImportStep::Reading:
            return "leitura";
        case ImportStep::Staging:
            return "preparação";
        case ImportStep::Checking:
        case ImportStep::Rechecking:
            return "verificação";
        case ImportStep::Committing:
        case ImportStep::Confirming:
            break;
        }
        return "gravação";
    }

    qint64 m_staged = 0;
};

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
    cli::ImportReport report(options->isSet(QStringLiteral("json")) ? cli::ImportReport::Format::Json
                                                                     : cli::ImportReport::Format::Text,
                             commit ? cli::ImportReport::Commit::WhenAllowed : cli::ImportReport::Commit::No);
    CommandLineReview review(commit, report);
    ProgressOnStandardError progress;
    Notices messages;
    RunOutcome outcome = RunOutcome::Stopped;
    try {
        RunResult run = runImport(request, &progress, &review);
        outcome = run.outcome;
        if (run.notice)
            messages << *run.notice;
        if (run.session)
            review.review(*run.session, messages);
    } catch (const ModuleError &error) {
        // a conversion or database failure: the run stopped there
        messages << Notice{MessageKind::Error, error.message()};
    }
    if (!review.reviewed)
        report.discardStaged();
    report.print(messages, review.written);

    switch (outcome) {
    case RunOutcome::InputRefused:
        return cli::UsageFailure;
    case RunOutcome::Staged:
        if (review.written)
            return cli::Success;
        return commit || review.withInconsistencies ? cli::Failure : cli::Success;
    case RunOutcome::Stopped:
    case RunOutcome::Cancelled:
        break;
    }
    return cli::Failure;
}

const cli::Command Import{
    .verb = QStringLiteral("import"),
    .usage = QStringLiteral("ARQUIVO --db URL ") + cli::layoutArgument() + u' ' + cli::accountArgument()
             + QStringLiteral(" [--from DD/MM/AAAA --to DD/MM/AAAA] [--commit] [--json]"),
    .summary = QStringLiteral("importa um arquivo de extrato como a tela de importação: mostra os lançamentos, as "
                              "inconsistências e as mensagens; com --commit grava os extratos quando as verificações permitem"),
    .options = {cli::databaseOption(),
                cli::layoutOption(
                    QStringLiteral("o leiaute do arquivo: Padrão Febraban de 240 colunas, OFX ou TXT de 200 colunas")),
                cli::accountOption(QStringLiteral("a conta corrente do extrato")),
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
