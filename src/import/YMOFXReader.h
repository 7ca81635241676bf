#pragma once

#include "Cents.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

// One transaction block of an OFX statement file. The type, the posting date and the amount are always there (a
// block without one of them refuses the file); the other fields stay empty when the block does not carry them.
struct TOFXItem
{
    QString MovType;               // <TRNTYPE>: DEBIT, CREDIT, OTHER, XFER, CHECK...
    QDate MovDate;                 // <DTPOSTED>, first eight characters as YYYYMMDD
    db::Cents Value;               // <TRNAMT>, signed as in the file
    QString ID;                    // <FITID>
    QString Document;              // <CHECKNUM>, replaced by <REFNUM> when the block has both
    QString Desc;                  // <MEMO>
    int Line = 0;                  // the line of <STMTTRN>, 1-based
};

// The status of an answer of the file (<STATUS>): a code, a severity (INFO, WARN, ERROR) and the bank's message.
struct TOFXStatus
{
    QString Code;
    QString Severity;
    QString Message;
};

// How far a file closes the aggregates that hold its statements, counted in lines that hold each tag: a file cut
// short leaves some of them open.
struct TOFXClosings
{
    int TranListsOpened = 0;   // <BANKTRANLIST>
    int TranListsClosed = 0;   // </BANKTRANLIST>
    int StatementsOpened = 0;  // <STMTRS>
    int StatementsClosed = 0;  // </STMTRS>
    bool DocumentClosed = false; // </OFX>
    int LastLine = 0;
};

// Line-oriented reader of OFX bank statement files, with and without closing tags. It is not an SGML or XML
// parser: it looks for known tags line by line, in a fixed order for most banks and in any order for bank 21.
// Process refuses the file with a ModuleError ("Arquivo Inválido!", naming the line and the tag) for a transaction
// without its type, posting date or amount, an amount or balance that is not a decimal number, an impossible posting
// date and a block that runs past the end of the file, and throws one for a file it cannot read; the reader is then
// left empty.
class TYMOFXReader
{
public:
    // Reads OFXFile. Formato is the account's identifier format ("CCCCCCD", "AAAACCCCCCD"; empty: none);
    // PosFinalMemo the column where memos without closing tag end (0: the memo runs to the end of the line).
    // Returns whether the file has an OFX body. Every call starts from an empty reader, except that a file that
    // does not exist only empties the item list and gives false.
    bool Process(const QString &Formato, int PosFinalMemo);

    int Count() const;
    const TOFXItem &Get(int iIndex) const;
    const std::vector<TOFXItem> &Items() const { return m_items; }

    // 1-based position of the nOcorr-th occurrence of iString in fString, overlapping occurrences counted; 0 if fewer.
    static int StrPos(const QString &iString, const QString &fString, int nOcorr);
    // Repairs UTF-8 text that was read as Windows-1252 text, when fFormato names a UTF encoding. Text that cannot be
    // such a misreading is returned as it is.
    static QString FormataString(const QString &fFormato, const QString &fString);

    const QString &OFXFile() const { return m_ofxFile; }
    void setOFXFile(const QString &path) { m_ofxFile = path; }

    qint32 BankID() const { return m_bankId; }
    const QString &AccountID() const { return m_accountId; }
    const QString &AccountType() const { return m_accountType; }
    const QString &FormatLing() const { return m_formatLing; }
    // The closing balance less the amounts of the items; nothing when they add up to more than cents can hold.
    const std::optional<db::Cents> &InitialBalance() const { return m_initialBalance; }
    db::Cents FinalBalance() const { return m_finalBalance; }
    // The lines of <BANKID> and <ACCTID>, 0 when the file has none.
    int BankIDLine() const { return m_bankIdLine; }
    int AccountIDLine() const { return m_accountIdLine; }

    // What the file answers: a bank statement (<STMTRS>), a credit-card statement (<CCSTMTRS>), an investment
    // statement (<INVSTMTRS>); and the first status of severity ERROR, if any.
    bool BankStatement() const { return m_bankStatement; }
    bool CreditCardStatement() const { return m_creditCardStatement; }
    bool InvestmentStatement() const { return m_investmentStatement; }
    const std::optional<TOFXStatus> &ErrorStatus() const { return m_errorStatus; }
    const TOFXClosings &Closings() const { return m_closings; }
    // <BALAMT> of the last <LEDGERBAL>, whatever the bank; nothing when the file has none that is a decimal number.
    const std::optional<db::Cents> &LedgerBalance() const { return m_ledgerBalance; }

private:
    friend class OfxStatementParser;

    // Empties the reader for the file, keeping the room of its item list.
    void startOver(const QString &file);

    QString m_ofxFile;
    qint32 m_bankId = 0;
    QString m_accountId;
    QString m_accountType;
    QString m_formatLing;
    std::optional<db::Cents> m_initialBalance = db::Cents();
    db::Cents m_finalBalance;
    int m_bankIdLine = 0;
    int m_accountIdLine = 0;
    bool m_bankStatement = false;
    bool m_creditCardStatement = false;
    bool m_investmentStatement = false;
    std::optional<TOFXStatus> m_errorStatus;
    TOFXClosings m_closings;
    std::optional<db::Cents> m_ledgerBalance;
    std::vector<TOFXItem> m_items;
};
