#pragma once

#include "Cents.h"

#include <QByteArrayView>
#include <QDate>

#include <optional>

// The numbers of an OFX file: amounts, which may use "." or "," as the decimal point, and posting dates.
namespace ofx {

// An amount of the file in cents (NormalizaDecimal and the conversion after it): "." and "," both stand for the
// decimal point, and what is left must be a plain decimal number, blanks around it and a sign before it allowed.
// "1.234,56" has two points: refused. More than two decimals round to the nearest cent, half away from zero; more
// than sixteen whole digits do not fit in cents: refused.
std::optional<db::Cents> readDecimal(QByteArrayView text);

// Year, month and day from the first eight characters (YYYYMMDD), each 0 when not a number; none when impossible.
std::optional<QDate> dateFromText(QByteArrayView value);

// A whole number, blanks around it allowed; 0 when it is not one.
qint32 toIntOrZero(QByteArrayView text);

} // namespace ofx
