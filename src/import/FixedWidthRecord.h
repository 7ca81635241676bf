#pragma once

#include "Cents.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace importer {

using db::Cents;

// One field of a fixed-width record: its name as a message shows it, its first column (1-based)
// and its length in characters.
struct FixedField
{
    const char *name;
    int first;
    int length;

    int last() const { return first + length - 1; }
};

// One line of a fixed-width file: cuts fields by columns (the tokenizing) and turns their text
// into values (the interpretation). A value that does not convert throws ModuleError naming the
// line, the field and its columns.
class FixedWidthRecord
{
public:
    FixedWidthRecord(QString text, int lineNumber) : m_text(std::move(text)), m_lineNumber(lineNumber) {}

    int lineNumber() const { return m_lineNumber; }
    qsizetype length() const { return m_text.size(); }

    // The field's characters; the part beyond the end of the line is missing.
    QStringView text(const FixedField &field) const;
    QString string(const FixedField &field) const { return text(field).toString(); }
    QChar character(const FixedField &field) const;

    // Digits, blanks around them allowed.
    qint64 integer(const FixedField &field) const;
    // Digits holding cents.
    Cents cents(const FixedField &field) const { return Cents(integer(field)); }
    // The same, or nothing where integer would throw.
    std::optional<qint64> integerIfAny(const FixedField &field) const;
    std::optional<Cents> centsIfAny(const FixedField &field) const;
    // Whether the field holds blanks only (or lies beyond the end of the line).
    bool isBlank(const FixedField &field) const { return text(field).trimmed().isEmpty(); }
    // A day written as DDMMYYYY, or as DDMMYY of the years 2000-2099 when centuryPrefix is given.
    QDate date(const FixedField &field, QStringView centuryPrefix = {}) const;

private:
    enum class NumberProblem { None, NotANumber, TooLarge };
    NumberProblem readInteger(const FixedField &field, qint64 &value) const;
    [[noreturn]] void fail(const FixedField &field, const QString &problem) const;

    QString m_text;
    int m_lineNumber;
};

// Hands the lines of a fixed-width file to take as records, in file order, for as long as take returns true.
// Returns whether every line was handed over.
bool forEachRecord(const QByteArray &bytes, const std::function<bool(const FixedWidthRecord &)> &take);

} // namespace importer
