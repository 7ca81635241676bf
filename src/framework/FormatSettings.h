#pragma once

#include <QChar>
#include <QDate>
#include <QString>

// The module's formatting settings: separators of numbers and the short date format.
// Brazilian by default; start-up keeps them, tests may replace them.
class FormatSettings
{
public:
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");

    static const FormatSettings &current();
    static void setCurrent(const FormatSettings &settings);

    // The value with a fixed count of decimals, thousands separators on request; no sign when the
    // rounded value is zero.
    QString formatNumber(double value, int decimals, bool thousands) const;

    // Dates in the short date format ("mm" in it is the month, as dates carry no time).
    QString formatDate(const QDate &date) const;
    QDate parseDate(const QString &text) const;

private:
    QString qtDateFormat() const;
};
