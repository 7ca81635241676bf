#pragma once

#include "ItemOutcome.h"
#include "ItemValues.h"

#include <optional>

namespace statement {

// The checks of an item of the statement entry screen: when the user leaves a column and before the
// item is posted. They read the registers, show nothing and change nothing themselves: each returns an
// ItemOutcome that the screen applies (see ItemOutcome for the order). A refusal carries its message
// (error or warning, OK button) and the column to focus; database failures are thrown as ModuleError
// and belong to the screen's exception guard, which cancels the action like a refusal.
//
// Where the screen calls them:
// - leavingColumn: each time the focused column changes while the item is new or being edited, after
//   the column rule, for the column left when that column is editable. `cellWasEdited` tells that the
//   cell's value was changed while the column had the focus (typed, or picked in its search); the
//   commitment and cost-object checks run only then. Leaving the history column also applies the
//   history defaults.
// - beforePost: from Q_Item's before-post handler; a refusal keeps the item in edit state.
// - changeRefusal: step "same kind" of the change action (b_ModificaClick), before the header is saved.
// Entering the customer column while editing raises the insert permission flag; that one is the screen's.
class ItemChecks
{
public:
    explicit ItemChecks(ItemContext context) : m_context(std::move(context)) {}

    ItemOutcome leavingColumn(ItemColumn column, const ItemValues &item, bool cellWasEdited) const;
    ItemOutcome beforePost(const ItemValues &item) const;
    // An imported item whose history prescribes another movement kind may not be changed.
    std::optional<ItemOutcome> changeRefusal(const ItemValues &item) const;

private:
    ItemOutcome leavingHistory(const ItemValues &item) const;
    ItemOutcome leavingCommitment(const ItemValues &item) const;
    ItemOutcome leavingCostObject(const ItemValues &item) const;
    ItemOutcome leavingCustomer(const ItemValues &item) const;

    ItemContext m_context;
};

} // namespace statement
