/*
 * Builds the ORDER BY line for a column, splices it into a query's lines and runs the query again.
 * sortQuery passes the query's current text through sorted and stores the result before it opens
 * the query.
 */
#include "TitleSort.h"

#include "DataSet.h"
#include "SqlMarkers.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScopeGuard>

namespace TitleSort {

QString orderByLine(const QString &field, const QString &direction)
{
    QString line = QStringLiteral("ORDER BY ") + sqlmarkers::quotedName(field);
    // Without a direction the line ends at the quoted field, with no trailing space.
    if (!direction.isEmpty())
        line += u' ' + direction;
    return line;
}

QStringList sorted(const QStringList &sql, const QString &orderBy, WhereMarkerRule rule)
{
    QStringList lines = sql;
    const bool hasWhereMarker = sqlmarkers::lastLineContaining(lines, sqlmarkers::WhereMarker) >= 0;
    const int lastSort = sqlmarkers::lastLineContaining(lines, sqlmarkers::OrderByMarker);
    if (lastSort > 0)
        lines.erase(lines.begin() + lastSort, lines.end());
    // lastSort is -1 when no marker was found, so an old sort on any line, 0 included, suppresses
    // the WHERE marker under WhenNoSortWasFound.
    const bool addWhereMarker = rule == WhereMarkerRule::WhenTextHasNone ? !hasWhereMarker : lastSort < 0;
    if (addWhereMarker)
        lines << sqlmarkers::WhereMarker;
    lines << sqlmarkers::OrderByMarker << orderBy;
    return lines;
}

void sortQuery(db::DataSet &query, const QString &orderBy, WhereMarkerRule rule)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    // The guard restores the cursor on every way out, also when open throws.
    const auto cursor = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    query.setSql(sorted(query.sql(), orderBy, rule));
    query.open();
}

} // namespace TitleSort
