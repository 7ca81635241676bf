#pragma once

#include <QVariant>

namespace db {
class Connection;
}

// Undoing what was done to a statement outside the entry screen. Each runs in a transaction of the
// connection (started here when none is open) and commits it; a failure rolls everything back and
// is passed on.
namespace statement {

// Removes an imported statement with its items.
void desfazerImportacao(db::Connection &connection, const QVariant &idExtratoBancario);

// Undoes the reconciliation of a statement: it is open again.
void desfazerConciliacao(db::Connection &connection, const QVariant &idExtratoBancario);

} // namespace statement
