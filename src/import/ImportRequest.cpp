/*
 * Turns what the user chose into what a run needs: the days to take, a verdict on the input and
 * the reader for the file. checkInput stops at the first problem it meets, and inputRefusal gives
 * the text for it, empty for None.
 */
#include "ImportRequest.h"

#include <QFileInfo>

namespace importer {

Period ImportRequest::period() const
{
    if (periodOption == PeriodOption::OnlyPeriod)
        return {firstDay, lastDay};
    // Callers always get a range to filter by, so the whole file needs no case of its own.
    return {QDate(1890, 1, 1), QDate(2300, 1, 1)};
}

InputProblem checkInput(const ImportRequest &request)
{
    // with the whole file both boxes hold today, so the order test passes
    if (request.lastDay < request.firstDay)
        return InputProblem::PeriodOrder;
    if (request.filePath.trimmed().isEmpty())
        return InputProblem::NoFile;
    // A directory is refused here just like a path that does not exist.
    if (!QFileInfo(request.filePath).isFile())
        return InputProblem::MissingFile;
    return InputProblem::None;
}

QString inputRefusal(InputProblem problem)
{
    switch (problem) {
    case InputProblem::PeriodOrder:
        return QStringLiteral("ATENÇÃO! A Data Inicial deve ser menor ou igual a Data Final. Por favor verifique.");
    case InputProblem::NoFile:
        return QStringLiteral("É necessário informar um arquivo para ser importado !");
    case InputProblem::MissingFile:
        return QStringLiteral("Arquivo Inexistente !");
    case InputProblem::None:
        break;
    }
    return {};
}

ReaderKind chooseReader(Layout layout, const QString &bankCode)
{
    switch (layout) {
    case Layout::Febraban:
        // The text must match exactly: "0237" or "237 " goes to the standard Febraban reader.
        if (bankCode == QLatin1String("237"))
            return ReaderKind::Bradesco;
        if (bankCode == QLatin1String("637"))
            return ReaderKind::Sofisa;
        return ReaderKind::PadraoFebraban;
    case Layout::Ofx:
        return ReaderKind::Ofx;
    case Layout::Txt:
        break;
    }
    return ReaderKind::Txt;
}

} // namespace importer
