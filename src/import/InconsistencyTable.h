#pragma once

#include "Inconsistency.h"

#include <QVector>
#include <functional>

namespace db {
class Connection;
}

namespace importer {

// One line of the inconsistency list (Q_Inconsistencias): identical messages appear once.
struct InconsistencySummary
{
    QString erro;
    QString solucao;
    QString tipo; // the kind's label; empty for a kind outside the table
};

// The inconsistency staging table: each row is written and committed on its own (GravaInconsistencia).
class InconsistencyTable
{
public:
    explicit InconsistencyTable(db::Connection &connection);

    // Writes the rows in order, each followed by a commit of the session's work.
    void write(const QList<Inconsistency> &inconsistencies);
    // Deletes every row and commits the session's work with it.
    void clear();

    // Distinct (erro, solucao, label) ordered by the label: the review's sign of inconsistencies.
    QVector<InconsistencySummary> summary() const;
    // Every row as written, one at a time or all.
    void forEachRow(const std::function<void(const Inconsistency &)> &take) const;
    QVector<Inconsistency> rows() const;

    // The label of an inconsistency kind ("Banco", "Agência", ...), empty outside the table.
    static QString kindLabel(const QString &kind);

private:
    db::Connection &m_connection;
};

} // namespace importer
