/*
 * Line and text helpers for building queries: the sort is found and replaced by its marker line,
 * while names and typed words are escaped before they go into the SQL.
 */
#include "SqlMarkers.h"

namespace sqlmarkers {

int lastLineContaining(const QStringList &lines, const QString &marker)
{
    for (int i = int(lines.size()) - 1; i >= 0; --i)
        if (lines.at(i).contains(marker))
            return i;
    return -1;
}

QString quotedName(const QString &name)
{
    QString doubled = name;
    doubled.replace(u'"', QStringLiteral("\"\""));
    return u'"' + doubled + u'"';
}

QString literalForLike(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // The backslash is escaped too, or a typed one would act on the character after it: 50%_a
        // becomes 50\%\_a.
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

QStringList sortedBy(QStringList lines, const QString &field)
{
    const int order = lastLineContaining(lines, OrderByMarker);
    // Text without the marker loses nothing; the sort is appended at its end.
    if (order >= 0)
        lines.erase(lines.begin() + order, lines.end());
    lines << OrderByMarker << QStringLiteral("ORDER BY ") + quotedName(field);
    return lines;
}

} // namespace sqlmarkers
