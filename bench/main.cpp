// extrato-bench: speed and memory of the statement file import (read, stage, check, commit) on generated
// files of 1,000, 10,000 and 100,000 entries of every layout, on SQLite and, when EXTRATO_TEST_PG names a
// server, on PostgreSQL, side by side with the floors measured in the same run (see Floors.h); the
// command-line tool as a user runs it; and, on PostgreSQL, the import through a proxy on the loopback
// interface that delays every packet, which shows how many round trips an import makes. It prints every
// figure beside its goal and ends with 1 while a goal is not met.
//
// Each measurement runs in a child process of its own, so its peak memory (ru_maxrss) is its own. The
// machine may be shared: the goals at 100,000 entries take the best of a few runs, import and floor
// alternating.
//
//   extrato-bench                                the table and the goals
//   extrato-bench generate LAYOUT ENTRIES PATH   writes one file (LAYOUT: febraban, ofx-sgml, ofx-xml, txt)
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

const int Sizes[] = {1000, 10000, 100000};
const Layout Layouts[] = {Layout::Febraban, Layout::OfxWithoutClosingTags, Layout::OfxWithClosingTags, Layout::Txt};
constexpr int GoalSize = 100000;
constexpr int RunsAtGoalSize = 3;
constexpr int LatencySize = 10000;
const int DelaysMs[] = {0, 1, 2};
// far beyond any one measurement, so that the whole table ends in bounded time
constexpr int ChildTimeoutMs = 5 * 60 * 1000;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

const char *engineName(Engine engine)
{
    return engine == Engine::Sqlite ? "sqlite" : "postgresql";
}

// The generated files of the run, made once.
class Files
{
public:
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

private:
    QTemporaryDir m_directory;
};

std::optional<Measurement> child(const QString &kind, Engine engine, Layout layout, int entries, const QString &path,
                                 std::optional<int> delayMs = std::nullopt)
{
    QStringList arguments{kind, QLatin1String(engineName(engine)), QLatin1String(StatementFileGenerator::name(layout)),
                          QString::number(entries), path};
    if (delayMs)
        arguments << QString::number(*delayMs * 1000);
    QProcess process;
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
    if (!a || !b)
        return a ? a : b;
    Measurement m = *a;
    m.stageMs = std::min(a->stageMs, b->stageMs);
    m.checkMs = std::min(a->checkMs, b->checkMs);
    m.commitMs = std::min(a->commitMs, b->commitMs);
    if (b->growthKb() < a->growthKb()) {
        m.peakKb = b->peakKb;
        m.baseKb = b->baseKb;
    }
    return m;
}

double perSecond(int entries, double milliseconds)
{
    return milliseconds > 0 ? entries * 1000.0 / milliseconds : 0;
}

QString rate(int entries, double milliseconds)
{
    return QString::number(perSecond(entries, milliseconds), 'f', 0).rightJustified(9);
}

QString ratio(double value, double floor)
{
    return (floor > 0 ? QString::number(value / floor, 'f', 2) + u'x' : QStringLiteral("-")).rightJustified(8);
}

double megabytes(double kilobytes)
{
    return kilobytes / 1024.0;
}

struct Verdict
{
    QString goal;
    bool met;
};

class Report
{
public:
    void goal(const QString &text, bool met) { m_verdicts << Verdict{text, met}; }

    // "name: figure (goal)", met when the figure is within the limit.
    void atMost(const QString &name, const QString &what, double value, double limit, const QString &unit)
    {
        goal(QStringLiteral("%1: %2 %3%4 (até %5%4)").arg(name, what).arg(value, 0, 'f', 2).arg(unit).arg(limit, 0, 'f', 0),
             value <= limit);
    }

    int close()
    {
        out() << "\nmetas:\n";
        bool all = true;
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

void importTable(Files &files, const QList<Engine> &engines, Report &report)
{
    out() << "lançamentos por segundo; entre parênteses a razão sobre o piso medido agora (a 100.000, o melhor de "
          << RunsAtGoalSize << " execuções)\n"
          << "motor       layout      lançam.  arquivo MB | ler+preparar      | +verificar        | gravar            | ponta a "
             "ponta | memória MB (x arquivo)\n";
    out().flush();
    for (const Engine engine : engines) {
        for (const Layout layout : Layouts) {
            for (const int entries : Sizes) {
                const QString path = files.path(layout, entries);
                std::optional<Measurement> run;
                std::optional<Measurement> floor;
                for (int i = 0; i < (entries == GoalSize ? RunsAtGoalSize : 1); ++i) {
                    run = best(run, child(QStringLiteral("import"), engine, layout, entries, path));
                    floor = best(floor, child(QStringLiteral("floor"), engine, layout, entries, path));
                }
                out() << QString::fromLatin1(engineName(engine)).leftJustified(11)
                      << QString::fromLatin1(StatementFileGenerator::name(layout)).leftJustified(10)
                      << QString::number(entries).rightJustified(9);
                const QString name = label(engine, layout) + QStringLiteral(" %1").arg(entries);
                if (!run || !floor) {
                    out() << "  a medição falhou\n";
                    report.goal(name + QStringLiteral(": medido"), false);
                    continue;
                }
                const double fileMb = double(run->fileBytes) / 1048576.0;
                const double growth = megabytes(run->growthKb());
                out() << QString::number(fileMb, 'f', 1).rightJustified(12) << " |" << rate(entries, run->stageMs)
                      << ratio(run->stageMs, floor->stageMs) << " |" << rate(entries, run->checkMs) << ratio(run->checkMs, floor->stageMs)
                      << " |" << rate(entries, run->commitMs) << ratio(run->commitMs, floor->commitMs) << " |"
                      << rate(entries, run->totalMs()).rightJustified(14) << " |" << QString::number(growth, 'f', 0).rightJustified(7)
                      << " (" << QString::number(growth / fileMb, 'f', 1) << "x)\n";
                out() << QString(42, u' ') << "piso |" << rate(entries, floor->stageMs) << "         |                   |"
                      << rate(entries, floor->commitMs) << "         |\n";
                out().flush();
                if (entries != GoalSize)
                    continue;
                report.atMost(name, QStringLiteral("memória sobre o arquivo"), growth / fileMb, 4, QStringLiteral("x"));
                if (engine == Engine::Sqlite) {
                    report.atMost(name, QStringLiteral("ler+preparar sobre o piso"), run->stageMs / floor->stageMs, 2, QStringLiteral("x"));
                    report.atMost(name, QStringLiteral("ler+preparar+verificar sobre o piso"), run->checkMs / floor->stageMs, 5,
                                  QStringLiteral("x"));
                    report.atMost(name, QStringLiteral("gravar sobre o piso"), run->commitMs / floor->commitMs, 3, QStringLiteral("x"));
                } else {
                    const double speed = perSecond(entries, run->totalMs());
                    report.goal(QStringLiteral("%1: ponta a ponta %2 lançamentos/s (ao menos 20.000; piso de COPY %3)")
                                    .arg(name)
                                    .arg(speed, 0, 'f', 0)
                                    .arg(perSecond(entries, floor->stageMs + floor->commitMs), 0, 'f', 0),
                                speed >= 20000);
                }
            }
        }
    }
}

// The tool as a user runs it, against the floor of the same file.
void commandLineTable(Files &files, Report &report)
{
    out() << "\nlinha de comando: extrato import ARQUIVO --json > /dev/null, " << GoalSize
          << " lançamentos, sem gravar (o melhor de " << RunsAtGoalSize << ")\n"
          << "motor       layout     ler+preparar ms  (piso)  +verificar ms  (piso)  memória MB (x arquivo)\n";
    out().flush();
    for (const Layout layout : Layouts) {
        const QString path = files.path(layout, GoalSize);
        std::optional<Measurement> run;
        std::optional<Measurement> floor;
        for (int i = 0; i < RunsAtGoalSize; ++i) {
            run = best(run, child(QStringLiteral("cli"), Engine::Sqlite, layout, GoalSize, path));
            floor = best(floor, child(QStringLiteral("floor"), Engine::Sqlite, layout, GoalSize, path));
        }
        const QString name = label(Engine::Sqlite, layout) + QStringLiteral(" linha de comando");
        out() << QStringLiteral("sqlite").leftJustified(11) << QString::fromLatin1(StatementFileGenerator::name(layout)).leftJustified(10);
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
        report.atMost(name, QStringLiteral("ler+preparar+verificar sobre o piso"), run->checkMs / floor->stageMs, 5, QStringLiteral("x"));
        report.atMost(name, QStringLiteral("memória sobre o arquivo"), growth / fileMb, 4, QStringLiteral("x"));
    }
}

// PostgreSQL directly and through the delaying proxy: the time an import's round trips add.
void latencyTable(Files &files, Report &report)
{
    out() << "\nlatência: PostgreSQL, " << LatencySize
          << " lançamentos com gravação, direto e por um proxy local que atrasa cada pacote em cada sentido\n"
          << "layout      direto ms  proxy 0 ms   1 ms    2 ms  viagens (estimadas)  1 ms / direto\n";
    out().flush();
    for (const Layout layout : Layouts) {
        const QString path = files.path(layout, LatencySize);
        const std::optional<Measurement> direct = child(QStringLiteral("import"), Engine::Postgres, layout, LatencySize, path);
        QList<std::optional<Measurement>> delayed;
        for (const int delay : DelaysMs)
            delayed << child(QStringLiteral("import"), Engine::Postgres, layout, LatencySize, path, delay);
        const QString name = label(Engine::Postgres, layout) + QStringLiteral(" %1 com atraso de 1 ms").arg(LatencySize);
        out() << QString::fromLatin1(StatementFileGenerator::name(layout)).leftJustified(10);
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
        out() << QString::number(roundTrips, 'f', 0).rightJustified(21) << ratio(delayed[1]->totalMs(), direct->totalMs()).rightJustified(15)
              << '\n';
        out().flush();
        report.atMost(name, QStringLiteral("tempo sobre o direto"), delayed[1]->totalMs() / direct->totalMs(), 2, QStringLiteral("x"));
    }
}

int table()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!bench::postgresUrl().isEmpty())
        engines << Engine::Postgres;
    else
        out() << "(EXTRATO_TEST_PG não definido: só SQLite)\n";
    Files files;
    Report report;
    importTable(files, engines, report);
    commandLineTable(files, report);
    if (engines.contains(Engine::Postgres))
        latencyTable(files, report);
    return report.close();
}

int usage()
{
    QTextStream(stderr) << "uso: extrato-bench [generate LAYOUT ENTRIES PATH | import|floor|cli ENGINE LAYOUT ENTRIES PATH [DELAY_US]]\n";
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return table();
    Layout layout;
    bool countOk = false;
    if (arguments.size() == 4 && arguments[0] == QLatin1String("generate") && StatementFileGenerator::parse(arguments[1], layout)) {
        const int entries = arguments[2].toInt(&countOk);
        QFile file(arguments[3]);
        if (!countOk || !file.open(QIODevice::WriteOnly))
            return usage();
        file.write(StatementFileGenerator::generate(layout, entries));
        return 0;
    }
    if (arguments.size() < 5 || arguments.size() > 6 || !StatementFileGenerator::parse(arguments[2], layout))
        return usage();
    const int entries = arguments[3].toInt(&countOk);
    const bool postgres = arguments[1] == QLatin1String("postgresql");
    if (!countOk || (!postgres && arguments[1] != QLatin1String("sqlite")))
        return usage();
    const Engine engine = postgres ? Engine::Postgres : Engine::Sqlite;
    const QString &path = arguments[4];
    std::optional<microseconds> delay;
    if (arguments.size() == 6)
        delay = microseconds(arguments[5].toLongLong());
    try {
        Measurement measurement;
        if (arguments[0] == QLatin1String("import"))
            measurement = bench::measureImport(engine, layout, path, delay);
        else if (arguments[0] == QLatin1String("floor"))
            measurement = bench::measureFloor(engine, layout, path, entries);
        else if (arguments[0] == QLatin1String("cli"))
            measurement = bench::measureCommandLine(engine, layout, path);
        else
            return usage();
        std::fputs(qPrintable(measurement.toLine() + u'\n'), stdout);
    } catch (const ModuleError &error) {
        std::fputs(qPrintable(error.message() + u'\n'), stderr);
        return 1;
    }
    return 0;
}
