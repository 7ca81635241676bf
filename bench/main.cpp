// extrato-bench: speed and memory of the statement file import (read, stage, check, commit) on generated
// files of 1,000, 10,000 and 100,000 entries, on SQLite and, when EXTRATO_TEST_PG names a server, on
// PostgreSQL, side by side with the floor measured in the same run: the same file read line by line with
// one plain insert per entry (SQLite: one prepared statement in one transaction; PostgreSQL: COPY), and
// the same items and header files inserted plainly for the commit.
//
// Each measurement runs in a child process of its own, so its peak memory (ru_maxrss) is its own.
//
//   extrato-bench                               the table, with the goals judged at 100,000 entries
//   extrato-bench generate LAYOUT ENTRIES PATH  writes one file (LAYOUT: febraban, ofx-sgml, ofx-xml, txt)
//   extrato-bench import|floor ENGINE LAYOUT ENTRIES
//                                               one measurement (ENGINE: sqlite, postgresql), one result line

#include "ImportBenchmark.h"
#include "ModuleError.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

using bench::Engine;
using bench::Measurement;
using Layout = StatementFileGenerator::Layout;

const int Sizes[] = {1000, 10000, 100000};
const Layout Layouts[] = {Layout::Febraban, Layout::OfxWithoutClosingTags, Layout::OfxWithClosingTags, Layout::Txt};

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

const char *engineName(Engine engine)
{
    return engine == Engine::Sqlite ? "sqlite" : "postgresql";
}

std::optional<Measurement> child(const QString &kind, Engine engine, Layout layout, int entries)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(),
                  {kind, QLatin1String(engineName(engine)), QLatin1String(StatementFileGenerator::name(layout)), QString::number(entries)});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    Measurement measurement;
    if (!Measurement::fromLine(QString::fromLatin1(process.readAllStandardOutput()), measurement))
        return std::nullopt;
    return measurement;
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

int table()
{
    QList<Engine> engines{Engine::Sqlite};
    if (!bench::postgresUrl().isEmpty())
        engines << Engine::Postgres;
    else
        out() << "(EXTRATO_TEST_PG não definido: só SQLite)\n";
    out() << "lançamentos por segundo; entre parênteses a razão sobre o piso medido agora\n"
          << "motor       layout      lançam.  arquivo MB | ler+preparar      | +verificar        | gravar            | ponta a "
             "ponta | pico MB (Δ)\n";
    out().flush();
    QList<Verdict> verdicts;
    for (const Engine engine : engines) {
        for (const Layout layout : Layouts) {
            for (const int entries : Sizes) {
                const std::optional<Measurement> run = child(QStringLiteral("import"), engine, layout, entries);
                const std::optional<Measurement> floor = child(QStringLiteral("floor"), engine, layout, entries);
                out() << QString::fromLatin1(engineName(engine)).leftJustified(11)
                      << QString::fromLatin1(StatementFileGenerator::name(layout)).leftJustified(10)
                      << QString::number(entries).rightJustified(9);
                if (!run || !floor) {
                    out() << "  a medição falhou\n";
                    verdicts << Verdict{QStringLiteral("%1 %2 %3 medido").arg(engineName(engine), StatementFileGenerator::name(layout)).arg(entries), false};
                    continue;
                }
                const double total = run->checkMs + run->commitMs;
                const double growth = megabytes(double(run->peakKb - run->baseKb));
                out() << QString::number(double(run->fileBytes) / 1048576.0, 'f', 1).rightJustified(12) << " |"
                      << rate(entries, run->stageMs) << ratio(run->stageMs, floor->stageMs) << " |"
                      << rate(entries, run->checkMs) << ratio(run->checkMs, floor->stageMs) << " |"
                      << rate(entries, run->commitMs) << ratio(run->commitMs, floor->commitMs) << " |"
                      << rate(entries, total).rightJustified(14) << " |"
                      << QString::number(megabytes(double(run->peakKb)), 'f', 0).rightJustified(7) << " ("
                      << QString::number(growth, 'f', 0) << ")\n";
                out() << QString(42, u' ') << "piso |" << rate(entries, floor->stageMs) << "         |                   |"
                      << rate(entries, floor->commitMs) << "         |\n";
                out().flush();
                if (entries != 100000)
                    continue;
                const QString name = QStringLiteral("%1 %2 100.000: ").arg(engineName(engine), StatementFileGenerator::name(layout));
                const double fileMb = double(run->fileBytes) / 1048576.0;
                verdicts << Verdict{name + QStringLiteral("memória %1 MB para um arquivo de %2 MB (até 4x)").arg(growth, 0, 'f', 0).arg(fileMb, 0, 'f', 0),
                                    growth <= 4 * fileMb};
                if (engine == Engine::Sqlite) {
                    verdicts << Verdict{name + QStringLiteral("ler+preparar %1x o piso (até 1,5x)").arg(run->stageMs / floor->stageMs, 0, 'f', 2),
                                        run->stageMs <= 1.5 * floor->stageMs}
                             << Verdict{name + QStringLiteral("ler+preparar+verificar %1x o piso (até 5x)").arg(run->checkMs / floor->stageMs, 0, 'f', 2),
                                        run->checkMs <= 5 * floor->stageMs}
                             << Verdict{name + QStringLiteral("gravar %1x o piso (até 3x)").arg(run->commitMs / floor->commitMs, 0, 'f', 2),
                                        run->commitMs <= 3 * floor->commitMs};
                } else {
                    verdicts << Verdict{name + QStringLiteral("ponta a ponta %1 lançamentos/s (ao menos 20.000)").arg(perSecond(entries, total), 0, 'f', 0),
                                        perSecond(entries, total) >= 20000};
                }
            }
        }
    }
    out() << "\nmetas:\n";
    bool all = true;
    for (const Verdict &verdict : verdicts) {
        out() << (verdict.met ? "  ok      " : "  FALHOU  ") << verdict.goal << '\n';
        all = all && verdict.met;
    }
    out().flush();
    return all ? 0 : 1;
}

int usage()
{
    QTextStream(stderr) << "uso: extrato-bench [generate LAYOUT ENTRIES PATH | import|floor ENGINE LAYOUT ENTRIES]\n";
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
    if (arguments.size() != 4 || !StatementFileGenerator::parse(arguments[2], layout))
        return usage();
    const int entries = arguments[3].toInt(&countOk);
    const bool postgres = arguments[1] == QLatin1String("postgresql");
    if (!countOk || (!postgres && arguments[1] != QLatin1String("sqlite")))
        return usage();
    const Engine engine = postgres ? Engine::Postgres : Engine::Sqlite;
    try {
        Measurement measurement;
        if (arguments[0] == QLatin1String("import"))
            measurement = bench::measureImport(engine, layout, entries);
        else if (arguments[0] == QLatin1String("floor"))
            measurement = bench::measureFloor(engine, layout, entries);
        else
            return usage();
        std::fputs(qPrintable(measurement.toLine() + u'\n'), stdout);
    } catch (const ModuleError &error) {
        std::fputs(qPrintable(error.message() + u'\n'), stderr);
        return 1;
    }
    return 0;
}
