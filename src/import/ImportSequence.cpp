/*
 * Carries an import from the user's request to a checked staged set. runImport probes the
 * connection, checks the input and picks the reader; the five entry points meet in runReader,
 * which runs an ImportSequence on the session connection. There the session opens the transaction
 * first, then the file's entries are staged and examined, and the open session is handed to the
 * caller only when there is a set to review. On the other ways out the session is destroyed, which
 * rolls back.
 */
#include "ImportSequence.h"

#include "BalanceChain.h"
#include "CheckPass.h"
#include "ConciliatedDays.h"
#include "Connection.h"
#include "FixedWidthSources.h"
#include "ImportSession.h"
#include "ModuleError.h"
#include "OfxSource.h"
#include "Query.h"
#include "StagingTables.h"

#include <QFile>

#include <algorithm>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace importer {

namespace {

void openFile(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw ModuleError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(file.fileName(), file.errorString()));
}

// The fixed-width readers parse the bytes already in memory, while the OFX source is given only
// the connection and the request. The three Febraban kinds share one source and differ here in the
// columns their traits name.
std::unique_ptr<StatementSource> makeSource(const ReaderTraits &traits, const QByteArray &bytes, db::Connection &connection,
                                            const ImportRequest &request)
{
    switch (traits.kind) {
    case ReaderKind::Ofx:
        return std::make_unique<OfxSource>(connection, request);
    case ReaderKind::Txt:
        return std::make_unique<FixedWidthSource<TxtFile>>(TxtFile(bytes), request.period());
    case ReaderKind::Bradesco:
    case ReaderKind::Sofisa:
    case ReaderKind::PadraoFebraban:
        break;
    }
    return std::make_unique<FixedWidthSource<FebrabanFile>>(FebrabanFile(bytes, traits.febrabanColumns), request.period());
}

} // namespace

db::Connection &sessionConnection()
{
    return db::Connection::byName(db::DataBaseName);
}

// The connection and the request are kept by reference and must outlive the sequence.
ImportSequence::ImportSequence(db::Connection &connection, const ImportRequest &request, ReaderKind reader)
    : m_connection(connection), m_request(request), m_traits(ReaderTraits::of(reader))
{
}

void ImportSequence::stopped()
{
    // Without commits per insert, the session's rollback has already removed the staged rows.
    if (!m_traits.commitEachInsert)
        return;
    // the staged part was committed insert by insert: the staging tables are left empty
    m_connection.startTransaction();
    StagingTables(m_connection, m_traits).empty();
    m_connection.commit();
}

RunResult ImportSequence::run(StagedRowObserver *observer)
{
    // Made before the file is touched: its constructor rolls back what was open on the connection
    // and starts the transaction that the staging below works in.
    auto session = std::make_unique<ImportSession>(m_connection, m_request, m_progress);
    const auto stoppedByTheUser = [&] {
        // The session goes first, so that its rollback has ended the transaction before stopped()
        // starts one of its own.
        session.reset();
        stopped();
        return RunResult{RunOutcome::Stopped, Notice{MessageKind::Information, QStringLiteral("Importação cancelada: nada foi gravado.")},
                         nullptr};
    };

    QFile file(m_request.filePath);
    openFile(file);
    // The OFX reader reads the file by its name, so the statements' copy of it is read from the same open
    // file, at a moment when the check's rows are not held: where the server keeps the file, before the
    // entries (it is staged there and let go at once); elsewhere, after the check.
    const bool readerReadsFile = m_traits.kind == ReaderKind::Ofx;
    const bool fileStaysOnServer = m_connection.dialect().copiesStoredValuesInPlace();
    // An OFX file is left unread at this point, so the later readAll starts at its beginning and
    // returns the whole file.
    QByteArray bytes = readerReadsFile ? QByteArray() : file.readAll();
    int stagedCount = 0;
    FileNotes notes;
    try {
        beginStep(m_progress, ImportStep::Reading);
        const std::unique_ptr<StatementSource> source = makeSource(m_traits, bytes, m_connection, m_request);
        // A refusal leaves before the staging tables are touched, and the session's destructor
        // ends the transaction.
        if (const std::optional<QString> refusal = source->readFile())
            return {RunOutcome::Stopped, Notice{MessageKind::Error, *refusal}, nullptr};
        // Copied now because the source ends with this block, while the notes are needed after the
        // check.
        notes.balances = source->statedBalances();
        notes.repeated = source->repeatedTransactions();
        StagingTables staging(m_connection, m_traits);
        // A committed review leaves its staged lines in the tables; without this they would be
        // checked again as part of the new file.
        staging.empty();
        if (fileStaysOnServer)
            staging.stageFile(readerReadsFile ? file.readAll() : bytes);
        if (m_progress)
            staging.setProgress(m_progress, source->entryCount());
        try {
            source->stageEntries(staging);
        } catch (const ModuleError &) {
            // the entries before the one that stopped the reader are staged all the same
            staging.finish();
            throw;
        }
        staging.finish();
        // Kept outside the block, since the check takes it as its total and the empty result below
        // is explained by it.
        stagedCount = staging.stagedCount();
    } catch (const ImportStopped &) {
        return stoppedByTheUser();
    }
    if (fileStaysOnServer)
        bytes = QByteArray(); // not held while the check's rows are

    CheckPass pass(m_connection,
                   InconsistencyRules({m_traits.bankRule, QString::fromUtf8(m_traits.bankRuleSolution),
                                       m_request.sequencialContaCorrente, m_traits.bankSuffixA(m_request.bankCode),
                                       m_traits.bankSuffixB(m_request.bankCode)}),
                   m_progress);
    CheckedSet checked;
    try {
        // The check always gets a callable; a run without an observer just ignores the rows.
        checked = pass.examine(stagedCount, [observer](const StagingRow &row) {
            if (observer)
                observer->staged(row);
        });
    } catch (const ImportStopped &) {
        return stoppedByTheUser();
    }
    // Zero rows have two meanings. With OFX outcomes and, say, 40 entries staged, none came
    // through the check, so the file's structure is reported as invalid; otherwise the period is
    // said to hold no data.
    if (checked.rows == 0) {
        if (m_traits.ofxOutcomes && stagedCount > 0)
            return {RunOutcome::Stopped, Notice{MessageKind::Error, QStringLiteral("Estrutura do Arquivo inválida! ")}, nullptr};
        return {RunOutcome::Stopped,
                Notice{MessageKind::Information, QStringLiteral("Não existe dados para o período selecionado.! ")}, nullptr};
    }
    // Other readers go on to the review with their conciliated days; commitStaged looks for such
    // days again and refuses there.
    if (m_traits.ofxOutcomes && !checked.conciliatedDays.isEmpty())
        return {RunOutcome::Cancelled, ConciliatedDays::cancelWarning(checked.conciliatedDays), nullptr};
    pass.probeLastDay(checked);
    if (!checked.items.isEmpty()) {
        // The items are not assumed to be in day order, so the earliest day is searched for; the
        // test above makes sure that there is one to point at.
        const auto first = std::min_element(checked.items.cbegin(), checked.items.cend(),
                                            [](const StagedItem &a, const StagedItem &b) { return a.day < b.day; });
        notes.chain = balanceChain(m_connection, checked.fileAccount, first->day, notes.balances);
    }

    // Left empty when the server holds the file: the commit then writes its headers from the
    // staged copy instead of from these bytes.
    std::optional<QByteArray> fileBytes;
    if (!fileStaysOnServer) {
        if (readerReadsFile) {
#ifdef __GLIBC__
            // what the check freed goes back to the system first, or the copy would add to the process's peak
            malloc_trim(0);
#endif
            bytes = file.readAll();
        }
        fileBytes = std::move(bytes);
    }
    session->setChecked(std::move(fileBytes), std::move(checked), std::move(notes));
    return {RunOutcome::Staged, std::nullopt, std::move(session)};
}

namespace {

RunResult runReader(ReaderKind kind, const ImportRequest &request, ImportProgress *progress, StagedRowObserver *observer)
{
    // The sequence ends with this call; what lives on is the session inside the result.
    ImportSequence sequence(sessionConnection(), request, kind);
    sequence.setProgress(progress);
    return sequence.run(observer);
}

} // namespace

RunResult ImportarBradesco(const ImportRequest &request, ImportProgress *progress, StagedRowObserver *observer)
{
    return runReader(ReaderKind::Bradesco, request, progress, observer);
}

RunResult ImportarSofisa(const ImportRequest &request, ImportProgress *progress, StagedRowObserver *observer)
{
    return runReader(ReaderKind::Sofisa, request, progress, observer);
}

RunResult ImportarPadraoFebraban(const ImportRequest &request, ImportProgress *progress, StagedRowObserver *observer)
{
    return runReader(ReaderKind::PadraoFebraban, request, progress, observer);
}

RunResult ImportarOFX(const ImportRequest &request, ImportProgress *progress, StagedRowObserver *observer)
{
    return runReader(ReaderKind::Ofx, request, progress, observer);
}

RunResult ImportarTXT(const ImportRequest &request, ImportProgress *progress, StagedRowObserver *observer)
{
    return runReader(ReaderKind::Txt, request, progress, observer);
}

RunResult runImport(const ImportRequest &request, ImportProgress *progress, StagedRowObserver *observer)
{
    // A link that no longer works fails here, before the input checks and before a session is
    // made.
    db::Query probe(sessionConnection(), QStringLiteral("select /*PRG# 8738*/  1 from dual"));
    probe.open();
    probe.close();
    // Returning before a session exists means that refused input does not roll back a transaction
    // already open on the connection.
    if (const InputProblem problem = checkInput(request); problem != InputProblem::None)
        return {RunOutcome::InputRefused, Notice{MessageKind::Error, inputRefusal(problem)}, nullptr};
    switch (chooseReader(request.layout, request.bankCode)) {
    case ReaderKind::Bradesco:
        return ImportarBradesco(request, progress, observer);
    case ReaderKind::Sofisa:
        return ImportarSofisa(request, progress, observer);
    case ReaderKind::PadraoFebraban:
        return ImportarPadraoFebraban(request, progress, observer);
    case ReaderKind::Ofx:
        return ImportarOFX(request, progress, observer);
    case ReaderKind::Txt:
        break;
    }
    return ImportarTXT(request, progress, observer);
}

} // namespace importer
