/*
 * Keeps the tool's verbs in one list, built on first use because static objects add to it before
 * main.
 */
#include "CommandRegistry.h"

#include <algorithm>

namespace cli {

namespace {

QList<Command> &registered()
{
    static QList<Command> commands;
    return commands;
}

} // namespace

void CommandRegistry::add(const Command &command)
{
    registered() << command;
}

const Command *CommandRegistry::find(const QString &verb)
{
    // The pointer goes into the list, so a later add() can leave it dangling.
    for (const Command &command : registered())
        if (command.verb == verb)
            return &command;
    return nullptr;
}

QList<Command> CommandRegistry::commands()
{
    QList<Command> sorted = registered();
    std::sort(sorted.begin(), sorted.end(), [](const Command &a, const Command &b) { return a.verb < b.verb; });
    return sorted;
}

} // namespace cli
