/*
 * Holds an import's staged set from its check until it is committed or left. The constructor
 * starts a fresh transaction and notes the connection's session number; corrections, re-checks,
 * the overlap and the commit go through unlessLost, which turns a changed number or a broken link
 * into a result. A correction updates the staging table and checks it anew, and the items kept
 * from the latest check are what the commit plans from. The commit writes in a transaction of its
 * own under the account locks, together with the rules made from remembered corrections.
 */
#include "ImportSession.h"

#include "CheckPass.h"
#include "CommitPlan.h"
#include "ConciliatedDays.h"
#include "Connection.h"
#include "CorrectionRules.h"
#include "DatabaseFailure.h"
#include "ModuleError.h"
#include "Query.h"
#include "StagingQuery.h"
#include "StagingTables.h"
#include "StatementLock.h"
#include "StatementModel.h"

#include <set>

namespace importer {

namespace {

// A correspondence rule of the line's bank recognises its description, as the staging query decides it (the line
// marker considers no inconsistency then).
const QString LineRecognised =
    QStringLiteral("SELECT 1 FROM VERTA_FIN.HISTORICO_CONCILIACAO_EXTRATO hc WHERE ")
    + StagingQuery::recognises(QStringLiteral("hc"), QStringLiteral("t.BANCO"), QStringLiteral("UPPER(t.HISTORICO)"));

// Left open at its end so that linesOf can add a further condition on the description.
const QString LineInconsistency = QStringLiteral(
    "SELECT 1 FROM VERTA_FIN.TEMP_ERRO_EXTRATO_BANCARIO e\n"
    "        WHERE e.NUMERO_DOCUMENTO = t.NUMERO_DOCUMENTO AND e.DATA_MOVIMENTO = t.DATA_LANCAMENTO");

// column = the value the line was read with; two nulls count as equal, so a line without
// document number or description can be corrected too
QString sameAsRead(const QString &column, const QString &parameter)
{
    // The parameter stands twice in the text but has one name, so one setParam fills both places.
    // The cast gives it a type, which a bare IS NULL test does not.
    return QStringLiteral("(%1 = :%2 OR (%1 IS NULL AND CAST(:%2 AS VARCHAR) IS NULL))").arg(column, parameter);
}

// LocalizaExtratoBancario of every account and day of the commit walk at once, read before anything is written.
ExistingHeaders headersOfWalk(db::Connection &connection, const QVector<StagedItem> &items)
{
    // One range per account keeps this to one query per account: items on days 3, 9 and 5 are read
    // as 3 to 9, days without items included.
    QHash<db::Key, std::pair<QDate, QDate>> spans; // the first and last day of each account
    for (const StagedItem &item : items) {
        // The first item of an account creates a pair of invalid dates, which the isValid tests
        // below replace with its day.
        auto &[first, last] = spans[item.account];
        if (!first.isValid() || item.day < first)
            first = item.day;
        if (!last.isValid() || item.day > last)
            last = item.day;
    }
    ExistingHeaders headers;
    for (auto span = spans.cbegin(); span != spans.cend(); ++span)
        headers.insert(span.key(), existingHeaders(connection, span.key(), span->first, span->second));
    return headers;
}

// Given as the refusal of a correction or re-check and as the failure of a commit once the link is
// gone.
const Notice LostNotice{MessageKind::Plain,
                        QStringLiteral("Processo Cancelado!\rA conexão com o banco de dados foi perdida e o que foi importado "
                                       "se perdeu com ela: nada foi gravado. Importe o arquivo novamente.")};

Notice existingStatementWarning(const QDate &day)
{
    return {MessageKind::Warning, QStringLiteral("Já existe um Extrato Importado para a data ") + shortDateText(day)
                                      + QStringLiteral(" nesta mesma Conta Corrente! É necessário excluí-lo\r"
                                                       "para conseguir importa-lo novamete! Por favor, verifique!")};
}

} // namespace

void DesfazTransacao(db::Connection &connection)
{
    // The test lets callers roll back without knowing whether a transaction is still open, so a
    // repeated call does nothing.
    if (connection.inTransaction())
        connection.rollback();
}

ImportSession::ImportSession(db::Connection &connection, const ImportRequest &request, ImportProgress *progress)
    : m_connection(connection), m_request(request), m_progress(progress)
{
    // What an earlier use left open is rolled back first, so that it cannot be committed along
    // with this import.
    DesfazTransacao(m_connection);
    m_connection.startTransaction();
    // A later difference from this number means the connection was made anew and the transaction
    // begun here is gone.
    m_sessionNumber = m_connection.sessionNumber();
}

ImportSession::~ImportSession()
{
    // a link that broke has nothing left to roll back, and a destructor throws nothing
    try {
        // With another session number, an open transaction on the connection is not this import's
        // and must be left alone.
        if (!m_lost && m_connection.sessionNumber() == m_sessionNumber)
            desfazTransacao();
    } catch (...) {
    }
}

void ImportSession::setChecked(std::optional<QByteArray> fileBytes, CheckedSet checked, FileNotes notes)
{
    // No bytes means that the server holds the staged file; commitStaged chooses its way of
    // writing headers by this.
    m_fileBytes = std::move(fileBytes);
    keepChecked(checked);
    m_notes = std::move(notes);
}

void ImportSession::keepChecked(CheckedSet &checked)
{
    // The items and the inconsistencies are replaced together, so that the review and the commit
    // see the result of one and the same check.
    m_items = std::move(checked.items);
    // the check began on an empty inconsistency table
    if (checked.inconsistenciesWritten)
        m_inconsistencies.reset();
    else
        m_inconsistencies.emplace();
}

void ImportSession::desfazTransacao()
{
    DesfazTransacao(m_connection);
}

QVector<StagedDay> ImportSession::stagedDays() const
{
    db::Query query(m_connection, QStringLiteral("SELECT DISTINCT t.DATA_LANCAMENTO DATA FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO t\n"
                                                 "ORDER BY 1"));
    QVector<StagedDay> days;
    // The number is taken before the day is appended, so the days are numbered from 1 in ascending
    // order.
    for (query.open(); !query.eof(); query.next())
        days.append({dateOf(query.value(0)), int(days.size()) + 1});
    return days;
}

QVector<StagedLine> ImportSession::linesOf(const QDate &day) const
{
    // The order of the cases decides the marker. A recognised description gives N even if an
    // inconsistency is recorded. If document 123 has one recorded for TARIFA, the TARIFA line of
    // that day gets E and another line of the same document and day gets I.
    db::Query query(m_connection,
                    QStringLiteral("SELECT t.BANCO, t.CONTA, t.DIGITO_CONTA, t.DATA_LANCAMENTO, t.VALOR, t.TIPO,\n"
                                   "       CASE t.TIPO WHEN 'D' THEN 'Débito' WHEN 'C' THEN 'Crédito' ELSE t.TIPO END DESC_TIPO,\n"
                                   "       t.HISTORICO, t.NUMERO_DOCUMENTO,\n"
                                   "       CASE WHEN EXISTS (%1) THEN 'N'\n"
                                   "            WHEN EXISTS (%2 AND e.HISTORICO = t.HISTORICO) THEN 'E'\n"
                                   "            WHEN EXISTS (%2 AND e.HISTORICO IS NOT NULL) THEN 'I'\n"
                                   "            ELSE 'N' END INCONSISTENCIA\n"
                                   "FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO t\n"
                                   "WHERE t.DATA_LANCAMENTO = :data_movimento")
                        .arg(LineRecognised, LineInconsistency));
    query.setParam(QStringLiteral("data_movimento"), day);
    QVector<StagedLine> lines;
    for (query.open(); !query.eof(); query.next()) {
        StagedLine line;
        line.banco = query.value(QStringLiteral("BANCO"));
        line.conta = query.value(QStringLiteral("CONTA"));
        line.digitoConta = textOf(query.value(QStringLiteral("DIGITO_CONTA")));
        line.dataLancamento = dateOf(query.value(QStringLiteral("DATA_LANCAMENTO")));
        line.valor = Cents::fromVariant(query.value(QStringLiteral("VALOR")));
        line.tipo = textOf(query.value(QStringLiteral("TIPO")));
        line.descTipo = textOf(query.value(QStringLiteral("DESC_TIPO")));
        line.historico = textOf(query.value(QStringLiteral("HISTORICO")));
        line.numeroDocumento = textOf(query.value(QStringLiteral("NUMERO_DOCUMENTO")));
        // The CASE ends in ELSE 'N', so the text has a first character to take.
        line.inconsistencia = query.value(QStringLiteral("INCONSISTENCIA")).toString().at(0);
        lines.append(line);
    }
    return lines;
}

std::optional<StagedTotals> ImportSession::totals() const
{
    db::Query query(m_connection, QStringLiteral("SELECT SUM(CASE WHEN t.TIPO = 'D' THEN t.VALOR END) TOTAL_DEBITO,\n"
                                                 "       SUM(CASE WHEN t.TIPO = 'C' THEN t.VALOR END) TOTAL_CREDITO,\n"
                                                 "       COUNT(*) QTDE_LANCAMENTO\n"
                                                 "FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO t"));
    // An aggregate without GROUP BY returns one row even for an empty table, so the count, not the
    // end of the query, tells that nothing is staged.
    query.open();
    const int count = query.value(QStringLiteral("QTDE_LANCAMENTO")).toInt();
    if (count == 0)
        return std::nullopt;
    // A side without lines sums to null, since its CASE has no ELSE, and it is fromVariant that
    // receives that null.
    return StagedTotals{Cents::fromVariant(query.value(QStringLiteral("TOTAL_DEBITO"))),
                        Cents::fromVariant(query.value(QStringLiteral("TOTAL_CREDITO"))), count};
}

QVector<InconsistencySummary> ImportSession::inconsistencies() const
{
    // Read at the first request after a check and then kept; keepChecked drops the copy, or sets
    // it to an empty list when the check wrote none.
    if (!m_inconsistencies)
        m_inconsistencies = InconsistencyTable(m_connection).summary();
    return *m_inconsistencies;
}

QString ImportSession::statusText(bool withInconsistencies)
{
    return withInconsistencies ? QStringLiteral("Extrato Importado com Inconsistências! Por favor verifique!")
                               : QStringLiteral("Extrato Importado com Sucesso!");
}

template<typename Result, typename Step>
Result ImportSession::unlessLost(Result lost, Step step)
{
    // A session known to be lost does not run the step: after a reconnection it would work without
    // the transaction and locks it counts on.
    if (sessionLost())
        return lost;
    try {
        return step();
    } catch (const ConnectionLost &) {
        // Remembered so that later calls return at once and the destructor attempts no rollback.
        // Other errors pass through to the caller.
        m_lost = true;
        return lost;
    }
}

ImportSession::CheckResult ImportSession::correctHistory(const StagedLine &line, const QString &historico)
{
    return unlessLost(CheckResult{CheckOutcome::Refused, LostNotice}, [&] {
        // The whole staged set is checked again, not just this line.
        writeHistory(line, historico);
        return checkStaged();
    });
}

void ImportSession::writeHistory(const StagedLine &line, const QString &historico)
{
    // The line is found by the values it was read with, not by a key. Two lines with the same
    // document, description, day, account and bank are therefore corrected together, even if their
    // amounts differ.
    db::Query update(m_connection,
                     QStringLiteral("update verta_fin.temp_extrato_bancario set historico = :historico\n"
                                    "where %1\n"
                                    "  and %2\n"
                                    "  and data_lancamento = :old_data_lancamento\n"
                                    "  and conta = :old_conta\n"
                                    "  and banco = :old_banco")
                         .arg(sameAsRead(QStringLiteral("numero_documento"), QStringLiteral("old_numero_documento")),
                              sameAsRead(QStringLiteral("historico"), QStringLiteral("old_historico"))));
    update.setParam(QStringLiteral("historico"), textValue(historico));
    update.setParam(QStringLiteral("old_numero_documento"), textValue(line.numeroDocumento));
    update.setParam(QStringLiteral("old_historico"), textValue(line.historico));
    update.setParam(QStringLiteral("old_data_lancamento"), line.dataLancamento);
    update.setParam(QStringLiteral("old_conta"), line.conta);
    update.setParam(QStringLiteral("old_banco"), line.banco);
    writeStaged(update);
}

ImportSession::CheckResult ImportSession::correctText(const QString &historico, const QString &corrected)
{
    return unlessLost(CheckResult{CheckOutcome::Refused, LostNotice}, [&] {
        // Case and outer blanks are ignored, so "Tarifa " and "TARIFA" are both replaced, on all
        // staged days and accounts.
        db::Query update(m_connection, QStringLiteral("update verta_fin.temp_extrato_bancario set historico = :historico\n"
                                                      "where upper(trim(historico)) = :old_historico"));
        update.setParam(QStringLiteral("historico"), textValue(corrected));
        update.setParam(QStringLiteral("old_historico"), historico.trimmed().toUpper());
        writeStaged(update);
        return checkStaged();
    });
}

void ImportSession::writeStaged(db::Query &update)
{
    try {
        // A rollback or a commit may have ended the transaction, so one is started when needed.
        if (!m_connection.inTransaction())
            m_connection.startTransaction();
        update.exec();
        // Committed at once, so that a rollback after a refused check or a failed commit does not
        // take the correction away.
        m_connection.commit();
    } catch (const ConnectionLost &) {
        // Passed on without a rollback, as there is no link to send it over; unlessLost turns it
        // into the lost result.
        throw;
    } catch (const ModuleError &) {
        desfazTransacao();
        throw;
    }
}

ImportSession::CheckResult ImportSession::recheck()
{
    return unlessLost(CheckResult{CheckOutcome::Refused, LostNotice}, [this] { return checkStaged(); });
}

ImportSession::CheckResult ImportSession::checkStaged()
{
    // Must come before the check: keepChecked takes a check that wrote nothing as proof that the
    // table is empty.
    InconsistencyTable(m_connection).clear();
    const QString suffix = QStringLiteral(" e Banco ") + m_request.bankCode + QStringLiteral(". ");
    CheckPass pass(m_connection, InconsistencyRules({0, QString(), m_request.sequencialContaCorrente, suffix, suffix}),
                   m_progress, ImportStep::Rechecking);
    // A correction changes texts and not the number of lines, so the count of the last check still
    // serves as the total.
    CheckedSet checked = pass.examine(m_items.size());
    // A conciliated day ends the re-check as refused, without the probe of the last day.
    if (!checked.conciliatedDays.isEmpty()) {
        keepChecked(checked);
        desfazTransacao();
        return {CheckOutcome::Refused, ConciliatedDays::cancelWarning(checked.conciliatedDays)};
    }
    pass.probeLastDay(checked);
    keepChecked(checked);
    return {CheckOutcome::Checked, std::nullopt};
}

ImportSession::CommitResult ImportSession::commit(CommitScope scope)
{
    return unlessLost(CommitResult{CommitOutcome::Failed, LostNotice}, [this, scope] { return commitStaged(scope); });
}

ImportSession::CommitResult ImportSession::commitStaged(CommitScope scope)
{
    // The statement tests below look at the account of the first item; with no items it is 0.
    const db::Key account = m_items.isEmpty() ? 0 : m_items.first().account;
    const bool wholeFile = scope == CommitScope::WholeFile;
    // This and the next two tests run before any lock is taken, so that a refusal visible now does
    // not wait for another commit.
    const QStringList conciliated = ConciliatedDays(m_connection).list();
    if (!conciliated.isEmpty())
        return {CommitOutcome::Refused, ConciliatedDays::cancelWarning(conciliated)};
    // VerificaExtratoExistente: the first staged day, in ascending order, that has a statement
    if (const std::optional<QDate> day = firstStagedDayWithStatement(m_connection, account); day && wholeFile)
        return {CommitOutcome::Refused, existingStatementWarning(*day)};
    // This refusal carries no notice, so the caller has to handle a Refused outcome without a
    // text.
    if (holdsCommit(scope))
        return {CommitOutcome::Refused, std::nullopt};

    QStringList dataConciliada;
    // Counts start at zero for each attempt, as a commit can be tried again on the same session.
    m_written = {};
    try {
        // The staged set is committed first, so that a failed walk rolls back its own writes only and
        // the commit can be tried again on the same staged lines. The walk then runs in a transaction
        // of its own that holds the lock of its accounts before it reads the statements: another
        // workstation's commit of the same account has ended by then, and what it wrote is seen here.
        if (m_connection.inTransaction())
            m_connection.commit();
        // the step begins before the lock is waited for; its count is of the items written
        beginStep(m_progress, ImportStep::Committing, m_items.size());
        lockAccounts();
        // Asked a second time because another commit may have written a statement between the
        // first test and the moment the lock was granted.
        if (const std::optional<QDate> day = firstStagedDayWithStatement(m_connection, account); day && wholeFile) {
            desfazTransacao();
            return {CommitOutcome::Refused, existingStatementWarning(*day)};
        }
        // read under the lock: with only the new days, what has a statement now stays as it is
        const std::optional<CommitPlan> plan = planCommit(m_items, headersOfWalk(m_connection, m_items), scope);
        // No plan means no day is left to write; the rollback ends the transaction that
        // lockAccounts began.
        if (!plan) {
            desfazTransacao();
            return {CommitOutcome::Refused, Notice{MessageKind::Information, noNewDays()}};
        }
        for (const QDate &day : plan->reopenedDays)
            dataConciliada << shortDateText(day);
        statement::ImportedStatementWriter writer(m_connection);
        // The keys are reserved in one step for as many headers as the plan will insert, existing
        // ones not counted.
        writer.reserveHeaderKeys(plan->newHeaders());
        // every header first, then every item: the items then travel in one uninterrupted run
        QVector<db::Key> headerIds;
        headerIds.reserve(plan->headers.size());
        for (const PlannedHeader &header : plan->headers) {
            if (header.existing) {
                headerIds << *header.existing;
                continue;
            }
            headerIds << (m_fileBytes ? writer.insertHeader(header.account, header.day, *m_fileBytes)
                                      : writer.insertHeaderWithStagedFile(header.account, header.day));
            ++m_written.statements;
        }
        // A missing code becomes a null value, not a zero.
        const auto code = [](const std::optional<qint64> &value) { return value ? QVariant(*value) : QVariant(); };
        // Announces the step again with the plan's own total, which can be smaller than the staged
        // count. Of 2500 items it reports at 1000 and 2000, and the user may stop at either.
        ProgressCounter committed(m_progress, ImportStep::Committing, plan->items.size());
        for (const PlannedItem &planned : plan->items) {
            committed.count();
            const StagedItem &item = m_items.at(planned.staged);
            // The number of items written so far goes along with each item; it starts at 0 and
            // does not restart with a new header.
            writer.insertItem(headerIds.at(planned.header), {code(item.codigoHistoricoBancario), item.documento, item.valor,
                                                             item.codigoEspecieMovimento, code(item.codigoEmpenho),
                                                             code(item.codigoObjetoCusto)},
                              m_written.items);
            ++m_written.items;
        }
        writer.finish();
        // Written before the commit so that rules and statements stand or fall together. The
        // result waits in a local, and a failed commit leaves the remembered list as it was for
        // the next try.
        QVector<RememberedCorrection> remembered = rememberInCommit();
        // From here on a request to stop has no effect, as this step is not stoppable.
        beginStep(m_progress, ImportStep::Confirming);
        m_connection.commit();
        m_remembered = std::move(remembered);
    } catch (const ConnectionLost &) {
        // The counts are cleared on each failure, since the writes they counted do not stand.
        // There is no rollback here, as the link is gone.
        m_written = {};
        throw;
    } catch (const ImportStopped &) {
        // A stop can come from the start of the step or from the item counter, in both cases
        // before the commit, so the rollback removes whatever was written.
        m_written = {};
        desfazTransacao();
        return {CommitOutcome::Stopped, Notice{MessageKind::Information, QStringLiteral("Gravação cancelada: nenhum extrato foi gravado.")}};
    } catch (const ModuleError &error) {
        m_written = {};
        desfazTransacao();
        return {CommitOutcome::Failed,
                Notice{MessageKind::Plain, QStringLiteral("Processo Cancelado!\r") + error.message() + QStringLiteral("\rNada foi gravado.")}};
    }
    // Reached only when the commit came back without an error.
    m_committed = true;
    if (!dataConciliada.isEmpty())
        return {CommitOutcome::Committed,
                Notice{MessageKind::Information,
                       QStringLiteral("Arquivo Importado com Sucesso!\r ATENÇÃO: este arquivo continha lançamentos do dia ")
                           + dataConciliada.join(QStringLiteral(", "))
                           + QStringLiteral(" e por isso a conciliação deste dia foi aberta, por favor, verifique o "
                                            "mesmo e o concilie novamente!")}};
    return {CommitOutcome::Committed, Notice{MessageKind::Information, QStringLiteral("Arquivo Importado com Sucesso! ")}};
}

// The remembered corrections become rules in the commit's transaction, under the lock of their banks' rules.
QVector<RememberedCorrection> ImportSession::rememberInCommit()
{
    // The set holds each bank once and in ascending order, so two commits that share banks ask for
    // the locks in the same order and cannot block each other.
    std::set<qint64> banks;
    for (const RememberedCorrection &correction : std::as_const(m_remembered))
        banks.insert(correction.bank);
    for (const qint64 bank : banks)
        m_connection.lock(CorrectionRules::rulesLock(bank));
    // The list that write returns takes the place of the remembered one once the commit has gone
    // through.
    return CorrectionRules(m_connection).write(m_remembered);
}

// A commit of the new days leaves out the days that have a statement: the check's sign of one holds nothing then.
bool ImportSession::holdsCommit(CommitScope scope) const
{
    const QVector<InconsistencySummary> found = inconsistencies();
    if (scope == CommitScope::WholeFile)
        return !found.isEmpty();
    // The summaries carry the label of a kind and not its letter, so the letter is translated
    // before comparing. If existing statements are the sole kind found, the whole file is held and
    // the new days are not.
    const QString existingStatement = InconsistencyTable::kindLabel(QStringLiteral("C"));
    return std::any_of(found.cbegin(), found.cend(),
                       [&](const InconsistencySummary &inconsistency) { return inconsistency.tipo != existingStatement; });
}

QVector<OverlapDay> ImportSession::overlap()
{
    // a link broken here is told by the commit that follows
    return unlessLost(QVector<OverlapDay>{}, [this] { return overlappingDays(m_connection, m_items); });
}

int ImportSession::newDays(const QVector<OverlapDay> &overlap) const
{
    // Counts pairs of account and day, so many items on one day count once. With 5 pairs and 2
    // overlapping days the result is 3; the overlap must come from the same items.
    std::set<std::pair<db::Key, QDate>> days;
    for (const StagedItem &item : m_items)
        days.insert({item.account, item.day});
    return int(days.size()) - int(overlap.size());
}

std::optional<QString> ImportSession::remember(const RememberedCorrection &correction)
{
    // Tested against the corrections already remembered as well, since those are not in the
    // database before the commit.
    if (std::optional<QString> refusal = CorrectionRules(m_connection).refusal(correction, m_remembered))
        return refusal;
    m_remembered << correction;
    return std::nullopt;
}

qint64 ImportSession::bank() const
{
    // Blanks and leading zeros do not matter, so " 0237" gives 237; a text that is not a number
    // gives 0.
    return m_request.bankCode.trimmed().toLongLong();
}

std::optional<QString> ImportSession::suggestion(const QString &historico, QChar tipo)
{
    // The rules are read at the first request and kept for the session, so asking for many lines
    // costs one query. Corrections remembered later do not join the list.
    if (!m_knownTexts)
        m_knownTexts = knownTexts(m_connection, bank());
    return suggestHistory(historico, tipo, *m_knownTexts);
}

// The accounts in ascending order, so that two commits of overlapping accounts can never each hold a lock
// the other waits for.
void ImportSession::lockAccounts()
{
    std::set<db::Key> accounts;
    for (const StagedItem &item : std::as_const(m_items))
        accounts.insert(item.account);
    // Without accounts there is nothing to lock, but the caller still relies on an open
    // transaction.
    if (accounts.empty()) {
        m_connection.startTransaction();
        return;
    }
    // The first lock is requested together with the start of the transaction, the others follow
    // before the caller reads any statement.
    m_connection.startTransaction(statement::accountLock(*accounts.begin()));
    for (auto account = std::next(accounts.begin()); account != accounts.end(); ++account)
        m_connection.lock(statement::accountLock(*account));
}

bool ImportSession::sessionLost()
{
    if (m_connection.sessionNumber() == m_sessionNumber && !m_lost)
        return false;
    // Once set it stays set, so the session remains lost whatever number the connection shows
    // later.
    m_lost = true;
    return true;
}

std::optional<Notice> ImportSession::leaveQuestion() const
{
    // With inconsistencies the user is not asked, and the caller can leave at once.
    if (hasInconsistencies())
        return std::nullopt;
    return Notice{MessageKind::Confirmation, QStringLiteral("Deseja realmente sair sem gravar o extrato importado?")};
}

void ImportSession::leave()
{
    // Corrections that writeStaged committed stay in the staging tables; the next run empties them
    // before it stages its file.
    desfazTransacao();
}

} // namespace importer
