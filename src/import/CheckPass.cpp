#include "CheckPass.h"

#include "ConciliatedDays.h"
#include "InconsistencyTable.h"
#include "StagingQuery.h"

#include <QSet>
#include <set>

namespace importer {

CheckPass::CheckPass(db::Connection &connection, InconsistencyRules rules, ImportProgress *progress)
    : m_connection(connection), m_rules(std::move(rules)), m_progress(progress)
{
}

CheckedSet CheckPass::examine(qsizetype expectedRows, const std::function<void(const StagingRow &)> &observe)
{
    CheckedSet set;
    QList<Inconsistency> found;
    std::set<QDate> days;
    // the few movement-kind codes are held once, not once per item
    QSet<QString> codes;
    // the list is made once, not grown (and copied) step by step
    set.items.reserve(expectedRows);
    ProgressCounter checked(m_progress, ImportStep::Checking);
    StagingQuery(m_connection).forEachRow([&](const StagingRow &row) {
        if (observe)
            observe(row);
        if (set.rows++ == 0)
            set.fileAccount = row.account();
        found << m_rules.check(row);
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
    InconsistencyTable(m_connection).write(found);
    set.inconsistenciesWritten = !found.isEmpty();
    // the statements of the file's account on its days: which are conciliated, and whether the last day has one
    const QHash<QDate, ExistingHeader> headers = existingHeaders(m_connection, set.fileAccount, *days.begin(), *days.rbegin());
    set.conciliatedDays = conciliated.mark(days, headers);
    set.lastDay = *days.rbegin();
    set.lastDayHasStatement = headers.contains(set.lastDay);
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
