#pragma once

#include "ReportDocument.h"

namespace report {

// Lays a report out on pages in two passes: the bands flow down the pages first; then, with the
// page count known, every page gets its footer.
//
// A detail that does not fit in what is left of a page starts the next one; a detail taller than a
// whole page continues line by line on the following pages. A group header never stays alone at
// the bottom of a page: it moves to the next one together with its first detail.
Document render(const Report &report);

} // namespace report
