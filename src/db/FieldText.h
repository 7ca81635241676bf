#pragma once

#include "Cents.h"
#include "DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {

// What a field holds. Money is an exact amount (values are Cents): a column the engine declares
// NUMERIC with two decimals, or a field the screen declares so. Otherwise the values read tell.
enum class FieldType { Unknown, Boolean, Integer, Float, Money, Text, Date, DateTime, Blob };

// Whether values of the meta type are whole numbers (of any width, signed or not).
bool isIntegerType(int typeId);
// The type of a field that holds values of the meta type.
FieldType typeOfTypeId(int typeId);
// The type of a field that holds the value; Unknown for null, which any field holds.
FieldType typeOfValue(const QVariant &value);

// A value read for a field of a declared type, in the representation of that type: Money as Cents,
// Integer as a whole number, Float as double; null and the other types as they come.
QVariant asDeclared(FieldType type, const QVariant &value);

// Text typed for a field of each type, trimmed and not empty, read as the value it stands for, in
// the notation the user types (Brazilian first); nothing when it is no value of the type. Amounts
// are read by Cents::fromText.
// A whole number, exactly; a number with a fraction as double.
std::optional<QVariant> integerFromText(const QString &text);
std::optional<double> floatFromText(const QString &text);
// dd/mm/yyyy, or ISO.
std::optional<QDate> dateFromText(const QString &text);
// dd/mm/yyyy with the time to the second or the minute, a day alone (its midnight), or ISO.
std::optional<QDateTime> dateTimeFromText(const QString &text);

// What a field of the type keeps of a value given to it: text goes into number and date fields as
// typed (above), empty text is null as the ERP's database keeps it, an amount given as a number is
// Cents; other values and the text of other fields as given. Nothing when the text is no value of
// the type.
std::optional<QVariant> fieldValue(FieldType type, const QVariant &given);

// The text a value shows in a field whose display mask is mask (may be empty): numbers through the
// mask (whole numbers only with one), amounts exactly, dates as dd/mm/yyyy, a moment with its time
// unless it is midnight, a blob as "(BLOB)", a text that reads as a number through the mask; null
// shows nothing.
QString shownText(const QVariant &value, const QString &mask, NumberSeparators separators);
QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &moment);

} // namespace db
