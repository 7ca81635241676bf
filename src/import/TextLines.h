#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace importer {

// The lines of a statement file. A line ends at a carriage return, a line feed or the pair of both;
// a break at the very end opens no further line, so "A\r\n" is one line and "A\r\n\r\n" two (the
// second empty). The bytes are read as UTF-8 when they are valid UTF-8 and as Latin-1 otherwise, so a
// character is a column whatever the file's origin. Lines are decoded one at a time, when asked for:
// the file is held once, as bytes.
class TextLines
{
public:
    explicit TextLines(const QByteArray &bytes);

    qsizetype count() const { return m_lines.size(); }
    QString line(qsizetype index) const;
    // 1-based, as messages name lines
    static int numberOf(qsizetype index) { return int(index + 1); }

private:
    struct Span
    {
        qsizetype start;
        qsizetype length;
    };

    QByteArray m_bytes;
    bool m_utf8 = true;
    QVector<Span> m_lines;
};

} // namespace importer
