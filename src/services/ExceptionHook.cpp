/*
 * Keeps one handler for the whole process and sends failures to it, falling back to a message box
 * and, if that fails too, to the log. reportCurrent converts the exception in flight with
 * currentFailure and passes it to report.
 */
#include "ExceptionHook.h"

#include "MessageService.h"

#include <QDebug>

namespace {

ExceptionHook::Handler &installed()
{
    static ExceptionHook::Handler handler;
    return handler;
}

// Rethrows the active exception to find its type, so it must run inside a catch block; with no
// exception active, the bare throw ends the program through std::terminate.
ModuleError currentFailure()
{
    try {
        throw;
    } catch (const ModuleError &failure) {
        return failure;
    } catch (const std::exception &failure) {
        return ModuleError(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        return ModuleError(QStringLiteral("Erro desconhecido."));
    }
}

void showByDefault(const ModuleError &failure) noexcept
{
    try {
        MessageService::error(failure.message());
    } catch (...) {
        // the message service itself failed: the log is the last place left
        qCritical().noquote() << failure.message();
    }
}

} // namespace

void ExceptionHook::install(Handler handler)
{
    installed() = std::move(handler);
}

void ExceptionHook::remove()
{
    installed() = nullptr;
}

bool ExceptionHook::isInstalled()
{
    return bool(installed());
}

void ExceptionHook::report(const ModuleError &failure) noexcept
{
    if (!installed()) {
        showByDefault(failure);
        return;
    }
    try {
        // a copy: the handler may remove the hook while it runs
        const Handler handler = installed();
        handler(failure);
    } catch (...) {
        showByDefault(currentFailure());
    }
}

void ExceptionHook::reportCurrent() noexcept
{
    try {
        // Abort has to be picked out here, because currentFailure would turn it into an ordinary
        // failure and show it.
        throw;
    } catch (const Abort &) {
        return;
    } catch (...) {
        report(currentFailure());
    }
}
