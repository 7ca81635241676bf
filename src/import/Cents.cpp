/*
 * Converts amounts in currency units to whole cents and back to decimal text, reading a text value
 * digit by digit where it can and rounding a double otherwise.
 */
#include "Cents.h"

#include <cmath>

namespace importer {

Cents Cents::fromUnits(double units)
{
    // Rounding absorbs the binary error: 0.29 * 100.0 gives 28.999999999999996, which a plain cast
    // would cut to 28.
    return Cents(qint64(std::llround(units * 100.0)));
}

Cents Cents::fromVariant(const QVariant &units)
{
    if (units.isNull())
        return Cents();
    if (units.typeId() == QMetaType::QString) {
        // PostgreSQL may hand NUMERIC values over as text: take the digits, not a binary fraction
        const QString text = units.toString().trimmed();
        const qsizetype point = text.indexOf(u'.');
        const QString whole = point < 0 ? text : text.left(point);
        const QString fraction = point < 0 ? QString() : text.mid(point + 1);
        bool wholeOk = false;
        bool fractionOk = fraction.isEmpty();
        const qint64 wholeValue = whole.toLongLong(&wholeOk);
        // The added zero makes one digit count as tenths: "5" becomes "50", and "05" stays 5.
        const qint64 fractionValue = fraction.isEmpty() ? 0 : (fraction + u'0').left(2).toLongLong(&fractionOk);
        if (wholeOk && fractionOk && fraction.size() <= 2) {
            const qint64 magnitude = (wholeValue < 0 ? -wholeValue : wholeValue) * 100 + fractionValue;
            // The sign is read from the text, since the whole part of "-0.05" is 0 and has lost
            // it; the result is -5.
            return Cents(text.startsWith(u'-') ? -magnitude : magnitude);
        }
    }
    return fromUnits(units.toDouble());
}

QString Cents::toDecimalText() const
{
    const qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    return QStringLiteral("%1%2.%3")
        .arg(m_cents < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 100)
        .arg(magnitude % 100, 2, 10, QLatin1Char('0'));
}

} // namespace importer
