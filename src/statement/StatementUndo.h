#pragma once

#include "Key.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Connection;
}

// Undoing what was done to a statement outside the entry screen. Each runs in a transaction of the
// connection that holds the lock of the statement's account, reads the statement as it is stored now
// and commits; a failure rolls everything back and is passed on.
namespace statement {

enum class UndoOutcome {
    Done,
    Gone,        // another workstation removed the statement: nothing was done
    Conciliated, // import: the statement was conciliated meanwhile, and is left as it is
    AlreadyOpen, // reconciliation: it was undone meanwhile, nothing was left to undo
};
// What the user is told when the undo did not run; nothing for Done.
std::optional<QString> undoMessage(UndoOutcome outcome);

// Removes an imported statement with its items.
UndoOutcome desfazerImportacao(db::Connection &connection, db::Key idExtratoBancario);

// Undoes the reconciliation of a statement: it is open again.
UndoOutcome desfazerConciliacao(db::Connection &connection, db::Key idExtratoBancario);

} // namespace statement
