#pragma once

#include "DataSet.h"

namespace db {
class UpdateSql;
}

// The filter criteria of a browse screen: an empty, editable row set of five text columns
// (CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2), read from dual so that no row comes back. Its update
// statements are comments only: rows are added, changed and removed in memory and nothing is ever
// written. The browse screen keeps one between uses of the filter dialog; the dialog has its own.
class CriteriaSet : public db::DataSet
{
    Q_OBJECT
public:
    explicit CriteriaSet(QObject *parent = nullptr);

    db::UpdateSql *Upd_Criterio() const { return updateSql(); }

    // Empties destination (closed and opened again), then appends a copy of every row of source,
    // column by column by position, from its first row on. source ends past its last row.
    static void copy(db::DataSet &source, db::DataSet &destination);
};
