#pragma once

#include "ReportLayout.h"

namespace db {
class DataSet;
}

// The report "Relação Inconsistências Contabilização" of the accounting inconsistency list: every row
// of Q_Inconsistencia under the company (pplbEmpresa) and the period (pplbPeriodo), with their count.
report::Report RelacaoInconsistenciasContabilizacao(const db::DataSet &Q_Inconsistencia, const QString &pplbEmpresa,
                                                    const QString &pplbPeriodo);
