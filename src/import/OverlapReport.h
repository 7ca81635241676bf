#pragma once

#include "DayOverlap.h"
#include "ReportLayout.h"

namespace importer {

// RB_DiferencasDias, "Dias já Importados com Diferenças": the days of a file whose statements hold other entries
// than the file, each with what differs, for the user to check with the bank. Days that are the same are left out.
report::Report RB_DiferencasDias(const QVector<OverlapDay> &overlap);

} // namespace importer
