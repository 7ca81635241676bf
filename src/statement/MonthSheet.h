#pragma once

#include "Cents.h"

#include <QDate>
#include <QString>
#include <QVector>

// The month of an account at a glance: each day of a calendar month with the status of its statements,
// the working days of the listed period that have none, and the day's credits and debits. No widgets:
// the browser's month view paints it.
namespace statement {

// A statement of the browser's list, as the month needs it; row is its row in the list.
struct ListedStatement
{
    QDate day;
    QString situacao;
    db::Cents debits;
    db::Cents credits;
    int row = -1;
};

enum class DayStatus { NoStatement, Open, Divergent, Conciliated };

struct MonthDay
{
    QDate day;
    DayStatus status = DayStatus::NoStatement;
    // A working day (Monday to Friday) of the listed period, before today, without a statement.
    bool missing = false;
    bool listed = false; // within the listed period
    db::Cents credits;
    db::Cents debits;
    int row = -1; // the list's row of the day's first statement; -1 without one
};

struct MonthSheet
{
    QVector<MonthDay> days; // the whole calendar month, from its first day
    db::Cents largest;      // the largest credit or debit total of a day, the bars' full height

    // The day of the month; nullptr for a date outside it.
    const MonthDay *dayOf(const QDate &day) const;
};

// The month that holds anyDay. A day with several statements takes the status that asks most of the user
// (divergent, then open, then reconciled) and the sums of their totals.
MonthSheet monthSheet(const QDate &anyDay, const QVector<ListedStatement> &statements, const QDate &periodFirst,
                      const QDate &periodLast, const QDate &today);

// The status of a statement's situacao ("A", "D", "C"); NoStatement for any other text.
DayStatus dayStatus(const QString &situacao);

} // namespace statement
