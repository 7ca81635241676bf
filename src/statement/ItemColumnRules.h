#pragma once

#include "BankHistory.h"
#include "ItemValues.h"

#include <QMap>
#include <optional>

// Which item columns of the entry screen may be changed and whether items may be added and deleted, by
// the current item and the company. No widgets and no database: the screen reads the item's history and
// the company's flag, and applies the result to its grid, buttons and menu.
namespace statement {

// The bank history of the current item as the screen read it (BankHistory::read).
struct ItemHistoryRead
{
    enum class Outcome { NotRead, Failed, Read };
    Outcome outcome = Outcome::NotRead; // not read: no item, or an item without a history code
    std::optional<BankHistory> history; // read: none when no history has the code
};

// The current item of the item list.
struct CurrentItem
{
    bool exists = false;   // the list has an item
    bool imported = false; // its ORIGEM is "A"
    ItemHistoryRead history;
};

// What the screen applies: each column named becomes editable (true) or read-only (false); a column not
// named stays as it is. Withdrawn, adding and deleting items stay unavailable until the screen is shown
// again; otherwise they stay as they are.
struct ItemColumnRules
{
    QMap<ItemColumn, bool> editable;
    bool addAndDeleteWithdrawn = false;
};

// When the current item changes or a column of it is left. An item with a history read opens the columns
// its history's flags allow (a history not found allows nothing) and, when it was typed in, its document,
// kind and amount; a history that could not be read closes the kind, commitment, cost object and customer.
// companyLocksImported: the company locks its imported statements (BLOQUEAR_ALTERACAO_EXTRATO_IMP is 1);
// an imported item's history and description then stay as they are, and no item is added or deleted.
ItemColumnRules columnRules(const CurrentItem &item, bool companyLocksImported);

// When the screen is shown, by its first item (its history is not looked at): the history is editable,
// the description never; the document, kind, amount, commitment and cost object unless the item was
// imported; then the company's lock as in columnRules.
ItemColumnRules columnsOnShow(const CurrentItem &first, bool companyLocksImported);

} // namespace statement
