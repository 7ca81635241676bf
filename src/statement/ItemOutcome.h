#pragma once

#include "ItemValues.h"
#include "Notice.h"

#include <QList>
#include <optional>

namespace db {
class DataSet;
}

namespace statement {

// A value to set on the item: a field of Q_Item and its new value (null clears it).
struct ItemFieldValue
{
    QString field;
    QVariant value;
};

// What a search pick or a check tells the entry screen to do. The searches and checks show nothing
// themselves; the screen applies an outcome in this order:
//   1. set the changes on the item (also when the action is refused: a refused history keeps the
//      defaults of the new history, a refused post keeps a cleared cost object),
//   2. show the message, if any, with an OK button,
//   3. when runChangeAction is set, run its change action (b_ModificaClick) as the user's Ctrl+M would,
//   4. put the focus on the column named, if any,
//   5. raise its insert permission flag when asked,
//   6. when refused, cancel the action that asked (the move to another column, or the post), leaving
//      the item in edit state.
struct ItemOutcome
{
    QList<ItemFieldValue> changes;
    std::optional<Notice> message;
    std::optional<ItemColumn> focus;
    bool refused = false;
    bool raiseInsertPermission = false;
    bool runChangeAction = false;

    // The last value set for a field, if the outcome sets it.
    std::optional<QVariant> change(const QString &field) const;
    void set(const QString &field, const QVariant &value) { changes.append({field, value}); }

    // Step 1 on an open Q_Item in insert or edit state.
    void applyTo(db::DataSet &items) const;

    // Refuses with a message, keeping the changes made so far.
    ItemOutcome &refuse(MessageKind kind, const QString &text, std::optional<ItemColumn> focus = std::nullopt);
    static ItemOutcome refusal(MessageKind kind, const QString &text, std::optional<ItemColumn> focus = std::nullopt)
    {
        return ItemOutcome().refuse(kind, text, focus);
    }
};

} // namespace statement
