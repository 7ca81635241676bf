#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace db {

// A statement text with its named parameters (":name") turned into positional placeholders.
// Names are found outside string literals, quoted identifiers, comments and "::" casts;
// every occurrence of a name becomes its own placeholder and is bound to the same value.
struct ParsedSql
{
    QString positional;        // the text with each ":name" replaced by "?"
    QList<qsizetype> placeholders; // where each of those "?" stands in the positional text
    QStringList occurrences;   // upper-cased parameter name of each placeholder, in order
    QStringList names;         // distinct parameter names, in order of first appearance (as written)
};

// renames: qualified names (upper case) to put in place of the name written, matched outside literals
// and comments, without regard to case.
ParsedSql parseNamedParameters(const QString &sql, const QHash<QString, QString> &renames = {});

// The positional text with its placeholders numbered as PostgreSQL writes them: $first, $first + 1, ...
QString numberedPlaceholders(const ParsedSql &parsed, int first = 1);

// The positional text with placeholder i (from 0) replaced by replacement(i).
QString replacedPlaceholders(const ParsedSql &parsed, const std::function<QString(int)> &replacement);

} // namespace db
