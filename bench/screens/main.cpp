// extrato-screens-bench: what a user of the statement screens waits for, on one account whose
// statements hold 10,000 and 1,000,000 items (500 a working day, so several years at the larger size):
// opening the browser's list for one month, opening one statement's items on the entry screen, and
// resolving a typed account number. SQLite always; PostgreSQL too when EXTRATO_TEST_PG names a server, and then also
// what the actions of the real screens cost over a long link: the round trips of each, counted through a proxy that
// delays every message 20 ms each way, and its time there beside its time on a direct session, against the goals of
// at most 10 round trips to open the browser and 3 for any other action. Ends with 1 while a goal is unmet.
// Each step runs on the same classes and statements the screens use, several times; the figures are
// the median with the fastest and the slowest run, beside the goal of 50 ms for each. The median is
// judged against the goal; the growth from the smallest to the largest size compares the fastest runs,
// which a busy machine disturbs least.
//
//   extrato-screens-bench [ITEMS...]     default: 10000 1000000

#include "AccountSelection.h"
#include "DataSet.h"
#include "ModuleError.h"
#include "ScaleDatabase.h"
#include "ScreenRoundTrips.h"
#include "StatementQueries.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Engine = erp::DatabaseUrl::Engine;

constexpr int Runs = 25;
constexpr double GoalMs = 50;
const QDate MonthStart(2024, 12, 1);
const QDate MonthEnd(2024, 12, 31);
const QDate OneDay(2024, 12, 16);

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

struct Timing
{
    double medianMs = 0;
    double fastestMs = 0;
    double slowestMs = 0;
};

// Runs the step several times; a step that does not find what it should fails the run.
Timing timed(const std::function<bool()> &step)
{
    std::vector<double> runs;
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        const bool right = step();
        runs.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!right)
            throw ModuleError(QStringLiteral("o passo medido não encontrou o que devia"));
    }
    std::sort(runs.begin(), runs.end());
    return {runs[runs.size() / 2], runs.front(), runs.back()};
}

struct Figures
{
    Timing monthList;
    Timing statementItems;
    Timing accountResolution;
    int statementsInMonth = 0;
    int itemsInStatement = 0;
};

Figures measure(Engine engine, int items)
{
    ScaleDatabase database(engine, items);
    Figures figures;

    db::DataSet list;
    list.setSql(statement::statementListSql());
    list.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), ScaleDatabase::Account);
    list.setParam(QStringLiteral("DATA_INICIAL"), MonthStart);
    list.setParam(QStringLiteral("DATA_FINAL"), MonthEnd);
    figures.monthList = timed([&] {
        list.close();
        list.open();
        return !list.isEmpty();
    });
    figures.statementsInMonth = list.recordCount();

    db::DataSet itemList;
    itemList.setSql(statement::itemListSql());
    itemList.setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), database.statementOf(OneDay));
    figures.statementItems = timed([&] {
        itemList.close();
        itemList.open();
        return itemList.recordCount() == ScaleDatabase::ItemsPerDay;
    });
    figures.itemsInStatement = itemList.recordCount();

    db::DataSet qConta;
    statement::AccountSelection selection(qConta, [](const QString &) { return QVariant(); });
    figures.accountResolution = timed([&] {
        selection.edited(ScaleDatabase::AccountNumber);
        selection.leaveField(ScaleDatabase::Company);
        return selection.sequencialContaCorrente().toInt() == ScaleDatabase::Account && selection.accountShown();
    });
    return figures;
}

constexpr int CellWidth = 34;

QString cell(const Timing &timing)
{
    const QString mark = timing.medianMs <= GoalMs ? QStringLiteral("ok") : QStringLiteral("OVER");
    return QStringLiteral("%1 ms (%2-%3) %4")
        .arg(timing.medianMs, 6, 'f', 2)
        .arg(timing.fastestMs, 0, 'f', 2)
        .arg(timing.slowestMs, 0, 'f', 2)
        .arg(mark)
        .leftJustified(CellWidth);
}

QString growth(const Timing &small, const Timing &large)
{
    return QStringLiteral("x%1").arg(large.fastestMs / small.fastestMs, 0, 'f', 2).leftJustified(CellWidth);
}

} // namespace

// The table of the screens' actions; false when an action needs more round trips than its goal.
bool printScreenActions(const erp::DatabaseUrl &server)
{
    constexpr int DelayMs = 20;
    out() << "\nScreen actions on PostgreSQL (demo database): round trips through a proxy delaying " << DelayMs
          << " ms each way, and time there beside a direct session\n\n";
    out() << QStringLiteral("%1%2%3%4%5\n")
                 .arg(QStringLiteral("action").leftJustified(42), QStringLiteral("round trips").leftJustified(14),
                      QStringLiteral("goal").leftJustified(8), QStringLiteral("direct").leftJustified(12), QStringLiteral("at 20 ms"));
    bool met = true;
    for (const ScreenActionCost &cost : measureScreenActions(server, DelayMs)) {
        const bool ok = cost.roundTrips <= cost.goal;
        met = met && ok;
        out() << cost.action.leftJustified(42) << QString::number(cost.roundTrips).leftJustified(14)
              << QStringLiteral("<= %1").arg(cost.goal).leftJustified(8) << QStringLiteral("%1 ms").arg(cost.directMs, 0, 'f', 1).leftJustified(12)
              << QStringLiteral("%1 ms").arg(cost.delayedMs, 0, 'f', 1).leftJustified(12) << (ok ? "ok" : "OVER") << "\n";
    }
    out().flush();
    return met;
}

int main(int argc, char *argv[])
{
    // the screens run without a display
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    std::vector<int> sizes;
    for (const QString &argument : application.arguments().mid(1)) {
        bool ok = false;
        const int items = argument.toInt(&ok);
        if (!ok || items < ScaleDatabase::ItemsPerDay) {
            QTextStream(stderr) << "uso: extrato-screens-bench [ITENS...] (cada um ao menos " << ScaleDatabase::ItemsPerDay << ")\n";
            return 2;
        }
        sizes.push_back(items);
    }
    if (sizes.empty())
        sizes = {10000, 1000000};

    std::vector<Engine> engines{Engine::Sqlite};
    if (!qEnvironmentVariableIsEmpty("EXTRATO_TEST_PG"))
        engines.push_back(Engine::Postgres);

    out() << "One account, " << ScaleDatabase::ItemsPerDay << " items a working day up to " << ScaleDatabase::LastDay.toString(Qt::ISODate)
          << "; median (fastest-slowest) of " << Runs << " runs; goal " << GoalMs << " ms each for the median\n\n";
    out() << QStringLiteral("engine      items      %1%2%3\n")
                 .arg(QStringLiteral("month list").leftJustified(CellWidth), QStringLiteral("one statement's items").leftJustified(CellWidth),
                      QStringLiteral("account resolution"));
    try {
        for (const Engine engine : engines) {
            const QString engineName = engine == Engine::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("postgresql");
            std::vector<Figures> results;
            for (const int items : sizes) {
                const Figures figures = measure(engine, items);
                out() << engineName.leftJustified(12) << QString::number(items).leftJustified(11) << cell(figures.monthList)
                      << cell(figures.statementItems) << cell(figures.accountResolution) << "   (" << figures.statementsInMonth
                      << " statements, " << figures.itemsInStatement << " items)\n";
                out().flush();
                results.push_back(figures);
            }
            if (results.size() > 1)
                out() << engineName.leftJustified(12) << QStringLiteral("growth").leftJustified(11)
                      << growth(results.front().monthList, results.back().monthList)
                      << growth(results.front().statementItems, results.back().statementItems)
                      << growth(results.front().accountResolution, results.back().accountResolution) << "\n";
        }
        if (std::find(engines.begin(), engines.end(), Engine::Postgres) != engines.end()
            && !printScreenActions(erp::DatabaseUrl::parse(qEnvironmentVariable("EXTRATO_TEST_PG"))))
            return 1;
    } catch (const ModuleError &failure) {
        out().flush();
        QTextStream(stderr) << failure.message() << "\n";
        return 1;
    }
    return 0;
}
