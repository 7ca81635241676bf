// The text of bank files: line breaks, byte-order marks, UTF-8 and Windows-1252, read from bytes at hand and from a
// file as it goes.
#include "LineSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace importer;

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// What one pass over the input yields; the encoding is known for certain only once the lines are
// through.
struct Reading
{
    QStringList lines;
    TextEncoding encoding = TextEncoding::Utf8;
};

Reading readAll(const LineInput &input)
{
    // The Reading is created inside the callback, so when a file has to be read again in another
    // encoding, the new pass starts with an empty list instead of adding to the lines of the
    // first.
    return readLines(input, [](LineSource &source) {
        Reading reading;
        while (source.next())
            reading.lines << source.text(source.line().bytes);
        reading.encoding = source.encoding();
        return reading;
    });
}

class LineSourceTest : public ::testing::Test
{
protected:
    // The lines of the bytes, read at hand and from a file; both readings must agree.
    Reading read(const QByteArray &bytes)
    {
        // Every call reuses the same file name, so Truncate is needed to drop the tail of a longer
        // earlier case.
        QFile file(m_dir.filePath(QStringLiteral("extrato")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(file.write(bytes), bytes.size());
        // Closing flushes the bytes before LineInput opens the file by name.
        file.close();
        const Reading atHand = readAll(LineInput::of(bytes));
        const Reading fromFile = readAll(LineInput::file(file.fileName()));
        EXPECT_EQ(atHand.lines, fromFile.lines);
        EXPECT_EQ(atHand.encoding, fromFile.encoding);
        return fromFile;
    }

    QTemporaryDir m_dir;
};

QByteArray utf16(const QString &text)
{
    // FF FE marks little-endian UTF-16. The code units are copied in the machine's own order, so
    // this relies on a little-endian host; size() counts units of two bytes, hence the doubling.
    QByteArray bytes = "\xFF\xFE";
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return bytes;
}

TEST_F(LineSourceTest, LineBreaksOfEveryKindEndALineAndAFinalBreakOpensNone)
{
    // CR LF is one break, but LF CR is two: in "A\n\rB" the LF ends "A" and the CR ends an empty
    // line. Empty input has no line at all, not one empty line.
    const struct
    {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"A\r\nB\r\n", {"A", "B"}}, {"A\nB", {"A", "B"}}, {"A\rB\r", {"A", "B"}}, {"A\r\n\r\n", {"A", ""}},
        {"A\n\rB", {"A", "", "B"}}, {"", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(read(c.bytes).lines, c.lines) << c.bytes.toStdString();
}

TEST_F(LineSourceTest, AByteOrderMarkWinsThenUtf8ThroughoutThenWindows1252)
{
    // The UTF-8 mark is a literal of its own because a hex escape takes in every hex digit that
    // follows, and the "A" after it would become part of the escape.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QStringList lines;
        TextEncoding encoding;
    } cases[] = {
        {"UTF-8 without mark", "DA  NET SERVI\xC3\x87OS\nT\xC3\x8DTULO \xC3\x81GUA\n", {u"DA  NET SERVIÇOS"_qs, u"TÍTULO ÁGUA"_qs},
         TextEncoding::Utf8},
        {"ASCII", "TARIFA\n", {"TARIFA"}, TextEncoding::Utf8},
        {"Windows-1252 letters", "S\xC3O PAULO\n", {u"SÃO PAULO"_qs}, TextEncoding::Windows1252},
        {"Windows-1252 in 0x80-0x9F", "\x96 \x93X\x94 \x80 \x8A \x81\n", {u"– “X” € Š \u0081"_qs}, TextEncoding::Windows1252},
        {"UTF-8 mark", "\xEF\xBB\xBF" "AB\nC\xC3\x87\n", {"AB", u"CÇ"_qs}, TextEncoding::Utf8},
        {"UTF-8 mark over a byte that is not UTF-8", "\xEF\xBB\xBF" "A\x96\n", {u"A\uFFFD"_qs}, TextEncoding::Utf8},
        {"UTF-16 mark", utf16(u"AÇÃO\r\nNº 5\r\n"_qs), {u"AÇÃO"_qs, u"Nº 5"_qs}, TextEncoding::Utf8},
        // one byte that is not UTF-8 makes the whole file Windows-1252, the lines before it too
        {"UTF-8 then Windows-1252", "A\xC3\x87\xC3\x83O\nTARIFA \x96 M\xCAS\n", {u"AÃ‡ÃƒO"_qs, u"TARIFA – MÊS"_qs},
         TextEncoding::Windows1252},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Reading reading = read(c.bytes);
        EXPECT_EQ(reading.lines, c.lines);
        EXPECT_EQ(reading.encoding, c.encoding);
    }
}

TEST_F(LineSourceTest, AFileThatStopsBeingUtf8PastTheFirstBlockIsReadAgainWhole)
{
    // Each line has 7 bytes, so the odd byte comes after 87772 lines that are valid UTF-8. The
    // first line must still come out as Windows-1252, and the line count shows that nothing from
    // the abandoned pass was kept.
    QByteArray bytes;
    while (bytes.size() < 600 * 1024)
        bytes += "A\xC3\x87\xC3\x83O\n";
    bytes += "\x96\n";
    const Reading reading = read(bytes);
    EXPECT_EQ(reading.encoding, TextEncoding::Windows1252);
    EXPECT_EQ(reading.lines.first(), u"AÃ‡ÃƒO"_qs);
    EXPECT_EQ(reading.lines.last(), u"–"_qs);
    EXPECT_EQ(reading.lines.size(), bytes.count('\n'));
}

TEST(TextEncoding, Windows1252HasEveryByteAndRefusesWhatItHasNot)
{
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toWindows1252(text), std::optional<QByteArray>(all));
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(text.at(0xE9), QChar(0xE9));
    // Byte 0x87 stands for the double dagger in Windows-1252, so the control character U+0087 has
    // no byte of its own and is refused, just like letters outside the table.
    for (const QString &outside : {u"Ω"_qs, u"\u0087"_qs, u"😀"_qs})
        EXPECT_FALSE(toWindows1252(outside)) << outside.toStdString();
}

TEST(TextEncoding, Utf8MeansWellFormed)
{
    // A lead byte needs its continuation: C3 at the end of the input and C3 followed by a letter
    // both fail, while empty input passes.
    const struct
    {
        QByteArray bytes;
        bool utf8;
    } cases[] = {
        {"", true}, {"plain ASCII text, longer than a word", true}, {"\xC3\x87", true}, {"\xF0\x9F\x98\x80", true},
        {"\xC3", false}, {"\xC3O", false}, {"\xC0\xAF", false} /* overlong */, {"\xED\xA0\x80", false} /* surrogate */,
        {"\xF4\x90\x80\x80", false} /* past U+10FFFF */, {"ASCII first, then \x96", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isUtf8(c.bytes), c.utf8) << c.bytes.toStdString();
}

} // namespace
