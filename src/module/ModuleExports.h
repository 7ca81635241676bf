#pragma once

#include <QtGlobal>

// The three entry points of libextratobancario.so, as the host resolves them. The host calls, on its
// user-interface thread: DBSync once, Ex_F_ExtratoBancario any number of times, LibExit once, then
// unloads the library. A failure inside a call is thrown back to the host as a ModuleError.
namespace module_exports {

// hostDatabase: a QSqlDatabase* of the host's open connection; the module shares its session.
using DBSyncFunction = void (*)(qint32 ignored1, void *hostDatabase, qint32 ignored3);
using ExFExtratoBancarioFunction = void (*)(qint32 ignored, bool modal);
using LibExitFunction = void (*)();

inline constexpr const char *DBSyncName = "DBSync";
inline constexpr const char *ExFExtratoBancarioName = "Ex_F_ExtratoBancario";
inline constexpr const char *LibExitName = "LibExit";

} // namespace module_exports
