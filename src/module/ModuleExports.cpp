// The entry points of libextratobancario.so and its start-up at load.

#include "ModuleApplication.h"
#include "ModuleError.h"
#include "ModuleExports.h"
#include "PrintHook.h"
#include "ReportPrinter.h"
#include "TF_ExtratoBancario.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSqlDatabase>

namespace {

// Start-up runs when the library is loaded; what the application object still owns goes when it is
// unloaded. A host without a QApplication gets the object later, from its first call.
struct LibraryLifetime
{
    LibraryLifetime()
    {
        // the layers below the screens print through the print dialog of the screens
        report::PrintHook::install(report::ReportPrinter::printReport);
        if (!QCoreApplication::instance())
            return;
        try {
            ModuleApplication::instance();
        } catch (const std::exception &failure) {
            qWarning().noquote() << failure.what();
        }
    }
    ~LibraryLifetime()
    {
        ModuleApplication::finish();
        report::PrintHook::remove();
    }
};

const LibraryLifetime lifetime;

} // namespace

extern "C" Q_DECL_EXPORT void DBSync(qint32, void *hostDatabase, qint32)
{
    if (!hostDatabase)
        throw ModuleError(QStringLiteral("O sistema principal não informou a sua conexão com o banco de dados."));
    ModuleApplication::instance().DBSync(*static_cast<QSqlDatabase *>(hostDatabase));
}

extern "C" Q_DECL_EXPORT void Ex_F_ExtratoBancario(qint32, bool modal)
{
    ModuleApplication::instance().openScreen([] { return new TF_ExtratoBancario; }, modal);
}

extern "C" Q_DECL_EXPORT void LibExit()
{
    if (ModuleApplication *application = ModuleApplication::existing())
        application->LibExit();
}

// The host resolves the entry points through these types; keep them in step.
static_assert(std::is_same_v<decltype(&DBSync), module_exports::DBSyncFunction>);
static_assert(std::is_same_v<decltype(&Ex_F_ExtratoBancario), module_exports::ExFExtratoBancarioFunction>);
static_assert(std::is_same_v<decltype(&LibExit), module_exports::LibExitFunction>);
