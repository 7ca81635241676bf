#pragma once

#include <QString>
#include <QVariant>

namespace report {

// How a value is printed: as text, as a date ("DD/MM/YYYY"), as a date with time ("DD/MM/YYYY HH:MM")
// or through a number mask of the ERP's kind (see db::formatFloat). Null prints as nothing.
class Format
{
public:
    enum class Kind { Text, Date, DateTime, Number };

    static Format text() { return Format(Kind::Text); }
    static Format date() { return Format(Kind::Date); }
    static Format dateTime() { return Format(Kind::DateTime); }
    static Format number(const QString &mask) { return Format(Kind::Number, mask); }
    // Money: thousands grouping, two decimals, a minus sign for negatives.
    static Format amount() { return number(QStringLiteral("#,0.00;-#,0.00")); }
    // Whole numbers and codes, without grouping.
    static Format integer() { return number(QStringLiteral("0")); }

    Kind kind() const { return m_kind; }
    QString apply(const QVariant &value) const;

private:
    explicit Format(Kind kind, QString mask = {}) : m_kind(kind), m_mask(std::move(mask)) {}

    Kind m_kind;
    QString m_mask;
};

QString formatDate(const QVariant &value);     // "dd/MM/yyyy"
QString formatDateTime(const QVariant &value); // "dd/MM/yyyy HH:mm"

} // namespace report
