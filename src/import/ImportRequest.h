#pragma once

#include "Key.h"
#include "ReaderTraits.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace importer {

// Layouts offered by the import dialog, in the order of its options.
enum class Layout { Febraban, Ofx, Txt };
// "Toda movimentação do Arquivo" or "Somente período".
enum class PeriodOption { WholeFile, OnlyPeriod };

// What the import dialog holds when a run starts.
struct ImportRequest
{
    QString filePath;
    Layout layout = Layout::Febraban;
    PeriodOption periodOption = PeriodOption::WholeFile;
    QDate firstDay;
    QDate lastDay;
    db::Key sequencialContaCorrente = 0; // the account selected on the statement browser
    QVariant sequencialAgencia;         // its agency
    QString bankCode;                   // the bank code shown on the browser, as text
    // The browser's account as the review's header shows it.
    QString contaDigito;
    QString codigoAgencia;

    // The days a run takes: the whole range the system knows, or the chosen period (bounds included).
    Period period() const;
};

// The run's input checks, in their order. Each failure is an error for the user and runs nothing.
enum class InputProblem { None, PeriodOrder, NoFile, MissingFile };
InputProblem checkInput(const ImportRequest &request);
// The error the user is shown for a failed input check.
QString inputRefusal(InputProblem problem);

// The reader for a layout; for Febraban files the bank code shown on the browser, compared as text, decides.
ReaderKind chooseReader(Layout layout, const QString &bankCode);

} // namespace importer
