#pragma once

#include "Cents.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <vector>

struct TOFXItem;

namespace importer {

struct Period;

// A transaction an OFX file holds more than once: the same identifier (FITID), posting date, amount and text. Banks
// do repeat identifiers, so it is neither dropped nor refused; the user is told, to check it with the bank.
struct RepeatedTransaction
{
    QString id;
    QDate day;
    db::Cents amount; // signed as in the file
    QString text;
    QVector<int> lines; // of each <STMTTRN>, in file order

    // "A transação 77 de 05/01/2024 (-71,72, PIX TRANSF) aparece 2 vezes no arquivo, nas linhas 12 e 20. ..."
    QString warning() const;
    bool operator==(const RepeatedTransaction &) const = default;
};

// The transactions of the period that the file repeats, in the order of their first line. Transactions without an
// identifier are not compared.
QVector<RepeatedTransaction> findRepeatedTransactions(const std::vector<TOFXItem> &items, const Period &period);

} // namespace importer
