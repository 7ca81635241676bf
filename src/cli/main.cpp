// extrato: the command-line tool of the bank statement module, for administrators and batch work.
#include "CommandLine.h"
#include "CommandRegistry.h"
#include "ModuleError.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace {

// Returns UsageFailure so that main can return this call directly when the verb is missing or
// unknown; the help verb ignores the value. It flushes itself because those paths skip the flush
// after run.
int listCommands(QTextStream &stream)
{
    stream << "uso: extrato <comando> [opções]\n\ncomandos:\n";
    for (const cli::Command &command : cli::CommandRegistry::commands())
        stream << "  extrato " << command.verb << ' ' << command.usage << "\n      " << command.summary << '\n';
    stream << "\n\"extrato <comando> --help\" explica as opções e os códigos de saída de cada comando.\n";
    stream.flush();
    return cli::UsageFailure;
}

} // namespace

int main(int argc, char *argv[])
{
    // The verb is read from the raw arguments because it decides which application class to
    // create, and Qt's own argument list exists only after that.
    const cli::Command *painting = argc > 1 ? cli::CommandRegistry::find(QString::fromLocal8Bit(argv[1])) : nullptr;
    // a session without a runtime folder (cron, su) gets a private one, which the platform asks for
    std::optional<QTemporaryDir> runtimeFolder;
    // Declared after runtimeFolder and so destroyed before it: the temporary folder is removed
    // only once the application is gone.
    std::unique_ptr<QCoreApplication> application;
    // The environment has to be set before QGuiApplication is constructed, since its constructor
    // starts the platform plugin.
    if (painting && painting->paints) {
        // pages need fonts, not a display
        qputenv("QT_QPA_PLATFORM", "offscreen");
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            runtimeFolder.emplace();
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
        }
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QStringList arguments = application->arguments().mid(1);
    if (arguments.isEmpty())
        return listCommands(cli::standardError());
    const QString verb = arguments.takeFirst();
    if (verb == QLatin1String("--help") || verb == QLatin1String("help")) {
        listCommands(cli::standardOutput());
        return cli::Success;
    }
    const cli::Command *command = cli::CommandRegistry::find(verb);
    if (!command) {
        cli::standardError() << "extrato: comando desconhecido: " << verb << '\n';
        return listCommands(cli::standardError());
    }
    // Comes before run, so help works without the options that the command requires.
    if (cli::asksForHelp(arguments))
        return cli::printHelp(*command, cli::standardOutput());
    try {
        const int code = command->run(arguments);
        cli::standardOutput().flush();
        return code;
    } catch (const ModuleError &error) {
        return cli::fail(error.message());
    }
}
