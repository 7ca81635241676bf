/*
 * Cuts a line into fields by column and converts them, and walks the lines of a file as such
 * records. The conversions all start from text(): integer and date throw through fail, while
 * character and the IfAny methods answer with a null character or nothing. Numbers share
 * readInteger, so the throwing and the tolerant forms accept the same input.
 */
#include "FixedWidthRecord.h"

#include "LineSource.h"
#include "ModuleError.h"

#include <limits>

namespace importer {

QStringView FixedWidthRecord::text(const FixedField &field) const
{
    // Columns count from 1 and the string from 0: a field at 151 of length 18 covers indexes 150
    // to 167. The view points into m_text and must not outlive the record.
    const qsizetype start = field.first - 1;
    if (start >= m_text.size())
        return {};
    return QStringView(m_text).mid(start, qMin<qsizetype>(field.length, m_text.size() - start));
}

QChar FixedWidthRecord::character(const FixedField &field) const
{
    const QStringView value = text(field);
    // A column beyond the end of the line gives a null character, which equals no letter or digit
    // a caller compares it with.
    return value.isEmpty() ? QChar() : value.front();
}

// value is meaningful only when the answer is None; on TooLarge or a late NotANumber it holds the
// digits read so far.
FixedWidthRecord::NumberProblem FixedWidthRecord::readInteger(const FixedField &field, qint64 &value) const
{
    const QStringView digits = text(field).trimmed();
    if (digits.isEmpty())
        return NumberProblem::NotANumber;
    value = 0;
    for (const QChar c : digits) {
        // Signs, separators and inner blanks are refused, as are digits outside 0-9.
        if (c < u'0' || c > u'9')
            return NumberProblem::NotANumber;
        const int digit = c.unicode() - u'0';
        // Tests before multiplying, as signed overflow is undefined: after 922337203685477580 a 7
        // still fits, an 8 does not.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return NumberProblem::TooLarge;
        value = value * 10 + digit;
    }
    return NumberProblem::None;
}

qint64 FixedWidthRecord::integer(const FixedField &field) const
{
    qint64 value = 0;
    switch (readInteger(field, value)) {
    case NumberProblem::None:
        break;
    case NumberProblem::NotANumber:
        // fail does not return, so no break is needed and the cases cannot run into each other.
        fail(field, QStringLiteral("não é um número."));
    case NumberProblem::TooLarge:
        fail(field, QStringLiteral("é um número grande demais."));
    }
    return value;
}

std::optional<qint64> FixedWidthRecord::integerIfAny(const FixedField &field) const
{
    qint64 value = 0;
    // Blank, not numeric and too large all become nothing; a caller that has to tell blank apart
    // uses isBlank.
    if (readInteger(field, value) != NumberProblem::None)
        return std::nullopt;
    return value;
}

std::optional<Cents> FixedWidthRecord::centsIfAny(const FixedField &field) const
{
    const std::optional<qint64> value = integerIfAny(field);
    return value ? std::optional<Cents>(Cents(*value)) : std::nullopt;
}

QDate FixedWidthRecord::date(const FixedField &field, QStringView centuryPrefix) const
{
    const QStringView value = text(field);
    const qsizetype yearDigits = centuryPrefix.isEmpty() ? 4 : 2;
    // The text is not trimmed, so a blank or a field cut by the end of the line is refused. The
    // length test also keeps the slices below within the text.
    bool digitsOnly = value.size() == 4 + yearDigits;
    for (const QChar c : value)
        digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
    QDate day;
    if (digitsOnly) {
        // "05032024" gives 2024 directly; "050324" with prefix "20" gives 20 + 24.
        const QString year = centuryPrefix.toString() + value.mid(4).toString();
        day = QDate(year.toInt(), value.mid(2, 2).toInt(), value.left(2).toInt());
    }
    // Also catches digits that form no day, such as 31022024.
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
    // The field's text and the problem are substituted together, so a % sequence in the file's
    // text is not taken for a placeholder.
    throw ModuleError(QStringLiteral("Linha %1, campo %2 (colunas %3-%4): '%5' %6")
                          .arg(m_lineNumber)
                          .arg(QString::fromUtf8(field.name))
                          .arg(field.first)
                          .arg(field.last())
                          .arg(text(field).trimmed().toString(), problem));
}

} // namespace importer
