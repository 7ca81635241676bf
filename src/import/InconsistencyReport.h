#pragma once

#include "InconsistencyTable.h"
#include "ReportLayout.h"

namespace importer {

// RB_Inconsistencias, "Relatório de Inconsistências": the inconsistency list of the staged import
// (Q_Inconsistencias) grouped by kind, each error beside its solution, and their count at the end.
report::Report RB_Inconsistencias(const QVector<InconsistencySummary> &inconsistencias);

} // namespace importer
