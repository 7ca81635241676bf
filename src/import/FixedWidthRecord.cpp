#include "FixedWidthRecord.h"

#include "LineSource.h"
#include "ModuleError.h"

#include <limits>

namespace importer {

QStringView FixedWidthRecord::text(const FixedField &field) const
{
    const qsizetype start = field.first - 1;
    if (start >= m_text.size())
        return {};
    return QStringView(m_text).mid(start, qMin<qsizetype>(field.length, m_text.size() - start));
}

QChar FixedWidthRecord::character(const FixedField &field) const
{
    const QStringView value = text(field);
    return value.isEmpty() ? QChar() : value.front();
}

qint64 FixedWidthRecord::integer(const FixedField &field) const
{
    const QStringView digits = text(field).trimmed();
    if (digits.isEmpty())
        fail(field, QStringLiteral("não é um número."));
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            fail(field, QStringLiteral("não é um número."));
        const int digit = c.unicode() - u'0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            fail(field, QStringLiteral("é um número grande demais."));
        value = value * 10 + digit;
    }
    return value;
}

QDate FixedWidthRecord::date(const FixedField &field, QStringView centuryPrefix) const
{
    const QStringView value = text(field);
    const qsizetype yearDigits = centuryPrefix.isEmpty() ? 4 : 2;
    bool digitsOnly = value.size() == 4 + yearDigits;
    for (const QChar c : value)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    QDate day;
    if (digitsOnly) {
        const QString year = centuryPrefix.toString() + value.mid(4).toString();
        day = QDate(year.toInt(), value.mid(2, 2).toInt(), value.left(2).toInt());
    }
    if (!day.isValid())
        fail(field, QStringLiteral("não é uma data válida."));
    return day;
}

bool forEachRecord(const QByteArray &bytes, const std::function<bool(const FixedWidthRecord &)> &take)
{
    LineSource lines(LineInput::of(bytes));
    while (lines.next())
        if (!take(FixedWidthRecord(lines.text(lines.line().bytes), int(lines.number()))))
            return false;
    return true;
}

void FixedWidthRecord::fail(const FixedField &field, const QString &problem) const
{
    throw ModuleError(QStringLiteral("Linha %1, campo %2 (colunas %3-%4): '%5' %6")
                          .arg(m_lineNumber)
                          .arg(QString::fromUtf8(field.name))
                          .arg(field.first)
                          .arg(field.last())
                          .arg(text(field).trimmed().toString(), problem));
}

} // namespace importer
