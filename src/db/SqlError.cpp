/*
 * Turns a failed query into a ModuleError that shows the engine's message alone.
 */
#include "SqlError.h"

#include "ModuleError.h"

#include <QStringList>

namespace db {

namespace {

bool onlyPointsIntoTheStatement(const QString &line)
{
    // The isEmpty() test keeps blank lines: with no characters, zero carets would equal size zero
    // and count as a caret line.
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1String("LINE ")) || (!trimmed.isEmpty() && trimmed.count(u'^') == trimmed.size());
}

} // namespace

QString engineText(const QString &raw)
{
    QString text = raw.trimmed();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    QStringList kept;
    for (const QString &line : text.split(u'\n'))
        if (!onlyPointsIntoTheStatement(line))
            kept << line;
    return kept.join(u'\n').trimmed();
}

void throwSqlError(const QSqlError &error)
{
    // Blank engine text falls back to error.text().
    const QString text = error.databaseText().trimmed();
    throw ModuleError(engineText(text.isEmpty() ? error.text() : text));
}

} // namespace db
