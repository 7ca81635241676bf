#pragma once

#include "ReportLayout.h"

// The page footer of the module's reports, under a rule: "DRAVELLO SOFTWARE" at the left, the
// connected user, the emission date and time by the server's clock ("DD/MM/YYYY HH:MM") and, when
// asked, the page number with the page count at the right. Reads the user and the clock now.
report::Band RodapeRelatorio(double widthMm, bool numeraPaginas);
