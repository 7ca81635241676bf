/*
 * Builds a calendar month from a list of statements in three passes: create the days, fold the
 * statements into them, then derive what needs finished totals. Days are addressed by position,
 * with the 1st of the month at index 0, so the vector must stay gapless and in date order.
 */
#include "MonthSheet.h"

#include <algorithm>

namespace statement {

namespace {

// How much a status asks of the user, to pick one for a day of several statements.
int weight(DayStatus status)
{
    switch (status) {
    case DayStatus::NoStatement:
        return 0;
    case DayStatus::Conciliated:
        return 1;
    case DayStatus::Open:
        return 2;
    case DayStatus::Divergent:
        return 3;
    }
    return 0;
}

} // namespace

DayStatus dayStatus(const QString &situacao)
{
    if (situacao == QLatin1String("D"))
        return DayStatus::Divergent;
    if (situacao == QLatin1String("C"))
        return DayStatus::Conciliated;
    if (situacao == QLatin1String("A"))
        return DayStatus::Open;
    return DayStatus::NoStatement;
}

const MonthDay *MonthSheet::dayOf(const QDate &day) const
{
    // Matching year and month keeps the index below within the vector. The returned pointer is
    // good only while days is not changed.
    if (days.isEmpty() || !day.isValid() || day.year() != days.first().day.year() || day.month() != days.first().day.month())
        return nullptr;
    return &days.at(day.day() - 1);
}

MonthSheet monthSheet(const QDate &anyDay, const QVector<ListedStatement> &statements, const QDate &periodFirst,
                      const QDate &periodLast, const QDate &today)
{
    MonthSheet sheet;
    const QDate first(anyDay.year(), anyDay.month(), 1);
    for (int i = 0; i < anyDay.daysInMonth(); ++i) {
        MonthDay day;
        day.day = first.addDays(i);
        day.listed = day.day >= periodFirst && day.day <= periodLast;
        sheet.days.append(day);
    }
    for (const ListedStatement &statement : statements) {
        if (statement.day.year() != first.year() || statement.day.month() != first.month())
            continue;
        MonthDay &day = sheet.days[statement.day.day() - 1];
        const DayStatus status = dayStatus(statement.situacao);
        // Only a heavier status replaces the current one: Open (2) gives way to Divergent (3), but
        // a Conciliated statement (1) leaves it alone. The totals below are added in either case.
        if (weight(status) > weight(day.status))
            day.status = status;
        day.credits += statement.credits;
        day.debits += statement.debits;
        // Keeps the lowest row whatever order the statements come in: 5 and then 3 leaves 3. The
        // test for -1 lets the first statement in.
        if (day.row < 0 || statement.row < day.row)
            day.row = statement.row;
    }
    for (MonthDay &day : sheet.days) {
        day.missing = day.listed && day.status == DayStatus::NoStatement && day.day < today && day.day.dayOfWeek() <= 5;
        // Sizes are compared without sign, so credits of 100 and debits of -250 give 250.
        sheet.largest = std::max({sheet.largest, day.credits.abs(), day.debits.abs()});
    }
    return sheet;
}

} // namespace statement
