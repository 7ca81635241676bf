/*
 * Tests bytes for well-formed UTF-8 and converts between bytes and text in UTF-8 or Windows-1252.
 * Both Windows-1252 directions share one 32-entry table, indexed by the byte less 0x80, so a
 * change to an entry alters reading and writing together. decodeText() does not examine the bytes:
 * the caller chooses the encoding, for which isUtf8() gives the test.
 */
#include "TextEncoding.h"

#include <QtEndian>

#include <algorithm>
#include <array>

namespace importer {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. Its five unassigned bytes keep their Latin-1 control
// characters, as Windows itself decodes them.
constexpr std::array<char16_t, 32> HighControls{
    u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D', u'\u008F',
    u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178',
};

constexpr char16_t FirstHighControl = 0x80;

bool isHighControl(char16_t c)
{
    return c >= FirstHighControl && c < FirstHighControl + HighControls.size();
}

} // namespace

bool isUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    const auto continuation = [](uchar c) { return (c & 0xC0) == 0x80; };
    while (p < end) {
        // ASCII bytes eight at a time, the usual case, up to the first that is not ASCII
        if (end - p >= 8) {
            // The little-endian load puts the first byte in the lowest bits, so the lowest marker
            // bit belongs to the first byte that is not ASCII. If that is the third byte, bit 23
            // is set: 23 / 8 = 2, and p moves past the two ASCII bytes before it.
            const quint64 high = qFromLittleEndian<quint64>(p) & 0x8080808080808080u;
            p += high ? qCountTrailingZeroBits(high) / 8 : 8;
            if (!high)
                continue;
        } else if (*p < 0x80) {
            ++p;
            continue;
        }
        // the well-formed sequences of the Unicode standard (table 3-7): no overlong forms, no surrogates, nothing
        // past U+10FFFF
        const uchar c = *p;
        const qsizetype left = end - p;
        // 0xC0 and 0xC1 could only begin overlong forms, so they fall through to the refusal
        // below, as do stray continuation bytes and 0xF5 upwards.
        if (c >= 0xC2 && c <= 0xDF) {
            // The length is tested first, so a sequence cut off by the end is refused without
            // reading past it.
            if (left < 2 || !continuation(p[1]))
                return false;
            p += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            // After 0xE0 a second byte under 0xA0 would give a value below 0x800, which fits in
            // two bytes; after 0xED one above 0x9F would give a surrogate.
            const uchar low = c == 0xE0 ? 0xA0 : 0x80;
            const uchar high = c == 0xED ? 0x9F : 0xBF;
            if (left < 3 || p[1] < low || p[1] > high || !continuation(p[2]))
                return false;
            p += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            // The same narrowing for four bytes: 0xF0 needs at least 0x90 to reach U+10000, and
            // 0xF4 at most 0x8F to stay within U+10FFFF.
            const uchar low = c == 0xF0 ? 0x90 : 0x80;
            const uchar high = c == 0xF4 ? 0x8F : 0xBF;
            if (left < 4 || p[1] < low || p[1] > high || !continuation(p[2]) || !continuation(p[3]))
                return false;
            p += 4;
        } else {
            return false;
        }
    }
    return true;
}

QString fromWindows1252(QByteArrayView bytes)
{
    QString text = QString::fromLatin1(bytes);
    for (QChar &c : text)
        if (isHighControl(c.unicode()))
            c = QChar(HighControls[size_t(c.unicode() - FirstHighControl)]);
    return text;
}

std::optional<QByteArray> toWindows1252(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A character up to 0xFF is its own byte unless the table gives that byte to another one.
        // U+0081 passes, but U+0080 does not, since byte 0x80 is the euro sign; the search below
        // then finds no place for it.
        if (c <= 0xFF && !(isHighControl(c) && HighControls[size_t(c - FirstHighControl)] != c)) {
            bytes[i] = char(c);
            continue;
        }
        const auto mapped = std::find(HighControls.begin(), HighControls.end(), c);
        if (mapped == HighControls.end())
            return std::nullopt;
        // U+2122 stands at index 25, so it becomes 0x80 + 25 = 0x99.
        bytes[i] = char(FirstHighControl + (mapped - HighControls.begin()));
    }
    return bytes;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? QString::fromUtf8(bytes) : fromWindows1252(bytes);
}

} // namespace importer
