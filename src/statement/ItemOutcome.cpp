/*
 * Collects the changes and the refusal of a check, and plays the changes onto the data set in the
 * order they were queued.
 */
#include "ItemOutcome.h"

#include "DataSet.h"

namespace statement {

std::optional<QVariant> ItemOutcome::change(const QString &field) const
{
    // Searched backwards because a field can be queued twice, and applyTo() lets the later value
    // win.
    for (auto it = changes.crbegin(); it != changes.crend(); ++it) {
        if (it->field.compare(field, Qt::CaseInsensitive) == 0)
            return it->value;
    }
    return std::nullopt;
}

void ItemOutcome::applyTo(db::DataSet &items) const
{
    for (const ItemFieldValue &change : changes)
        items.setValue(change.field, change.value);
}

ItemOutcome &ItemOutcome::refuse(MessageKind kind, const QString &text, std::optional<ItemColumn> focus)
{
    message = Notice{kind, text};
    this->focus = focus;
    refused = true;
    return *this;
}

} // namespace statement
