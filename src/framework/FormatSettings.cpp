/*
 * Formats numbers and dates with one shared set of separators and date pattern; setCurrent()
 * overwrites that object in place, so a reference taken earlier from current() shows the new
 * values.
 */
#include "FormatSettings.h"

#include <algorithm>

namespace {

FormatSettings &settings()
{
    static FormatSettings current;
    return current;
}

} // namespace

const FormatSettings &FormatSettings::current()
{
    return settings();
}

void FormatSettings::setCurrent(const FormatSettings &replacement)
{
    settings() = replacement;
}

QString FormatSettings::formatNumber(double value, int decimals, bool thousands) const
{
    const QString fixed = QString::number(qAbs(value), 'f', decimals);
    const qsizetype point = fixed.indexOf(u'.');
    QString integral = point < 0 ? fixed : fixed.left(point);
    if (thousands) {
        // Works from the right so that an insertion does not shift the places still to come:
        // 1234567 is split at 4, then at 1, giving 1.234.567.
        for (qsizetype at = integral.size() - 3; at > 0; at -= 3)
            integral.insert(at, thousandSeparator);
    }
    QString text = point < 0 ? integral : integral + decimalSeparator + fixed.mid(point + 1);
    // Judged on the rounded digits: -0.004 with two decimals is "0.00" and gets no sign.
    const bool roundsToZero = std::none_of(fixed.begin(), fixed.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
    if (value < 0 && !roundsToZero)
        text.prepend(u'-');
    return text;
}

QString FormatSettings::qtDateFormat() const
{
    QString format = shortDateFormat;
    // Qt reads "mm" as minutes.
    return format.replace(QStringLiteral("mm"), QStringLiteral("MM"));
}

QString FormatSettings::formatDate(const QDate &date) const
{
    return date.toString(qtDateFormat());
}

QDate FormatSettings::parseDate(const QString &text) const
{
    return QDate::fromString(text.trimmed(), qtDateFormat());
}
