#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace importer {

// An amount of money held as whole cents. The fixed-width layouts carry integer cents, so they
// are read exactly and summed without the drift of binary fractions.
class Cents
{
public:
    constexpr Cents() = default;
    constexpr explicit Cents(qint64 cents) : m_cents(cents) {}

    // The nearest cent of an amount in currency units (half a cent away from zero).
    static Cents fromUnits(double units);
    // A database value in currency units; null reads as zero.
    static Cents fromVariant(const QVariant &units);

    constexpr qint64 cents() const { return m_cents; }
    double toUnits() const { return double(m_cents) / 100.0; }
    // "1234.56", "-0.05": what the statements bind, so the database receives the exact decimal.
    QString toDecimalText() const;

    constexpr Cents abs() const { return Cents(m_cents < 0 ? -m_cents : m_cents); }
    constexpr bool isNegative() const { return m_cents < 0; }

    constexpr Cents operator-() const { return Cents(-m_cents); }
    constexpr Cents operator+(Cents other) const { return Cents(m_cents + other.m_cents); }
    constexpr Cents operator-(Cents other) const { return Cents(m_cents - other.m_cents); }
    Cents &operator+=(Cents other)
    {
        m_cents += other.m_cents;
        return *this;
    }
    constexpr auto operator<=>(const Cents &) const = default;

private:
    qint64 m_cents = 0;
};

} // namespace importer
