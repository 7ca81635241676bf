/*
 * Runs the lookup over a query the caller has prepared and copies the whole accepted row into
 * m_results, because the query is closed on every way out of Open while GetResults must still
 * answer afterwards.
 */
#include "TF_PesquisaGlobal.h"

#include "DataSet.h"

#include <QScopeGuard>

TF_PesquisaGlobal *F_PesquisaGlobal = nullptr;

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget *parent)
    : LookupDialog({Operators(), false},
                   parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
}

TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    if (F_PesquisaGlobal == this)
        F_PesquisaGlobal = nullptr;
}

QVariant TF_PesquisaGlobal::Open()
{
    // Cleared first, so that after a cancelled Open GetResults gives nulls and not the row of an
    // earlier call.
    m_results.clear();
    const auto closeQuery = qScopeGuard([this] { Query()->close(); });
    Query()->open();
    setStyle(WordSearch ? pgWordSearch : pgSingle, 1, 1);
    if (!run() || Query()->currentRow() < 0)
        return {};
    for (int field = 0; field < Query()->fieldCount(); ++field)
        m_results << Query()->value(Query()->currentRow(), field);
    return currentValue(ResultField);
}

QVariant TF_PesquisaGlobal::GetResults(int index) const
{
    // value() gives a null QVariant for an index outside the row.
    return m_results.value(index);
}
