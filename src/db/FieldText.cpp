/*
 * Turns values into the text a field shows, and typed text back into values. Going in, fieldValue
 * picks the reader for the field's declared type and tells an accepted null from refused text.
 * Going out, shownText asks typeOfValue what the value itself is and formats by that, so the
 * declared type plays no part there. Typed numbers are tried in Brazilian notation first, and
 * DateFormat serves reading and showing alike.
 */
#include "FieldText.h"

#include <QLocale>
#include <cmath>

namespace db {

namespace {

// MM is the month; in Qt's formats a lower-case mm means minutes.
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

bool isFloatType(int typeId)
{
    return typeId == QMetaType::Double || typeId == QMetaType::Float;
}

const QLocale &brazilian()
{
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

// A text shown through a number mask when it reads as a number.
QString textShown(const QString &text, const QString &mask, NumberSeparators separators)
{
    if (!mask.isEmpty()) {
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (ok)
            return formatFloat(mask, number, separators);
    }
    return text;
}

} // namespace

bool isIntegerType(int typeId)
{
    // Bool is left out, so that typeOfTypeId can give it a type of its own.
    switch (typeId) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

FieldType typeOfTypeId(int typeId)
{
    if (isIntegerType(typeId))
        return FieldType::Integer;
    if (isFloatType(typeId))
        return FieldType::Float;
    switch (typeId) {
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QString:
        return FieldType::Text;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::Unknown;
    }
}

FieldType typeOfValue(const QVariant &value)
{
    if (value.isNull())
        return FieldType::Unknown;
    // Cents has no built-in meta type constant to switch on, so it is compared first; typeOfTypeId
    // by itself yields no Money.
    return value.metaType() == QMetaType::fromType<Cents>() ? FieldType::Money : typeOfTypeId(value.typeId());
}

QVariant asDeclared(FieldType type, const QVariant &value)
{
    if (value.isNull())
        return value;
    switch (type) {
    case FieldType::Money:
        return Cents::fromVariant(value).toVariant();
    // llround takes halves away from zero, 2.5 to 3; a value already whole skips double, which
    // cannot hold every integer beyond 2^53.
    case FieldType::Integer:
        // PostgreSQL's driver hands NUMERIC(p) values over as double
        return isIntegerType(value.typeId()) ? value : QVariant(qlonglong(std::llround(value.toDouble())));
    case FieldType::Float:
        return value.toDouble();
    default:
        return value;
    }
}

// A fraction is not refused: "2,5" comes back as the double 2.5 and "3,0" as the whole number 3,
// while "1.234" is 1234 because the dot groups thousands.
std::optional<QVariant> integerFromText(const QString &text)
{
    bool ok = false;
    // whole numbers exactly, keys above all
    const qlonglong whole = brazilian().toLongLong(text, &ok);
    if (ok)
        return whole;
    const std::optional<double> number = floatFromText(text);
    if (!number)
        return std::nullopt;
    if (*number == std::floor(*number))
        return QVariant(qlonglong(*number));
    return *number;
}

// The order decides what a dot means: "1.234" is 1234 by Brazilian grouping, while "1.50" has no
// group of three digits, fails there and is read as 1.5 in C notation.
std::optional<double> floatFromText(const QString &text)
{
    bool ok = false;
    double number = brazilian().toDouble(text, &ok);
    if (!ok)
        number = QLocale::c().toDouble(text, &ok);
    if (!ok)
        return std::nullopt;
    return number;
}

std::optional<QDate> dateFromText(const QString &text)
{
    QDate date = QDate::fromString(text, DateFormat);
    if (!date.isValid())
        date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QDateTime> dateTimeFromText(const QString &text)
{
    for (const QString &format : {QStringLiteral("dd/MM/yyyy HH:mm:ss"), QStringLiteral("dd/MM/yyyy HH:mm")}) {
        const QDateTime moment = QDateTime::fromString(text, format);
        if (moment.isValid())
            return moment;
    }
    const QDate date = QDate::fromString(text, DateFormat);
    if (date.isValid())
        return date.startOfDay();
    const QDateTime moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid())
        return std::nullopt;
    return moment;
}

std::optional<QVariant> fieldValue(FieldType type, const QVariant &given)
{
    // Amounts given as numbers are converted here, before the next test would hand them back
    // unconverted.
    if (type == FieldType::Money && given.typeId() != QMetaType::QString)
        return asDeclared(FieldType::Money, given);
    if (given.typeId() != QMetaType::QString)
        return given;
    const QString text = given.toString();
    // Tested before trimming: a text field keeps blanks as given, since just the number, money and
    // date types go through read.
    if (text.isEmpty())
        return QVariant();
    const QString trimmed = text.trimmed();
    // a number or date field takes blank text as null too
    const auto read = [&trimmed](auto fromText) -> std::optional<QVariant> {
        // The two outcomes differ: a null QVariant is an accepted value, nullopt a refusal.
        if (trimmed.isEmpty())
            return QVariant();
        if (const auto value = fromText(trimmed))
            return QVariant(*value);
        return std::nullopt;
    };
    switch (type) {
    case FieldType::Money:
        return read([](const QString &typed) -> std::optional<QVariant> {
            if (const std::optional<Cents> amount = Cents::fromText(typed))
                return amount->toVariant();
            return std::nullopt;
        });
    case FieldType::Integer:
        return read(integerFromText);
    case FieldType::Float:
        return read(floatFromText);
    case FieldType::Date:
        return read(dateFromText);
    case FieldType::DateTime:
        return read(dateTimeFromText);
    default:
        return given;
    }
}

QString dateText(const QDate &date)
{
    return date.toString(DateFormat);
}

QString dateTimeText(const QDateTime &moment)
{
    if (moment.time() == QTime(0, 0))
        return dateText(moment.date());
    return moment.toString(DateFormat + QStringLiteral(" HH:mm:ss"));
}

QString shownText(const QVariant &value, const QString &mask, NumberSeparators separators)
{
    if (value.isNull())
        return {};
    switch (typeOfValue(value)) {
    case FieldType::Money:
        return formatMoney(mask, value.value<Cents>(), separators);
    case FieldType::Float:
        return formatFloat(mask, value.toDouble(), separators);
    case FieldType::Integer:
        // Without a mask the digits come from the integer itself, with no detour through double.
        return mask.isEmpty() ? value.toString() : formatFloat(mask, value.toDouble(), separators);
    case FieldType::Date:
        return dateText(value.toDate());
    case FieldType::DateTime:
        return dateTimeText(value.toDateTime());
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::Text:
        return textShown(value.toString(), mask, separators);
    case FieldType::Boolean:
    case FieldType::Unknown:
        break;
    }
    return value.toString();
}

} // namespace db
