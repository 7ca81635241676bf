/*
 * Prepares the search for an item column and turns the picked code into item changes. Planning
 * builds the SQL and names its result field, narrowing the list by the company's plan and the
 * item's commitment; the screen runs the search and hands the pick back. The pick is not validated
 * here: that is left to the checks made when the column is left.
 */
#include "ItemSearches.h"

#include "BankHistory.h"
#include "ItemSql.h"
#include "LedgerFacts.h"

namespace statement {

namespace {

constexpr int Iniciado = 1;
constexpr int Contendo = 3;

SearchPlan opens(const QString &sql, int resultField, int defaultField, int defaultOperator)
{
    // A plain search gives no opinion on whether the kind is editable; only the kind search fills
    // that in.
    return {LookupRequest{sql, resultField, defaultField, defaultOperator}, std::nullopt};
}

} // namespace

SearchPlan ItemSearches::plan(ItemColumn column, const ItemValues &item) const
{
    switch (column) {
    case ItemColumn::Historico: return historySearch();
    case ItemColumn::Especie: return kindSearch(item);
    case ItemColumn::Empenho: return commitmentSearch();
    case ItemColumn::ObjetoCusto: return costObjectSearch(item);
    case ItemColumn::Cliente:
        return opens(QStringLiteral("SELECT c.razao_social \"Razão Social\", c.codigo_cliente \"Código\"\n"
                                    "FROM verta_fin.cliente c\n"
                                    "ORDER BY c.razao_social"),
                     2, 1, Iniciado);
    default:
        return {};
    }
}

SearchPlan ItemSearches::historySearch() const
{
    // An empty plan opens nothing, so a history that may not be altered cannot be changed through
    // its search either.
    if (!m_context.historicoAlteravel())
        return {};
    return opens(QStringLiteral("SELECT h.Codigo_Historico_Bancario \"Código\", h.Descricao \"Descrição\"\n"
                                "FROM VERTA_FIN.HISTORICO_BANCARIO h\n"
                                "ORDER BY h.Codigo_Historico_Bancario"),
                 1, 2, Contendo);
}

SearchPlan ItemSearches::kindSearch(const ItemValues &item) const
{
    const std::optional<BankHistory> history = BankHistory::read(item.historico);
    if (!history)
        return {};
    // Three cases open no search, but only this one also reports the kind as not editable. A
    // history not found and an imported item leave that state open.
    if (history->permiteAlterarEspecie != 1)
        return {std::nullopt, false};
    if (item.importado())
        return {};
    SearchPlan plan = opens(QStringLiteral("SELECT m.Codigo_Especie_Movimento \"Código\", m.Tipo \"D/C\"\n"
                                           "FROM VERTA_FIN.ESPECIE_MOVIMENTO m\n"
                                           "ORDER BY m.Codigo_Especie_Movimento"),
                            1, 1, Iniciado);
    plan.especieEditavel = true;
    return plan;
}

SearchPlan ItemSearches::commitmentSearch() const
{
    return opens(QStringLiteral("SELECT e.codigo_empenho \"Código\", e.descricao \"Descrição\"\n"
                                "FROM VERTA_GER.EMPENHO e\n"
                                "WHERE %1\n"
                                "ORDER BY e.codigo_empenho")
                     .arg(itemsql::usableCommitment(m_context.planoContasUnificado, itemsql::number(m_context.codigoEmpresa))),
                 1, 1, Iniciado);
}

SearchPlan ItemSearches::costObjectSearch(const ItemValues &item) const
{
    // The activity condition is always present, so the list of conditions joined below is never
    // empty.
    QStringList conditions{itemsql::activeCostObject()};
    if (!ItemCode(item.empenho).isEmpty()) {
        if (m_context.planoContasUnificado) {
            const LedgerFacts facts = LedgerFacts::read(item.empenho, m_context.codigoEmpresa);
            // With possuiObjetoCusto at 0 or 1 the list is not narrowed and shows all active cost
            // objects, matching the check on leaving the column, which tolerates an unlinked one
            // up to 1.
            if (facts.possuiObjetoCusto > 1)
                conditions << itemsql::apportionedToLedgerAccount(itemsql::number(facts.codigoContaContabil));
        } else {
            // the commitment's code as the register holds it; a commitment it does not hold lists nothing
            const QVariant registered = itemsql::valorPorCodigo(QStringLiteral("VERTA_GER.EMPENHO"), QStringLiteral("codigo_empenho"),
                                                                QStringLiteral("codigo_empenho"), item.empenho);
            // The false condition still opens the search, with an empty list. Leaving it out would
            // offer every active cost object for a commitment that does not exist.
            conditions << (registered.isNull() ? QStringLiteral("1 = 0")
                                               : itemsql::listedForCommitment(itemsql::number(registered.toLongLong())));
        }
    }
    return opens(QStringLiteral("SELECT O.codigo_objeto_custo \"Código\", O.descricao \"Descrição\"\n"
                                "FROM VERTA_GER.OBJETO_CUSTO O\n"
                                "WHERE %1\n"
                                "ORDER BY O.codigo_objeto_custo")
                     .arg(conditions.join(QStringLiteral("\nAND "))),
                 1, 1, Iniciado);
}

ItemOutcome ItemSearches::afterPick(ItemColumn column, const QVariant &picked, const ItemValues &item) const
{
    ItemOutcome outcome;
    // A null pick leaves the item and the focus untouched instead of clearing the column.
    if (picked.isNull())
        return outcome;
    switch (column) {
    case ItemColumn::Historico: {
        const std::optional<BankHistory> history = BankHistory::read(picked);
        outcome.set(itemField(ItemColumn::Historico), picked);
        // If the picked history cannot be read, the description is cleared along with the
        // defaults.
        outcome.set(itemField(ItemColumn::Descricao), history ? QVariant(history->descricao) : QVariant());
        // The picked code is passed separately because the item still holds the old one. Picking
        // again the history the item was read with queues only the code and the description.
        applyHistoryDefaults(outcome, item, picked, history);
        outcome.focus = ItemColumn::Documento;
        break;
    }
    case ItemColumn::Especie:
        outcome.set(itemField(ItemColumn::Especie), picked.toString());
        outcome.focus = ItemColumn::Valor;
        break;
    case ItemColumn::Empenho:
        outcome.set(itemField(ItemColumn::Empenho), picked);
        outcome.focus = ItemColumn::ObjetoCusto;
        break;
    case ItemColumn::ObjetoCusto:
        outcome.set(itemField(ItemColumn::ObjetoCusto), picked);
        outcome.focus = ItemColumn::Cliente;
        break;
    case ItemColumn::Cliente:
        outcome.set(itemField(ItemColumn::Cliente), picked);
        outcome.raiseInsertPermission = true;
        break;
    default:
        break;
    }
    return outcome;
}

} // namespace statement
