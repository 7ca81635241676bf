#include "LineSource.h"

#include "ModuleError.h"

#include <QBuffer>
#include <QtEndian>
#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace importer {

namespace {

constexpr qsizetype BlockSize = 256 * 1024;
constexpr qsizetype SmallestBlock = 64; // small files take a buffer of their size
constexpr qsizetype ChunkSize = 16;

bool isLineEnd(char c)
{
    return c == '\n' || c == '\r';
}

// Of the sixteen bytes from at (fewer at the end of the data): one bit for each line end or marker, and one for each
// byte that is not ASCII.
struct Chunk
{
    uint stops = 0;
    uint nonAscii = 0;
};

class ChunkScanner
{
public:
    explicit ChunkScanner(char marker)
        : m_marker(marker)
#if defined(__SSE2__)
          , m_markers(_mm_set1_epi8(marker))
#endif
    {
    }

    Chunk scan(const char *at, const char *end) const
    {
#if defined(__SSE2__)
        if (end - at >= ChunkSize) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
            const __m128i stops = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                                            _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r'))),
                                               _mm_cmpeq_epi8(bytes, m_markers));
            return {uint(_mm_movemask_epi8(stops)), uint(_mm_movemask_epi8(bytes))};
        }
#endif
        Chunk chunk;
        for (qsizetype k = 0; k < std::min(ChunkSize, qsizetype(end - at)); ++k) {
            if (isLineEnd(at[k]) || at[k] == m_marker)
                chunk.stops |= 1u << k;
            if (uchar(at[k]) >= 0x80)
                chunk.nonAscii |= 1u << k;
        }
        return chunk;
    }

private:
    char m_marker;
#if defined(__SSE2__)
    __m128i m_markers;
#endif
};

std::unique_ptr<QIODevice> deviceOf(const LineInput &input)
{
    if (!input.path.isEmpty())
        return std::make_unique<QFile>(input.path);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(input.bytes);
    return buffer;
}

} // namespace

LineSource::LineSource(const LineInput &input, std::optional<TextEncoding> encoding)
    : m_name(input.path), m_device(deviceOf(input)), m_marker(input.marker ? input.marker : '\n'),
      m_encoding(encoding.value_or(TextEncoding::Utf8)), m_encodingKnown(encoding.has_value())
{
    if (!m_device->open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        failToRead();
    m_buffer.resize(std::clamp<qsizetype>(m_device->size(), SmallestBlock, BlockSize) + Slack, '\0');
    fill();
    readByteOrderMark();
    // bytes at hand are looked at whole at once
    if (!m_encodingKnown && input.path.isEmpty()) {
        m_encoding = isUtf8(input.bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
        m_encodingKnown = true;
    }
}

LineSource::~LineSource() = default;

void LineSource::failToRead() const
{
    throw ModuleError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(m_name, m_device->errorString()));
}

void LineSource::readByteOrderMark()
{
    const std::optional<QStringConverter::Encoding> marked = QStringConverter::encodingForData(unread());
    if (!marked)
        return;
    m_encoding = TextEncoding::Utf8;
    m_encodingKnown = true;
    if (*marked == QStringConverter::Utf8) {
        m_next += 3;
        return;
    }
    QByteArray bytes = unread().toByteArray();
    bytes += m_device->readAll();
    QStringDecoder decoder(*marked);
    m_buffer = QString(decoder.decode(bytes)).toUtf8();
    m_next = 0;
    m_end = m_buffer.size();
    m_buffer.resize(m_end + Slack, '\0');
    m_atEnd = true;
}

// Keeps the unread bytes at the start of the buffer and reads more after them; a line longer than the buffer makes
// it grow.
void LineSource::fill()
{
    const qsizetype kept = m_end - m_next;
    std::memmove(m_buffer.data(), m_buffer.constData() + m_next, size_t(kept));
    m_next = 0;
    m_end = kept;
    if (m_end == capacity())
        m_buffer.resize(capacity() * 2 + Slack, '\0');
    const qint64 read = m_device->read(m_buffer.data() + m_end, capacity() - m_end);
    if (read < 0)
        failToRead();
    m_atEnd = read == 0;
    m_end += qsizetype(read);
}

inline void LineSource::noteMarker(qsizetype at, const char *following, qsizetype available)
{
    m_line.afterMarkers |= available >= 4 ? fingerprintOf(qFromBigEndian<quint32>(following)) : fingerprint(following, available);
    if (m_line.markerCount < Line::KeptMarkers)
        m_line.markers[size_t(m_line.markerCount++)] = at;
    else
        m_line.moreMarkers = true;
}

// Takes the line that starts at the next unread byte; false when the bytes read so far may not hold all of it.
bool LineSource::scanLine()
{
    m_line.markerCount = 0;
    m_line.moreMarkers = false;
    m_line.afterMarkers = 0;
    const char *const begin = m_buffer.constData() + m_next;
    const char *const end = m_buffer.constData() + m_end;
    const char *at = end; // the line end, once found
    // the first and the last byte of the line that are not ASCII, once found
    const char *nonAscii = nullptr;
    const char *lastNonAscii = nullptr;
    const ChunkScanner scanner(m_marker);
    for (const char *chunk = begin; chunk < end && at == end; chunk += ChunkSize) {
        const Chunk found = scanner.scan(chunk, end);
        uint lineBytes = ~0u; // the bytes of the chunk that belong to the line
        for (uint stops = found.stops; stops; stops &= stops - 1) {
            const uint bit = qCountTrailingZeroBits(stops);
            const char *const byte = chunk + bit;
            if (isLineEnd(*byte)) {
                at = byte;
                lineBytes = (1u << bit) - 1;
                break;
            }
            noteMarker(byte - begin, byte + 1, end - byte - 1);
        }
        if (const uint lineNonAscii = found.nonAscii & lineBytes) {
            if (!nonAscii)
                nonAscii = chunk + qCountTrailingZeroBits(lineNonAscii);
            lastNonAscii = chunk + 31 - qCountLeadingZeroBits(lineNonAscii);
        }
    }
    const bool crLfMaySplit = at + 1 == end && *at == '\r';
    if (!m_atEnd && (at == end || crLfMaySplit))
        return false;
    m_line.bytes = QByteArrayView(begin, at - begin);
    m_line.readable = m_buffer.constData() + m_buffer.size() - begin;
    m_line.asciiPrefix = (nonAscii ? nonAscii : at) - begin;
    // bytes before the first and after the last that are not ASCII cannot make UTF-8 invalid
    if (!m_encodingKnown && nonAscii)
        settleEncoding(QByteArrayView(nonAscii, lastNonAscii + 1));
    if (at < end && *at == '\r' && at + 1 < end && at[1] == '\n')
        ++at;
    m_next = std::min(at + 1, end) - m_buffer.constData();
    ++m_number;
    return true;
}

void LineSource::settleEncoding(QByteArrayView nonAscii)
{
    if (isUtf8(nonAscii)) {
        m_nonAsciiRead = true;
        return;
    }
    if (m_nonAsciiRead)
        throw ReadAgain{};
    m_encoding = TextEncoding::Windows1252;
    m_encodingKnown = true;
}

} // namespace importer
