#include "CheckPass.h"

#include "Query.h"
#include "StagingQuery.h"

namespace importer {

CheckPass::CheckPass(db::Connection &connection, InconsistencyRules rules)
    : m_connection(connection), m_rules(std::move(rules)), m_inconsistencies(connection), m_conciliated(connection)
{
}

double CheckPass::fileAccount(const QVector<StagingRow> &rows)
{
    return rows.isEmpty() ? 0.0 : rows.first().account();
}

QStringList CheckPass::examine(const QVector<StagingRow> &rows)
{
    const double account = fileAccount(rows);
    m_conciliated.clear();
    for (const StagingRow &row : rows) {
        for (const Inconsistency &inconsistency : m_rules.check(row))
            m_inconsistencies.write(inconsistency);
        m_conciliated.mark(row.dataLancamento, account);
    }
    return m_conciliated.list();
}

void CheckPass::probeLastDay(const QVector<StagingRow> &rows)
{
    const StagedDays days = stagedDays(m_connection);
    if (rows.isEmpty() || !days.last.isValid())
        return;
    if (ExistingStatement(m_connection).exists(fileAccount(rows), days.last))
        m_inconsistencies.write(InconsistencyRules::existingStatement(rows.last()));
}

StagedDays stagedDays(db::Connection &connection)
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
