#include "OfxNumbers.h"

#include "OfxTags.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>

namespace ofx {

namespace {

constexpr qint64 MillionthsPerUnit = 1'000'000;
constexpr qsizetype ExactFractionDigits = 6;
constexpr qsizetype ExactIntegerDigits = 12;

bool allDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The magnitude in millionths, when it has at most six decimals and is under a trillion.
std::optional<qint64> exactMillionths(QByteArrayView integer, QByteArrayView fraction)
{
    while (integer.startsWith('0'))
        integer = integer.sliced(1);
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (integer.size() > ExactIntegerDigits || fraction.size() > ExactFractionDigits)
        return std::nullopt;
    qint64 units = 0;
    for (char digit : integer)
        units = units * 10 + (digit - '0');
    qint64 parts = 0;
    for (qsizetype k = 0; k < ExactFractionDigits; ++k)
        parts = parts * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    return units * MillionthsPerUnit + parts;
}

// Both operands are exact and the division rounds once, so the double is the nearest to the decimal number.
constexpr qint64 ExactlyDividedMillionths = qint64(1) << 53;

std::optional<double> magnitudeOf(QByteArrayView integer, QByteArrayView fraction, std::optional<qint64> millionths)
{
    if (millionths && *millionths < ExactlyDividedMillionths)
        return double(*millionths) / double(MillionthsPerUnit);
    QVarLengthArray<char, 64> plain;
    plain.append('0');
    plain.append(integer.data(), integer.size());
    plain.append('.');
    plain.append(fraction.data(), fraction.size());
    plain.append('0');
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(plain.cbegin(), plain.cend(), magnitude);
    if (error != std::errc() || end != plain.cend())
        return std::nullopt;
    return magnitude;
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

std::optional<Amount> readDecimal(QByteArrayView text)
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

    const std::optional<qint64> millionths = exactMillionths(integer, fraction);
    const std::optional<double> magnitude = magnitudeOf(integer, fraction, millionths);
    if (!magnitude)
        return std::nullopt;
    if (negative)
        return Amount{-*magnitude, millionths ? std::optional<qint64>(-*millionths) : std::nullopt};
    return Amount{*magnitude, millionths};
}

double difference(const Amount &minuend, const Amount &subtrahend)
{
    qint64 exact = 0;
    if (minuend.millionths && subtrahend.millionths
        && !__builtin_sub_overflow(*minuend.millionths, *subtrahend.millionths, &exact))
        return double(exact) / double(MillionthsPerUnit);
    return minuend.value - subtrahend.value;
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
