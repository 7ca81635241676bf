#include "OfxNumbers.h"

#include "OfxTags.h"

#include <algorithm>

namespace ofx {

namespace {

// 9999999999999999.99 and the cent a rounding adds stay far inside 64 bits.
constexpr qsizetype MaxWholeDigits = 16;

bool allDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A copy of at most count bytes from the 1-based position index.
QByteArrayView copy1(QByteArrayView text, qsizetype index, qsizetype count)
{
    const qsizetype from = std::max<qsizetype>(index, 1) - 1;
    if (from >= text.size() || count <= 0)
        return {};
    return text.sliced(from, std::min(count, text.size() - from));
}

int digitsOrZero(QByteArrayView digits)
{
    if (digits.isEmpty() || !allDigits(digits))
        return 0;
    int value = 0;
    for (char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

} // namespace

std::optional<db::Cents> readDecimal(QByteArrayView text)
{
    text = trimBlanks(text);
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text = text.sliced(1);
    const qsizetype point = std::find_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; }) - text.begin();
    const QByteArrayView integer = text.first(point);
    const QByteArrayView fraction = point == text.size() ? QByteArrayView() : text.sliced(point + 1);
    if ((integer.isEmpty() && fraction.isEmpty()) || !allDigits(integer) || !allDigits(fraction))
        return std::nullopt;

    QByteArrayView whole = integer;
    while (whole.startsWith('0'))
        whole = whole.sliced(1);
    if (whole.size() > MaxWholeDigits)
        return std::nullopt;
    qint64 cents = 0;
    for (char digit : whole)
        cents = cents * 10 + (digit - '0');
    for (qsizetype k = 0; k < 2; ++k)
        cents = cents * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    if (fraction.size() > 2 && fraction[2] >= '5')
        ++cents;
    return db::Cents(negative ? -cents : cents);
}

// Only ASCII digits make a number, so counting bytes instead of characters changes nothing here. The day is counted
// here, as QDate's Gregorian calendar counts it, without the calendar's general machinery: a statement has a date per
// transaction.
std::optional<QDate> dateFromText(QByteArrayView value)
{
    value = trimBlanks(value);
    const int year = digitsOrZero(copy1(value, 1, 4));
    const int month = digitsOrZero(copy1(value, 5, 2));
    const int day = digitsOrZero(copy1(value, 7, 2));
    constexpr int DaysOfMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysOfMonth[month - 1] + (month == 2 && leap))
        return std::nullopt;
    // the Julian day number of a day of the proleptic Gregorian calendar
    const qint64 a = (14 - month) / 12;
    const qint64 y = year + 4800 - a;
    const qint64 m = month + 12 * a - 3;
    return QDate::fromJulianDay(day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045);
}

qint32 toIntOrZero(QByteArrayView text)
{
    bool ok = false;
    const qint32 value = trimBlanks(text).toInt(&ok);
    return ok ? value : 0;
}

} // namespace ofx
