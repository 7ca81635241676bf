#pragma once

#include "FixedWidthRecord.h"

#include <optional>

namespace importer {

// Whether a Febraban 240-column file is whole, told record by record: every lot ends with its lot trailer, whose
// record count (when the trailer fills it) and debit and credit sums agree with the lot's records; the file ends
// with its file trailer, whose counts of lots and records (when filled) agree with the file. A file cut short loses
// its trailers, and a file altered after the bank wrote it no longer adds up to them. Several files one after the
// other (each from its file header to its file trailer) are each held to their own trailer.
class FebrabanLots
{
public:
    // type: the record's type (column 8).
    void take(const FixedWidthRecord &record, QChar type);
    // After the last record: the first thing that does not add up, in the user's words; nothing for a whole file.
    std::optional<QString> problem() const;

private:
    void openLot(int line);
    void closeLot(const FixedWidthRecord &record);
    void closeFile(const FixedWidthRecord &record);
    void fileHeader(int line);
    void note(const QString &problem);

    std::optional<QString> m_problem;
    int m_lastLine = 0;
    // the file: its records since its header, its closed lots, whether a file trailer closed it
    qint64 m_fileRecords = 0;
    qint64 m_fileLots = 0;
    bool m_fileOpen = false;
    // the lot: the line of its first record, its records, its details' sums (unknown once an amount is not a number)
    int m_lotLine = 0;
    qint64 m_lotRecords = 0;
    Cents m_lotDebits;
    Cents m_lotCredits;
    bool m_lotSumsKnown = true;
};

} // namespace importer
