#pragma once

#include "Cents.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace importer {

using db::Cents;

// One entry of a statement file as a reader hands it to the staging table. Texts are passed as
// read; the staging insert of each reader trims them its own way. A null QString or QVariant is
// staged as null.
struct StatementEntry
{
    qint64 banco = 0;
    QVariant agencia;        // number, or null when an OFX account is not found in the registers
    QString digitoAgencia;
    qint64 conta = 0;
    QString digitoConta;
    QDate dataLancamento;
    Cents valor;
    QString tipo;            // "C" credit, "D" debit (as the file has it)
    QString historico;
    QString numeroDocumento;
    QString id;              // OFX only: the transaction's FITID, the document when it has none
    // The lines of the file the values come from, for messages: the entry's, and those of its account and bank when
    // they stand elsewhere (0: the entry's).
    int line = 0;
    int accountLine = 0;
    int bankLine = 0;
};

// The file-wide values every staged row repeats.
struct FileBalances
{
    Cents saldoInicial;
    Cents totalDebito;
    Cents totalCredito;
};

// The days an import takes: low <= day <= high.
struct Period
{
    QDate low;
    QDate high;

    bool contains(const QDate &day) const { return low <= day && day <= high; }
};

} // namespace importer
