/*
 * Splits a file into lines by recording where each begins and how long it is, and decodes a line
 * only when it is asked for. The constructor settles the encoding once for the whole file, so a
 * single malformed sequence makes every line Latin-1. Splitting before decoding is sound because
 * the bytes of CR and LF never occur inside a multi-byte UTF-8 sequence.
 */
#include "TextLines.h"

namespace importer {

namespace {

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const unsigned char *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        // The smallest value that needs this many bytes; a lower result is an overlong form. For
        // E2 82 AC the value grows from 0x02 to 0x82 to 0x20AC, which is above 0x800 and accepted.
        unsigned minimum = 0;
        unsigned value = 0;
        if ((c & 0xE0) == 0xC0) {
            more = 1, minimum = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            more = 2, minimum = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            more = 3, minimum = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        // The sequence takes more + 1 bytes, so exactly more bytes left is still one too few.
        if (end - p <= more)
            return false;
        for (int i = 1; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        p += more + 1;
    }
    return true;
}

} // namespace

TextLines::TextLines(const QByteArray &bytes) : m_bytes(bytes), m_utf8(isUtf8(bytes))
{
    // a byte-order mark is no part of the first line
    const qsizetype begin = m_utf8 && m_bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    qsizetype start = begin;
    qsizetype i = begin;
    while (i < size) {
        const char c = data[i];
        if (c != '\r' && c != '\n') {
            ++i;
            continue;
        }
        // Added even when its length is 0, so blank lines keep their place and line numbers stay
        // true to the file.
        m_lines.append({start, i - start});
        i += (c == '\r' && i + 1 < size && data[i + 1] == '\n') ? 2 : 1;
        start = i;
    }
    // Only a last line without a break is left to add here.
    if (start < size)
        m_lines.append({start, size - start});
}

QString TextLines::line(qsizetype index) const
{
    // The index is 0-based and must be below count().
    const Span span = m_lines.at(index);
    const char *data = m_bytes.constData() + span.start;
    return m_utf8 ? QString::fromUtf8(data, span.length) : QString::fromLatin1(data, span.length);
}

} // namespace importer
