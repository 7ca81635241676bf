#pragma once

#include <QDate>
#include <QString>

namespace importer {

// One row of the inconsistency staging table.
struct Inconsistency
{
    QString erro;
    QString solucao;
    QString tipo;            // B, A, C, E, H (S is never written here)
    QString historico;       // null unless a movement-kind rule wrote it
    QString numeroDocumento; // the staged document number, unchanged
    QDate dataMovimento;

    bool operator==(const Inconsistency &) const = default;
};

} // namespace importer
