#pragma once

#include "FixedWidthRecord.h"
#include "StatementEntry.h"

#include <functional>

namespace importer {

// A statement file of the system's own 200-column TXT layout, read without any database: the first
// pass tests every line's length, takes the opening balance (last balance record) and sums the
// entries of the whole file into the totals; the second pass hands over the entries of the period.
class TxtFile
{
public:
    static constexpr int LineLength = 200;

    explicit TxtFile(QByteArray bytes) : m_bytes(std::move(bytes)) {}

    // False when some line is not exactly 200 characters long.
    bool readBalances();
    const FileBalances &balances() const { return m_balances; }

    void forEachEntry(const Period &period, const std::function<void(const StatementEntry &)> &take) const;

private:
    QByteArray m_bytes; // the whole file
    FileBalances m_balances;
};

} // namespace importer
