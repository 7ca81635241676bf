#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>

namespace importer {

// The text of a statement file split into lines. A line ends at a carriage return, a line feed or
// the pair of both; a break at the very end opens no further line, so "A\r\n" is one line and
// "A\r\n\r\n" two (the second empty). The bytes are read as UTF-8 when they are valid UTF-8 and
// as Latin-1 otherwise, so a character is a column whatever the file's origin.
class TextLines
{
public:
    explicit TextLines(const QByteArray &bytes);

    qsizetype count() const { return m_lines.size(); }
    QStringView line(qsizetype index) const { return m_lines.at(index); }
    // 1-based, as messages name lines
    static int numberOf(qsizetype index) { return int(index + 1); }

private:
    QString m_text;
    QVector<QStringView> m_lines;
};

} // namespace importer
