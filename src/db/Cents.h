#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <optional>
#include <string_view>

namespace db {

// An amount of money held as whole cents, so amounts are read, typed and summed exactly, without
// the drift of binary fractions. Data sets hold the values of money columns as Cents.
class Cents
{
public:
    constexpr Cents() = default;
    constexpr explicit Cents(qint64 cents) : m_cents(cents) {}

    // The nearest cent of an amount in currency units (half a cent away from zero).
    static Cents fromUnits(double units);
    // A value in currency units as a database or a data set hands it over: Cents, a number or
    // decimal text ("1234.56"); null reads as zero.
    static Cents fromVariant(const QVariant &units);
    // An amount as a user types it: Brazilian notation ("1.234,56", "-0,5", "1234") or a decimal
    // point ("1234.56"). Dots that split the whole part into groups of three are thousands
    // separators; more than two decimals round to the nearest cent, half away from zero.
    // Nothing for text that is not an amount.
    static std::optional<Cents> fromText(const QString &text);

    constexpr qint64 cents() const { return m_cents; }
    double toUnits() const { return double(m_cents) / 100.0; }
    // "1234.56", "-0.05": what the statements bind, so the database receives the exact decimal.
    QString toDecimalText() const;
    // The same text written into buffer, for writers that take many amounts: valid while buffer lives.
    using DecimalBuffer = std::array<char, 24>;
    std::string_view toDecimalText(DecimalBuffer &buffer) const;
    // The amount in a QVariant that converts to double and to its decimal text.
    QVariant toVariant() const;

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

} // namespace db

Q_DECLARE_METATYPE(db::Cents)
