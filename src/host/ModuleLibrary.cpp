/*
 * Finds the module's shared library, loads it and forwards the host's calls to its three entry
 * points. load fills the function pointers, unload clears them, and each call goes through entry,
 * which throws while they are null. load must therefore come before the first call.
 */
#include "ModuleLibrary.h"

#include "ModuleError.h"

#include <QCoreApplication>
#include <QDir>

ModuleLibrary::~ModuleLibrary()
{
    unload();
}

QString ModuleLibrary::locate(const QString &givenPath)
{
    if (!givenPath.isEmpty())
        return givenPath;
    const QString fromEnvironment = qEnvironmentVariable("EXTRATO_MODULE");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // Relative to the executable's directory, not the working directory, so the host can be
    // started from anywhere.
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../module/libextratobancario.so"));
}

void ModuleLibrary::load(const QString &path)
{
    // Drops the pointers into a library loaded earlier before the name changes.
    unload();
    m_library.setFileName(path);
    if (!m_library.load())
        throw ModuleError(QStringLiteral("Não foi possível carregar o módulo %1: %2").arg(path, m_library.errorString()));
    try {
        m_dbSync = reinterpret_cast<module_exports::DBSyncFunction>(resolve(module_exports::DBSyncName));
        m_exFExtratoBancario = reinterpret_cast<module_exports::ExFExtratoBancarioFunction>(
            resolve(module_exports::ExFExtratoBancarioName));
        m_libExit = reinterpret_cast<module_exports::LibExitFunction>(resolve(module_exports::LibExitName));
    } catch (const ModuleError &) {
        // One missing entry point undoes the whole load, so the three pointers are either all set
        // or all null.
        unload();
        throw;
    }
}

QFunctionPointer ModuleLibrary::resolve(const char *symbol)
{
    if (QFunctionPointer function = m_library.resolve(symbol))
        return function;
    throw ModuleError(QStringLiteral("O módulo %1 não exporta a função %2.")
                          .arg(m_library.fileName(), QString::fromLatin1(symbol)));
}

void ModuleLibrary::unload()
{
    // Cleared first, so that no pointer outlives the code it leads to; a later call then throws
    // instead of jumping into unmapped memory.
    m_dbSync = nullptr;
    m_exFExtratoBancario = nullptr;
    m_libExit = nullptr;
    if (m_library.isLoaded())
        m_library.unload();
}

template <typename Function>
Function ModuleLibrary::entry(Function function) const
{
    if (!function)
        throw ModuleError(QStringLiteral("O módulo não está carregado."));
    return function;
}

void ModuleLibrary::DBSync(QSqlDatabase &hostDatabase) const
{
    // The module receives a pointer to the host's own database object, not a copy made here.
    entry(m_dbSync)(0, &hostDatabase, 0);
}

void ModuleLibrary::Ex_F_ExtratoBancario(bool modal) const
{
    entry(m_exFExtratoBancario)(0, modal);
}

void ModuleLibrary::LibExit() const
{
    entry(m_libExit)();
}
