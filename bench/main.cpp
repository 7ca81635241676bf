// extrato-bench: speed and memory of the statement file import (read, stage, check, commit) on generated
// files of 1,000, 10,000 and 100,000 entries of every layout and of a user's month of one account (the
// workload of StatementFileGenerator.h), on SQLite and, when EXTRATO_TEST_PG names a server, on
// PostgreSQL, side by side with the floors measured in the same run (see Floors.h); the command-line
// tool as a user runs it, its output taken by a pipe; and, on PostgreSQL, the import through a proxy on
// the loopback interface that delays every packet and counts the round trips an import makes. It prints
// every figure beside its goal and ends with 1 while a goal is not met.
//
// Each measurement runs in a child process of its own, so its peak memory (ru_maxrss) is its own. The
// machine may be shared: the goals at 100,000 entries take the best of a few runs, import and floor
// alternating.
//
//   extrato-bench                                the table and the goals
//   extrato-bench generate LAYOUT ENTRIES PATH   writes one file (LAYOUT: febraban, ofx-sgml, ofx-xml, txt,
//                                                febraban-prefix, febraban-norule)
//   extrato-bench generate workload ENTRIES DAYS PATH
//                                                the workload's file over DAYS days (febraban-prefix: 30)
//   extrato-bench import|floor|cli ENGINE LAYOUT ENTRIES PATH [DELAY_US]
//                                                one measurement (ENGINE: sqlite, postgresql), one result line

#include "ImportBenchmark.h"
#include "ModuleError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

using bench::Engine;
using bench::Measurement;
using Layout = StatementFileGenerator::Layout;
using std::chrono::microseconds;

// Must include GoalSize: importTable() judges speed and memory only at that size, and without it
// those goals would drop out of the verdict unnoticed.
const int Sizes[] = {1000, 10000, 100000};
// the layouts whose files commit; the workload without rules has only inconsistencies
const Layout ImportLayouts[] = {Layout::Febraban, Layout::OfxWithoutClosingTags, Layout::OfxWithClosingTags, Layout::Txt,
                                Layout::FebrabanPrefixRules};
// Includes the workload without rules, because these runs stop before the commit.
const Layout CommandLineLayouts[] = {Layout::Febraban, Layout::OfxWithoutClosingTags, Layout::OfxWithClosingTags, Layout::Txt,
                                     Layout::FebrabanPrefixRules, Layout::FebrabanNoRule};
const Layout LatencyLayouts[] = {Layout::Febraban, Layout::OfxWithoutClosingTags, Layout::OfxWithClosingTags, Layout::Txt};
constexpr int GoalSize = 100000;
constexpr int RunsAtGoalSize = 3;
// For GoalSize entries this allows about 3333 ms from end to end.
constexpr double PostgresEntriesPerSecond = 30000;
constexpr int LatencySize = 10000;
// latencyTable() uses these by position: the first is the baseline through the proxy, the second
// is the one judged, and the third and first together give the estimate of round trips. Its
// heading has the three values written out, so it must change with them.
const int DelaysMs[] = {0, 1, 2};
// The round trips of an import of the workload: a day's file, and files of more days.
struct RoundTripFile
{
    int days;
    int entries;
};
// The order matters: the first item is also the file roundTripTable() imports through the near and
// far delays.
const RoundTripFile RoundTripFiles[] = {{1, 1000}, {30, 1000}, {30, 10000}};
constexpr int RoundTripsOfADay = 20;
constexpr int RoundTripsPerTenDays = 4;
// A day's import (the first of RoundTripFiles) through a delay of 1 ms and of 10 ms each way.
constexpr double NearRatioToDirect = 1.5;
// At 10 ms each way a round trip costs 20 ms, so the 20 allowed for a day's file take 400 ms of
// the limit below and leave 600 ms for the work itself.
constexpr int FarDelayMs = 10;
constexpr double FarLimitMs = 1000;
// far beyond any one measurement, so that the whole table ends in bounded time
constexpr int ChildTimeoutMs = 5 * 60 * 1000;

QTextStream &out()
{
    // One stream for all the tables, so their text shares one buffer and keeps its order. It is
    // buffered, hence the flushes before long measurements and after rows.
    static QTextStream stream(stdout);
    return stream;
}

const char *engineName(Engine engine)
{
    // child() passes these words on the command line and main() compares against the same ones, so
    // both places must change together.
    return engine == Engine::Sqlite ? "sqlite" : "postgresql";
}

// The generated files of the run, made once.
class Files
{
public:
    // Returns the file's path, generating it on first use, so that the import, the floor and the
    // command-line runs of a layout and size read the same bytes. The QFile closes at the end of
    // the inner block, before the path is handed to a child process that opens it.
    QString path(Layout layout, int entries)
    {
        const QString path = m_directory.filePath(QStringLiteral("%1-%2").arg(QLatin1String(StatementFileGenerator::name(layout))).arg(entries));
        if (!QFile::exists(path)) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(StatementFileGenerator::generate(layout, entries)) < 0)
                throw ModuleError(QStringLiteral("não foi possível gravar %1").arg(path));
        }
        return path;
    }

    // The workload's file of `entries` over `days` days.
    QString workloadPath(int entries, int days)
    {
        // The days are part of the name because the same number of entries over 1 day and over 30
        // days makes two different files.
        const QString path = m_directory.filePath(QStringLiteral("workload-%1-%2d").arg(entries).arg(days));
        if (!QFile::exists(path)) {
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(StatementFileGenerator::generateWorkload(entries, days)) < 0)
                throw ModuleError(QStringLiteral("não foi possível gravar %1").arg(path));
        }
        return path;
    }

private:
    // Removes the directory and its files when it is destroyed, so the Files object must outlive
    // the child processes that read them.
    QTemporaryDir m_directory;
};

// Runs this same program again for one measurement and reads its result line. Gives nothing when
// the child cannot start, takes too long, crashes, ends with a code other than 0 or prints a line
// that does not parse. Without delayMs the child gets no delay argument and connects directly; a
// delay of 0 is different, as it still goes through the proxy.
std::optional<Measurement> child(const QString &kind, Engine engine, Layout layout, int entries, const QString &path,
                                 std::optional<int> delayMs = std::nullopt)
{
    QStringList arguments{kind, QLatin1String(engineName(engine)), QLatin1String(StatementFileGenerator::name(layout)),
                          QString::number(entries), path};
    // The argument is in microseconds, so 1 ms is passed as 1000.
    if (delayMs)
        arguments << QString::number(*delayMs * 1000);
    QProcess process;
    // The child's error text goes straight to the user's terminal, while its standard output is
    // kept apart for the result line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // a measurement that hangs is a failed one (QProcess ends the child when it goes)
    if (!process.waitForFinished(ChildTimeoutMs) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    Measurement measurement;
    if (!Measurement::fromLine(QString::fromLatin1(process.readAllStandardOutput()), measurement))
        return std::nullopt;
    return measurement;
}

// The best of several runs: each figure its own smallest time and smallest memory.
std::optional<Measurement> best(const std::optional<Measurement> &a, const std::optional<Measurement> &b)
{
    // An empty side gives way to the other. This lets the callers start from an empty value, and
    // it means a failed run is passed over as long as another one succeeds.
    if (!a || !b)
        return a ? a : b;
    // Starts as a copy of the first run, so the figures not compared below, such as the file size,
    // remain those of that run. The times may come from different runs: stage 100 and check 300
    // against stage 120 and check 280 give 100 and 280.
    Measurement m = *a;
    m.stageMs = std::min(a->stageMs, b->stageMs);
    m.checkMs = std::min(a->checkMs, b->checkMs);
    m.commitMs = std::min(a->commitMs, b->commitMs);
    // The peak and the base move together. Taking the smaller of each separately could give a
    // growth that no run had.
    if (b->growthKb() < a->growthKb()) {
        m.peakKb = b->peakKb;
        m.baseKb = b->baseKb;
    }
    return m;
}

double perSecond(int entries, double milliseconds)
{
    // 100000 entries in 2500 ms give 40000 a second. A time of zero gives 0 instead of a division
    // by zero, and the 1000.0 makes the product a double, so it cannot overflow an int.
    return milliseconds > 0 ? entries * 1000.0 / milliseconds : 0;
}

QString rate(int entries, double milliseconds)
{
    return QString::number(perSecond(entries, milliseconds), 'f', 0).rightJustified(9);
}

QString ratio(double value, double floor)
{
    // A value of 300 over a floor of 150 shows as 2.00x; a floor of zero shows as a dash. This is
    // for display only, the goals divide for themselves.
    return (floor > 0 ? QString::number(value / floor, 'f', 2) + u'x' : QStringLiteral("-")).rightJustified(8);
}

double megabytes(double kilobytes)
{
    // Divides by 1024, in step with the 1048576 used for file sizes, so that growth over file size
    // compares equal units.
    return kilobytes / 1024.0;
}

struct Verdict
{
    QString goal;
    bool met;
};

// Gathers the verdicts while the tables are printed, so that the goals come out together at the
// end and decide the exit code.
class Report
{
public:
    void goal(const QString &text, bool met) { m_verdicts << Verdict{text, met}; }

    // "name: figure (goal)", met when the figure is within the limit.
    void atMost(const QString &name, const QString &what, double value, double limit, const QString &unit)
    {
        // The comparison uses the exact value, not the printed one: 2.004 shows as 2.00 and still
        // misses a limit of 2. A zero floor makes the value infinite or not a number, and neither
        // passes. The limit is printed without decimals, so a fractional one needs goal() with a
        // text of its own.
        goal(QStringLiteral("%1: %2 %3%4 (até %5%4)").arg(name, what).arg(value, 0, 'f', 2).arg(unit).arg(limit, 0, 'f', 0),
             value <= limit);
    }

    int close()
    {
        out() << "\nmetas:\n";
        bool all = true;
        // Goes through the whole list even after a miss, so that each goal is printed. Failed
        // measurements are in it too, as goals not met, so they also turn the result into 1.
        for (const Verdict &verdict : m_verdicts) {
            out() << (verdict.met ? "  ok      " : "  FALHOU  ") << verdict.goal << '\n';
            all = all && verdict.met;
        }
        out().flush();
        return all ? 0 : 1;
    }

private:
    QList<Verdict> m_verdicts;
};

QString label(Engine engine, Layout layout)
{
    return QStringLiteral("%1 %2").arg(QLatin1String(engineName(engine)), QLatin1String(StatementFileGenerator::name(layout)));
}

// For each engine, layout and size, prints the import's figures with the floor's on the line
// below, and adds goals for the largest size. Rows are flushed as they are finished, because the
// whole table takes many child processes.
void importTable(Files &files, const QList<Engine> &engines, Report &report)
{
    out() << "lançamentos por segundo; entre parênteses a razão sobre o piso medido agora (a 100.000, o melhor de "
          << RunsAtGoalSize << " execuções)\n"
          << "motor       layout            lançam.  arquivo MB | ler+preparar      | +verificar        | gravar            | ponta a "
             "ponta | memória MB (x arquivo)\n";
    out().flush();
    for (const Engine engine : engines) {
        for (const Layout layout : ImportLayouts) {
            for (const int entries : Sizes) {
                const QString path = files.path(layout, entries);
                std::optional<Measurement> run;
                std::optional<Measurement> floor;
                // The smaller sizes get one run each, for display. At GoalSize the loop folds
                // several pairs into run and floor through best().
                for (int i = 0; i < (entries == GoalSize ? RunsAtGoalSize : 1); ++i) {
                    run = best(run, child(QStringLiteral("import"), engine, layout, entries, path));
                    floor = best(floor, child(QStringLiteral("floor"), engine, layout, entries, path));
                }
                out() << QString::fromLatin1(engineName(engine)).leftJustified(11)
                      << QString::fromLatin1(StatementFileGenerator::name(layout)).leftJustified(16)
                      << QString::number(entries).rightJustified(9);
                const QString name = label(engine, layout) + QStringLiteral(" %1").arg(entries);
                // Reached only when no run of the import, or none of the floor, succeeded. The
                // failure counts at the smaller sizes too, although their speed is not judged.
                if (!run || !floor) {
                    out() << "  a medição falhou\n";
                    report.goal(name + QStringLiteral(": medido"), false);
                    continue;
                }
                const double fileMb = double(run->fileBytes) / 1048576.0;
                const double growth = megabytes(run->growthKb());
                // The check figure is set against the floor's stage time, the same divisor as the
                // stage figure, and the floor's own line leaves the check column blank. The commit
                // has a floor of its own.
                out() << QString::number(fileMb, 'f', 1).rightJustified(12) << " |" << rate(entries, run->stageMs)
                      << ratio(run->stageMs, floor->stageMs) << " |" << rate(entries, run->checkMs) << ratio(run->checkMs, floor->stageMs)
                      << " |" << rate(entries, run->commitMs) << ratio(run->commitMs, floor->commitMs) << " |"
                      << rate(entries, run->totalMs()).rightJustified(14) << " |" << QString::number(growth, 'f', 0).rightJustified(7)
                      << " (" << QString::number(growth / fileMb, 'f', 1) << "x)\n";
                out() << QString(48, u' ') << "piso |" << rate(entries, floor->stageMs) << "         |                   |"
                      << rate(entries, floor->commitMs) << "         |\n";
                out().flush();
                if (entries != GoalSize)
                    continue;
                // A Febraban file of 100000 entries has 100004 lines of 242 bytes, about 23.1 MB,
                // so the import may grow by about 92 MB.
                report.atMost(name, QStringLiteral("memória sobre o arquivo"), growth / fileMb, 4, QStringLiteral("x"));
                // SQLite is judged by its ratios to the floors measured beside it, PostgreSQL by a
                // fixed number of entries per second.
                if (engine == Engine::Sqlite) {
                    report.atMost(name, QStringLiteral("ler+preparar sobre o piso"), run->stageMs / floor->stageMs, 2, QStringLiteral("x"));
                    report.atMost(name, QStringLiteral("ler+preparar+verificar sobre o piso"), run->checkMs / floor->stageMs, 5,
                                  QStringLiteral("x"));
                    report.atMost(name, QStringLiteral("gravar sobre o piso"), run->commitMs / floor->commitMs, 3, QStringLiteral("x"));
                } else {
                    const double speed = perSecond(entries, run->totalMs());
                    // Calls goal() directly because this is a lower limit, which atMost() cannot
                    // express. The COPY floor is only quoted in the text and takes no part in the
                    // test.
                    report.goal(QStringLiteral("%1: ponta a ponta %2 lançamentos/s (ao menos %3; piso de COPY %4)")
                                    .arg(name)
                                    .arg(speed, 0, 'f', 0)
                                    .arg(PostgresEntriesPerSecond, 0, 'f', 0)
                                    .arg(perSecond(entries, floor->stageMs + floor->commitMs), 0, 'f', 0),
                                speed >= PostgresEntriesPerSecond);
                }
            }
        }
    }
}

// The tool as a user runs it, against the floor of the same file: read+stage+check within 5x the floor,
// 8x when every entry is an inconsistency (the tool then reports each of them).
void commandLineTable(Files &files, Report &report)
{
    out() << "\nlinha de comando: extrato import ARQUIVO --json | programa, " << GoalSize
          << " lançamentos, sem gravar (o melhor de " << RunsAtGoalSize << ")\n"
          << QStringLiteral("motor").leftJustified(11) << QStringLiteral("layout").leftJustified(16)
          << QStringLiteral("ler+preparar ms").rightJustified(16) << "  (piso)" << QStringLiteral("+verificar ms").rightJustified(15)
          << "  (piso)" << QStringLiteral("memória MB").rightJustified(10) << " (x arquivo)\n";
    out().flush();
    // Only the largest size is measured here. The files are the ones importTable() left in Files,
    // except for the layout without rules, which is generated now.
    for (const Layout layout : CommandLineLayouts) {
        const QString path = files.path(layout, GoalSize);
        std::optional<Measurement> run;
        std::optional<Measurement> floor;
        for (int i = 0; i < RunsAtGoalSize; ++i) {
            // The floor is measured again beside the tool instead of reusing the figure of
            // importTable(), so both are taken under the same load on the machine.
            run = best(run, child(QStringLiteral("cli"), Engine::Sqlite, layout, GoalSize, path));
            floor = best(floor, child(QStringLiteral("floor"), Engine::Sqlite, layout, GoalSize, path));
        }
        const QString name = label(Engine::Sqlite, layout) + QStringLiteral(" linha de comando");
        out() << QStringLiteral("sqlite").leftJustified(11) << QString::fromLatin1(StatementFileGenerator::name(layout)).leftJustified(16);
        if (!run || !floor) {
            out() << "  a medição falhou\n";
            report.goal(name + QStringLiteral(": medido"), false);
            continue;
        }
        const double fileMb = double(run->fileBytes) / 1048576.0;
        const double growth = megabytes(run->growthKb());
        out() << QString::number(run->stageMs, 'f', 0).rightJustified(16) << ratio(run->stageMs, floor->stageMs)
              << QString::number(run->checkMs, 'f', 0).rightJustified(15) << ratio(run->checkMs, floor->stageMs)
              << QString::number(growth, 'f', 0).rightJustified(10) << " (" << QString::number(growth / fileMb, 'f', 1) << "x)\n";
        out().flush();
        report.atMost(name, QStringLiteral("ler+preparar sobre o piso"), run->stageMs / floor->stageMs, 2, QStringLiteral("x"));
        // Both limits are multiples of the floor's stage time: with a floor of 100 ms the check
        // may end at 500 ms, or at 800 ms for the file without rules.
        const double checkLimit = layout == Layout::FebrabanNoRule ? 8 : 5;
        report.atMost(name, QStringLiteral("ler+preparar+verificar sobre o piso"), run->checkMs / floor->stageMs, checkLimit,
                      QStringLiteral("x"));
        report.atMost(name, QStringLiteral("memória sobre o arquivo"), growth / fileMb, 4, QStringLiteral("x"));
    }
}

// PostgreSQL directly and through the delaying proxy: the time an import's round trips add.
void latencyTable(Files &files, Report &report)
{
    out() << "\nlatência: PostgreSQL, " << LatencySize
          << " lançamentos com gravação, direto e por um proxy local que atrasa cada pacote em cada sentido\n"
          << "layout      direto ms  proxy 0 ms   1 ms    2 ms  viagens (estimadas)  (contadas)  1 ms / direto\n";
    out().flush();
    for (const Layout layout : LatencyLayouts) {
        const QString path = files.path(layout, LatencySize);
        // No delay is given, so this run connects to the server without the proxy. Comparing it
        // with the 0 ms run shows what the proxy itself costs.
        const std::optional<Measurement> direct = child(QStringLiteral("import"), Engine::Postgres, layout, LatencySize, path);
        QList<std::optional<Measurement>> delayed;
        for (const int delay : DelaysMs)
            delayed << child(QStringLiteral("import"), Engine::Postgres, layout, LatencySize, path, delay);
        const QString name = label(Engine::Postgres, layout) + QStringLiteral(" %1 com atraso de 1 ms").arg(LatencySize);
        out() << QString::fromLatin1(StatementFileGenerator::name(layout)).leftJustified(10);
        // The three positions match DelaysMs; a longer list there needs this test extended, since
        // the loop below reads each run.
        if (!direct || !delayed[0] || !delayed[1] || !delayed[2]) {
            out() << "  a medição falhou\n";
            report.goal(name + QStringLiteral(": medido"), false);
            continue;
        }
        // every round trip waits for the delay twice, once each way
        const double roundTrips = (delayed[2]->totalMs() - delayed[0]->totalMs()) / (2.0 * (DelaysMs[2] - DelaysMs[0]));
        out() << QString::number(direct->totalMs(), 'f', 0).rightJustified(11);
        for (const auto &run : delayed)
            out() << QString::number(run->totalMs(), 'f', 0).rightJustified(8);
        // The estimate comes from the slowdown between the 0 ms and 2 ms runs: 300 ms growing to
        // 380 ms is 80 ms, and at 4 ms a round trip that makes 20. The count beside it comes from
        // the proxy in the 0 ms run, so the two check each other.
        out() << QString::number(roundTrips, 'f', 0).rightJustified(21) << QString::number(delayed[0]->roundTrips).rightJustified(12)
              << ratio(delayed[1]->totalMs(), direct->totalMs()).rightJustified(15)
              << '\n';
        out().flush();
        // Judges the 1 ms run, the second of DelaysMs, which the goal's name states in words.
        report.atMost(name, QStringLiteral("tempo sobre o direto"), delayed[1]->totalMs() / direct->totalMs(), 2, QStringLiteral("x"));
    }
}

// The round trips of the workload's imports as the proxy counts them, and a day's import through a
// delay near (1 ms each way) and far (FarDelayMs) from the server.
void roundTripTable(Files &files, Report &report)
{
    out() << "\nviagens de ida e volta: PostgreSQL, " << StatementFileGenerator::name(Layout::FebrabanPrefixRules)
          << " com gravação, contadas pelo proxy (sem atraso), da importação ao fim da gravação\n"
          << "dias  lançam.  viagens  (até)\n";
    out().flush();
    // Shared by the loop and the day's test below, so that the goals of one file carry the same
    // name.
    const auto nameOf = [](const RoundTripFile &shape) {
        return label(Engine::Postgres, Layout::FebrabanPrefixRules) + QStringLiteral(" %1 em %2 dia(s)").arg(shape.entries).arg(shape.days);
    };
    for (const RoundTripFile &shape : RoundTripFiles) {
        // The division is in whole numbers: 1 day gives 20 + 4 * 0 = 20, and 30 days give 20 + 4 *
        // 3 = 32. The number of entries has no part in it, so 1000 and 10000 entries over 30 days
        // share one limit.
        const int limit = RoundTripsOfADay + RoundTripsPerTenDays * (shape.days / 10);
        const QString name = nameOf(shape);
        // The final 0 sends the import through the proxy without delay, since it is the proxy that
        // counts. The layout word is still needed with a workload file, as the child parses it and
        // passes it to the import.
        const std::optional<Measurement> run = child(QStringLiteral("import"), Engine::Postgres, Layout::FebrabanPrefixRules,
                                                     shape.entries, files.workloadPath(shape.entries, shape.days), 0);
        out() << QString::number(shape.days).rightJustified(4) << QString::number(shape.entries).rightJustified(9);
        if (!run) {
            out() << "  a medição falhou\n";
            report.goal(name + QStringLiteral(": medido"), false);
            continue;
        }
        out() << QString::number(run->roundTrips).rightJustified(9) << QString::number(limit).rightJustified(7) << '\n';
        out().flush();
        report.atMost(name, QStringLiteral("viagens de ida e volta"), double(run->roundTrips), limit, QString());
    }

    const RoundTripFile &day = RoundTripFiles[0];
    // The loop above has already made this file, so this only returns its path.
    const QString path = files.workloadPath(day.entries, day.days);
    std::optional<Measurement> direct;
    std::optional<Measurement> near;
    // Direct and delayed runs alternate, so that a slow moment of the machine is less likely to
    // fall on one side only.
    for (int i = 0; i < RunsAtGoalSize; ++i) {
        direct = best(direct, child(QStringLiteral("import"), Engine::Postgres, Layout::FebrabanPrefixRules, day.entries, path));
        near = best(near, child(QStringLiteral("import"), Engine::Postgres, Layout::FebrabanPrefixRules, day.entries, path, 1));
    }
    // Runs once, as its goal is a fixed time with wide room and not a ratio between two
    // measurements.
    const std::optional<Measurement> far =
        child(QStringLiteral("import"), Engine::Postgres, Layout::FebrabanPrefixRules, day.entries, path, FarDelayMs);
    const QString name = nameOf(day);
    out() << "\num dia, " << day.entries << " lançamentos com gravação, atraso em cada sentido (direto e 1 ms: o melhor de "
          << RunsAtGoalSize << ")\n"
          << "direto ms   1 ms  " << FarDelayMs << " ms\n";
    if (!direct || !near || !far) {
        out() << "  a medição falhou\n";
        report.goal(name + QStringLiteral(": medido"), false);
        // Leaves the function, unlike the loops above that go on to their next row: nothing
        // follows this test.
        return;
    }
    out() << QString::number(direct->totalMs(), 'f', 0).rightJustified(9) << QString::number(near->totalMs(), 'f', 0).rightJustified(7)
          << QString::number(far->totalMs(), 'f', 0).rightJustified(7) << '\n';
    out().flush();
    // Writes its own text because atMost() prints limits without decimals and would show 1.5 as 2.
    // With 200 ms direct, the delayed import may take up to 300 ms.
    report.goal(QStringLiteral("%1: com atraso de 1 ms, %2x o direto (até %3x)")
                    .arg(name)
                    .arg(near->totalMs() / direct->totalMs(), 0, 'f', 2)
                    .arg(NearRatioToDirect, 0, 'f', 1),
                near->totalMs() <= NearRatioToDirect * direct->totalMs());
    report.atMost(name, QStringLiteral("com atraso de %1 ms").arg(FarDelayMs), far->totalMs(), FarLimitMs, QStringLiteral(" ms"));
}

// Runs the tables in turn and returns the exit code of the goals. Without a PostgreSQL server its
// goals are not recorded at all, so the result then rests on SQLite alone.
int table()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!bench::postgresUrl().isEmpty())
        engines << Engine::Postgres;
    else
        out() << "(EXTRATO_TEST_PG não definido: só SQLite)\n";
    // Shared by the tables, so each file is generated once, and alive until the last child process
    // has ended.
    Files files;
    Report report;
    importTable(files, engines, report);
    commandLineTable(files, report);
    // The proxy stands between the import and a server, so these two tables have no meaning for
    // SQLite.
    if (engines.contains(Engine::Postgres)) {
        latencyTable(files, report);
        roundTripTable(files, report);
    }
    return report.close();
}

int usage()
{
    QTextStream(stderr) << "uso: extrato-bench [generate LAYOUT ENTRIES PATH | generate workload ENTRIES DAYS PATH |\n"
                           "                    import|floor|cli ENGINE LAYOUT ENTRIES PATH [DELAY_US]]\n";
    // Differs from 1, which stands for a goal not met or a measurement that failed.
    return 2;
}

} // namespace

// Plays two parts: without arguments it is the parent that prints the tables, and with them it
// does a single job. The parent starts this same program for each measurement, so the order of
// arguments read here must match the one child() builds.
int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return table();
    // Has no value until parse() succeeds. The code below uses it only after a parse() that
    // returned true.
    Layout layout;
    bool countOk = false;
    if (arguments.size() == 4 && arguments[0] == QLatin1String("generate") && StatementFileGenerator::parse(arguments[1], layout)) {
        const int entries = arguments[2].toInt(&countOk);
        QFile file(arguments[3]);
        // The count is checked before the file is opened, so a mistyped number does not empty a
        // file that already exists.
        if (!countOk || !file.open(QIODevice::WriteOnly))
            return usage();
        file.write(StatementFileGenerator::generate(layout, entries));
        return 0;
    }
    if (arguments.size() == 5 && arguments[0] == QLatin1String("generate") && arguments[1] == QLatin1String("workload")) {
        bool daysOk = false;
        const int entries = arguments[2].toInt(&countOk);
        const int days = arguments[3].toInt(&daysOk);
        QFile file(arguments[4]);
        // Both numbers are checked before the file is opened here too. At least one day is
        // required, because the entries are spread from May 1 onwards.
        if (!countOk || !daysOk || days < 1 || !file.open(QIODevice::WriteOnly))
            return usage();
        file.write(StatementFileGenerator::generateWorkload(entries, days));
        return 0;
    }
    // What remains is a measurement: kind, engine, layout, entries and path, with the delay as an
    // optional sixth argument.
    if (arguments.size() < 5 || arguments.size() > 6 || !StatementFileGenerator::parse(arguments[2], layout))
        return usage();
    const int entries = arguments[3].toInt(&countOk);
    const bool postgres = arguments[1] == QLatin1String("postgresql");
    // An engine word other than the two known ones is refused, so a typing error does not end up
    // measuring SQLite.
    if (!countOk || (!postgres && arguments[1] != QLatin1String("sqlite")))
        return usage();
    const Engine engine = postgres ? Engine::Postgres : Engine::Sqlite;
    const QString &path = arguments[4];
    // Stays empty without the sixth argument, which the import must be able to tell from a delay
    // of 0: empty means a direct connection, 0 the proxy without delay.
    std::optional<microseconds> delay;
    if (arguments.size() == 6)
        delay = microseconds(arguments[5].toLongLong());
    try {
        // The kind is checked last, by the chain below, which ends in usage() for an unknown word.
        // Each kind gets only what it needs: the delay goes to the import, the number of entries
        // to the floor.
        Measurement measurement;
        if (arguments[0] == QLatin1String("import"))
            measurement = bench::measureImport(engine, layout, path, delay);
        else if (arguments[0] == QLatin1String("floor"))
            measurement = bench::measureFloor(engine, layout, path, entries);
        else if (arguments[0] == QLatin1String("cli"))
            measurement = bench::measureCommandLine(engine, layout, path);
        else
            return usage();
        // child() parses the whole standard output as one result, so anything else printed there
        // in this mode would become part of the text it reads.
        std::fputs(qPrintable(measurement.toLine() + u'\n'), stdout);
    } catch (const ModuleError &error) {
        // The message goes to standard error, which the parent forwards to the user. The code 1
        // makes child() return nothing, and the table then shows the measurement as failed.
        std::fputs(qPrintable(error.message() + u'\n'), stderr);
        return 1;
    }
    return 0;
}
