#pragma once

#include "FebrabanLots.h"
#include "FixedWidthRecord.h"
#include "StatedBalances.h"
#include "StatementEntry.h"

#include <functional>

namespace importer {

// Where the three Febraban readers take an entry's description and document number from.
struct FebrabanColumns
{
    FixedField description;
    FixedField document;
};

// A Febraban 240-column statement file, read without any database: the first pass tests every
// line's length and takes the opening balance (last lot header) and the totals (last lot trailer);
// the second pass hands over the detail records of the period. The first pass also tells whether the file is
// whole (FebrabanLots).
class FebrabanFile
{
public:
    static constexpr int LineLength = 240;

    FebrabanFile(QByteArray bytes, const FebrabanColumns &columns) : m_bytes(std::move(bytes)), m_columns(columns) {}

    // False when some line is not exactly 240 characters long.
    bool readBalances();
    const FileBalances &balances() const { return m_balances; }
    // After readBalances: what shows the file cut short or altered, in the user's words; nothing for a whole file.
    std::optional<QString> incompleteness() const { return m_lots.problem(); }
    // After readBalances: the opening balance of the first lot, the sums of every lot trailer and the closing balance
    // of the last lot trailer that states one.
    const StatedBalances &stated() const { return m_stated; }

    // Every detail whose day lies in the period, in file order. A field that does not convert
    // throws ModuleError; the entries handed over before it stay handed over.
    void forEachEntry(const Period &period, const std::function<void(const StatementEntry &)> &take) const;

private:
    QByteArray m_bytes; // the whole file
    FebrabanColumns m_columns;
    FileBalances m_balances;
    FebrabanLots m_lots;
    StatedBalances m_stated;
};

} // namespace importer
