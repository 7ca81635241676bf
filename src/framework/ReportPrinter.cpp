/*
 * Prints a laid-out document in four steps: a QPrinter is set up from the document, a
 * PrinterChoice adjusts it, the page range is settled, and paintDocument draws the pages. The
 * choice is the print dialog unless setChoice has put another object in charge.
 */
#include "ReportPrinter.h"

#include "ModuleError.h"
#include "ReportRenderer.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

namespace {

class PrintDialogChoice : public PrinterChoice
{
public:
    bool choose(QPrinter &printer, QWidget *parent) override
    {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        return dialog.exec() == QDialog::Accepted;
    }
};

PrinterChoice *&choiceInCharge()
{
    // One pointer for the whole process, not owned here: whoever sets a choice must keep it alive
    // until it is replaced or reset to null.
    static PrinterChoice *choice = nullptr;
    return choice;
}

} // namespace

bool ReportPrinter::print(const Document &document, QWidget *parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title);
    printer.setCreator(QApplication::applicationName());
    // the pages carry their own margins
    printer.setFullPage(true);
    printer.setPageLayout(document.pageLayout());
    printer.setFromTo(1, document.pageCount());
    PrintDialogChoice dialog;
    PrinterChoice *choice = choiceInCharge() ? choiceInCharge() : &dialog;
    if (!choice->choose(printer, parent))
        return false;
    int from = printer.fromPage();
    int to = printer.toPage();
    // The printer's range counts only when a page range was selected and its first page is not 0.
    // Otherwise the whole document is printed, pages 1 to 5 when it has five.
    if (printer.printRange() != QPrinter::PageRange || from == 0) {
        from = 1;
        to = document.pageCount();
    }
    if (!paintDocument(document, printer, from, to))
        throw ModuleError(QStringLiteral("Não foi possível imprimir em %1.")
                              .arg(printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName()));
    return true;
}

void ReportPrinter::printReport(const Report &report)
{
    print(render(report), QApplication::activeWindow());
}

void ReportPrinter::setChoice(PrinterChoice *choice)
{
    choiceInCharge() = choice;
}

} // namespace report
