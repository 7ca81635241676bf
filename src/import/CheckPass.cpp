#include "CheckPass.h"

#include "ConciliatedDays.h"
#include "InconsistencyTable.h"
#include "Query.h"
#include "RowReader.h"
#include "StagingQuery.h"

#include <QSet>
#include <set>
#include <vector>

namespace importer {

CheckPass::CheckPass(db::Connection &connection, InconsistencyRules rules, ImportProgress *progress)
    : m_connection(connection), m_rules(std::move(rules)), m_progress(progress)
{
}

CheckedSet CheckPass::examine(const std::function<void(const StagingRow &)> &observe)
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
    // the query has at most a row per staged entry: the list is made once, not grown (and copied) step by step
    if (db::RowReader staged(m_connection, QStringLiteral("SELECT COUNT(*) FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO")); staged.next())
        set.items.reserve(staged.integer(0));
    ProgressCounter checked(m_progress, ImportStep::Checking);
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
    conciliated.mark(days, set.fileAccount);
    set.conciliatedDays = conciliated.list();
    return set;
}

void CheckPass::probeLastDay(const CheckedSet &set)
{
    const StagedDays days = UltimoDiaImportado(m_connection);
    if (!set.lastRow || !days.last.isValid())
        return;
    if (ExistingStatement(m_connection).exists(set.fileAccount, days.last))
        InconsistencyTable(m_connection).write({InconsistencyRules::existingStatement(*set.lastRow)});
}

StagedDays UltimoDiaImportado(db::Connection &connection)
{
    db::Query query(connection, QStringLiteral("SELECT DISTINCT DATA_LANCAMENTO FROM VERTA_FIN.TEMP_EXTRATO_BANCARIO\n"
                                               "ORDER BY DATA_LANCAMENTO"));
    StagedDays days;
    for (query.open(); !query.eof(); query.next()) {
        ++days.count;
        days.last = dateOf(query.value(0));
    }
    return days;
}

} // namespace importer
