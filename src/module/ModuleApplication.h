#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class MessageBoxResponder;
class QDialog;
class QSqlDatabase;
class QWidget;

// The module's application object. The process has one QApplication, the host's; this object stands
// for the module's own: it creates the module-wide instances at library load and owns them and every
// window the module leaves open until the library is unloaded (or, should the host never unload it,
// until the QApplication is destroyed). It carries out the three exported calls.
class ModuleApplication : public QObject
{
    Q_OBJECT
public:
    // The object, created on first use; that needs a QApplication (ModuleError otherwise).
    static ModuleApplication &instance();
    static ModuleApplication *existing();
    // Destroys the object with everything it still owns.
    static void finish();

    // Binds the module to the host's open connection and takes over its parameters and language.
    void DBSync(QSqlDatabase &hostDatabase);
    // Creates a screen with create. Modal: runs it when the server's clock agrees with the local one
    // and destroys it afterwards. Non-modal: shows it and keeps it until unload.
    void openScreen(const std::function<QDialog *()> &create, bool modal);
    // Releases the module-wide instances and removes the exception hook.
    void LibExit();

    // More than 3 hours (0.125 day) apart either way is too much; exactly 3 hours is not. The server
    // reads whole seconds, so the local clock is compared at that resolution.
    static bool clocksAgree(const QDateTime &server, const QDateTime &local);

private:
    ModuleApplication();
    ~ModuleApplication() override;

    void adopt(QWidget *window);

    std::vector<QPointer<QWidget>> m_windows;
    std::unique_ptr<MessageBoxResponder> m_messageBoxes;
};
