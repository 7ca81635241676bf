#pragma once

#include <QStringList>

namespace db {
class DataSet;
}

// The sort a click on a column title gives a screen's query: the old sort, from the last line
// holding the ORDER BY marker on (unless that is the very first line), gives way to the markers
// and the new ORDER BY line.
namespace TitleSort {

// When a WHERE marker line is added in front of the new sort.
enum class WhereMarkerRule {
    WhenTextHasNone,   // no line of the text holds the WHERE marker (browse screens)
    WhenNoSortWasFound // no line of the text held the ORDER BY marker (edit screens)
};

// "ORDER BY " and the field in double quotes (a quote inside doubled), then " " and the
// direction when one is given.
QString orderByLine(const QString &field, const QString &direction = {});

// The text sorted by orderBy.
QStringList sorted(const QStringList &sql, const QString &orderBy, WhereMarkerRule rule);

// Gives the query that sort and opens it again with its parameters, under the busy cursor. When
// it fails to open, the text keeps the new sort.
void sortQuery(db::DataSet &query, const QString &orderBy, WhereMarkerRule rule);

} // namespace TitleSort
