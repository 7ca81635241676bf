#pragma once

#include "ModuleExports.h"

#include <QLibrary>
#include <QSqlDatabase>
#include <QString>

// The loaded bank statement module as the host drives it: the library and its three entry points.
// Loading fails with a ModuleError that names the library or the missing entry point.
class ModuleLibrary
{
public:
    ModuleLibrary() = default;
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary &) = delete;
    ModuleLibrary &operator=(const ModuleLibrary &) = delete;

    // The library to load: the given path, else EXTRATO_MODULE, else ../module/libextratobancario.so
    // beside the running executable.
    static QString locate(const QString &givenPath);

    void load(const QString &path);
    bool isLoaded() const { return m_library.isLoaded(); }
    void unload();

    void DBSync(QSqlDatabase &hostDatabase) const;
    void Ex_F_ExtratoBancario(bool modal) const;
    void LibExit() const;

private:
    QFunctionPointer resolve(const char *symbol);
    template <typename Function>
    Function entry(Function function) const;

    QLibrary m_library;
    module_exports::DBSyncFunction m_dbSync = nullptr;
    module_exports::ExFExtratoBancarioFunction m_exFExtratoBancario = nullptr;
    module_exports::LibExitFunction m_libExit = nullptr;
};
