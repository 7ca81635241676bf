#pragma once

#include "Cents.h"

#include <QString>
#include <optional>

namespace importer {

using db::Cents;

// What a bank file states of its account's balance beside its entries: the opening balance and the closing balance,
// where the file carries them, and the credits and debits of the file. Shown to the user, never enforced: banks
// round and leave pending entries out of their balances in their own ways.
struct StatedBalances
{
    std::optional<Cents> opening;
    Cents credits;
    Cents debits;
    std::optional<Cents> statedClosing;

    // The closing balance the opening balance and the entries give; nothing without an opening balance.
    std::optional<Cents> computedClosing() const;
    // "Saldo inicial 1.000,00 + créditos 500,00 - débitos 250,00 = saldo final 1.250,00; saldo final do arquivo 1.250,00."
    QString summary() const;
    // The warning when the closing balance the file states differs from the one its entries give; nothing otherwise.
    std::optional<QString> disagreement() const;
};

// An amount as the module shows it: "1.234,56", "-0,05".
QString amountText(Cents amount);

} // namespace importer
