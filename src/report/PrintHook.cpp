/*
 * Keeps one process-wide print handler and passes reports to it.
 */
#include "PrintHook.h"

#include "ModuleError.h"

namespace report {

namespace {

PrintHook::Handler &installed()
{
    // Created on first use, so install works even during static initialisation; an empty handler
    // means none is installed.
    static PrintHook::Handler handler;
    return handler;
}

} // namespace

void PrintHook::install(Handler handler)
{
    installed() = std::move(handler);
}

void PrintHook::remove()
{
    installed() = nullptr;
}

bool PrintHook::isInstalled()
{
    return bool(installed());
}

void PrintHook::print(const Report &report)
{
    if (!installed())
        throw ModuleError(QStringLiteral("Não há impressão disponível neste programa."));
    installed()(report);
}

} // namespace report
