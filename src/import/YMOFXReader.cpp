#include "YMOFXReader.h"

#include "ModuleError.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace {

// A tag and its closing form, in upper case; lines are searched for them without regard to case.
struct Tag
{
    QLatin1StringView open;
    QLatin1StringView close;
};

constexpr Tag BankIdTag{QLatin1StringView("<BANKID>"), QLatin1StringView("</BANKID>")};
constexpr Tag AcctIdTag{QLatin1StringView("<ACCTID>"), QLatin1StringView("</ACCTID>")};
constexpr Tag AcctTypeTag{QLatin1StringView("<ACCTTYPE>"), QLatin1StringView("</ACCTTYPE>")};
constexpr Tag LedgerTag{QLatin1StringView("<LEDGER>"), QLatin1StringView("</LEDGER>")};
constexpr Tag BalAmtTag{QLatin1StringView("<BALAMT>"), QLatin1StringView("</BALAMT>")};
constexpr Tag TrnTypeTag{QLatin1StringView("<TRNTYPE>"), QLatin1StringView("</TRNTYPE>")};
constexpr Tag DtPostedTag{QLatin1StringView("<DTPOSTED>"), QLatin1StringView("</DTPOSTED>")};
constexpr Tag TrnAmtTag{QLatin1StringView("<TRNAMT>"), QLatin1StringView("</TRNAMT>")};
constexpr Tag FitIdTag{QLatin1StringView("<FITID>"), QLatin1StringView("</FITID>")};
constexpr Tag CheckNumTag{QLatin1StringView("<CHECKNUM>"), QLatin1StringView("</CHECKNUM>")};
constexpr Tag RefNumTag{QLatin1StringView("<REFNUM>"), QLatin1StringView("</REFNUM>")};
constexpr Tag MemoTag{QLatin1StringView("<MEMO>"), QLatin1StringView("</MEMO>")};

// Texts whose value is never read.
constexpr QLatin1StringView EncodingText("ENCODING");
constexpr QLatin1StringView OfxBodyText("<OFX>");
constexpr QLatin1StringView StmtTrnText("<STMTTRN>");
constexpr QLatin1StringView StmtTrnEndText("</STMTTRN>");
constexpr QLatin1StringView LedgerBalText("<LEDGERBAL>");
constexpr QLatin1StringView DtAsOfText("<DTASOF>");
constexpr QLatin1StringView DtUserText("<DTUSER>");
constexpr QLatin1StringView NameText("<NAME>");
constexpr QLatin1StringView PayeeIdText("<PAYEEID>");

constexpr qint32 FreeOrderBank = 21;
constexpr int FreeOrderWindow = 8;
constexpr qsizetype ToTheEnd = std::numeric_limits<qsizetype>::max();

constexpr char16_t asciiUpper(char16_t c)
{
    return c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c;
}

bool matchesAt(QStringView line, qsizetype at, QLatin1StringView upper)
{
    for (qsizetype k = 0; k < upper.size(); ++k)
        if (asciiUpper(line[at + k].unicode()) != char16_t(uchar(upper.data()[k])))
            return false;
    return true;
}

// Position of an upper-case ASCII text in a line, compared without regard to case; -1 when absent.
// Tags start with "<", which the search jumps between instead of testing every character.
qsizetype indexOfText(QStringView line, QLatin1StringView upper)
{
    const qsizetype last = line.size() - upper.size();
    const char16_t first = char16_t(uchar(upper.data()[0]));
    for (qsizetype at = 0; at <= last; ++at) {
        if (first == u'<') {
            at = line.indexOf(u'<', at);
            if (at < 0 || at > last)
                return -1;
        } else if (asciiUpper(line[at].unicode()) != first) {
            continue;
        }
        if (matchesAt(line, at, upper))
            return at;
    }
    return -1;
}

bool contains(QStringView line, QLatin1StringView upper)
{
    return indexOfText(line, upper) >= 0;
}

// Removes control characters and spaces from both ends.
QStringView trimBlanks(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= u' ')
        ++begin;
    while (end > begin && text[end - 1].unicode() <= u' ')
        --end;
    return text.sliced(begin, end - begin);
}

// The count characters from the 1-based position index; a position before the start counts from the start,
// a count past the end stops there, a count below one gives nothing.
QStringView copy1(QStringView text, qsizetype index, qsizetype count)
{
    const qsizetype from = std::max<qsizetype>(index, 1) - 1;
    if (from >= text.size() || count <= 0)
        return {};
    return text.sliced(from, std::min(count, text.size() - from));
}

// The trimmed line after its first ">"; empty when it has none.
QStringView ValorAposTag(QStringView line)
{
    const QStringView trimmed = trimBlanks(line);
    const qsizetype end = trimmed.indexOf(u'>');
    return end < 0 ? QStringView() : trimmed.sliced(end + 1);
}

// The value of a tag on its line: between the tag and its closing form when the line has that, else ValorAposTag.
QStringView tagValue(QStringView line, const Tag &tag)
{
    const qsizetype close = indexOfText(line, tag.close);
    if (close < 0)
        return ValorAposTag(line);
    const qsizetype open = indexOfText(line, tag.open);
    const qsizetype start = open + tag.open.size();
    return open >= 0 && close > start ? line.sliced(start, close - start) : QStringView();
}

qint32 toIntOrZero(QStringView text)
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

bool allDigits(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<qint64> exactMillionths(QStringView integer, QStringView fraction, bool negative)
{
    while (!integer.isEmpty() && integer.front() == u'0')
        integer = integer.sliced(1);
    while (!fraction.isEmpty() && fraction.back() == u'0')
        fraction.chop(1);
    if (integer.size() > ExactIntegerDigits || fraction.size() > ExactFractionDigits)
        return std::nullopt;
    qint64 units = 0;
    for (QChar digit : integer)
        units = units * 10 + (digit.unicode() - u'0');
    qint64 parts = 0;
    for (qsizetype k = 0; k < ExactFractionDigits; ++k)
        parts = parts * 10 + (k < fraction.size() ? fraction[k].unicode() - u'0' : 0);
    const qint64 millionths = units * MillionthsPerUnit + parts;
    return negative ? -millionths : millionths;
}

// NormalizaDecimal and the conversion after it: "." and "," both stand for the decimal point, and what is left must
// be a plain decimal number, blanks around it and a sign before it allowed. "1.234,56" has two points: refused.
std::optional<Amount> readDecimal(QStringView text)
{
    text = trimBlanks(text);
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    const auto point = std::find_if(text.begin(), text.end(), [](QChar c) { return c == u'.' || c == u','; });
    const QStringView integer = text.first(point - text.begin());
    const QStringView fraction = point == text.end() ? QStringView() : text.sliced(point - text.begin() + 1);
    if ((integer.isEmpty() && fraction.isEmpty()) || !allDigits(integer) || !allDigits(fraction))
        return std::nullopt;

    QVarLengthArray<char, 64> ascii;
    ascii.append('0');
    for (QChar digit : integer)
        ascii.append(char(digit.unicode()));
    ascii.append('.');
    for (QChar digit : fraction)
        ascii.append(char(digit.unicode()));
    ascii.append('0');
    double magnitude = 0.0;
    const auto [end, error] = std::from_chars(ascii.cbegin(), ascii.cend(), magnitude);
    if (error != std::errc() || end != ascii.cend())
        return std::nullopt;
    return Amount{negative ? -magnitude : magnitude, exactMillionths(integer, fraction, negative)};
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

// Year, month and day from the first eight characters (YYYYMMDD), each 0 when not a number; none when impossible.
std::optional<QDate> dateFromText(QStringView value)
{
    value = trimBlanks(value);
    const int year = toIntOrZero(copy1(value, 1, 4));
    const int month = toIntOrZero(copy1(value, 5, 2));
    const int day = toIntOrZero(copy1(value, 7, 2));
    const QDate date(year, month, day);
    if (year < 1 || !date.isValid())
        return std::nullopt;
    return date;
}

// Without a byte-order mark the file is single-byte text.
QString decodeFile(const QByteArray &bytes)
{
    if (const std::optional<QStringConverter::Encoding> encoding = QStringConverter::encodingForData(bytes)) {
        QStringDecoder decoder(*encoding);
        return decoder.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

// The file's text, loaded at once, and where each of its lines lies. CR, LF and CR LF end a line.
class OfxLines
{
public:
    static OfxLines load(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw ModuleError(QStringLiteral("Não foi possível ler o arquivo %1: %2").arg(path, file.errorString()));
        return OfxLines(decodeFile(file.readAll()));
    }

    explicit OfxLines(QString text) : m_text(std::move(text))
    {
        const QChar *chars = m_text.constData();
        const qsizetype size = m_text.size();
        qsizetype start = 0;
        for (qsizetype at = 0; at < size; ++at) {
            const QChar c = chars[at];
            if (c != u'\n' && c != u'\r')
                continue;
            m_lines.push_back({start, at - start});
            if (c == u'\r' && at + 1 < size && chars[at + 1] == u'\n')
                ++at;
            start = at + 1;
        }
        if (start < size)
            m_lines.push_back({start, size - start});
    }

    qsizetype count() const { return qsizetype(m_lines.size()); }

    QStringView line(qsizetype index) const
    {
        const Span &span = m_lines[size_t(index)];
        return QStringView(m_text.constData() + span.start, span.length);
    }

private:
    struct Span
    {
        qsizetype start;
        qsizetype length;
    };

    QString m_text;
    std::vector<Span> m_lines;
};

} // namespace

// One walk over the lines of a file, filling a reader with what it finds. The transaction parsers move the walk
// forward over the lines they read; the walk goes on after the last of them.
class OfxStatementParser
{
public:
    OfxStatementParser(const OfxLines &lines, const QString &format, int posFinalMemo, TYMOFXReader &out)
        : m_lines(lines), m_format(format), m_posFinalMemo(posFinalMemo), m_out(out)
    {
    }

    // Returns whether the file has an OFX body.
    bool run()
    {
        bool body = false;
        for (m_index = 0; m_index < m_lines.count(); ++m_index) {
            const QStringView line = m_lines.line(m_index);
            readEncoding(line);
            if (contains(line, OfxBodyText))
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
    void readEncoding(QStringView line)
    {
        const qsizetype at = indexOfText(line, EncodingText);
        if (at < 0)
            return;
        const qsizetype start = at + EncodingText.size() + 1;
        m_out.m_formatLing = copy1(line, start + 1, line.size() - 1 - start).toString();
    }

    void readBodyLine(QStringView line)
    {
        if (contains(line, BankIdTag.open))
            m_out.m_bankId = toIntOrZero(tagValue(line, BankIdTag));
        if (contains(line, AcctIdTag.open))
            readAccountId(line);
        if (contains(line, AcctTypeTag.open))
            m_out.m_accountType = tagValue(line, AcctTypeTag).toString();
        if (contains(line, LedgerTag.open))
            m_finalBalance = amount(line, LedgerTag);
        if (m_out.m_bankId == FreeOrderBank)
            LeBlocoLivre(line);
        else if (contains(line, StmtTrnText))
            readFixedOrderBlock();
    }

    // Of the account format only the first "C" (where the account number starts) and the first "D" (where its
    // check digit starts) matter; a format without "C" starts the number at the first character.
    void readAccountId(QStringView line)
    {
        const bool closed = contains(line, AcctIdTag.close);
        const qsizetype afterTag = indexOfText(line, AcctIdTag.open) + AcctIdTag.open.size();
        QStringView account = closed ? tagValue(line, AcctIdTag) : line.sliced(afterTag);
        if (m_format.isEmpty()) {
            m_out.m_accountId = account.toString();
            return;
        }
        const qsizetype c = std::max(TYMOFXReader::StrPos(QStringLiteral("C"), m_format, 1), 1);
        const qsizetype d = TYMOFXReader::StrPos(QStringLiteral("D"), m_format, 1);
        // Without a closing tag the characters before "C" are dropped here and again by the cut below. The
        // formats in use begin with "C" when their files have no closing tag, so both cuts agree for them.
        if (!closed)
            account = copy1(line, afterTag + c, ToTheEnd);
        m_out.m_accountId = (d > 0 ? copy1(account, c, d - c) : account).toString();
        if (d > 0)
            m_out.m_accountId.append(u'-').append(copy1(account, d, ToTheEnd));
    }

    // Every bank but 21: one tag per line in a fixed order; a line without the tag expected at its place leaves
    // that field empty.
    void readFixedOrderBlock()
    {
        beginBlock(StmtTrnText);
        TOFXItem &item = m_out.m_items.emplace_back();
        QStringView line = nextLine();
        if (contains(line, TrnTypeTag.open))
            item.MovType = tagValue(line, TrnTypeTag).toString();
        line = nextLine();
        if (contains(line, DtPostedTag.open))
            item.MovDate = postingDate(line);
        line = nextLine();
        if (contains(line, DtUserText))
            line = nextLine();
        if (contains(line, TrnAmtTag.open))
            item.Value = transactionAmount(line);
        line = nextLine();
        if (contains(line, FitIdTag.open))
            item.ID = fitId(line);
        line = nextLine();
        if (contains(line, CheckNumTag.open))
            item.Document = tagValue(line, CheckNumTag).toString();
        line = nextLine();
        if (contains(line, RefNumTag.open)) {
            item.Document = tagValue(line, RefNumTag).toString();
            line = nextLine();
        }
        if (contains(line, NameText))
            line = nextLine();
        if (contains(line, PayeeIdText))
            line = nextLine();
        if (contains(line, MemoTag.open))
            item.Desc = memo(line, false);
    }

    void LeBlocoLivre(QStringView line)
    {
        if (contains(line, StmtTrnText))
            readFreeOrderBlock();
        else if (contains(line, LedgerBalText))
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
            const QStringView line = nextLine();
            if (contains(line, TrnTypeTag.open)) {
                item.MovType = tagValue(line, TrnTypeTag).toString();
            } else if (contains(line, DtPostedTag.open)) {
                item.MovDate = postingDate(line);
            } else if (contains(line, DtUserText)) {
                skipLine();
            } else if (contains(line, TrnAmtTag.open)) {
                item.Value = transactionAmount(line);
            } else if (contains(line, FitIdTag.open)) {
                item.ID = fitId(line);
            } else if (contains(line, CheckNumTag.open)) {
                if (!hasReference) // the reference number wins whichever of the two comes first
                    item.Document = tagValue(line, CheckNumTag).toString();
                skipLine();
            } else if (contains(line, RefNumTag.open)) {
                item.Document = tagValue(line, RefNumTag).toString();
                hasReference = true;
            } else if (contains(line, NameText) || contains(line, PayeeIdText)) {
                skipLine();
            } else if (contains(line, MemoTag.open)) {
                item.Desc = memo(line, true);
            } else if (contains(line, StmtTrnEndText)) {
                break;
            }
        }
    }

    void readLedgerBalance()
    {
        beginBlock(LedgerBalText);
        QStringView line = nextLine();
        if (contains(line, BalAmtTag.open))
            m_finalBalance = amount(line, BalAmtTag);
        line = nextLine();
        if (contains(line, DtAsOfText))
            skipLine();
    }

    void beginBlock(QLatin1StringView tag)
    {
        m_blockLine = m_index;
        m_blockTag = tag;
    }

    QStringView nextLine()
    {
        ++m_index;
        if (m_index >= m_lines.count())
            throw ModuleError(QStringLiteral("Bloco incompleto na linha %1 (%2): o arquivo termina antes do fim do bloco")
                                  .arg(QString::number(m_blockLine + 1), m_blockTag));
        return m_lines.line(m_index);
    }

    void skipLine() { ++m_index; }

    [[noreturn]] void failOnValue(const QString &what, QLatin1StringView tag, QStringView value) const
    {
        throw ModuleError(QStringLiteral("%1 na linha %2 (%3): %4").arg(what, QString::number(m_index + 1), tag, value));
    }

    Amount amount(QStringView line, const Tag &tag) const
    {
        const QStringView text = tagValue(line, tag);
        const std::optional<Amount> read = readDecimal(text);
        if (!read)
            failOnValue(QStringLiteral("Valor inválido"), tag.open, trimBlanks(text));
        return *read;
    }

    double transactionAmount(QStringView line)
    {
        const Amount read = amount(line, TrnAmtTag);
        m_amountSum.add(read);
        return read.value;
    }

    QDate postingDate(QStringView line) const
    {
        const QStringView text = tagValue(line, DtPostedTag);
        const std::optional<QDate> date = dateFromText(text);
        if (!date)
            failOnValue(QStringLiteral("Data inválida"), DtPostedTag.open, trimBlanks(text));
        return *date;
    }

    // With the closing tag the identifier is trimmed, and one that begins with "-" has every "-" made a blank.
    static QString fitId(QStringView line)
    {
        if (!contains(line, FitIdTag.close))
            return ValorAposTag(line).toString();
        QString id = trimBlanks(tagValue(line, FitIdTag)).toString();
        if (id.startsWith(u'-'))
            id = trimBlanks(id.replace(u'-', u' ')).toString();
        return id;
    }

    // Without the closing tag and with PosFinalMemo set, the memo ends before column PosFinalMemo - 1.
    QString memo(QStringView line, bool repairUtf8) const
    {
        QStringView text;
        if (contains(line, MemoTag.close)) {
            text = tagValue(line, MemoTag);
        } else if (m_posFinalMemo > 0) {
            const qsizetype tagColumn = indexOfText(line, MemoTag.open) + 1;
            text = copy1(line, tagColumn + MemoTag.open.size(), qsizetype(m_posFinalMemo) - tagColumn - 7);
        } else {
            return ValorAposTag(line).toString();
        }
        return repairUtf8 ? TYMOFXReader::FormataString(m_out.m_formatLing, text.toString()) : text.toString();
    }

    const OfxLines &m_lines;
    const QString &m_format;
    const int m_posFinalMemo;
    TYMOFXReader &m_out;
    qsizetype m_index = 0;
    qsizetype m_blockLine = 0;
    QLatin1StringView m_blockTag;
    Amount m_finalBalance;
    AmountSum m_amountSum;
};

bool TYMOFXReader::Process(const QString &Formato, int PosFinalMemo)
{
    m_items.clear();
    if (!QFileInfo(m_ofxFile).isFile())
        return false;
    TYMOFXReader read;
    read.m_ofxFile = m_ofxFile;
    *this = read; // a file that fails to read leaves the reader empty, not with the values of the one before
    const OfxLines lines = OfxLines::load(m_ofxFile);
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
