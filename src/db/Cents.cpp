/*
 * Converts money between whole cents and doubles, variants, typed text and decimal text. Database
 * text takes a point as its decimal mark, while typed text may also use a comma and grouping dots.
 * Both readers work on the digits as integers; only the variant reader falls back to a double.
 */
#include "Cents.h"

#include <cmath>

namespace db {

namespace {

// Accepts ASCII digits only, and passes an empty string, so callers check for emptiness
// themselves.
bool allDigits(const QString &text)
{
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "1", "12.345", "1.234.567": dots between groups of three digits after a first group of one to three.
bool groupedByThousands(const QString &whole)
{
    const QStringList groups = whole.split(u'.');
    if (groups.size() < 2 || groups.first().isEmpty() || groups.first().size() > 3)
        return false;
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups.at(i).size() != 3)
            return false;
    return true;
}

// Whole currency units of up to 15 digits keep their cents well inside 64 bits.
constexpr qsizetype maxWholeDigits = 15;

} // namespace

Cents Cents::fromUnits(double units)
{
    return Cents(qint64(std::llround(units * 100.0)));
}

Cents Cents::fromVariant(const QVariant &units)
{
    if (units.isNull())
        return Cents();
    if (units.metaType() == QMetaType::fromType<Cents>())
        return units.value<Cents>();
    if (units.typeId() == QMetaType::QString) {
        // PostgreSQL may hand NUMERIC values over as text: take the digits, not a binary fraction
        const QString text = units.toString().trimmed();
        const qsizetype point = text.indexOf(u'.');
        const QString whole = point < 0 ? text : text.left(point);
        const QString fraction = point < 0 ? QString() : text.mid(point + 1);
        bool wholeOk = false;
        bool fractionOk = fraction.isEmpty();
        const qint64 wholeValue = whole.toLongLong(&wholeOk);
        // The added zero turns one decimal into tenths: "5" gives 50 cents, while "56" stays 56.
        const qint64 fractionValue = fraction.isEmpty() ? 0 : (fraction + u'0').left(2).toLongLong(&fractionOk);
        if (wholeOk && fractionOk && fraction.size() <= 2) {
            const qint64 magnitude = (wholeValue < 0 ? -wholeValue : wholeValue) * 100 + fractionValue;
            // The sign comes from the text because "-0.05" has a whole part of 0, which has lost
            // it.
            return Cents(text.startsWith(u'-') ? -magnitude : magnitude);
        }
    }
    // Numbers land here, as does text with more than two decimals: "1.239" becomes 124 cents.
    return fromUnits(units.toDouble());
}

std::optional<Cents> Cents::fromText(const QString &input)
{
    QString text = input.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.mid(1).trimmed();

    QString whole = text;
    QString fraction;
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0) {
        whole = text.left(comma);
        fraction = text.mid(comma + 1);
        if (whole.contains(u'.')) {
            if (!groupedByThousands(whole))
                return std::nullopt;
            whole.remove(u'.');
        }
    } else if (text.contains(u'.')) {
        // Without a comma the grouping decides: "1.234" is 1234 units, but "1.23" is 123 cents.
        if (groupedByThousands(text)) {
            whole.remove(u'.');
        } else {
            const qsizetype point = text.indexOf(u'.');
            whole = text.left(point);
            fraction = text.mid(point + 1);
        }
    }
    // One side may be empty, so ",5" and "5," pass. A second sign or a leftover dot is refused
    // here, and the length limit keeps the multiplication below from overflowing.
    if ((whole.isEmpty() && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction)
        || whole.size() > maxWholeDigits)
        return std::nullopt;

    qint64 cents = whole.isEmpty() ? 0 : whole.toLongLong() * 100;
    cents += (fraction + QStringLiteral("00")).left(2).toLongLong();
    // The third decimal alone settles the rounding, and the carry may reach the units: "0,995" is
    // 99 cents plus one, 100.
    if (fraction.size() > 2 && fraction.at(2) >= u'5')
        ++cents;
    return Cents(negative ? -cents : cents);
}

std::string_view Cents::toDecimalText(DecimalBuffer &buffer) const
{
    // written by hand: every staged entry and every item takes it
    char *const end = buffer.data() + buffer.size();
    // Digits are written backwards from the end, so the text needn't start at the front of the
    // buffer.
    char *at = end;
    qint64 magnitude = m_cents < 0 ? -m_cents : m_cents;
    *--at = char('0' + magnitude % 10);
    magnitude /= 10;
    *--at = char('0' + magnitude % 10);
    magnitude /= 10;
    *--at = '.';
    // Runs at least once, so -5 cents gives "-0.05" with its leading zero.
    do {
        *--at = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (m_cents < 0)
        *--at = '-';
    return std::string_view(at, size_t(end - at));
}

QString Cents::toDecimalText() const
{
    DecimalBuffer buffer;
    const std::string_view text = toDecimalText(buffer);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QVariant Cents::toVariant() const
{
    // The static's initializer registers the converters once, before the first variant is handed
    // out.
    static const bool conversionsRegistered = [] {
        QMetaType::registerConverter<Cents, double>(&Cents::toUnits);
        QMetaType::registerConverter<Cents, QString>(&Cents::toDecimalText);
        return true;
    }();
    Q_UNUSED(conversionsRegistered);
    return QVariant::fromValue(*this);
}

} // namespace db
