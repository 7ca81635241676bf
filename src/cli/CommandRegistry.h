#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace cli {

enum ExitCode { Success = 0, Failure = 1, UsageFailure = 2 };

// One option of a verb as its help explains it: "--db URL" and what it is for.
struct OptionHelp
{
    QString option;
    QString meaning;
};

// What an exit code of a verb tells.
struct ExitCodeHelp
{
    int code;
    QString meaning;
};

// One verb of the tool: what follows the verb on the command line goes to run(), which returns
// the exit code. A ModuleError escaping run() is reported by main() as a failure. "extrato <verb> --help"
// prints the usage, the summary, the options and the exit codes without running the verb.
struct Command
{
    QString verb;
    QString usage;    // the arguments, as shown after "extrato <verb>"
    QString summary;  // one line for the list of commands
    QList<OptionHelp> options;
    QList<ExitCodeHelp> exitCodes;
    std::function<int(const QStringList &arguments)> run;
    // The verb lays out pages (fonts, pictures): it runs with a GUI application on the offscreen platform.
    bool paints = false;
};

class CommandRegistry
{
public:
    static void add(const Command &command);
    static const Command *find(const QString &verb);
    static QList<Command> commands(); // by verb
};

// Each command file registers its verb with one static object of this kind.
struct CommandRegistration
{
    explicit CommandRegistration(const Command &command) { CommandRegistry::add(command); }
};

} // namespace cli
