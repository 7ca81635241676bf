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
#include <QHash>

#include <set>

using namespace importer;

namespace {

// What the command line asks of the review beside the commit: the corrections of histories (a bank's text and the
// known text it becomes), whether to remember them (exactly, or the beginnings given) and whether to write only the
// days without a statement.
struct ReviewRequest
{
    bool commit = false;
    QList<std::pair<QString, QString>> corrections;
    bool remember = false;
    QStringList rememberedPrefixes;
    bool newDaysOnly = false;
};

// The review of the tool: applies the corrections asked for, reports the staged set, its inconsistencies, what the
// unrecognised texts most likely mean and the days that already have a statement, then commits (when asked) or
// leaves. The staged rows are reported as the import's check reads them.
class CommandLineReview : public StagedRowObserver
{
public:
    CommandLineReview(ReviewRequest request, cli::ImportReport &report) : m_request(std::move(request)), m_report(report) {}

    // Called on the check's own thread, one row after the other.
    void staged(const StagingRow &row) override
    {
        m_report.addStaged(row);
        m_stagedTexts.insert(row.historico.trimmed(), row.historico);
        if (row.codigoHistoricoBancario.isNull())
            m_unrecognised.insert({row.historico, row.tipo});
    }

    void review(ImportSession &session, Notices &messages)
    {
        reviewed = true;
        m_report.setNotes(session.fileNotes());
        if (!correct(session, messages)) {
            cli::leaveReview(session, messages);
            return;
        }
        // the review's sign of inconsistencies is a row of their table, as read here
        bool anyRead = false;
        if (session.checkWroteInconsistencies())
            InconsistencyTable(sessionConnection()).forEachRow([this, &anyRead](const Inconsistency &row) {
                m_report.addInconsistency(row);
                anyRead = true;
            });
        withInconsistencies = anyRead;
        for (const auto &[historico, tipo] : m_unrecognised)
            if (const std::optional<QString> known = session.suggestion(historico, tipo.isEmpty() ? QChar() : tipo.front()))
                m_report.addSuggestion({historico.trimmed(), tipo, *known});
        const QVector<OverlapDay> overlap = session.overlap();
        m_report.setOverlap(overlap);
        if (m_request.commit) {
            // asked for the new days, a file imported already as it is has nothing to write; otherwise the commit
            // refuses it as it refuses any day that has a statement
            if (m_request.newDaysOnly && session.newDays(overlap) == 0
                && std::all_of(overlap.cbegin(), overlap.cend(), [](const OverlapDay &day) { return day.identical(); })) {
                messages << Notice{MessageKind::Information, nothingNew()};
                nothingToWrite = true;
            } else {
                const ImportSession::CommitResult result = session.commit(
                    m_request.newDaysOnly ? ImportSession::CommitScope::NewDaysOnly : ImportSession::CommitScope::WholeFile);
                if (result.notice)
                    messages << *result.notice;
                if (result.outcome == ImportSession::CommitOutcome::Committed) {
                    written = cli::ImportReport::Written{session.written().statements, session.written().items};
                    m_report.setRemembered(session.remembered());
                    return;
                }
            }
        }
        cli::leaveReview(session, messages);
    }

    bool reviewed = false;
    bool withInconsistencies = false;
    bool nothingToWrite = false;
    std::optional<cli::ImportReport::Written> written;

private:
    // The corrections asked for, each as the review's correction of every line of the bank's text, and the
    // remembering of them; false when a correction was refused (its notice told).
    bool correct(ImportSession &session, Notices &messages)
    {
        const qint64 bank = session.bank();
        for (const auto &[bankText, known] : std::as_const(m_request.corrections)) {
            const ImportSession::CheckResult checked = session.correctText(bankText, known);
            if (checked.notice)
                messages << *checked.notice;
            if (checked.outcome == ImportSession::CheckOutcome::Refused)
                return false;
            if (!m_request.remember)
                continue;
            // the rule keeps the text as the file gives it
            const QString asStaged = m_stagedTexts.value(bankText.trimmed().toUpper(), bankText.toUpper());
            RememberedCorrection correction{bank, asStaged, known, asStaged, MatchForm::Exact};
            for (const QString &prefix : std::as_const(m_request.rememberedPrefixes))
                if (asStaged.startsWith(prefix.toUpper())) {
                    correction.ruleText = prefix.toUpper();
                    correction.form = MatchForm::Prefix;
                }
            if (const std::optional<QString> refusal = session.remember(correction))
                messages << Notice{MessageKind::Warning, *refusal};
        }
        return true;
    }

    ReviewRequest m_request;
    cli::ImportReport &m_report;
    QHash<QString, QString> m_stagedTexts; // each staged description as staged, by its text without the blanks around it
    std::set<std::pair<QString, QString>> m_unrecognised; // description and direction of the rows no rule recognises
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

// Runs the import and prints its report; the exit code.
int runAndReport(const ImportRequest &request, const ReviewRequest &asked, cli::ImportReport &report)
{
    const bool commit = asked.commit;
    CommandLineReview review(asked, report);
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
        if (review.written || review.nothingToWrite)
            return cli::Success;
        return commit || review.withInconsistencies ? cli::Failure : cli::Success;
    case RunOutcome::Stopped:
    case RunOutcome::Cancelled:
        break;
    }
    return cli::Failure;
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
         {QStringLiteral("json"), false, false}, {QStringLiteral("correct"), true, false},
         {QStringLiteral("remember"), false, false}, {QStringLiteral("remember-prefix"), true, false},
         {QStringLiteral("new-days-only"), false, false}});
    if (!options)
        return cli::UsageFailure;
    ReviewRequest asked;
    asked.commit = options->isSet(QStringLiteral("commit"));
    asked.newDaysOnly = options->isSet(QStringLiteral("new-days-only"));
    asked.rememberedPrefixes = options->values(QStringLiteral("remember-prefix"));
    asked.remember = options->isSet(QStringLiteral("remember")) || !asked.rememberedPrefixes.isEmpty();
    for (const QString &correction : options->values(QStringLiteral("correct"))) {
        const qsizetype equals = correction.indexOf(u'=');
        if (equals <= 0 || equals == correction.size() - 1)
            return cli::usageFailure(command, QStringLiteral("--correct espera \"TEXTO DO BANCO=TEXTO CONHECIDO\": %1").arg(correction));
        asked.corrections.append({correction.left(equals).trimmed(), correction.mid(equals + 1).trimmed()});
    }
    if (asked.remember && asked.corrections.isEmpty())
        return cli::usageFailure(command, QStringLiteral("--remember e --remember-prefix lembram as correções de --correct"));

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

    const bool json = options->isSet(QStringLiteral("json"));
    cli::ImportReport report(json ? cli::ImportReport::Format::Json : cli::ImportReport::Format::Text,
                             asked.commit ? cli::ImportReport::Commit::WhenAllowed : cli::ImportReport::Commit::No);
    // From here on, what stops the command is told in the report's form too: with --json, a JSON document. A wrong
    // address is a wrong call, told as such.
    const auto stop = [&](const QString &text, int code) {
        if (!json)
            return code == cli::UsageFailure ? cli::usageFailure(command, text) : cli::fail(text);
        report.print({Notice{MessageKind::Error, text}}, std::nullopt);
        return code;
    };
    try {
        return cli::workOnErpDatabase(
            command, *options,
            [&](cli::DatabaseSession &database, const erp::DatabaseUrl &) -> int {
                if (const std::optional<QString> refusal =
                        cli::takeAccount(options->value(QStringLiteral("account")).trimmed(), database.connection(), request))
                    return stop(*refusal, cli::UsageFailure);
                return runAndReport(request, asked, report);
            },
            [&](const QString &text) { return stop(text, cli::Failure); });
    } catch (const ModuleError &error) {
        // the database could not be opened or read
        return stop(error.message(), cli::Failure);
    }
}

const cli::Command Import{
    .verb = QStringLiteral("import"),
    .usage = QStringLiteral("ARQUIVO --db URL ") + cli::layoutArgument() + u' ' + cli::accountArgument()
             + QStringLiteral(" [--from DD/MM/AAAA --to DD/MM/AAAA] [--correct \"TEXTO DO BANCO=TEXTO CONHECIDO\"]... "
                              "[--remember | --remember-prefix TEXTO...] [--new-days-only] [--commit] [--json]"),
    .summary = QStringLiteral("importa um arquivo de extrato como a tela de importação: mostra os lançamentos, as "
                              "inconsistências e as mensagens; com --commit grava os extratos quando as verificações permitem"),
    .options = {cli::databaseOption(),
                cli::layoutOption(
                    QStringLiteral("o leiaute do arquivo: Padrão Febraban de 240 colunas, OFX ou TXT de 200 colunas")),
                cli::accountOption(QStringLiteral("a conta corrente do extrato")),
                {QStringLiteral("--from DD/MM/AAAA"), QStringLiteral("primeiro dia do período a importar (com --to)")},
                {QStringLiteral("--to DD/MM/AAAA"), QStringLiteral("último dia do período a importar (com --from)")},
                {QStringLiteral("--correct \"TEXTO DO BANCO=TEXTO CONHECIDO\""),
                 QStringLiteral("corrige o histórico de todo lançamento com aquele texto, como \"Alterar\" da revisão (repetível)")},
                {QStringLiteral("--remember"),
                 QStringLiteral("guarda as correções como regras do banco para as próximas importações (o texto inteiro)")},
                {QStringLiteral("--remember-prefix TEXTO"),
                 QStringLiteral("guarda como regra o começo TEXTO do texto corrigido que começa com ele (repetível)")},
                {QStringLiteral("--new-days-only"),
                 QStringLiteral("com --commit, grava só os dias que ainda não têm extrato; os outros ficam como estão")},
                {QStringLiteral("--commit"), QStringLiteral("grava os extratos quando não há inconsistências")},
                {QStringLiteral("--json"), QStringLiteral("escreve o resultado em JSON: balances, repeated, committed, inconsistencies, overlap, remembered, suggestions, messages, staged (também quando falha)")}},
    .exitCodes = {{cli::Success, QStringLiteral("importado sem inconsistências (e gravado, com --commit)")},
                  {cli::Failure, QStringLiteral("o arquivo foi recusado, tem inconsistências ou não pôde ser gravado")},
                  {cli::UsageFailure, QStringLiteral("chamada errada, arquivo inexistente ou ilegível")}},
    .run = [](const QStringList &arguments) { return importFile(Import, arguments); },
};
const cli::CommandRegistration registration(Import);

} // namespace
