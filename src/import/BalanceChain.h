#pragma once

#include "Cents.h"
#include "Key.h"
#include "StatedBalances.h"

#include <QByteArray>
#include <QDate>
#include <optional>

namespace db {
class Connection;
}

namespace importer {

// A file's opening balance beside the closing balance the account's previous imported statement's file stated: when
// they differ, a file between them may be missing. A warning, never a refusal.
struct BalanceChain
{
    QDate previousDay;        // of the previous imported statement
    Cents previousClosing;    // what its file stated
    Cents opening;            // what this file states

    bool broken() const { return previousClosing != opening; }
    // "O saldo inicial deste arquivo (X) difere do saldo final do extrato importado de DD/MM/AAAA (Y): ..."
    QString warning() const;
};

// The chain of a file that states its opening balance and whose first day is firstDay; nothing when the file states
// none, the account has no imported statement before that day, or that statement's file states no closing balance.
std::optional<BalanceChain> balanceChain(db::Connection &connection, db::Key account, const QDate &firstDay,
                                         const std::optional<StatedBalances> &stated);

// The closing balance a stored statement file states: an OFX file's ledger balance, a Febraban file's last lot
// trailer's; nothing for a file that states none.
std::optional<Cents> statedClosingOf(const QByteArray &file);

} // namespace importer
