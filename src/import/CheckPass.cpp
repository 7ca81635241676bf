#include "CheckPass.h"

#include "ConciliatedDays.h"
#include "InconsistencyTable.h"
#include "StagingQuery.h"

#include <QSet>
#include <set>
#include <vector>

namespace importer {

CheckPass::CheckPass(db::Connection &connection, InconsistencyRules rules, ImportProgress *progress, ImportStep step)
    : m_connection(connection), m_rules(std::move(rules)), m_progress(progress), m_step(step)
{
}

CheckedSet CheckPass::examine(qsizetype expectedRows, const std::function<void(const StagingRow &)> &observe)
{
    CheckedSet set;
    // in blocks of a fixed size, so that a file with an inconsistency on every row is not copied over and
    // over as one list grows
    constexpr qsizetype FoundBlock = 8192;
    std::vector<QList<Inconsistency>> found;
    std::set<QDate> days;
    // the few movement-kind codes, and the messages that many rows raise alike, are held once, not once
    // per item or inconsistency
    QSet<QString> codes;
    QSet<QString> texts;
    const auto shared = [&texts](QString &text) {
        if (!text.isEmpty())
            text = *texts.insert(text);
    };
    // the list is made once, not grown (and copied) step by step
    set.items.reserve(expectedRows);
    ProgressCounter checked(m_progress, m_step, expectedRows);
    StagingQuery(m_connection).forEachRow([&](const StagingRow &row) {
        if (observe)
            observe(row);
        if (set.rows++ == 0)
            set.fileAccount = row.account();
        for (Inconsistency &inconsistency : m_rules.check(row)) {
            shared(inconsistency.erro);
            shared(inconsistency.solucao);
            shared(inconsistency.tipo);
            shared(inconsistency.historico);
            if (found.empty() || found.back().size() == FoundBlock) {
                found.emplace_back();
                found.back().reserve(FoundBlock);
            }
            found.back().append(std::move(inconsistency));
        }
        days.insert(row.dataLancamento);
        StagedItem item = StagedItem::of(row);
        item.codigoEspecieMovimento = *codes.insert(item.codigoEspecieMovimento);
        set.items.append(std::move(item));
        set.lastRow = row;
    }, [&checked] { checked.count(); });
    if (set.rows == 0)
        return set;

    ConciliatedDays conciliated(m_connection);
    conciliated.clear();
    for (const QList<Inconsistency> &block : found)
        InconsistencyTable(m_connection).write(block);
    set.inconsistenciesWritten = !found.empty();
    // the statements of the file's account on its days: which are conciliated, and whether the last day has one
    const QHash<QDate, ExistingHeader> headers = existingHeaders(m_connection, set.fileAccount, *days.begin(), *days.rbegin());
    set.conciliatedDays = conciliated.mark(days, headers);
    set.lastDayHasStatement = headers.contains(*days.rbegin());
    return set;
}

void CheckPass::probeLastDay(CheckedSet &set)
{
    if (!set.lastRow || !set.lastDayHasStatement)
        return;
    InconsistencyTable(m_connection).write({InconsistencyRules::existingStatement(*set.lastRow)});
    set.inconsistenciesWritten = true;
}

} // namespace importer
