#pragma once

#include "StatementEntry.h"

namespace importer {

// Whether the values of a file fit the columns of the staging table, tested before anything of it is staged, so that
// a value too long for its column is refused with the file's line, the field and the value rather than with the
// database's words. Each throws ModuleError for the first value that does not fit.
void requireFitsStaging(const StatementEntry &entry);
void requireFitsStaging(const FileBalances &balances);

} // namespace importer
