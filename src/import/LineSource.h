#pragma once

#include "TextEncoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <array>
#include <memory>
#include <optional>

namespace importer {

// Where the lines of a bank file come from: the file itself or its bytes already read; marker is a byte whose places
// on each line the source notes as it looks for the line's end (0: none).
struct LineInput
{
    static LineInput file(const QString &path, char marker = 0) { return {path, {}, marker}; }
    static LineInput of(const QByteArray &bytes) { return {{}, bytes, 0}; }

    QString path;
    QByteArray bytes; // read instead of the file when path is empty
    char marker = 0;
};

// The lines of a bank file, one after the other, read a block at a time so that the file passes through memory
// once. CR, LF and CR LF end a line; a line break at the end of the file does not start another line.
//
// The text: a byte-order mark wins (a file marked UTF-16 or UTF-32 is turned into UTF-8 at once, so that lines are
// always bytes in which the line breaks and every marker are ASCII); otherwise the file is UTF-8 when it is valid
// UTF-8 throughout and Windows-1252 otherwise. Bytes at hand are looked at whole before the first line. A file is read
// as it goes: until a line shows otherwise it is taken as UTF-8; the first line that is not valid UTF-8 turns it into
// Windows-1252 from there on, which changes nothing read before as long as all of it was ASCII. When it was not,
// next() throws ReadAgain: the file must be read again from its start with the encoding known (readLines does so).
class LineSource
{
public:
    struct ReadAgain
    {
    };

    // The first four bytes after a marker as one bit of 64, letters without regard to case. Different bytes may
    // share the bit: it serves to rule places out. Bytes missing at the end of the data count as zero.
    static constexpr quint64 fingerprintOf(quint32 firstFour)
    {
        constexpr quint32 CaseMask = 0xDFDFDFDFu; // clears the bit that tells a lower-case ASCII letter
        return quint64(1) << (((firstFour & CaseMask) * 0x9E3779B1u) >> 26);
    }
    static constexpr quint64 fingerprint(const char *afterMarker, qsizetype available)
    {
        quint32 firstFour = 0;
        for (qsizetype k = 0; k < 4; ++k)
            firstFour = firstFour << 8 | (k < available ? uchar(afterMarker[k]) : 0u);
        return fingerprintOf(firstFour);
    }

    // One line: its bytes, the first places of the marker on it and the fingerprints of what follows each marker.
    struct Line
    {
        static constexpr int KeptMarkers = 8;

        QByteArrayView bytes;
        qsizetype readable = 0; // bytes that may be read from the start of the line, past its end too
        std::array<qsizetype, KeptMarkers> markers{};
        int markerCount = 0;
        bool moreMarkers = false;   // the line has markers after the kept ones
        quint64 afterMarkers = 0;   // the fingerprints of the four bytes after every marker, the following line's
                                    // bytes counted
        qsizetype asciiPrefix = 0; // the bytes from the start of the line that are all ASCII
    };

    // Bytes readable past the end of every line (of any value).
    static constexpr qsizetype Slack = 16;

    explicit LineSource(const LineInput &input, std::optional<TextEncoding> encoding = std::nullopt);
    ~LineSource();

    LineSource(const LineSource &) = delete;
    LineSource &operator=(const LineSource &) = delete;

    // Moves to the following line; false, for good, once past the last.
    bool next()
    {
        for (;;) {
            if (m_atEnd && m_next >= m_end) {
                m_line = {};
                return false;
            }
            if (scanLine())
                return true;
            fill();
        }
    }
    const Line &line() const { return m_line; }
    // 1-based number of the current line.
    qsizetype number() const { return m_number; }

    // The encoding of the lines read so far (UTF-8 until a line shows otherwise).
    TextEncoding encoding() const { return m_encoding; }
    // The text of bytes of the current line (the ASCII ones taken as they are).
    QString text(QByteArrayView bytes) const
    {
        const bool ascii = bytes.data() >= m_line.bytes.data()
            && bytes.data() + bytes.size() <= m_line.bytes.data() + m_line.asciiPrefix;
        return ascii ? QString::fromLatin1(bytes) : decodeText(bytes, m_encoding);
    }

private:
    [[noreturn]] void failToRead() const;
    qsizetype capacity() const { return m_buffer.size() - Slack; }
    QByteArrayView unread() const { return QByteArrayView(m_buffer.constData() + m_next, m_end - m_next); }
    void readByteOrderMark();
    void fill();
    bool scanLine();
    void noteMarker(qsizetype at, const char *following, qsizetype available);
    // The encoding after a line that is not all ASCII, while it is not known: nonAscii are the bytes of the line from
    // the first to the last that are not ASCII.
    void settleEncoding(QByteArrayView nonAscii);

    QString m_name;
    std::unique_ptr<QIODevice> m_device;
    QByteArray m_buffer;
    qsizetype m_next = 0; // first unread byte of the buffer
    qsizetype m_end = 0;  // end of the bytes read into the buffer
    bool m_atEnd = false;
    char m_marker;
    TextEncoding m_encoding = TextEncoding::Utf8;
    bool m_encodingKnown = false;  // by a byte-order mark, by the caller or by a line that is not UTF-8
    bool m_nonAsciiRead = false;   // a line of other characters than ASCII was handed out as UTF-8
    qsizetype m_number = 0;
    Line m_line;
};

// Reads the lines of a file with read(LineSource &), and reads them again from the start, knowing the file is
// Windows-1252, when the first reading has to stop (LineSource::ReadAgain). read must start from nothing each time.
template<typename Read>
auto readLines(const LineInput &input, Read &&read)
{
    try {
        LineSource lines(input);
        return read(lines);
    } catch (const LineSource::ReadAgain &) {
    }
    LineSource lines(input, TextEncoding::Windows1252);
    return read(lines);
}

} // namespace importer
