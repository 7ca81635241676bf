#include "YMOFXReader.h"

#include "LineSource.h"
#include "ModuleError.h"
#include "OfxNumbers.h"
#include "OfxTags.h"

#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <limits>

using db::Cents;
using namespace ofx;

namespace {

constexpr Tag BankIdTag{Text("<BANKID>"), Text("</BANKID>")};
constexpr Tag AcctIdTag{Text("<ACCTID>"), Text("</ACCTID>")};
constexpr Tag AcctTypeTag{Text("<ACCTTYPE>"), Text("</ACCTTYPE>")};
constexpr Tag LedgerTag{Text("<LEDGER>"), Text("</LEDGER>")};
constexpr Tag BalAmtTag{Text("<BALAMT>"), Text("</BALAMT>")};
constexpr Tag TrnTypeTag{Text("<TRNTYPE>"), Text("</TRNTYPE>")};
constexpr Tag DtPostedTag{Text("<DTPOSTED>"), Text("</DTPOSTED>")};
constexpr Tag TrnAmtTag{Text("<TRNAMT>"), Text("</TRNAMT>")};
constexpr Tag FitIdTag{Text("<FITID>"), Text("</FITID>")};
constexpr Tag CheckNumTag{Text("<CHECKNUM>"), Text("</CHECKNUM>")};
constexpr Tag RefNumTag{Text("<REFNUM>"), Text("</REFNUM>")};
constexpr Tag MemoTag{Text("<MEMO>"), Text("</MEMO>")};
constexpr Tag CodeTag{Text("<CODE>"), Text("</CODE>")};
constexpr Tag SeverityTag{Text("<SEVERITY>"), Text("</SEVERITY>")};
constexpr Tag MessageTag{Text("<MESSAGE>"), Text("</MESSAGE>")};

// Texts whose value is never read.
constexpr Text EncodingText("ENCODING");
constexpr Text OfxBodyText("<OFX>");
constexpr Text StmtTrnText("<STMTTRN>");
constexpr Text StmtTrnEndText("</STMTTRN>");
constexpr Text LedgerBalText("<LEDGERBAL>");
constexpr Text LedgerBalEndText("</LEDGERBAL>");
constexpr Text DtAsOfText("<DTASOF>");
constexpr Text DtUserText("<DTUSER>");
constexpr Text NameText("<NAME>");
constexpr Text PayeeIdText("<PAYEEID>");
// What the file answers: statements of the three kinds (the bank statement's tag is below) and the status of each
// answer.
constexpr Text CreditCardStatementText("<CCSTMTRS>");
constexpr Text InvestmentStatementText("<INVSTMTRS>");
constexpr Text StatusText("<STATUS>");
// The aggregates whose closing shows the file whole.
constexpr Tag BankTranListTag{Text("<BANKTRANLIST>"), Text("</BANKTRANLIST>")};
constexpr Tag BankStatementTag{Text("<STMTRS>"), Text("</STMTRS>")};
constexpr Text OfxBodyEndText("</OFX>");

constexpr qint32 FreeOrderBank = 21;
constexpr int FreeOrderWindow = 8;
constexpr qsizetype ToTheEnd = std::numeric_limits<qsizetype>::max();
const QLatin1StringView ErrorSeverity("ERROR");

ModuleError invalidFile(const QString &problem)
{
    return ModuleError(QStringLiteral("Arquivo Inválido! ") + problem + QStringLiteral(" Por favor, verifique!"));
}

// The count characters from the 1-based position index; a position before the start counts from the start,
// a count past the end stops there, a count below one gives nothing.
QString copy1(const QString &text, qsizetype index, qsizetype count)
{
    const qsizetype from = std::max<qsizetype>(index, 1) - 1;
    if (from >= text.size() || count <= 0)
        return {};
    return text.sliced(from, std::min(count, text.size() - from));
}

} // namespace

// One walk over the lines of a file, filling a reader with what it finds. The transaction parsers move the walk
// forward over the lines they read; the walk goes on after the last of them.
class OfxStatementParser
{
public:
    OfxStatementParser(OfxLines &lines, const QString &format, int posFinalMemo, TYMOFXReader &out)
        : m_lines(lines), m_format(format), m_posFinalMemo(posFinalMemo), m_out(out)
    {
    }

    // Returns whether the file has an OFX body.
    bool run()
    {
        bool body = false;
        while (advance()) {
            const OfxLine &line = m_lines.line();
            readEncoding(line);
            if (line.contains(OfxBodyText))
                body = true;
            if (body)
                readBodyLine(line);
        }
        m_out.m_finalBalance = m_finalBalance;
        qint64 initialBalance = 0;
        if (m_amountSum && !__builtin_sub_overflow(m_finalBalance.cents(), m_amountSum->cents(), &initialBalance))
            m_out.m_initialBalance = Cents(initialBalance);
        else
            m_out.m_initialBalance.reset();
        const auto error = std::find_if(m_statuses.cbegin(), m_statuses.cend(), [](const TOFXStatus &status) {
            return status.Severity.compare(ErrorSeverity, Qt::CaseInsensitive) == 0;
        });
        if (error != m_statuses.cend())
            m_out.m_errorStatus = *error;
        return body;
    }

private:
    // The declared encoding starts one character after "ENCODING" (past its ":" or "=") and leaves out the line's
    // last character: ENCODING:UTF-8 gives "UTF-", which still names UTF for FormataString.
    void readEncoding(const OfxLine &line)
    {
        const qsizetype at = line.indexOf(EncodingText);
        if (at < 0)
            return;
        const qsizetype start = at + EncodingText.upper.size() + 1;
        m_out.m_formatLing = start < line.text().size() ? text(line.text().sliced(start)).chopped(1) : QString();
    }

    void readBodyLine(const OfxLine &line)
    {
        if (line.contains(BankIdTag.open)) {
            m_out.m_bankId = toIntOrZero(tagValue(line, BankIdTag));
            m_out.m_bankIdLine = int(m_lines.number());
        }
        if (line.contains(AcctIdTag.open)) {
            readAccountId(line);
            m_out.m_accountIdLine = int(m_lines.number());
        }
        readAnswer(line);
        if (line.contains(AcctTypeTag.open))
            m_out.m_accountType = text(tagValue(line, AcctTypeTag));
        if (line.contains(LedgerTag.open))
            m_finalBalance = amount(line, LedgerTag);
        if (m_out.m_bankId == FreeOrderBank)
            LeBlocoLivre(line);
        else if (line.contains(StmtTrnText))
            readFixedOrderBlock();
    }

    // What the file answers: statements of each kind, and the status of each answer (code, severity and message,
    // which may stand on one line or on lines of their own).
    // A statement found is not looked for again: "<STMTRS>" shares its first characters with "<STMTTRN>".
    void readAnswer(const OfxLine &line)
    {
        if (!m_out.m_bankStatement && line.contains(BankStatementTag.open))
            m_out.m_bankStatement = true;
        if (!m_out.m_creditCardStatement && line.contains(CreditCardStatementText))
            m_out.m_creditCardStatement = true;
        if (!m_out.m_investmentStatement && line.contains(InvestmentStatementText))
            m_out.m_investmentStatement = true;
        if (line.contains(StatusText))
            m_statuses.emplace_back();
        if (line.contains(CodeTag.open))
            currentStatus().Code = text(trimBlanks(tagValue(line, CodeTag)));
        if (line.contains(SeverityTag.open))
            currentStatus().Severity = text(trimBlanks(tagValue(line, SeverityTag)));
        if (line.contains(MessageTag.open))
            currentStatus().Message = text(trimBlanks(tagValue(line, MessageTag)));
    }

    TOFXStatus &currentStatus()
    {
        if (m_statuses.empty())
            m_statuses.emplace_back();
        return m_statuses.back();
    }

    // Of the account format only the first "C" (where the account number starts) and the first "D" (where its
    // check digit starts) matter; a format without "C" starts the number at the first character.
    void readAccountId(const OfxLine &line)
    {
        const bool closed = line.contains(AcctIdTag.close);
        const qsizetype afterTag = line.indexOf(AcctIdTag.open) + AcctIdTag.open.upper.size();
        QString account = text(closed ? tagValue(line, AcctIdTag) : line.text().sliced(afterTag));
        if (m_format.isEmpty()) {
            m_out.m_accountId = account;
            return;
        }
        const qsizetype c = std::max(TYMOFXReader::StrPos(QStringLiteral("C"), m_format, 1), 1);
        const qsizetype d = TYMOFXReader::StrPos(QStringLiteral("D"), m_format, 1);
        // Without a closing tag the characters before "C" are dropped here and again by the cut below. The
        // formats in use begin with "C" when their files have no closing tag, so both cuts agree for them.
        if (!closed)
            account = copy1(account, c, ToTheEnd);
        m_out.m_accountId = d > 0 ? copy1(account, c, d - c) + u'-' + copy1(account, d, ToTheEnd) : account;
    }

    // Every bank but 21: one tag per line in a fixed order. TRNTYPE, DTPOSTED, TRNAMT (after a DTUSER, if any)
    // and FITID each take their line whether it holds the tag or not; CHECKNUM, REFNUM, NAME and PAYEEID take
    // one only when present (most statements carry no check number, and their memo must still be read);
    // MEMO comes last. A tag out of its place is not looked for further: when it is one a transaction cannot do
    // without, the file is refused naming the line where the tag was expected.
    void readFixedOrderBlock()
    {
        TOFXItem &item = beginItem();
        const OfxLine *line = &nextLine();
        if (line->contains(TrnTypeTag.open))
            item.MovType = movType(*line);
        requireType(item, m_lines.number());
        line = &nextLine();
        if (line->contains(DtPostedTag.open))
            item.MovDate = postingDate(*line);
        else
            failOnMissing(DtPostedTag, m_lines.number());
        line = &nextLine();
        if (line->contains(DtUserText))
            line = &nextLine();
        if (line->contains(TrnAmtTag.open))
            item.Value = transactionAmount(*line);
        else
            failOnMissing(TrnAmtTag, m_lines.number());
        line = &nextLine();
        if (line->contains(FitIdTag.open))
            item.ID = fitId(*line);
        line = &nextLine();
        if (line->contains(CheckNumTag.open)) {
            item.Document = text(tagValue(*line, CheckNumTag));
            line = &nextLine();
        }
        if (line->contains(RefNumTag.open)) {
            item.Document = text(tagValue(*line, RefNumTag));
            line = &nextLine();
        }
        if (line->contains(NameText))
            line = &nextLine();
        if (line->contains(PayeeIdText))
            line = &nextLine();
        if (line->contains(MemoTag.open))
            item.Desc = memo(*line, false);
    }

    void LeBlocoLivre(const OfxLine &line)
    {
        if (line.contains(StmtTrnText))
            readFreeOrderBlock();
        else if (line.contains(LedgerBalText))
            readLedgerBalance();
    }

    // Bank 21: the tags of a transaction in any order, within the next eight lines or up to "</STMTTRN>".
    // The line after DTUSER, CHECKNUM, NAME and PAYEEID is passed over unexamined, as that bank's files are read.
    void readFreeOrderBlock()
    {
        TOFXItem &item = beginItem();
        bool hasReference = false;
        bool hasDate = false;
        bool hasAmount = false;
        for (int examined = 0; examined < FreeOrderWindow; ++examined) {
            const OfxLine &line = nextLine();
            if (line.contains(TrnTypeTag.open)) {
                item.MovType = movType(line);
            } else if (line.contains(DtPostedTag.open)) {
                item.MovDate = postingDate(line);
                hasDate = true;
            } else if (line.contains(DtUserText)) {
                skipLine();
            } else if (line.contains(TrnAmtTag.open)) {
                item.Value = transactionAmount(line);
                hasAmount = true;
            } else if (line.contains(FitIdTag.open)) {
                item.ID = fitId(line);
            } else if (line.contains(CheckNumTag.open)) {
                if (!hasReference) // the reference number wins whichever of the two comes first
                    item.Document = text(tagValue(line, CheckNumTag));
                skipLine();
            } else if (line.contains(RefNumTag.open)) {
                item.Document = text(tagValue(line, RefNumTag));
                hasReference = true;
            } else if (line.contains(NameText) || line.contains(PayeeIdText)) {
                skipLine();
            } else if (line.contains(MemoTag.open)) {
                item.Desc = memo(line, true);
            } else if (line.contains(StmtTrnEndText)) {
                break;
            }
        }
        requireType(item, std::nullopt);
        if (!hasDate)
            failOnMissing(DtPostedTag, std::nullopt);
        if (!hasAmount)
            failOnMissing(TrnAmtTag, std::nullopt);
    }

    void readLedgerBalance()
    {
        beginBlock(LedgerBalText);
        if (const OfxLine &line = nextLine(); line.contains(BalAmtTag.open))
            m_finalBalance = amount(line, BalAmtTag);
        if (nextLine().contains(DtAsOfText))
            skipLine();
    }

    TOFXItem &beginItem()
    {
        beginBlock(StmtTrnText);
        TOFXItem &item = m_out.m_items.emplace_back();
        item.Line = int(m_blockLine);
        return item;
    }

    void beginBlock(const Text &tag)
    {
        m_blockLine = m_lines.number();
        m_blockTag = tag.upper;
    }

    // Every line read, by the walk or by a block's parser, passes here.
    bool advance()
    {
        if (!m_lines.next())
            return false;
        noteClosings(m_lines.line());
        noteLedgerBalance(m_lines.line());
        return true;
    }

    // Shown to the user beside the entries, never required: a balance that is not a number is left out.
    void noteLedgerBalance(const OfxLine &line)
    {
        if (line.contains(LedgerBalText))
            m_inLedgerBalance = true;
        if (m_inLedgerBalance && line.contains(BalAmtTag.open)) {
            if (const std::optional<Cents> balance = readDecimal(tagValue(line, BalAmtTag)))
                m_out.m_ledgerBalance = *balance;
        }
        if (line.contains(LedgerBalEndText))
            m_inLedgerBalance = false;
    }

    void noteClosings(const OfxLine &line)
    {
        TOFXClosings &closings = m_out.m_closings;
        closings.LastLine = int(m_lines.number());
        closings.TranListsOpened += line.contains(BankTranListTag.open);
        closings.TranListsClosed += line.contains(BankTranListTag.close);
        closings.StatementsOpened += line.contains(BankStatementTag.open);
        closings.StatementsClosed += line.contains(BankStatementTag.close);
        closings.DocumentClosed = closings.DocumentClosed || line.contains(OfxBodyEndText);
    }

    const OfxLine &nextLine()
    {
        if (!advance())
            throw invalidFile(QStringLiteral("Bloco incompleto na linha %1 (%2): o arquivo termina antes do fim do bloco.")
                                  .arg(QString::number(m_blockLine), m_blockTag));
        return m_lines.line();
    }

    void skipLine() { advance(); }

    QString text(QByteArrayView bytes) const { return m_lines.text(bytes); }

    [[noreturn]] void failOnValue(const QString &what, QLatin1StringView tag, QByteArrayView value) const
    {
        throw invalidFile(QStringLiteral("%1 na linha %2 (%3): '%4'.")
                              .arg(what, QString::number(m_lines.number()), tag, text(trimBlanks(value))));
    }

    // A transaction without its type, its posting date or its amount has nothing that could stand in for them:
    // the file is refused, naming the transaction's line, the tag and, where the tags have a fixed order, the line
    // that should have held it.
    [[noreturn]] void failOnMissing(const Tag &tag, std::optional<qsizetype> expectedLine) const
    {
        const QString where = expectedLine ? QStringLiteral(", esperado na linha %1").arg(*expectedLine) : QString();
        throw invalidFile(QStringLiteral("O lançamento da linha %1 (<STMTTRN>) não informa %2 (%3%4).")
                              .arg(QString::number(m_blockLine), missingValueName(tag), tag.open.upper, where));
    }

    static QString missingValueName(const Tag &tag)
    {
        if (&tag == &TrnTypeTag)
            return QStringLiteral("o tipo");
        if (&tag == &DtPostedTag)
            return QStringLiteral("a data");
        return QStringLiteral("o valor");
    }

    void requireType(const TOFXItem &item, std::optional<qsizetype> expectedLine) const
    {
        if (item.MovType.trimmed().isEmpty())
            failOnMissing(TrnTypeTag, expectedLine);
    }

    Cents amount(const OfxLine &line, const Tag &tag) const
    {
        const QByteArrayView value = tagValue(line, tag);
        const std::optional<Cents> read = readDecimal(value);
        if (!read)
            failOnValue(QStringLiteral("Valor inválido"), tag.open.upper, value);
        return *read;
    }

    Cents transactionAmount(const OfxLine &line)
    {
        const Cents read = amount(line, TrnAmtTag);
        qint64 sum = 0;
        if (m_amountSum && !__builtin_add_overflow(m_amountSum->cents(), read.cents(), &sum))
            m_amountSum = Cents(sum);
        else
            m_amountSum.reset();
        return read;
    }

    QDate postingDate(const OfxLine &line) const
    {
        const QByteArrayView value = tagValue(line, DtPostedTag);
        const std::optional<QDate> date = dateFromText(value);
        if (!date)
            failOnValue(QStringLiteral("Data inválida"), DtPostedTag.open.upper, value);
        return *date;
    }

    // A statement has few transaction types: items of the same type share one string.
    QString movType(const OfxLine &line)
    {
        const QByteArrayView value = tagValue(line, TrnTypeTag);
        for (const auto &[bytes, type] : m_movTypes)
            if (value == bytes)
                return type;
        QString type = text(value);
        if (m_movTypes.size() < KeptMovTypes)
            m_movTypes.append({value.toByteArray(), type});
        return type;
    }

    // With the closing tag the identifier is trimmed, and one that begins with "-" has every "-" made a blank.
    QString fitId(const OfxLine &line) const
    {
        if (!line.contains(FitIdTag.close))
            return text(valueAfterTag(line.text()));
        const QByteArrayView id = trimBlanks(tagValue(line, FitIdTag));
        if (!id.startsWith('-'))
            return text(id);
        return text(trimBlanks(id.toByteArray().replace('-', ' ')));
    }

    // Without the closing tag and with PosFinalMemo set, the memo ends before column PosFinalMemo - 1. Columns
    // count characters, so the line is made text before it is cut.
    QString memo(const OfxLine &line, bool repairUtf8) const
    {
        QString value;
        if (line.contains(MemoTag.close)) {
            value = text(tagValue(line, MemoTag));
        } else if (m_posFinalMemo > 0) {
            const qsizetype tagColumn = text(line.text().first(line.indexOf(MemoTag.open))).size() + 1;
            value = copy1(text(line.text()), tagColumn + MemoTag.open.upper.size(), qsizetype(m_posFinalMemo) - tagColumn - 7);
        } else {
            return text(valueAfterTag(line.text()));
        }
        // text read as UTF-8 is what the file says; only single-byte text may hold UTF-8 misread
        return repairUtf8 && m_lines.encoding() == importer::TextEncoding::Windows1252
            ? TYMOFXReader::FormataString(m_out.m_formatLing, value)
            : value;
    }

    OfxLines &m_lines;
    const QString &m_format;
    const int m_posFinalMemo;
    TYMOFXReader &m_out;
    qsizetype m_blockLine = 0;
    QLatin1StringView m_blockTag;
    bool m_inLedgerBalance = false;
    Cents m_finalBalance;
    std::optional<Cents> m_amountSum = Cents(); // nothing once it no longer fits in cents
    static constexpr qsizetype KeptMovTypes = 16;
    QVarLengthArray<std::pair<QByteArray, QString>, KeptMovTypes> m_movTypes;
    std::vector<TOFXStatus> m_statuses;
};

bool TYMOFXReader::Process(const QString &Formato, int PosFinalMemo)
{
    m_items.clear();
    if (!QFileInfo(m_ofxFile).isFile())
        return false;
    const QString file = m_ofxFile;
    startOver(file); // a file that fails to read leaves the reader empty, not with the values of the one before
    TYMOFXReader read;
    // Bank files spend well over 128 bytes on a transaction: reserving that many items spares the list its growth,
    // and the pages of the items never used are never touched.
    read.m_items.reserve(size_t(QFileInfo(file).size() / 128));
    const bool body = importer::readLines(importer::LineInput::file(file, '<'), [&](importer::LineSource &source) {
        read.startOver(file);
        OfxLines lines(source);
        return OfxStatementParser(lines, Formato, PosFinalMemo, read).run();
    });
    *this = std::move(read);
    return body;
}

void TYMOFXReader::startOver(const QString &file)
{
    std::vector<TOFXItem> items = std::move(m_items);
    items.clear();
    *this = TYMOFXReader();
    m_ofxFile = file;
    m_items = std::move(items);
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
    // Only text of characters of the code page whose bytes there form valid UTF-8 can have been misread that way;
    // anything else (text already decoded, a character the code page does not have) is left as it is.
    const std::optional<QByteArray> bytes = importer::toWindows1252(fString);
    if (!bytes || !importer::isUtf8(*bytes))
        return fString;
    return QString::fromUtf8(*bytes);
}
