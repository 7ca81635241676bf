#pragma once

#include "ItemOutcome.h"
#include "ItemValues.h"

#include <QString>
#include <optional>

namespace statement {

// What the entry screen passes to F_PesquisaGlobal5->Open for a search, besides the style pgWordSearch
// and an empty OrderField. The statement's numbers (company, commitment, ledger account) are read from
// the database and written as decimal numbers; nothing the user typed is part of the text.
struct LookupRequest
{
    QString sql;         // a complete SELECT; its column aliases are the list's titles
    int resultField = 1; // 1-based column whose value the dialog returns
    int defaultField = 1;
    int defaultOperator = 1; // 1 "Iniciado", 3 "Contendo"
};

struct SearchPlan
{
    std::optional<LookupRequest> lookup;  // none: nothing opens
    std::optional<bool> especieEditavel;  // the kind search makes the kind column editable or read-only
};

// The five searches of the item grid (history, kind, commitment, cost object, customer).
//
// The screen, on the search button or F3 of a column while the item is new or being edited and the
// column is editable:
//     const SearchPlan plan = ItemSearches(context).plan(column, ItemValues::of(*Q_Item));
//     apply plan.especieEditavel to the kind column when set;
//     if (!plan.lookup) return;
//     const QVariant picked = F_PesquisaGlobal5->Open(plan.lookup->sql, plan.lookup->resultField,
//                                                      plan.lookup->defaultField, plan.lookup->defaultOperator,
//                                                      pgWordSearch, QString());
//     if (picked.isNull()) return;   // nothing chosen: nothing changes
//     apply ItemSearches(context).afterPick(column, picked, ItemValues::of(*Q_Item)) as ItemOutcome says.
//
// A pick never refuses. Whether a picked commitment or cost object counts as edited for the
// leave-column checks is the screen's choice; the post checks look at them either way.
// Database failures are thrown as ModuleError and belong to the screen's exception guard.
class ItemSearches
{
public:
    explicit ItemSearches(ItemContext context) : m_context(std::move(context)) {}

    SearchPlan plan(ItemColumn column, const ItemValues &item) const;
    ItemOutcome afterPick(ItemColumn column, const QVariant &picked, const ItemValues &item) const;

private:
    SearchPlan historySearch() const;
    SearchPlan kindSearch(const ItemValues &item) const;
    SearchPlan commitmentSearch() const;
    SearchPlan costObjectSearch(const ItemValues &item) const;

    ItemContext m_context;
};

} // namespace statement
