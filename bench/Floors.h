#pragma once

#include "ImportBenchmark.h"

namespace bench {

// The floors an import is measured against, in the same run: the whole file read (as cat reads it) and
// one plain insert of the 13 staged values of each entry, cut from its line (SQLite: one prepared
// statement in one transaction; PostgreSQL: COPY), then the items and the header files of the commit
// inserted plainly.
Measurement sqliteFloor(const QString &path, const QString &scratch, StatementFileGenerator::Layout layout, int entries);
Measurement postgresFloor(const QString &path, StatementFileGenerator::Layout layout, int entries);

} // namespace bench
