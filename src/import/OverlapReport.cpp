/*
 * Lays out a portrait report from fixed bands, then flattens the days into rows, one for each
 * difference. The day's text is repeated in every row because the group header is keyed on it, and
 * the rows of a day are added one after another. The column names given to the row set must match
 * the names that the bands and the group field ask for.
 */
#include "OverlapReport.h"

#include "InconsistencyRules.h"
#include "RodapeRelatorio.h"

namespace importer {

report::Report RB_DiferencasDias(const QVector<OverlapDay> &overlap)
{
    report::Report relatorio;
    relatorio.title = QStringLiteral("Dias já Importados com Diferenças");
    relatorio.orientation = QPageLayout::Portrait;
    const double width = relatorio.bodyWidthMm();

    report::Band header(11);
    header.label(QRectF(0, 0, width, 7), relatorio.title, report::textStyle(12, true));
    header.rule(QLineF(0, 8, width, 8), 1);
    relatorio.pageHeader = header;

    report::Band grupo(9);
    grupo.box(QRectF(0, 1.5, width, 6), QColor(0xee, 0xee, 0xee), 0.75);
    // The text is inset by 2 on both sides of the box, hence width - 4.
    grupo.text(QRectF(2, 1.5, width - 4, 6),
               [](const report::Context &context) {
                   return QStringLiteral("Dia ") + context.value(QStringLiteral("DIA")).toString()
                          + QStringLiteral(": o extrato gravado não foi alterado");
               },
               report::textStyle(9, true));
    relatorio.groupHeader = grupo;
    relatorio.groupField = QStringLiteral("DIA");

    report::TextStyle lines = report::textStyle(8, false);
    lines.grows = true;
    report::Band detail(5);
    detail.field(QRectF(4, 1, width - 4, 4), QStringLiteral("DIFERENCA"), report::Format::text(), lines);
    relatorio.detail = detail;

    relatorio.pageFooter = RodapeRelatorio(width, false);

    QVector<QVector<QVariant>> rows;
    // A day without differences adds no row, so it does not appear in the report.
    for (const OverlapDay &day : overlap)
        for (const QString &difference : day.differences)
            rows << QVector<QVariant>{shortDateText(day.day), difference};
    relatorio.rows = report::RowSet({QStringLiteral("DIA"), QStringLiteral("DIFERENCA")}, std::move(rows));
    return relatorio;
}

} // namespace importer
