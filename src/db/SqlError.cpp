#include "SqlError.h"

#include "ModuleError.h"

#include <QStringList>

namespace db {

namespace {

bool onlyPointsIntoTheStatement(const QString &line)
{
    const QString trimmed = line.trimmed();
    return trimmed.startsWith(QLatin1String("LINE ")) || (!trimmed.isEmpty() && trimmed.count(u'^') == trimmed.size());
}

} // namespace

void throwSqlError(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (text.startsWith(QLatin1String("ERROR:")))
        text = text.mid(6).trimmed();
    QStringList kept;
    for (const QString &line : text.split(u'\n'))
        if (!onlyPointsIntoTheStatement(line))
            kept << line;
    throw ModuleError(kept.join(u'\n').trimmed());
}

} // namespace db
