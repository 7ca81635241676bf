#pragma once

#include "StagingRow.h"

#include <QString>
#include <QVector>

namespace db {
class Connection;
class Query;
}

namespace importer {

// The staging query (Q_TempExtratoBancario): every staged entry resolved against the registers,
// entries that agree in everything but the amount grouped into one row with the summed amount,
// ordered by account (unregistered last) and day.
//
// Level 1 is the union of two branches. The matched branch joins an entry to the correspondence
// rule of its bank that recognises its description: an exact rule, or else a prefix rule when no
// exact rule of any bank has that text. When several rules recognise it, the one whose movement kind
// agrees with the entry's direction (or has none) is taken, then the longest text; so every entry is
// delivered exactly once, and a rule whose movement kind has the other direction is reported by the
// movement-kind rule instead of dropping the entry. The unmatched branch holds the entries no rule
// recognises. Level 2 resolves the agency and the account; level 3 groups, sums and orders.
class StagingQuery
{
public:
    static QString sql();

    explicit StagingQuery(db::Connection &connection);
    ~StagingQuery();

    // Runs the query and reads every row (the caller writes to the same connection afterwards).
    QVector<StagingRow> rows();

private:
    std::unique_ptr<db::Query> m_query;
};

// Reads a date column whichever way the engine hands it over.
QDate dateOf(const QVariant &value);
// A text column; null stays null.
QString textOf(const QVariant &value);

} // namespace importer
