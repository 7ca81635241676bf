// extrato-host: a small stand-in for the host ERP application. It opens the database, hands the
// connection parameters over to the module, loads libextratobancario.so and calls its entry points in
// the host's order: DBSync, Ex_F_ExtratoBancario, LibExit; then it unloads the module.
//
// Exit codes: 0 done, 1 the database or a call of the module failed, 2 wrong arguments,
// 3 the module or one of its entry points cannot be found.

#include "Connection.h"
#include "ErpDatabase.h"
#include "ModuleConfiguration.h"
#include "HandOver.h"
#include "HostOptions.h"
#include "ModuleError.h"
#include "ModuleLibrary.h"
#include "Query.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QWidget>

namespace {

constexpr int hostCompany = 1;

void complain(const QString &text)
{
    QTextStream(stderr) << "extrato-host: " << text << Qt::endl;
}

// A failure that ends the program is also shown in a window, where a person sees the screen: started from a desktop
// icon, nobody reads the standard error.
void complainAndEnd(const QString &text)
{
    complain(text);
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QMessageBox::critical(nullptr, QStringLiteral("Lançamento de Extrato Bancário"), text);
}

// With --create-demo a database that does not exist yet is created with the demo data first.
QSqlDatabase openHostDatabase(const HostOptions &options, const erp::DatabaseUrl &url)
{
    const QString name = QStringLiteral("extrato-host");
    if (!options.createDemo)
        return erp::openSession(url, name);
    QSqlDatabase session = erp::openSession(url, name, erp::SessionMode::CreateIfMissing);
    if (!erp::schemaExists(session)) {
        erp::createSchema(session, ModuleConfiguration::load().ensureRolePassword());
        erp::loadDemoData(session);
    }
    return session;
}

// The host's own session state: its company, and the parameters the module takes over in DBSync.
void prepareSession(QSqlDatabase &session, const erp::DatabaseUrl &url, int language)
{
    db::Connection host(QStringLiteral("Host"));
    host.attach(session);
    db::Query company(host);
    company.setSql(QStringLiteral("SELECT pkg_verta_set_empresa(:empresa) FROM DUAL"));
    company.setParam(QStringLiteral("empresa"), hostCompany);
    company.open();
    writeHandOver(host, hostParameters(url, language, hostCompany));
}

bool anyWindowVisible()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget *window) { return window->isVisible(); });
}

// Runs the module's calls; a failure in any of them is the module's answer to the host.
int runModule(ModuleLibrary &module, QSqlDatabase &session, const HostOptions &options)
{
    int exitCode = 0;
    try {
        module.DBSync(session);
        module.Ex_F_ExtratoBancario(options.modal);
        if (!options.modal && anyWindowVisible())
            QApplication::exec();
    } catch (const std::exception &failure) {
        complainAndEnd(QString::fromUtf8(failure.what()));
        exitCode = 1;
    }
    try {
        module.LibExit();
    } catch (const std::exception &failure) {
        complain(QString::fromUtf8(failure.what()));
        exitCode = 1;
    }
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // the arguments are read before any window system is asked for: --help and a wrong call need none
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    HostOptions options;
    try {
        options = HostOptions::parse(arguments);
    } catch (const ModuleError &failure) {
        complain(failure.message());
        QTextStream(stderr) << HostOptions::usage() << Qt::endl;
        return 2;
    }
    if (options.help) {
        QTextStream(stdout) << HostOptions::helpText() << Qt::endl;
        return 0;
    }

    QApplication application(argc, argv);
    QSqlDatabase session;
    try {
        const erp::DatabaseUrl url = erp::DatabaseUrl::parse(options.databaseUrl);
        session = openHostDatabase(options, url);
        prepareSession(session, url, options.language);
    } catch (const ModuleError &failure) {
        complainAndEnd(failure.message());
        return 1;
    }

    ModuleLibrary module;
    try {
        module.load(ModuleLibrary::locate(options.modulePath));
    } catch (const ModuleError &failure) {
        complainAndEnd(failure.message());
        return 3;
    }
    const int exitCode = runModule(module, session, options);
    module.unload();
    return exitCode;
}
