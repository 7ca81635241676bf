/*
 * Turns the balances and totals of a statement file into the Portuguese texts shown to the user.
 * The summary and the warning both take the closing figure from computedClosing() and format
 * amounts through amountText(), so they quote the same numbers.
 */
#include "StatedBalances.h"

#include <QStringList>

namespace importer {

QString amountText(Cents amount)
{
    // The sign is put back at the end so that it is not counted among the digits. Grouping works
    // leftwards from the decimal point: in 1234.56 it is at 4, so a dot goes in at 1; in 123.45
    // the start is 0 and no leading dot appears.
    QString text = amount.abs().toDecimalText();
    for (qsizetype at = text.indexOf(u'.') - 3; at > 0; at -= 3)
        text.insert(at, u'.');
    text[text.lastIndexOf(u'.')] = u',';
    return amount.isNegative() ? u'-' + text : text;
}

std::optional<Cents> StatedBalances::computedClosing() const
{
    if (!opening)
        return std::nullopt;
    return *opening + credits - debits;
}

QString StatedBalances::summary() const
{
    QStringList parts;
    QString flow = QStringLiteral("créditos %1 - débitos %2").arg(amountText(credits), amountText(debits));
    if (const std::optional<Cents> computed = computedClosing())
        flow = QStringLiteral("Saldo inicial %1 + %2 = saldo final %3").arg(amountText(*opening), flow, amountText(*computed));
    else
        flow[0] = flow[0].toUpper();
    parts << flow;
    if (statedClosing)
        parts << QStringLiteral("saldo final do arquivo %1").arg(amountText(*statedClosing));
    return parts.join(QStringLiteral("; ")) + u'.';
}

std::optional<QString> StatedBalances::disagreement() const
{
    const std::optional<Cents> computed = computedClosing();
    // Cents are compared exactly, so a difference of 0,01 already warns.
    if (!computed || !statedClosing || *computed == *statedClosing)
        return std::nullopt;
    return QStringLiteral("Atenção! O saldo final informado no arquivo (%1) difere do saldo final que o saldo inicial e os "
                          "lançamentos do arquivo dão (%2): diferença de %3. Confira o extrato com o banco.")
        .arg(amountText(*statedClosing), amountText(*computed), amountText(*statedClosing - *computed));
}

} // namespace importer
