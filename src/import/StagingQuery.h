#pragma once

#include "StagingRow.h"

#include <QString>
#include <QVector>
#include <functional>

namespace db {
class Connection;
}

namespace importer {

// The staging query (Q_TempExtratoBancario): every staged entry resolved against the registers,
// entries that agree in everything but the amount grouped into one row with the summed amount,
// ordered by account (unregistered last) and day.
//
// An entry is matched by the correspondence rule of its bank that recognises its description: an
// exact rule, or else a prefix rule while no exact rule of any bank has that text. When several rules
// recognise it, the one whose movement kind agrees with the entry's direction (or has none) is taken,
// then the longest text; so every entry is delivered exactly once, matched or unmatched, and a rule
// whose movement kind has the other direction is reported by the movement-kind rule instead of
// leaving the entry out. Rules are chosen once per distinct description and direction, and agency and
// account once per distinct account of the file, so the cost grows with the entries only through the
// grouping, one hash join and the final order (no statistics of the staging table needed).
class StagingQuery
{
public:
    static QString sql();
    // The condition under which the correspondence rule (alias rule) applies to statement import and recognises an
    // upper-cased description of a bank: its text equals it (form 0), or begins it (form 1) while no exact rule of any
    // bank has that text. An empty text counts as none. The beginning is compared as text, so a rule's letters keep
    // their case and its characters have no wildcard meaning.
    static QString recognises(const QString &rule, const QString &bank, const QString &upperDescription);

    explicit StagingQuery(db::Connection &connection);

    // Runs the query and hands each row over in order to take, which runs on a thread of its own while
    // the result is read on this one: take may touch neither widgets nor the connection. read runs here,
    // once a row is read (progress belongs there).
    void forEachRow(const std::function<void(const StagingRow &)> &take, const std::function<void()> &read = {});
    QVector<StagingRow> rows();

private:
    db::Connection &m_connection;
};

// Reads a date column whichever way the engine hands it over.
QDate dateOf(const QVariant &value);
// A text column; null stays null.
QString textOf(const QVariant &value);

} // namespace importer
