#pragma once

#include "Cents.h"

#include <QString>

namespace db {

// Separators used when numbers are shown; Brazilian by default.
struct NumberSeparators
{
    QChar thousands = u'.';
    QChar decimal = u',';
};

// Formats a number with a picture mask in the style the ERP's screens and reports use:
// up to three sections "positive;negative;zero"; '0' a digit always shown, '#' a digit shown when
// significant, the first '.' the decimal point, any ',' asks for thousands separators, text in
// quotes and every other character is copied. A negative value formatted by the positive section
// gets a leading '-'. Rounding is half away from zero on the value's 15 significant digits, so
// 2.675 shows as 2,68 although its binary value lies just below.
QString formatFloat(const QString &mask, double value, NumberSeparators separators = {});
// The same for an amount of money, from its exact cents: half a unit of the last decimal shown rounds away from
// zero, whatever the amount; without a mask the amount shows without the trailing zeros of its cents.
QString formatMoney(const QString &mask, Cents amount, NumberSeparators separators = {});

} // namespace db
