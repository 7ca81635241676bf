#pragma once

#include "StatementFileGenerator.h"

#include <QString>
#include <chrono>
#include <optional>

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
    long roundTrips = 0;  // through the latency proxy: those of the import and its commit

    double totalMs() const { return checkMs + commitMs; }
    double growthKb() const { return double(peakKb - baseKb); }

    QString toLine() const;
    static bool fromLine(const QString &line, Measurement &measurement);
};

// Nanoseconds of a QElapsedTimer as milliseconds.
inline double ms(qint64 nanoseconds)
{
    return double(nanoseconds) / 1e6;
}
// A measurement that cannot go on: the child reports it and fails.
[[noreturn]] void fail(const QString &what);

// The server for the PostgreSQL runs (EXTRATO_TEST_PG), empty when not set.
QString postgresUrl();
// The peak resident memory of this process so far.
long maxRssKb();

// The import of a file as the import dialog runs it, committed. On PostgreSQL through a latency
// proxy on the loopback interface when a delay is given (zero: the proxy alone), which counts the
// round trips from the start of the import to the end of its commit.
Measurement measureImport(Engine engine, StatementFileGenerator::Layout layout, const QString &path,
                          std::optional<std::chrono::microseconds> proxyDelay = std::nullopt);
// "extrato import FILE --json | program" as a user runs it, without committing, its output read through
// a pipe: stageMs until the check begins, checkMs the whole run; the memory is the process's over its
// own run on a tiny file.
Measurement measureCommandLine(Engine engine, StatementFileGenerator::Layout layout, const QString &path);
Measurement measureFloor(Engine engine, StatementFileGenerator::Layout layout, const QString &path, int entries);

} // namespace bench
