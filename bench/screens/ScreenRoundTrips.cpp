/*
 * Drives the real statement screens with simulated keys and clicks, and measures the time and
 * database round trips of each action. measureScreenActions() creates a demo database and has
 * runActions() go through the same list of actions twice, first on the server's own address and
 * then through a delaying proxy. Each pass gets fresh Screens, which own the session, the
 * connection and the forms. Within a pass the actions share those screens, and each one builds on
 * the state the one before it left. The two result lists are finally joined by position.
 */
#include "ScreenRoundTrips.h"

#include "Connection.h"
#include "DataBaseName.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "LatencyProxy.h"
#include "ModuleError.h"
#include "SharedServices.h"
#include "TF_ExtratoBancario.h"
#include "TF_ExtratoBancarioDetalhe.h"
#include "TF_PesquisaGlobal5.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

namespace {

// Shared by DemoDatabase and Screens, which works because each closes the session under this name
// before the other opens one.
const QString SessionName = QStringLiteral("extrato-screens-actions");
const QString Account = QStringLiteral("41235"); // the demo's Bradesco account
const QDate MonthStart(2024, 5, 1);
const QDate MonthEnd(2024, 5, 31);
// Has to lie between MonthStart and MonthEnd, since openStatement() looks for it in the list that
// listPeriod() filled.
const QDate OneDay(2024, 5, 2);
constexpr int BrowserGoal = 10;
constexpr int ActionGoal = 3;

// The demo database in a database of its own on the server, dropped at the end.
class DemoDatabase
{
public:
    explicit DemoDatabase(const erp::DatabaseUrl &server) : m_maintenance(server), m_url(server)
    {
        // Only m_url gets the new name; m_maintenance keeps the server's own database, from which
        // the destructor can drop this one.
        m_url.databaseName = QStringLiteral("extrato_screens_actions_%1").arg(QCoreApplication::applicationPid());
        {
            // The inner block destroys the handle before closeSession() removes the connection it
            // refers to.
            QSqlDatabase setup = erp::openSession(m_url, SessionName, erp::SessionMode::CreateIfMissing);
            erp::createSchema(setup, QStringLiteral("bench"));
            erp::loadDemoData(setup);
        }
        erp::closeSession(SessionName);
    }

    ~DemoDatabase()
    {
        {
            QSqlDatabase maintenance = erp::openSession(m_maintenance, SessionName);
            QSqlQuery(maintenance).exec(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(m_url.databaseName));
        }
        erp::closeSession(SessionName);
    }

    const erp::DatabaseUrl &url() const { return m_url; }

private:
    erp::DatabaseUrl m_maintenance;
    erp::DatabaseUrl m_url;
};

// The screens a user works in, on the module's connection, as the host's start opens them.
class Screens
{
public:
    explicit Screens(const erp::DatabaseUrl &address)
        : m_session(erp::openSession(address, SessionName)), m_connection(db::DataBaseName)
    {
        m_connection.setReviver(erp::readySessionAgain);
        m_connection.attach(m_session);
        SetEmpresa(1);
        // m_lookup owns the form and the global pointer only borrows it; the next Screens points
        // it at a form of its own.
        m_lookup = std::make_unique<TF_PesquisaGlobal5>();
        F_PesquisaGlobal5 = m_lookup.get();
    }

    // The explicit order matters: browser is the first member declared, so left to itself it would
    // be destroyed last, after the connection and session it was opened on. The forms go first,
    // then the connection lets go of the session, and the name is closed once no handle is left.
    ~Screens()
    {
        browser.reset();
        m_lookup.reset();
        m_connection.detach();
        m_session = QSqlDatabase();
        erp::closeSession(SessionName);
    }

    void openBrowser()
    {
        browser = std::make_unique<TF_ExtratoBancario>();
        browser->show();
        // Handles the events show() has queued, so that the work they set off falls within the
        // measured action.
        QCoreApplication::processEvents();
    }

    void typeAccount()
    {
        QLineEdit *field = browser->Edit_Conta;
        field->setFocus(Qt::TabFocusReason);
        // With the old text selected, the first key replaces it, so the field ends up holding just
        // Account.
        field->selectAll();
        QTest::keyClicks(field, Account);
        // Tab moves the focus on as a user would, so what the field does when it is left counts
        // towards the action.
        QTest::keyClick(field, Qt::Key_Tab);
    }

    void listPeriod()
    {
        // The dates go in as bare digits, 01052024 and 31052024. Focusing the second field leaves
        // the first, and the Tab after the loop leaves the second.
        for (DateEdit *date : {browser->AdrockDateTimeEdit1, browser->AdrockDateTimeEdit2}) {
            date->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(date, (date == browser->AdrockDateTimeEdit1 ? MonthStart : MonthEnd).toString(QStringLiteral("ddMMyyyy")));
        }
        QTest::keyClick(browser->AdrockDateTimeEdit2, Qt::Key_Tab);
        // Checked right after the last key, so the list has to be filled by the time the Tab has
        // been handled. An empty list stops the bench here, as openStatement() would have no row
        // to open.
        if (browser->MainTable->isEmpty())
            throw ModuleError(QStringLiteral("a lista do período está vazia"));
    }

    // Opens the statement of the day with its items ("Altera"); the entry screen is shown when openedAt() runs, and is
    // closed after it.
    void openStatement(const std::function<void()> &openedAt)
    {
        db::DataSet &list = *browser->MainTable;
        // The row number in the data set serves as the row in the grid's model, so both have to be
        // in the same order.
        for (int row = 0; row < list.recordCount(); ++row)
            if (list.value(row, list.fieldIndex(QStringLiteral("DATA_MOVIMENTO"))).toDate() == OneDay)
                browser->DBGrid1->setCurrentIndex(browser->DBGrid1->model()->index(row, 0));
        bool shown = false;
        // The entry screen is modal and click() is expected to return only once it has closed, so
        // the timer is started beforehand and fires from the dialog's own event loop.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto *entry = qobject_cast<TF_ExtratoBancarioDetalhe *>(QApplication::activeModalWidget());
            if (!entry || shown)
                return;
            // Set before openedAt() and reject(), so that a further tick during either returns at
            // once and the answer is reported a single time.
            shown = true;
            openedAt();
            // Closing the screen is what lets the click() below return.
            entry->reject();
        });
        poll.start(1);
        browser->findChild<QToolButton *>(QStringLiteral("B_Altera"))->click();
        if (!shown)
            throw ModuleError(QStringLiteral("a tela do extrato não abriu"));
    }

    std::unique_ptr<TF_ExtratoBancario> browser;

private:
    QSqlDatabase m_session;
    db::Connection m_connection;
    std::unique_ptr<TF_PesquisaGlobal5> m_lookup;
};

struct Action
{
    QString name;
    int goal;
    // Runs the action; calls done() where its answer is on the screen, when that is before it returns.
    std::function<void(Screens &, const std::function<void()> &done)> run;
};

// The order is part of the measurement: the account is typed into the opened browser, the period
// is listed for that account, and the statement is picked from that list. measureScreenActions()
// also matches results to actions by this order.
const std::vector<Action> &actions()
{
    static const std::vector<Action> all{
        {QStringLiteral("abrir o navegador"), BrowserGoal, [](Screens &s, const auto &) { s.openBrowser(); }},
        {QStringLiteral("conta digitada"), ActionGoal, [](Screens &s, const auto &) { s.typeAccount(); }},
        {QStringLiteral("lista do período"), ActionGoal, [](Screens &s, const auto &) { s.listPeriod(); }},
        {QStringLiteral("abrir um extrato com os itens (Altera)"), ActionGoal,
         [](Screens &s, const std::function<void()> &done) { s.openStatement(done); }},
    };
    return all;
}

struct Run
{
    long roundTrips = 0;
    double ms = 0;
};

// Runs every action in turn on the screens; the round trips and time of each, up to where its answer is shown.
std::vector<Run> runActions(const erp::DatabaseUrl &address, const std::function<long()> &roundTrips)
{
    // Built before the first reading, so opening the session and the lookup form is not charged to
    // an action.
    Screens screens(address);
    std::vector<Run> runs;
    for (const Action &action : actions()) {
        // The counter keeps running across actions, so each one is charged the difference: 40
        // before and 43 after make 3 round trips.
        const long before = roundTrips();
        QElapsedTimer clock;
        clock.start();
        std::optional<Run> answered;
        // Freezes the figures while the answer is on the screen; closing the entry screen
        // afterwards is left out.
        action.run(screens, [&] { answered = Run{roundTrips() - before, double(clock.nsecsElapsed()) / 1e6}; });
        // An action that never calls done() is measured up to its return instead.
        runs.push_back(answered.value_or(Run{roundTrips() - before, double(clock.nsecsElapsed()) / 1e6}));
    }
    return runs;
}

} // namespace

std::vector<ScreenActionCost> measureScreenActions(const erp::DatabaseUrl &server, int delayMs)
{
    // Declared first and so destroyed last: by the time its destructor drops the database, both
    // runs have closed their sessions and the proxy is gone.
    DemoDatabase database(server);
    // No proxy counts here, so the round trips stay 0 and only the times of this pass are used.
    const std::vector<Run> direct = runActions(database.url(), [] { return 0L; });
    bench::LatencyProxy proxy(server.option(QStringLiteral("host")), server.option(QStringLiteral("port")).toInt(),
                              std::chrono::milliseconds(delayMs), std::chrono::minutes(10));
    // Only host and port change, so the second pass reaches the same demo database by way of the
    // proxy.
    erp::DatabaseUrl delayed = database.url();
    delayed.setOption(QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    delayed.setOption(QStringLiteral("port"), QString::number(proxy.port()));
    const std::vector<Run> throughProxy = runActions(delayed, [&] { return proxy.roundTrips(); });
    std::vector<ScreenActionCost> costs;
    // Both lists hold one entry per action, because an action that fails throws and leaves no
    // shorter list behind.
    for (std::size_t i = 0; i < actions().size(); ++i)
        costs.push_back({actions()[i].name, actions()[i].goal, throughProxy[i].roundTrips, direct[i].ms, throughProxy[i].ms});
    return costs;
}
