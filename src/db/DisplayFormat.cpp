/*
 * Turns numbers and money into display text by a mask of up to three sections: positive, negative
 * and zero. formatFloat and formatMoney differ only in how they produce digits; both hand a
 * rounding function to formatWithMask, which picks the section, has analyse count its
 * placeholders, rounds to that many decimals and lets render walk the section again to place the
 * digits. Signs travel separately, so the digit functions see magnitudes only. analyse and render
 * must read quotes, points and placeholders alike, or digits land in the wrong places.
 */
#include "DisplayFormat.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace db {

namespace {

// Where the digits of one section go.
struct Picture
{
    int integerPlaceholders = 0;
    // Counted from the first '0' to the point, so "0##" asks for three digits and "##0" for one.
    int minIntegerDigits = 0;
    int fractionPlaceholders = 0;
    // Reaches to the last '0' after the point: "0.0#" keeps at least one decimal, "0.#0" two.
    int minFractionDigits = 0;
    bool thousands = false;
};

// The value's digits, rounded to a number of decimals.
struct Digits
{
    QString integer;   // without leading zeros; empty for zero
    QString fraction;  // exactly as many digits as asked for
    bool isZero() const
    {
        return integer.isEmpty() && std::all_of(fraction.begin(), fraction.end(), [](QChar c) { return c == u'0'; });
    }
};

bool isQuote(QChar c) { return c == u'\'' || c == u'"'; }

QStringList splitSections(const QString &mask)
{
    // Starting with one empty section means the result is never empty, so formatWithMask can read
    // section 0 even of a mask that is just ";".
    QStringList sections{QString()};
    QChar quote;
    for (const QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u';') {
            sections << QString();
            continue;
        }
        // Quotes stay in the section because analyse and render have to recognise quoted text
        // again. A ';' inside quotes also arrives here and does not split.
        sections.last() += c;
    }
    return sections;
}

Picture analyse(const QString &section)
{
    Picture picture;
    QChar quote;
    bool afterPoint = false;
    int firstZero = -1;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            if (afterPoint) {
                ++picture.fractionPlaceholders;
                if (c == u'0')
                    picture.minFractionDigits = picture.fractionPlaceholders;
            } else {
                if (c == u'0' && firstZero < 0)
                    firstZero = picture.integerPlaceholders;
                ++picture.integerPlaceholders;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            picture.thousands = true;
        }
    }
    // For "###,###,##0.00" the first '0' comes after eight placeholders out of nine, giving a
    // minimum of 9 - 8 = 1 integer digit.
    picture.minIntegerDigits = firstZero < 0 ? 0 : picture.integerPlaceholders - firstZero;
    return picture;
}

// A run of digits whose last ones are the given number of decimals.
Digits digitsWithDecimals(const QByteArray &significant, int decimals)
{
    Digits digits;
    const qsizetype integerCount = significant.size() - decimals;
    if (integerCount > 0) {
        digits.integer = QString::fromLatin1(significant.left(integerCount));
        digits.fraction = QString::fromLatin1(significant.mid(integerCount));
    } else {
        // Too few digits to reach the point: "5" with two decimals gives the fraction "05", and an
        // empty run gives "00".
        digits.fraction = QString(-integerCount, u'0') + QString::fromLatin1(significant);
    }
    qsizetype leadingZeros = 0;
    while (leadingZeros < digits.integer.size() && digits.integer.at(leadingZeros) == u'0')
        ++leadingZeros;
    // Zeros are dropped here so that isZero can test for an empty integer part; render puts back
    // those the mask demands.
    digits.integer.remove(0, leadingZeros);
    return digits;
}

// Rounds half away from zero on the value's 15 significant decimal digits.
Digits roundedDigits(double magnitude, int decimals)
{
    char buffer[40];
    // Fifteen digits hide the binary error: 1.005 is stored slightly below that, yet prints as
    // 1.00500000000000e+00 and so rounds to 1.01 at two decimals. The value must be finite and not
    // negative, because the offsets below count on one digit, the point, 14 digits and the 'e' at
    // index 16.
    std::snprintf(buffer, sizeof buffer, "%.14e", magnitude); // d.dddddddddddddde±x
    QByteArray significant;
    significant += buffer[0];
    significant += QByteArray(buffer + 2, 14);
    const int exponent = std::atoi(buffer + 17);

    const int keep = exponent + 1 + decimals; // significant digits left of the cut
    // The value is below a tenth of the last decimal shown, so it cannot round up: 0.001 at one
    // decimal has keep -1 and becomes zero.
    if (keep < 0) {
        significant.clear();
    } else if (keep < significant.size()) {
        const bool up = significant.at(keep) >= '5';
        significant.truncate(keep);
        int i = keep - 1;
        // Carries the round-up leftwards through nines: 9.996 at two decimals keeps "999", which
        // turns into "000".
        for (; up && i >= 0; --i) {
            if (significant[i] == '9') {
                significant[i] = '0';
            } else {
                significant[i] = char(significant[i] + 1);
                break;
            }
        }
        // The carry ran off the left end, so "000" becomes "1000", read as 10.00. With keep 0 the
        // loop does not run at all, and 0.05 at one decimal becomes "1", read as 0.1.
        if (up && i < 0)
            significant.prepend('1');
    } else {
        // Places beyond the fifteen known digits are filled with zeros.
        significant.append(QByteArray(keep - significant.size(), '0'));
    }

    return digitsWithDecimals(significant, decimals);
}

// The digits of an amount of cents, rounded half away from zero to a number of decimals: exactly.
Digits roundedDigits(Cents amount, int decimals)
{
    const qint64 cents = amount.abs().cents();
    if (decimals >= 2)
        return digitsWithDecimals(QByteArray::number(cents) + QByteArray(decimals - 2, '0'), decimals);
    const qint64 unit = decimals == 1 ? 10 : 100;
    // Integer arithmetic only: 1235 cents at one decimal is 123 with remainder 5, and 5 * 2 >= 10
    // rounds it to 124, read as 12.4.
    return digitsWithDecimals(QByteArray::number(cents / unit + (cents % unit * 2 >= unit ? 1 : 0)), decimals);
}

QString render(const QString &section, const Picture &picture, Digits digits, bool minus, NumberSeparators separators)
{
    // Drops only the zeros that '#' placeholders leave optional: 1.50 under "0.0#" shows one
    // decimal.
    while (digits.fraction.size() > picture.minFractionDigits && digits.fraction.endsWith(u'0'))
        digits.fraction.chop(1);
    if (digits.integer.size() < picture.minIntegerDigits)
        digits.integer.prepend(QString(picture.minIntegerDigits - digits.integer.size(), u'0'));

    // The sign goes before the whole section, literal text included: -5 under "Total:,0" gives
    // "-Total:5".
    QString out = minus ? QStringLiteral("-") : QString();
    const qsizetype integerLength = digits.integer.size();
    auto appendIntegerDigit = [&](qsizetype index) {
        out += digits.integer.at(index);
        const qsizetype fromRight = integerLength - 1 - index;
        // Groups are counted from the right over the digits printed, so where the comma stands in
        // the mask makes no difference.
        if (picture.thousands && fromRight > 0 && fromRight % 3 == 0)
            out += separators.thousands;
    };
    auto appendIntegerDigits = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = std::max<qsizetype>(from, 0); i < to; ++i)
            appendIntegerDigit(i);
    };

    QChar quote;
    bool afterPoint = false;
    int integerPlaceholder = 0;
    int fractionPlaceholder = 0;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                out += c;
        } else if (isQuote(c)) {
            quote = c;
        } else if ((c == u'0' || c == u'#') && !afterPoint) {
            // the placeholder for the digit at this distance from the point; the first one also
            // takes every digit the picture has no room for
            const qsizetype position = integerLength - (picture.integerPlaceholders - integerPlaceholder);
            appendIntegerDigits(integerPlaceholder == 0 ? 0 : position, position + 1);
            ++integerPlaceholder;
        } else if (c == u'0' || c == u'#') {
            if (fractionPlaceholder < digits.fraction.size())
                out += digits.fraction.at(fractionPlaceholder);
            ++fractionPlaceholder;
        } else if (c == u'.' && !afterPoint) {
            afterPoint = true;
            // Without integer placeholders nothing else would print these digits: 12.5 under ".00"
            // gives 12 here, then the decimals.
            if (picture.integerPlaceholders == 0)
                appendIntegerDigits(0, integerLength);
            // When every optional decimal was trimmed the separator goes too, so 5 under "0.##"
            // shows as "5".
            if (!digits.fraction.isEmpty())
                out += separators.decimal;
        } else if (c != u',') {
            out += c;
        }
    }
    return out;
}

QString generalFormat(double value, NumberSeparators separators)
{
    QString text = QString::number(value, 'g', 15);
    text.replace(u'.', separators.decimal);
    return text;
}

// The section the sign (or a zero) picks, with the digits of the magnitude (digitsOf: rounded to so many decimals).
template<typename DigitsOf>
QString formatWithMask(const QString &mask, bool negative, DigitsOf digitsOf, NumberSeparators separators)
{
    const QStringList sections = splitSections(mask);
    // An empty negative section, as in "0.00;;", falls back to the first one with a minus sign.
    const bool useNegativeSection = negative && sections.size() > 1 && !sections.at(1).isEmpty();
    const QString &section = sections.at(useNegativeSection ? 1 : 0);
    const Picture picture = analyse(section);
    const Digits digits = digitsOf(picture.fractionPlaceholders);

    // Tested after rounding, so 0.001 under "0.00;-0.00;zero" shows "zero". The zero section has
    // its own placeholder counts, hence the new picture and digits.
    if (digits.isZero() && sections.size() > 2 && !sections.at(2).isEmpty()) {
        const QString &zeroSection = sections.at(2);
        const Picture zeroPicture = analyse(zeroSection);
        return render(zeroSection, zeroPicture, roundedDigits(Cents(), zeroPicture.fractionPlaceholders), false, separators);
    }
    // A negative section writes its own sign, and a value rounded to zero gets none: -0.001 under
    // "0.00" shows "0.00".
    const bool minus = negative && !useNegativeSection && !digits.isZero();
    return render(section, picture, digits, minus, separators);
}

} // namespace

QString formatFloat(const QString &mask, double value, NumberSeparators separators)
{
    // Infinities and NaN have no digits for roundedDigits to cut, so they skip the mask.
    if (mask.isEmpty() || !std::isfinite(value))
        return generalFormat(value, separators);
    return formatWithMask(mask, value < 0, [value](int decimals) { return roundedDigits(std::fabs(value), decimals); },
                          separators);
}

QString formatMoney(const QString &mask, Cents amount, NumberSeparators separators)
{
    if (mask.isEmpty()) {
        // as the general format shows it: no trailing zeros of the cents
        QString text = amount.toDecimalText();
        // Stripping stops at the decimal point, so it relies on the text having one: "1200.00"
        // becomes "1200." and then "1200", and "12.50" becomes "12.5".
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
        text.replace(u'.', separators.decimal);
        return text;
    }
    // The amount stays in whole cents all the way, so no binary fraction can affect its rounding.
    return formatWithMask(mask, amount.isNegative(), [amount](int decimals) { return roundedDigits(amount, decimals); },
                          separators);
}

} // namespace db
