#pragma once

#include <QByteArrayView>
#include <QDate>

#include <optional>

// The numbers of an OFX file: amounts, which may use "." or "," as the decimal point, and posting dates.
namespace ofx {

// An amount of the file. Amounts of at most six decimals under a trillion are also held as an exact count of
// millionths, so that sums and differences of them carry no binary drift.
struct Amount
{
    double value = 0.0;
    std::optional<qint64> millionths = 0;
};

// NormalizaDecimal and the conversion after it: "." and "," both stand for the decimal point, and what is left must
// be a plain decimal number, blanks around it and a sign before it allowed. "1.234,56" has two points: refused.
std::optional<Amount> readDecimal(QByteArrayView text);

// A sum of amounts, exact for as long as every amount added is.
class AmountSum
{
public:
    void add(const Amount &amount)
    {
        m_sum.value += amount.value;
        qint64 exact = 0;
        if (m_sum.millionths && amount.millionths && !__builtin_add_overflow(*m_sum.millionths, *amount.millionths, &exact))
            m_sum.millionths = exact;
        else
            m_sum.millionths.reset();
    }
    const Amount &total() const { return m_sum; }

private:
    Amount m_sum;
};

double difference(const Amount &minuend, const Amount &subtrahend);

// Year, month and day from the first eight characters (YYYYMMDD), each 0 when not a number; none when impossible.
std::optional<QDate> dateFromText(QByteArrayView value);

// A whole number, blanks around it allowed; 0 when it is not one.
qint32 toIntOrZero(QByteArrayView text);

} // namespace ofx
