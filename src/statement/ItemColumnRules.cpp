/*
 * Computes which item columns are open from the item's origin, its history flags and the company's
 * lock. Both public functions fill the map first and apply the lock last, because the lock has to
 * overwrite the history column they have just opened. Columns left out of the map keep their
 * present state on the screen.
 */
#include "ItemColumnRules.h"

namespace statement {

namespace {

void applyCompanyLock(ItemColumnRules &rules, const CurrentItem &item, bool companyLocksImported)
{
    if (!item.exists || !item.imported || !companyLocksImported)
        return;
    rules.editable[ItemColumn::Historico] = false;
    rules.editable[ItemColumn::Descricao] = false;
    rules.addAndDeleteWithdrawn = true;
}

} // namespace

ItemColumnRules columnRules(const CurrentItem &item, bool companyLocksImported)
{
    ItemColumnRules rules;
    // A history that was not read matches neither branch, so the map stays empty and only the lock
    // can add to it.
    if (item.exists && item.history.outcome == ItemHistoryRead::Outcome::Failed) {
        for (ItemColumn column : {ItemColumn::Especie, ItemColumn::Empenho, ItemColumn::ObjetoCusto, ItemColumn::Cliente})
            rules.editable[column] = false;
    } else if (item.exists && item.history.outcome == ItemHistoryRead::Outcome::Read) {
        // A code without a history becomes a default one with all flags 0, which closes
        // commitment, cost object and customer.
        const BankHistory flags = item.history.history.value_or(BankHistory());
        // The permission alone is not enough: with permiteAlterarEmpenho at 1 but neither
        // generating flag at 1, the column is read-only.
        rules.editable[ItemColumn::Empenho] = flags.gera() && flags.permiteAlterarEmpenho == 1;
        rules.editable[ItemColumn::ObjetoCusto] = flags.gera() && flags.permiteAlterarObjetoCusto == 1;
        rules.editable[ItemColumn::Cliente] = flags.geraCreditoIndefinido == 1;
        rules.editable[ItemColumn::Historico] = true;
        // the kind follows the item's origin, whatever its history's flag says
        for (ItemColumn column : {ItemColumn::Documento, ItemColumn::Especie, ItemColumn::Valor})
            rules.editable[column] = !item.imported;
    }
    applyCompanyLock(rules, item, companyLocksImported);
    return rules;
}

ItemColumnRules columnsOnShow(const CurrentItem &first, bool companyLocksImported)
{
    ItemColumnRules rules;
    const bool imported = first.exists && first.imported;
    rules.editable[ItemColumn::Historico] = true;
    // The customer column is not named here, so showing the screen leaves it as it was.
    for (ItemColumn column : {ItemColumn::Documento, ItemColumn::Especie, ItemColumn::Valor, ItemColumn::Empenho,
                              ItemColumn::ObjetoCusto})
        rules.editable[column] = !imported;
    rules.editable[ItemColumn::Descricao] = false;
    applyCompanyLock(rules, first, companyLocksImported);
    return rules;
}

} // namespace statement
