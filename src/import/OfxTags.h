#pragma once

#include "LineSource.h"

#include <QLatin1StringView>
#include <QtEndian>

#include <algorithm>
#include <array>

// Finding the tags of an OFX file on its lines, without regard to case. A line is read once; the first four
// characters after each "<" on it leave a fingerprint, so that most tags looked for are ruled out at once and the
// others are compared, a word at a time, only where a tag can start.
namespace ofx {

constexpr qsizetype WordTextLength = 16;
static_assert(WordTextLength <= importer::LineSource::Slack, "a text compared in words may reach past the line");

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
          afterAngle(upper.front() == QLatin1Char('<') ? importer::LineSource::fingerprint(upper.data() + 1, upper.size() - 1) : 0),
          words(packedText(upper.data(), upper.size(), false)),
          masks(packedText(upper.data(), upper.size(), true))
    {
    }

    QLatin1StringView upper;
    quint64 afterAngle; // 0 for texts that do not start with "<"; a text starting with "<" has four characters after it
    std::array<quint64, 2> words;
    std::array<quint64, 2> masks;
};

// A tag and its closing form.
struct Tag
{
    Text open;
    Text close;
};

constexpr uchar asciiUpper(uchar c)
{
    return c >= 'a' && c <= 'z' ? uchar(c - ('a' - 'A')) : c;
}

// Whether an upper-case ASCII text stands at a place of a line, compared without regard to case.
inline bool matchesAt(QByteArrayView line, qsizetype at, QLatin1StringView upper)
{
    if (at < 0 || at > line.size() - upper.size())
        return false;
    for (qsizetype k = 0; k < upper.size(); ++k)
        if (asciiUpper(uchar(line[at + k])) != uchar(upper.data()[k]))
            return false;
    return true;
}

// The first place of an upper-case ASCII text on a line from a place on, without regard to case; -1 when none.
inline qsizetype searchFrom(QByteArrayView line, qsizetype from, QLatin1StringView upper)
{
    for (qsizetype at = from; at <= line.size() - upper.size(); ++at)
        if (matchesAt(line, at, upper))
            return at;
    return -1;
}

// One line of the file, read with "<" as the marker of the line source. The places of the last two texts found are
// kept: a tag found is looked up again at once for its value.
class OfxLine
{
public:
    // line: where the source keeps its current line; each line read is then taken with next().
    explicit OfxLine(const importer::LineSource::Line &line) : m_line(&line) {}

    void next() { m_foundTexts = {}; }

    QByteArrayView text() const { return m_line->bytes; }

    qsizetype indexOf(const Text &text) const
    {
        if (text.afterAngle && !(m_line->afterMarkers & text.afterAngle))
            return -1;
        return indexOfFound(text);
    }

    bool contains(const Text &text) const { return indexOf(text) >= 0; }

private:
    // Kept out of line, so that ruling a text out stays a few instructions wherever it is asked.
    qsizetype indexOfFound(const Text &text) const;

    qsizetype find(const Text &text) const
    {
        const importer::LineSource::Line &line = *m_line;
        if (!text.afterAngle)
            return searchFrom(line.bytes, 0, text.upper);
        for (int k = 0; k < line.markerCount; ++k)
            if (matchesWordsAt(line.markers[size_t(k)], text))
                return line.markers[size_t(k)];
        return line.moreMarkers ? searchFrom(line.bytes, line.markers.back() + 1, text.upper) : -1;
    }

    // The source leaves readable bytes after every line, so a text of up to sixteen characters is compared in two
    // words; the masks keep bytes past the text out of the comparison.
    bool matchesWordsAt(qsizetype at, const Text &text) const
    {
        if (at + text.upper.size() > m_line->bytes.size())
            return false;
        if (text.upper.size() > WordTextLength || at + WordTextLength > m_line->readable)
            return matchesAt(m_line->bytes, at, text.upper);
        const char *const bytes = m_line->bytes.data() + at;
        return (qFromLittleEndian<quint64>(bytes) & text.masks[0]) == text.words[0]
            && (qFromLittleEndian<quint64>(bytes + 8) & text.masks[1]) == text.words[1];
    }

    const importer::LineSource::Line *const m_line;
    // kept apart, so that each is moved in a word of its own
    mutable std::array<const Text *, 2> m_foundTexts{};
    mutable std::array<qsizetype, 2> m_foundPlaces{};
};

// The lines of an OFX file, each ready for its tags to be looked up.
class OfxLines
{
public:
    explicit OfxLines(importer::LineSource &source) : m_source(source), m_line(source.line()) {}

    bool next()
    {
        const bool more = m_source.next();
        m_line.next();
        return more;
    }
    const OfxLine &line() const { return m_line; }
    qsizetype number() const { return m_source.number(); }
    importer::TextEncoding encoding() const { return m_source.encoding(); }
    QString text(QByteArrayView bytes) const { return m_source.text(bytes); }

private:
    importer::LineSource &m_source;
    OfxLine m_line;
};

// Removes control characters and spaces from both ends.
QByteArrayView trimBlanks(QByteArrayView text);
// The trimmed line after its first ">"; empty when it has none (ValorAposTag).
QByteArrayView valueAfterTag(QByteArrayView line);
// The value of a tag on its line: between the tag and its closing form when the line has that, else valueAfterTag.
QByteArrayView tagValue(const OfxLine &line, const Tag &tag);

} // namespace ofx
