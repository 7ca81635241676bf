#pragma once

#include "StatementFileGenerator.h"

#include <QString>

// One timed run of the import, or of its floor, on one engine: the child processes of extrato-bench.
namespace bench {

enum class Engine { Sqlite, Postgres };

struct Measurement
{
    double stageMs = 0;   // read + stage (the floor: read + one insert per entry)
    double checkMs = 0;   // read + stage + check (the floor has none)
    double commitMs = 0;  // the commit alone (the floor: plain inserts of the items and the header files)
    long peakKb = 0;      // ru_maxrss at the end
    long baseKb = 0;      // ru_maxrss before the file was read
    qint64 fileBytes = 0;
    int items = 0;

    QString toLine() const;
    static bool fromLine(const QString &line, Measurement &measurement);
};

// The server for the PostgreSQL runs (EXTRATO_TEST_PG), empty when not set.
QString postgresUrl();

Measurement measureImport(Engine engine, StatementFileGenerator::Layout layout, int entries);
Measurement measureFloor(Engine engine, StatementFileGenerator::Layout layout, int entries);

} // namespace bench
