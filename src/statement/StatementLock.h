#pragma once

#include "Connection.h"
#include "Key.h"

#include <QString>
#include <QVariant>
#include <optional>

// Several workstations write the statements of one account at once. Every write that decides on what
// is stored (an import's commit after its checks, an undo, a typed-in header or item) runs in a
// transaction that holds the lock of the account first and reads what it decides on afterwards: a
// second workstation's write of the same account waits for the first to end and then sees its work.
namespace statement {

db::WriteLock accountLock(db::Key sequencialContaCorrente);

// A statement as stored now, read inside the locked transaction of a write.
enum class StoredState { Gone, Open, Divergent, Conciliated };
StoredState storedState(db::Connection &connection, db::Key idExtratoBancario);

// The account of a stored statement; nothing when it is gone.
std::optional<db::Key> accountOf(db::Connection &connection, db::Key idExtratoBancario);

// What a write of a statement's items or header is told when the statement changed under it: nothing
// when it may still be written (deleting: the statement itself is about to go).
std::optional<QString> writeRefusal(StoredState state, bool deleting = false);

QString goneMessage();

} // namespace statement
