/*
 * Keeps the module's windows, data module and message responder alive inside a host application.
 * The constructor creates the shared instances and registers its windows in m_windows, where
 * openScreen also puts the non-modal screens. DBSync has to come before LibExit, because it needs
 * the data module that LibExit releases. After LibExit the object itself lives on until finish
 * deletes it, and the destructor then takes whatever is left.
 */
#include "ModuleApplication.h"

#include "Connection.h"
#include "ExceptionHook.h"
#include "FormatSettings.h"
#include "LanguageDispatcher.h"
#include "MessageBoxResponder.h"
#include "MessageService.h"
#include "ModuleError.h"
#include "SharedServices.h"
#include "TDataModule_Library.h"
#include "TF_Erro.h"
#include "TF_PesquisaGlobal.h"
#include "TF_PesquisaGlobal2.h"
#include "TF_PesquisaGlobal5.h"
#include "TF_PesquisaGlobal5Report.h"

#include <QApplication>
#include <QDialog>

namespace {

ModuleApplication *applicationObject = nullptr;

// Clears a module-wide reference, then destroys what it named.
template <typename Instance>
void release(Instance *&reference)
{
    // The reference is null before the destructor runs, so code reached from that destructor finds
    // no half-destroyed object. Releasing a null reference does nothing, which lets LibExit and
    // the destructor both release DataModule_Library.
    Instance *instance = reference;
    reference = nullptr;
    delete instance;
}

int languageOf(const db::Connection &connection)
{
    bool isNumber = false;
    // Surrounding blanks are ignored, so " 2 " gives 2; empty or non-numeric text leaves isNumber
    // false and selects Portuguese.
    const int language = connection.parameter(QStringLiteral("LANGUAGE")).trimmed().toInt(&isNumber);
    return isNumber ? language : LanguageDispatcher::Portuguese;
}

QDateTime wholeSeconds(const QDateTime &moment)
{
    // Drops the milliseconds: 10:00:05.900 becomes 10:00:05.000.
    return moment.addMSecs(-moment.time().msec());
}

} // namespace

ModuleApplication &ModuleApplication::instance()
{
    // The cast also fails for a plain QCoreApplication, which cannot carry widgets.
    if (!applicationObject) {
        if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
            throw ModuleError(QStringLiteral("O módulo de extrato bancário só funciona dentro de uma aplicação gráfica."));
        applicationObject = new ModuleApplication;
    }
    return *applicationObject;
}

ModuleApplication *ModuleApplication::existing()
{
    return applicationObject;
}

void ModuleApplication::finish()
{
    // Once the library is unloaded the routine's address is no longer valid, so it must not stay
    // registered with Qt. A second call deletes null, since the destructor resets
    // applicationObject.
    qRemovePostRoutine(&ModuleApplication::finish);
    delete applicationObject;
}

ModuleApplication::ModuleApplication()
{
    setObjectName(QStringLiteral("ExtratoBancarioApplication"));
    // The module-wide instances, in this order, hidden.
    F_PesquisaGlobal = new TF_PesquisaGlobal;
    adopt(F_PesquisaGlobal);
    F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    adopt(F_PesquisaGlobal2);
    F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    adopt(F_PesquisaGlobal5);
    F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
    adopt(F_PesquisaGlobal5Report);
    F_Erro = new TF_Erro;
    adopt(F_Erro);
    DataModule_Library = new TDataModule_Library(this);

    FormatSettings formats = FormatSettings::current();
    formats.shortDateFormat = QStringLiteral("dd/mm/yyyy");
    FormatSettings::setCurrent(formats);

    // A responder that is already set stays in place; m_messageBoxes is then null.
    if (!MessageService::responder()) {
        m_messageBoxes = std::make_unique<MessageBoxResponder>();
        MessageService::setResponder(m_messageBoxes.get());
    }
    // a host that never unloads the module still destroys its windows while the QApplication exists
    qAddPostRoutine(&ModuleApplication::finish);
}

ModuleApplication::~ModuleApplication()
{
    ExceptionHook::remove();
    // Newest first. Windows destroyed earlier, by LibExit for instance, have left a null QPointer
    // here, so nothing is deleted twice.
    for (auto window = m_windows.rbegin(); window != m_windows.rend(); ++window)
        delete window->data();
    // Goes after the windows and ahead of the QObject base, which would otherwise delete it as a
    // child without clearing the global.
    release(DataModule_Library);
    if (m_messageBoxes && MessageService::responder() == m_messageBoxes.get())
        MessageService::setResponder(nullptr);
    applicationObject = nullptr;
}

void ModuleApplication::adopt(QWidget *window)
{
    m_windows.emplace_back(window);
}

void ModuleApplication::DBSync(QSqlDatabase &hostDatabase)
{
    if (!DataModule_Library)
        throw ModuleError(QStringLiteral("O módulo de extrato bancário já foi liberado."));
    // F_Erro is looked up when a failure arrives, not when the hook is installed; without it the
    // failure is thrown on.
    ExceptionHook::install([](const ModuleError &failure) {
        if (!F_Erro)
            throw failure;
        F_Erro->Translate(failure);
    });
    db::Connection &database = *DataModule_Library->Database1;
    database.close(); // its data sets close first
    database.attach(hostDatabase);
    // Runs while attached; the local list carries the result across the detach below.
    const QStringList parameters = LeParametrosSessao();
    // the parameter list can only be replaced while detached
    database.detach();
    database.setParameters(parameters);
    database.attach(hostDatabase);
    // Has to follow setParameters, because languageOf reads LANGUAGE from the connection's
    // parameters.
    DataModule_Library->siLangDispatcher_Main->setActiveLanguage(languageOf(database));
}

void ModuleApplication::openScreen(const std::function<QDialog *()> &create, bool modal)
{
    std::unique_ptr<QDialog> screen(create());
    const QDateTime server = DataHoraServidor();
    const QDateTime local = QDateTime::currentDateTime();
    if (!modal) {
        // Registered before the unique_ptr lets go, so the screen has an owner throughout. This
        // path skips the clock comparison.
        adopt(screen.get());
        screen.release()->show();
        return;
    }
    if (!clocksAgree(server, local)) {
        MessageService::warning(QStringLiteral("Data/hora do servidor é muito diferente do computador local."));
        return;
    }
    screen->exec();
}

bool ModuleApplication::clocksAgree(const QDateTime &server, const QDateTime &local)
{
    constexpr qint64 tolerance = 3 * 60 * 60;
    // With local 12:00:00.700, a server at 15:00:00 is 10800 seconds away and agrees, while
    // 15:00:01 gives 10801 and does not. Without the truncation the latter would be 10800.3, cut
    // to 10800, and pass.
    return qAbs(wholeSeconds(local).secsTo(wholeSeconds(server))) <= tolerance;
}

void ModuleApplication::LibExit()
{
    // The hook goes first because its handler shows failures through F_Erro, released below.
    ExceptionHook::remove();
    // F_PesquisaGlobal5Report stays until the library is unloaded
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_Erro);
    release(DataModule_Library);
}
