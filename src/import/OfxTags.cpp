/*
 * Cuts tag values out of OFX lines. Lookups that pass the fingerprint test go through a two-place
 * cache, and values come back as views into the line's own bytes, so they last only as long as
 * those bytes do.
 */
#include "OfxTags.h"

namespace ofx {

Q_NEVER_INLINE qsizetype OfxLine::indexOfFound(const Text &text) const
{
    for (size_t k = 0; k < m_foundTexts.size(); ++k)
        if (m_foundTexts[k] == &text)
            return m_foundPlaces[k];
    const qsizetype at = find(text);
    if (at >= 0) {
        // The newer place moves down before it is overwritten, so an opening and a closing tag
        // stay cached together; misses are not kept.
        m_foundTexts[1] = m_foundTexts[0];
        m_foundPlaces[1] = m_foundPlaces[0];
        m_foundTexts[0] = &text;
        m_foundPlaces[0] = at;
    }
    return at;
}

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

QByteArrayView valueAfterTag(QByteArrayView line)
{
    const QByteArrayView trimmed = trimBlanks(line);
    const qsizetype end = trimmed.indexOf('>');
    return end < 0 ? QByteArrayView() : trimmed.sliced(end + 1);
}

QByteArrayView tagValue(const OfxLine &line, const Tag &tag)
{
    const qsizetype close = line.indexOf(tag.close);
    if (close < 0)
        return valueAfterTag(line.text());
    const qsizetype open = line.indexOf(tag.open);
    const qsizetype start = open + tag.open.upper.size();
    // With a 5-character tag at 0 and its closing form at 8, the 3 bytes from 5 are returned;
    // without the opening tag the view is empty.
    return open >= 0 && close > start ? line.text().sliced(start, close - start) : QByteArrayView();
}

} // namespace ofx
