#pragma once

#include "ImportBenchmark.h"

namespace bench {

// The floors an import is measured against, in the same run: the file read line by line with one plain
// insert of the 13 staged values of each entry (SQLite: one prepared statement in one transaction;
// PostgreSQL: COPY), then the items and the header files of the commit inserted plainly.
Measurement sqliteFloor(const QString &path, const QString &scratch, StatementFileGenerator::Layout layout, int entries);
Measurement postgresFloor(const QString &path, StatementFileGenerator::Layout layout, int entries);

} // namespace bench
