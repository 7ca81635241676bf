#pragma once

#include <QVariant>
#include <QtGlobal>

namespace db {

// The value of an integer key of the ERP: a company, an agency, a current account, a statement or an
// item, numbered by the registers and the sequences with whole numbers. Held as Key everywhere; it
// becomes a QVariant only where it is bound to or read from a query.
using Key = qint64;

// A key as a query hands it over; null (no row, no value) reads as 0.
inline Key keyOf(const QVariant &value)
{
    return value.isNull() ? 0 : value.toLongLong();
}

} // namespace db
