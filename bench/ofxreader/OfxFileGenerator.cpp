/*
 * Builds a complete OFX statement in memory, with generate writing the frame around one block per
 * transaction. Everything that varies between blocks is computed from the index, without random
 * numbers or shared state, so the same form and count give the same bytes. The form is passed down
 * to decide closing tags, memo text, header encoding and the balance element.
 */
#include "OfxFileGenerator.h"

namespace {

// Amounts run from 0.01 to 5000.00. Index 1 gives 7920 cents, written "-79.20"; each index
// divisible by 3 stays positive, matching the CREDIT type in transaction.
QByteArray amountText(int index)
{
    const int cents = (index * 7919) % 500000 + 1;
    QByteArray text = QByteArray::number(cents / 100) + '.' + QByteArray::number(cents % 100).rightJustified(2, '0');
    return index % 3 == 0 ? text : "-" + text;
}

// Stops at day 28 and starts over, so index 28 is on day 1 again and the dates are not in order.
QByteArray dateText(int index)
{
    return "202401" + QByteArray::number(index % 28 + 1).rightJustified(2, '0') + "120000[-3:BRT]";
}

QByteArray element(const char *tag, const QByteArray &value, bool closed)
{
    QByteArray line = QByteArray("<") + tag + '>' + value;
    if (closed)
        line += QByteArray("</") + tag + '>';
    return line + "\r\n";
}

QByteArray transaction(OfxFileGenerator::Form form, int index)
{
    const bool closed = form != OfxFileGenerator::Form::WithoutClosingTags;
    const QByteArray number = QByteArray::number(index);
    QByteArray block = "<STMTTRN>\r\n";
    block += element("TRNTYPE", index % 3 == 0 ? "CREDIT" : "DEBIT", closed);
    block += element("DTPOSTED", dateText(index), closed);
    block += element("TRNAMT", amountText(index), closed);
    // Unique within a file, as it carries the index: 12 gives 20240000000012.
    block += element("FITID", "2024" + number.rightJustified(10, '0'), closed);
    block += element("CHECKNUM", number.rightJustified(6, '0'), closed);
    if (form == OfxFileGenerator::Form::Bank21)
        block += element("MEMO", "PAGAMENTO CONVÊNIO ÁGUA " + number, closed);
    else
        block += element("MEMO", "PAGAMENTO FORNECEDOR " + number, closed);
    return block + "</STMTTRN>\r\n";
}

} // namespace

const char *OfxFileGenerator::name(Form form)
{
    switch (form) {
    case Form::WithoutClosingTags:
        return "sem fechamento";
    case Form::WithClosingTags:
        return "com fechamento";
    case Form::Bank21:
        return "banco 21";
    }
    return "";
}

QByteArray OfxFileGenerator::generate(Form form, int transactions)
{
    const bool closed = form != Form::WithoutClosingTags;
    // Only the bank 21 memos hold accented letters, so only that form declares UTF-8.
    QByteArray file = form == Form::Bank21 ? "OFXHEADER:100\r\nDATA:OFXSGML\r\nENCODING:UTF-8\r\n\r\n"
                                           : "OFXHEADER:100\r\nDATA:OFXSGML\r\nENCODING:USASCII\r\n\r\n";
    file += "<OFX>\r\n<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<STMTRS>\r\n<BANKACCTFROM>\r\n";
    file += element("BANKID", form == Form::Bank21 ? "021" : "341", closed);
    file += element("ACCTID", "1234567", closed);
    file += element("ACCTTYPE", "CHECKING", closed);
    file += "</BANKACCTFROM>\r\n<BANKTRANLIST>\r\n";
    // Room for about 260 bytes a transaction, to spare repeated reallocation in large files.
    file.reserve(file.size() + qsizetype(transactions) * 260);
    for (int index = 0; index < transactions; ++index)
        file += transaction(form, index);
    file += "</BANKTRANLIST>\r\n";
    // The balance is fixed and does not follow from the transactions.
    if (form == Form::Bank21)
        file += "<LEDGERBAL>\r\n<BALAMT>1000.00</BALAMT>\r\n<DTASOF>20240131</DTASOF>\r\n</LEDGERBAL>\r\n";
    else
        file += element("LEDGER", "1000.00", closed);
    return file + "</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
}
