#pragma once

#include "Inconsistency.h"

#include <QVector>
#include <memory>

namespace db {
class Connection;
class ServerBlock;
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
    ~InconsistencyTable();

    void write(const Inconsistency &inconsistency);
    // Deletes every row and commits the session's work with it.
    void clear();

    // Distinct (erro, solucao, label) ordered by the label: the review's sign of inconsistencies.
    QVector<InconsistencySummary> summary() const;
    // Every row as written.
    QVector<Inconsistency> rows() const;

    // The label of an inconsistency kind ("Banco", "Agência", ...), empty outside the table.
    static QString kindLabel(const QString &kind);

private:
    db::Connection &m_connection;
    std::unique_ptr<db::ServerBlock> m_insert;
};

} // namespace importer
