#include "YMOFXReader.h"

#include "ModuleError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr qsizetype FingerprintLength = 4;
constexpr quint32 FingerprintCaseMask = 0xDFDFDFDFu; // clears the bit that tells a lower-case ASCII letter

// A 64-bit set with one bit for the first four characters after a "<", without regard to case. Other characters
// may share the bit: the fingerprint serves to rule places out.
constexpr quint64 fingerprintOf(quint32 firstFour)
{
    return quint64(1) << (((firstFour & FingerprintCaseMask) * 0x9E3779B1u) >> 26);
}

constexpr quint64 fingerprint(const char *afterAngle, qsizetype available)
{
    quint32 firstFour = 0;
    for (qsizetype k = 0; k < FingerprintLength; ++k)
        firstFour = firstFour << 8 | (k < available ? uchar(afterAngle[k]) : 0u);
    return fingerprintOf(firstFour);
}

constexpr qsizetype WordTextLength = 16;

// Up to sixteen characters of a text as two little-endian words, or, asMask, the mask that compares them: letters
// without regard to case (0xDF clears the bit that tells a lower-case ASCII letter), other characters exactly and
// nothing past the text.
constexpr std::array<quint64, 2> packedText(const char *text, qsizetype size, bool asMask)
{
    std::array<quint64, 2> words{};
    for (qsizetype k = 0; k < std::min(size, WordTextLength); ++k) {
        const uchar c = uchar(text[k]);
        const quint64 byte = asMask ? (c >= 'A' && c <= 'Z' ? 0xDFu : 0xFFu) : c;
        words[size_t(k / 8)] |= byte << (k % 8 * 8);
    }
    return words;
}

// A text looked for on the lines, in upper case, compared without regard to case.
struct Text
{
    constexpr explicit Text(const char *text)
        : upper(text),
          afterAngle(upper.front() == QLatin1Char('<') ? fingerprint(upper.data() + 1, upper.size() - 1) : 0),
          words(packedText(upper.data(), upper.size(), false)),
          masks(packedText(upper.data(), upper.size(), true))
    {
    }

    QLatin1StringView upper;
    quint64 afterAngle; // 0 for texts that do not start with "<"
    std::array<quint64, 2> words;
    std::array<quint64, 2> masks;
};

// A tag and its closing form.
struct Tag
{
    Text open;
    Text close;
};

constexpr Tag BankIdTag{Text("<BANKID>"), Text("</BANKID>")};
constexpr Tag AcctIdTag{Text("<ACCTID>"), Text("</ACCTID>")};
constexpr Tag AcctTypeTag{Text("<ACCTTYPE>"), Text("</ACCTTYPE>")};
constexpr Tag LedgerTag{Text("<LEDGER>"), Text("</LEDGER>")};
constexpr Tag BalAmtTag{Text("<BALAMT>"), Text("</BALAMT>")};
constexpr Tag TrnTypeTag{Text("<TRNTYPE>"), Text("</TRNTYPE>")};
constexpr Tag DtPostedTag{Text("<DTPOSTED>"), Text("</DTPOSTED>")};
constexpr Tag TrnAmtTag{Text("<TRNAMT>"), Text("</TRNAMT>")};
constexpr Tag FitIdTag{Text("<FITID>"), Text("</FITID>")};
constexpr Tag CheckNumTag{Text("<CHECKNUM>"), Text("</CHECKNUM>")};
constexpr Tag RefNumTag{Text("<REFNUM>"), Text("</REFNUM>")};
constexpr Tag MemoTag{Text("<MEMO>"), Text("</MEMO>")};

// Texts whose value is never read.
constexpr Text EncodingText("ENCODING");
constexpr Text OfxBodyText("<OFX>");
constexpr Text StmtTrnText("<STMTTRN>");
constexpr Text StmtTrnEndText("</STMTTRN>");
constexpr Text LedgerBalText("<LEDGERBAL>");
constexpr Text DtAsOfText("<DTASOF>");
constexpr Text DtUserText("<DTUSER>");
constexpr Text NameText("<NAME>");
constexpr Text PayeeIdText("<PAYEEID>");

constexpr qint32 FreeOrderBank = 21;
constexpr int FreeOrderWindow = 8;
constexpr qsizetype ToTheEnd = std::numeric_limits<qsizetype>::max();

constexpr uchar asciiUpper(uchar c)
{
    return c >= 'a' && c <= 'z' ? uchar(c - ('a' - 'A')) : c;
}

// Whether an upper-case ASCII text stands at a place of a line, compared without regard to case.
bool matchesAt(QByteArrayView line, qsizetype at, QLatin1StringView upper)
{
    if (at < 0 || at > line.size() - upper.size())
        return false;
    for (qsizetype k = 0; k < upper.size(); ++k)
        if (asciiUpper(uchar(line[at + k])) != uchar(upper.data()[k]))
            return false;
    return true;
}

qsizetype searchFrom(QByteArrayView line, qsizetype from, QLatin1StringView upper)
{
    for (qsizetype at = from; at <= line.size() - upper.size(); ++at)
        if (matchesAt(line, at, upper))
            return at;
    return -1;
}

// Removes control characters and spaces from both ends.
QByteArrayView trimBlanks(QByteArrayView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && uchar(text[begin]) <= ' ')
        ++begin;
    while (end > begin && uchar(text[end - 1]) <= ' ')
        --end;
    return text.sliced(begin, end - begin);
}

// The count characters from the 1-based position index; a position before the start counts from the start,
// a count past the end stops there, a count below one gives nothing.
QString copy1(const QString &text, qsizetype index, qsizetype count)
{
    const qsizetype from = std::max<qsizetype>(index, 1) - 1;
    if (from >= text.size() || count <= 0)
        return {};
    return text.sliced(from, std::min(count, text.size() - from));
}

QByteArrayView copy1(QByteArrayView text, qsizetype index, qsizetype count)
{
    const qsizetype from = std::max<qsizetype>(index, 1) - 1;
    if (from >= text.size() || count <= 0)
        return {};
    return text.sliced(from, std::min(count, text.size() - from));
}

// One line of the file with the places of its first "<" and the fingerprints of the characters after each "<", so
// that the many texts looked for on a line are mostly ruled out at once and otherwise compared, a word at a time,
// only where a tag can start. The places of the last two texts found are kept: a tag found is looked up again at
// once for its value.
class OfxLine
{
public:
    QByteArrayView text() const { return m_text; }

    qsizetype indexOf(const Text &text) const
    {
        if (text.afterAngle && !(m_afterAngles & text.afterAngle))
            return -1;
        return indexOfFound(text);
    }

    bool contains(const Text &text) const { return indexOf(text) >= 0; }

private:
    friend class OfxLineReader;

    static constexpr int KeptAngles = 8;

    struct Found
    {
        const Text *text = nullptr;
        qsizetype at = -1;
    };

    void clear()
    {
        m_text = {};
        m_angleCount = 0;
        m_moreAngles = false;
        m_afterAngles = 0;
        m_found = {};
    }

    // Kept out of line, so that ruling a text out stays a few instructions wherever it is asked.
    Q_NEVER_INLINE qsizetype indexOfFound(const Text &text) const
    {
        for (const Found &found : m_found)
            if (found.text == &text)
                return found.at;
        const qsizetype at = find(text);
        if (at >= 0) {
            m_found[1] = m_found[0];
            m_found[0] = {&text, at};
        }
        return at;
    }

    qsizetype find(const Text &text) const
    {
        if (!text.afterAngle)
            return searchFrom(m_text, 0, text.upper);
        for (int k = 0; k < m_angleCount; ++k)
            if (matchesWordsAt(m_angles[size_t(k)], text))
                return m_angles[size_t(k)];
        return m_moreAngles ? searchFrom(m_text, m_angles.back() + 1, text.upper) : -1;
    }

    // The reader leaves readable bytes after every line, so a text of up to sixteen characters is compared in two
    // words; the masks keep bytes past the text out of the comparison.
    bool matchesWordsAt(qsizetype at, const Text &text) const
    {
        if (at + text.upper.size() > m_text.size())
            return false;
        if (text.upper.size() > WordTextLength || at + WordTextLength > m_readable)
            return matchesAt(m_text, at, text.upper);
        const char *const bytes = m_text.data() + at;
        return (qFromLittleEndian<quint64>(bytes) & text.masks[0]) == text.words[0]
            && (qFromLittleEndian<quint64>(bytes + 8) & text.masks[1]) == text.words[1];
    }

    QByteArrayView m_text;
    qsizetype m_readable = 0; // bytes that may be read from the start of the line, the line's and others
    std::array<qsizetype, KeptAngles> m_angles{};
    int m_angleCount = 0;
    bool m_moreAngles = false;
    quint64 m_afterAngles = 0;
    mutable std::array<Found, 2> m_found{};
};

// Reads a file a block at a time and hands out its lines one after the other, as far as the walk needs them, so
// that the file passes through memory once, as it does through cat. CR, LF and CR LF end a line; a line break at
// the end of the file does not start another line. Without a byte-order mark the file is single-byte (Latin-1)
// text; a file marked UTF-16 or UTF-32 is turned into UTF-8 at once, so that lines are always bytes, in which every
// tag is ASCII.
class OfxLineReader
{
public:
    explicit OfxLineReader(const QString &path) : m_file(path)
    {
        if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            failToRead();
        m_buffer.resize(std::clamp<qsizetype>(m_file.size(), SmallestBlock, BlockSize) + Slack, '\0');
        fill();
        readByteOrderMark();
    }

    // Moves to the following line; false, for good, once past the last.
    bool next()
    {
        for (;;) {
            if (m_atEnd && m_next >= m_end) {
                m_line.clear();
                return false;
            }
            if (scanLine())
                return true;
            fill();
        }
    }

    const OfxLine &line() const { return m_line; }
    // 1-based number of the current line.
    qsizetype number() const { return m_number; }

    QString text(QByteArrayView bytes) const { return m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes); }

private:
    static constexpr qsizetype BlockSize = 256 * 1024;
    static constexpr qsizetype SmallestBlock = 64; // small files take a buffer of their size
    static constexpr qsizetype Slack = WordTextLength; // zero bytes kept after the data

    [[noreturn]] void failToRead() const
    {
        throw ModuleError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }

    qsizetype capacity() const { return m_buffer.size() - Slack; }

    QByteArrayView unread() const { return QByteArrayView(m_buffer.constData() + m_next, m_end - m_next); }

    void readByteOrderMark()
    {
        const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(unread());
        if (!marked)
            return;
        m_utf8 = true;
        if (*marked == QStringConverter::Utf8) {
            m_next += 3;
            return;
        }
        QByteArray bytes = unread().toByteArray();
        bytes += m_file.readAll();
        QStringDecoder decoder(*marked);
        m_buffer = QString(decoder.decode(bytes)).toUtf8();
        m_next = 0;
        m_end = m_buffer.size();
        m_buffer.resize(m_end + Slack, '\0');
        m_atEnd = true;
    }

    // Keeps the unread bytes at the start of the buffer and reads more after them; a line longer than the buffer
    // makes it grow.
    void fill()
    {
        const qsizetype kept = m_end - m_next;
        std::memmove(m_buffer.data(), m_buffer.constData() + m_next, size_t(kept));
        m_next = 0;
        m_end = kept;
        if (m_end == capacity())
            m_buffer.resize(capacity() * 2 + Slack, '\0');
        const qint64 read = m_file.read(m_buffer.data() + m_end, capacity() - m_end);
        if (read < 0)
            failToRead();
        m_atEnd = read == 0;
        m_end += qsizetype(read);
    }

    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

    // One bit for each line end or "<" among the sixteen bytes from at (fewer at the end of the data).
    static uint lineEndsAndAngles(const char *at, const char *end)
    {
#if defined(__SSE2__)
        if (end - at >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i found = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                                               _mm_cmpeq_epi8(bytes, _mm_set1_epi8('<')));
            return uint(_mm_movemask_epi8(found));
        }
#endif
        uint found = 0;
        for (qsizetype k = 0; k < std::min<qsizetype>(16, end - at); ++k)
            if (isLineEnd(at[k]) || at[k] == '<')
                found |= 1u << k;
        return found;
    }

    // Takes the line that starts at the next unread byte; false when the bytes read so far may not hold all of it.
    bool scanLine()
    {
        m_line.clear();
        const char *const begin = m_buffer.constData() + m_next;
        const char *const end = m_buffer.constData() + m_end;
        const char *at = end; // the line end, once found
        for (const char *chunk = begin; chunk < end && at == end; chunk += 16) {
            for (uint found = lineEndsAndAngles(chunk, end); found; found &= found - 1) {
                const char *const byte = chunk + qCountTrailingZeroBits(found);
                if (isLineEnd(*byte)) {
                    at = byte;
                    break;
                }
                noteAngle(byte - begin, byte + 1, end - byte - 1);
            }
        }
        const bool crLfMaySplit = at + 1 == end && *at == '\r';
        if (!m_atEnd && (at == end || crLfMaySplit))
            return false;
        m_line.m_text = QByteArrayView(begin, at - begin);
        m_line.m_readable = m_buffer.constData() + m_buffer.size() - begin;
        if (at < end && *at == '\r' && at + 1 < end && at[1] == '\n')
            ++at;
        m_next = std::min(at + 1, end) - m_buffer.constData();
        ++m_number;
        return true;
    }

    void noteAngle(qsizetype at, const char *following, qsizetype available)
    {
        m_line.m_afterAngles |= available >= FingerprintLength ? fingerprintOf(qFromBigEndian<quint32>(following))
                                                               : fingerprint(following, available);
        if (m_line.m_angleCount < OfxLine::KeptAngles)
            m_line.m_angles[size_t(m_line.m_angleCount++)] = at;
        else
            m_line.m_moreAngles = true;
    }

    QFile m_file;
    QByteArray m_buffer;
    qsizetype m_next = 0; // first unread byte of the buffer
    qsizetype m_end = 0;  // end of the bytes read into the buffer
    bool m_atEnd = false;
    bool m_utf8 = false;
    qsizetype m_number = 0;
    OfxLine m_line;
};

// The trimmed line after its first ">"; empty when it has none.
QByteArrayView ValorAposTag(QByteArrayView line)
{
    const QByteArrayView trimmed = trimBlanks(line);
    const qsizetype end = trimmed.indexOf('>');
    return end < 0 ? QByteArrayView() : trimmed.sliced(end + 1);
}

// The value of a tag on its line: between the tag and its closing form when the line has that, else ValorAposTag.
QByteArrayView tagValue(const OfxLine &line, const Tag &tag)
{
    const qsizetype close = line.indexOf(tag.close);
    if (close < 0)
        return ValorAposTag(line.text());
    const qsizetype open = line.indexOf(tag.open);
    const qsizetype start = open + tag.open.upper.size();
    return open >= 0 && close > start ? line.text().sliced(start, close - start) : QByteArrayView();
}

qint32 toIntOrZero(QByteArrayView text)
{
    bool ok = false;
    const qint32 value = trimBlanks(text).toInt(&ok);
    return ok ? value : 0;
}

// An amount of the file. Amounts of at most six decimals under a trillion are also held as an exact count of
// millionths, so that sums and differences of them carry no binary drift.
struct Amount
{
    double value = 0.0;
    std::optional<qint64> millionths = 0;
};

constexpr qint64 MillionthsPerUnit = 1'000'000;
constexpr qsizetype ExactFractionDigits = 6;
constexpr qsizetype ExactIntegerDigits = 12;

bool allDigits(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The magnitude in millionths, when it has at most six decimals and is under a trillion.
std::optional<qint64> exactMillionths(QByteArrayView integer, QByteArrayView fraction)
{
    while (integer.startsWith('0'))
        integer = integer.sliced(1);
    while (fraction.endsWith('0'))
        fraction.chop(1);
    if (integer.size() > ExactIntegerDigits || fraction.size() > ExactFractionDigits)
        return std::nullopt;
    qint64 units = 0;
    for (char digit : integer)
        units = units * 10 + (digit - '0');
    qint64 parts = 0;
    for (qsizetype k = 0; k < ExactFractionDigits; ++k)
        parts = parts * 10 + (k < fraction.size() ? fraction[k] - '0' : 0);
    return units * MillionthsPerUnit + parts;
}

// Both operands are exact and the division rounds once, so the double is the nearest to the decimal number.
constexpr qint64 ExactlyDividedMillionths = qint64(1) << 53;

std::optional<double> magnitudeOf(QByteArrayView integer, QByteArrayView fraction, std::optional<qint64> millionths)
{
    if (millionths && *millionths < ExactlyDividedMillionths)
        return double(*millionths) / double(MillionthsPerUnit);
    QVarLengthArray<char, 64> plain;
    plain.append('0');
    plain.append(integer.data(), integer.size());
    plain.append('.');
    plain.append(fraction.data(), fraction.size());
    plain.append('0');
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(plain.cbegin(), plain.cend(), magnitude);
    if (error != std::errc() || end != plain.cend())
        return std::nullopt;
    return magnitude;
}

// NormalizaDecimal and the conversion after it: "." and "," both stand for the decimal point, and what is left must
// be a plain decimal number, blanks around it and a sign before it allowed. "1.234,56" has two points: refused.
std::optional<Amount> readDecimal(QByteArrayView text)
{
    text = trimBlanks(text);
    const bool negative = text.startsWith('-');
    if (negative || text.startsWith('+'))
        text = text.sliced(1);
    const qsizetype point = std::find_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; }) - text.begin();
    const QByteArrayView integer = text.first(point);
    const QByteArrayView fraction = point == text.size() ? QByteArrayView() : text.sliced(point + 1);
    if ((integer.isEmpty() && fraction.isEmpty()) || !allDigits(integer) || !allDigits(fraction))
        return std::nullopt;

    const std::optional<qint64> millionths = exactMillionths(integer, fraction);
    const std::optional<double> magnitude = magnitudeOf(integer, fraction, millionths);
    if (!magnitude)
        return std::nullopt;
    if (negative)
        return Amount{-*magnitude, millionths ? std::optional<qint64>(-*millionths) : std::nullopt};
    return Amount{*magnitude, millionths};
}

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

double difference(const Amount &minuend, const Amount &subtrahend)
{
    qint64 exact = 0;
    if (minuend.millionths && subtrahend.millionths
        && !__builtin_sub_overflow(*minuend.millionths, *subtrahend.millionths, &exact))
        return double(exact) / double(MillionthsPerUnit);
    return minuend.value - subtrahend.value;
}

int digitsOrZero(QByteArrayView digits)
{
    if (digits.isEmpty() || !allDigits(digits))
        return 0;
    int value = 0;
    for (char digit : digits)
        value = value * 10 + (digit - '0');
    return value;
}

// Year, month and day from the first eight characters (YYYYMMDD), each 0 when not a number; none when impossible.
// Only ASCII digits make a number, so counting bytes instead of characters changes nothing here.
std::optional<QDate> dateFromText(QByteArrayView value)
{
    value = trimBlanks(value);
    const int year = digitsOrZero(copy1(value, 1, 4));
    const int month = digitsOrZero(copy1(value, 5, 2));
    const int day = digitsOrZero(copy1(value, 7, 2));
    const QDate date(year, month, day);
    if (year < 1 || !date.isValid())
        return std::nullopt;
    return date;
}

} // namespace

// One walk over the lines of a file, filling a reader with what it finds. The transaction parsers move the walk
// forward over the lines they read; the walk goes on after the last of them.
class OfxStatementParser
{
public:
    OfxStatementParser(OfxLineReader &lines, const QString &format, int posFinalMemo, TYMOFXReader &out)
        : m_lines(lines), m_format(format), m_posFinalMemo(posFinalMemo), m_out(out)
    {
    }

    // Returns whether the file has an OFX body.
    bool run()
    {
        bool body = false;
        while (m_lines.next()) {
            const OfxLine &line = m_lines.line();
            readEncoding(line);
            if (line.contains(OfxBodyText))
                body = true;
            if (body)
                readBodyLine(line);
        }
        m_out.m_finalBalance = m_finalBalance.value;
        m_out.m_initialBalance = difference(m_finalBalance, m_amountSum.total());
        return body;
    }

private:
    // The declared encoding starts one character after "ENCODING" (past its ":" or "=") and leaves out the line's
    // last character: ENCODING:UTF-8 gives "UTF-", which still names UTF for FormataString.
    void readEncoding(const OfxLine &line)
    {
        const qsizetype at = line.indexOf(EncodingText);
        if (at < 0)
            return;
        const qsizetype start = at + EncodingText.upper.size() + 1;
        m_out.m_formatLing = start < line.text().size() ? text(line.text().sliced(start)).chopped(1) : QString();
    }

    void readBodyLine(const OfxLine &line)
    {
        if (line.contains(BankIdTag.open))
            m_out.m_bankId = toIntOrZero(tagValue(line, BankIdTag));
        if (line.contains(AcctIdTag.open))
            readAccountId(line);
        if (line.contains(AcctTypeTag.open))
            m_out.m_accountType = text(tagValue(line, AcctTypeTag));
        if (line.contains(LedgerTag.open))
            m_finalBalance = amount(line, LedgerTag);
        if (m_out.m_bankId == FreeOrderBank)
            LeBlocoLivre(line);
        else if (line.contains(StmtTrnText))
            readFixedOrderBlock();
    }

    // Of the account format only the first "C" (where the account number starts) and the first "D" (where its
    // check digit starts) matter; a format without "C" starts the number at the first character.
    void readAccountId(const OfxLine &line)
    {
        const bool closed = line.contains(AcctIdTag.close);
        const qsizetype afterTag = line.indexOf(AcctIdTag.open) + AcctIdTag.open.upper.size();
        QString account = text(closed ? tagValue(line, AcctIdTag) : line.text().sliced(afterTag));
        if (m_format.isEmpty()) {
            m_out.m_accountId = account;
            return;
        }
        const qsizetype c = std::max(TYMOFXReader::StrPos(QStringLiteral("C"), m_format, 1), 1);
        const qsizetype d = TYMOFXReader::StrPos(QStringLiteral("D"), m_format, 1);
        // Without a closing tag the characters before "C" are dropped here and again by the cut below. The
        // formats in use begin with "C" when their files have no closing tag, so both cuts agree for them.
        if (!closed)
            account = copy1(account, c, ToTheEnd);
        m_out.m_accountId = d > 0 ? copy1(account, c, d - c) + u'-' + copy1(account, d, ToTheEnd) : account;
    }

    // Every bank but 21: one tag per line in a fixed order. TRNTYPE, DTPOSTED, TRNAMT (after a DTUSER, if any)
    // and FITID each take their line whether it holds the tag or not; CHECKNUM, REFNUM, NAME and PAYEEID take
    // one only when present (most statements carry no check number, and their memo must still be read);
    // MEMO comes last. A tag out of its place is not looked for further.
    void readFixedOrderBlock()
    {
        beginBlock(StmtTrnText);
        TOFXItem &item = m_out.m_items.emplace_back();
        const OfxLine *line = &nextLine();
        if (line->contains(TrnTypeTag.open))
            item.MovType = movType(*line);
        line = &nextLine();
        if (line->contains(DtPostedTag.open))
            item.MovDate = postingDate(*line);
        line = &nextLine();
        if (line->contains(DtUserText))
            line = &nextLine();
        if (line->contains(TrnAmtTag.open))
            item.Value = transactionAmount(*line);
        line = &nextLine();
        if (line->contains(FitIdTag.open))
            item.ID = fitId(*line);
        line = &nextLine();
        if (line->contains(CheckNumTag.open)) {
            item.Document = text(tagValue(*line, CheckNumTag));
            line = &nextLine();
        }
        if (line->contains(RefNumTag.open)) {
            item.Document = text(tagValue(*line, RefNumTag));
            line = &nextLine();
        }
        if (line->contains(NameText))
            line = &nextLine();
        if (line->contains(PayeeIdText))
            line = &nextLine();
        if (line->contains(MemoTag.open))
            item.Desc = memo(*line, false);
    }

    void LeBlocoLivre(const OfxLine &line)
    {
        if (line.contains(StmtTrnText))
            readFreeOrderBlock();
        else if (line.contains(LedgerBalText))
            readLedgerBalance();
    }

    // Bank 21: the tags of a transaction in any order, within the next eight lines or up to "</STMTTRN>".
    // The line after DTUSER, CHECKNUM, NAME and PAYEEID is passed over unexamined, as that bank's files are read.
    void readFreeOrderBlock()
    {
        beginBlock(StmtTrnText);
        TOFXItem &item = m_out.m_items.emplace_back();
        bool hasReference = false;
        for (int examined = 0; examined < FreeOrderWindow; ++examined) {
            const OfxLine &line = nextLine();
            if (line.contains(TrnTypeTag.open)) {
                item.MovType = movType(line);
            } else if (line.contains(DtPostedTag.open)) {
                item.MovDate = postingDate(line);
            } else if (line.contains(DtUserText)) {
                skipLine();
            } else if (line.contains(TrnAmtTag.open)) {
                item.Value = transactionAmount(line);
            } else if (line.contains(FitIdTag.open)) {
                item.ID = fitId(line);
            } else if (line.contains(CheckNumTag.open)) {
                if (!hasReference) // the reference number wins whichever of the two comes first
                    item.Document = text(tagValue(line, CheckNumTag));
                skipLine();
            } else if (line.contains(RefNumTag.open)) {
                item.Document = text(tagValue(line, RefNumTag));
                hasReference = true;
            } else if (line.contains(NameText) || line.contains(PayeeIdText)) {
                skipLine();
            } else if (line.contains(MemoTag.open)) {
                item.Desc = memo(line, true);
            } else if (line.contains(StmtTrnEndText)) {
                break;
            }
        }
    }

    void readLedgerBalance()
    {
        beginBlock(LedgerBalText);
        if (const OfxLine &line = nextLine(); line.contains(BalAmtTag.open))
            m_finalBalance = amount(line, BalAmtTag);
        if (nextLine().contains(DtAsOfText))
            skipLine();
    }

    void beginBlock(const Text &tag)
    {
        m_blockLine = m_lines.number();
        m_blockTag = tag.upper;
    }

    const OfxLine &nextLine()
    {
        if (!m_lines.next())
            throw ModuleError(QStringLiteral("Bloco incompleto na linha %1 (%2): o arquivo termina antes do fim do bloco")
                                  .arg(QString::number(m_blockLine), m_blockTag));
        return m_lines.line();
    }

    void skipLine() { m_lines.next(); }

    QString text(QByteArrayView bytes) const { return m_lines.text(bytes); }

    [[noreturn]] void failOnValue(const QString &what, QLatin1StringView tag, QByteArrayView value) const
    {
        throw ModuleError(QStringLiteral("%1 na linha %2 (%3): %4")
                              .arg(what, QString::number(m_lines.number()), tag, text(trimBlanks(value))));
    }

    Amount amount(const OfxLine &line, const Tag &tag) const
    {
        const QByteArrayView value = tagValue(line, tag);
        const std::optional<Amount> read = readDecimal(value);
        if (!read)
            failOnValue(QStringLiteral("Valor inválido"), tag.open.upper, value);
        return *read;
    }

    double transactionAmount(const OfxLine &line)
    {
        const Amount read = amount(line, TrnAmtTag);
        m_amountSum.add(read);
        return read.value;
    }

    QDate postingDate(const OfxLine &line) const
    {
        const QByteArrayView value = tagValue(line, DtPostedTag);
        const std::optional<QDate> date = dateFromText(value);
        if (!date)
            failOnValue(QStringLiteral("Data inválida"), DtPostedTag.open.upper, value);
        return *date;
    }

    // A statement has few transaction types: items of the same type share one string.
    QString movType(const OfxLine &line)
    {
        const QByteArrayView value = tagValue(line, TrnTypeTag);
        for (const auto &[bytes, type] : m_movTypes)
            if (value == bytes)
                return type;
        QString type = text(value);
        if (m_movTypes.size() < KeptMovTypes)
            m_movTypes.append({value.toByteArray(), type});
        return type;
    }

    // With the closing tag the identifier is trimmed, and one that begins with "-" has every "-" made a blank.
    QString fitId(const OfxLine &line) const
    {
        if (!line.contains(FitIdTag.close))
            return text(ValorAposTag(line.text()));
        const QByteArrayView id = trimBlanks(tagValue(line, FitIdTag));
        if (!id.startsWith('-'))
            return text(id);
        return text(trimBlanks(id.toByteArray().replace('-', ' ')));
    }

    // Without the closing tag and with PosFinalMemo set, the memo ends before column PosFinalMemo - 1. Columns
    // count characters, so the line is made text before it is cut.
    QString memo(const OfxLine &line, bool repairUtf8) const
    {
        QString value;
        if (line.contains(MemoTag.close)) {
            value = text(tagValue(line, MemoTag));
        } else if (m_posFinalMemo > 0) {
            const qsizetype tagColumn = text(line.text().first(line.indexOf(MemoTag.open))).size() + 1;
            value = copy1(text(line.text()), tagColumn + MemoTag.open.upper.size(), qsizetype(m_posFinalMemo) - tagColumn - 7);
        } else {
            return text(ValorAposTag(line.text()));
        }
        return repairUtf8 ? TYMOFXReader::FormataString(m_out.m_formatLing, value) : value;
    }

    OfxLineReader &m_lines;
    const QString &m_format;
    const int m_posFinalMemo;
    TYMOFXReader &m_out;
    qsizetype m_blockLine = 0;
    QLatin1StringView m_blockTag;
    Amount m_finalBalance;
    AmountSum m_amountSum;
    static constexpr qsizetype KeptMovTypes = 16;
    QVarLengthArray<std::pair<QByteArray, QString>, KeptMovTypes> m_movTypes;
};

bool TYMOFXReader::Process(const QString &Formato, int PosFinalMemo)
{
    m_items.clear();
    if (!QFileInfo(m_ofxFile).isFile())
        return false;
    TYMOFXReader read;
    read.m_ofxFile = m_ofxFile;
    *this = read; // a file that fails to read leaves the reader empty, not with the values of the one before
    // Bank files spend well over 128 bytes on a transaction: reserving that many items spares the list its growth,
    // and the pages of the items never used are never touched.
    read.m_items.reserve(size_t(QFileInfo(m_ofxFile).size() / 128));
    OfxLineReader lines(m_ofxFile);
    const bool body = OfxStatementParser(lines, Formato, PosFinalMemo, read).run();
    *this = std::move(read);
    return body;
}

int TYMOFXReader::Count() const
{
    return int(m_items.size());
}

const TOFXItem &TYMOFXReader::Get(int iIndex) const
{
    if (iIndex < 0 || iIndex >= Count())
        throw ModuleError(QStringLiteral("Item %1 inexistente no arquivo OFX, que tem %2 itens")
                              .arg(QString::number(iIndex), QString::number(Count())));
    return m_items[size_t(iIndex)];
}

int TYMOFXReader::StrPos(const QString &iString, const QString &fString, int nOcorr)
{
    if (iString.isEmpty() || nOcorr < 1)
        return 0;
    int found = 0;
    for (qsizetype at = fString.indexOf(iString); at >= 0; at = fString.indexOf(iString, at + 1))
        if (++found == nOcorr)
            return int(at + 1);
    return 0;
}

QString TYMOFXReader::FormataString(const QString &fFormato, const QString &fString)
{
    if (!fFormato.contains(QLatin1StringView("UTF"), Qt::CaseInsensitive))
        return fString;
    // Only text of single-byte characters that together form valid UTF-8 can have been misread that way;
    // anything else (plain ASCII, text already decoded) is left as it is.
    const bool singleBytes = std::all_of(fString.begin(), fString.end(), [](QChar c) { return c.unicode() <= 0xFF; });
    const bool ascii = std::all_of(fString.begin(), fString.end(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii || !singleBytes)
        return fString;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString repaired = utf8.decode(fString.toLatin1());
    return utf8.hasError() ? fString : repaired;
}
