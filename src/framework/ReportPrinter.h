#pragma once

#include "ReportDocument.h"

class QPrinter;
class QWidget;

namespace report {

// Chooses the printer for a print: the print dialog, or in tests a scripted choice.
class PrinterChoice
{
public:
    virtual ~PrinterChoice() = default;
    // Sets the printer up (device, file, page range, copies); false when the user gave up.
    virtual bool choose(QPrinter &printer, QWidget *parent) = 0;
};

// Sends laid-out pages to a printer. The print dialog lets the user choose a printer or a file
// (PDF) and the pages to print.
class ReportPrinter
{
public:
    // False when the print was cancelled. A printer that cannot be opened is a ModuleError.
    static bool print(const Document &document, QWidget *parent);
    // Lays the report out and prints it; what the module's lower layers print through.
    static void printReport(const Report &report);

    // The choice in charge; null puts the print dialog back.
    static void setChoice(PrinterChoice *choice);
};

} // namespace report
