/*
 * Converts field values into the text a report prints, according to the kind held by Format. Null
 * becomes an empty text, and a value that cannot be read as the wanted date or number is printed
 * as it came instead of being dropped.
 */
#include "FieldFormat.h"

#include "DisplayFormat.h"

#include <QDateTime>

namespace report {

namespace {

// Engines hand dates over as QDate, QDateTime or ISO text, depending on how the column was computed.
QDateTime dateTimeOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    // Each further pattern is tried only if the one before failed. An invalid result means that
    // none matched, and the callers then fall back to the raw text.
    const QString text = value.toString().trimmed();
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!parsed.isValid())
        parsed = QDate::fromString(text, Qt::ISODate).startOfDay();
    return parsed;
}

} // namespace

QString formatDate(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDateTime moment = dateTimeOf(value);
    return moment.isValid() ? moment.date().toString(QStringLiteral("dd/MM/yyyy")) : value.toString();
}

QString formatDateTime(const QVariant &value)
{
    if (value.isNull())
        return {};
    const QDateTime moment = dateTimeOf(value);
    return moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy HH:mm")) : value.toString();
}

QString Format::apply(const QVariant &value) const
{
    if (value.isNull())
        return {};
    switch (m_kind) {
    case Kind::Text:
        return value.toString();
    case Kind::Date:
        return formatDate(value);
    case Kind::DateTime:
        return formatDateTime(value);
    case Kind::Number: {
        if (value.metaType() == QMetaType::fromType<db::Cents>())
            return db::formatMoney(m_mask, value.value<db::Cents>());
        bool ok = false;
        const double number = value.toDouble(&ok);
        // the rounding to 15 significant digits shows amounts kept to the cent exactly
        return ok ? db::formatFloat(m_mask, number) : value.toString();
    }
    }
    // Reached only by a kind outside the cases, since each case returns.
    return value.toString();
}

} // namespace report
