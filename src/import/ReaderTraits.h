#pragma once

#include "FebrabanFile.h"

#include <QString>

namespace importer {

// The five readers of the import dialog.
enum class ReaderKind { Bradesco, Sofisa, PadraoFebraban, Ofx, Txt };

// Where the readers part in the common import sequence: one row per reader, everything else is shared.
struct ReaderTraits
{
    ReaderKind kind;
    const char *routine;             // the reader's name, e.g. "ImportarBradesco"
    int bankRule;                    // the bank every entry must come from; 0: no such rule
    const char *bankRuleSolution;    // SOLUCAO of the bank rule
    bool commitEachInsert;           // each staged insert commits the connection's pending work
    const char *insertTag;           // comment tag of the staged insert ("" for none)
    const char *deleteTag;           // comment tag of the statement that empties the staging table
    // Value expressions of the staged insert where the readers differ.
    const char *digitoAgencia;
    const char *digitoConta;
    const char *valor;
    const char *numeroDocumento;
    const char *totalDebito;
    // Bank suffixes of the history messages; null: " e Banco " + the bank code shown on the browser + ". ".
    const char *suffixA;
    const char *suffixB;
    // OFX: a staged set that the staging query drops entirely is an invalid file, and conciliated
    // days cancel the import before the review.
    bool ofxOutcomes;
    FebrabanColumns febrabanColumns; // Febraban readers only

    static const ReaderTraits &of(ReaderKind kind);

    QString bankSuffixA(const QString &bankCodeText) const;
    QString bankSuffixB(const QString &bankCodeText) const;
};

} // namespace importer
