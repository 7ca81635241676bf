/*
 * Lays out the printable list of import inconsistencies as a portrait report, then fills it with
 * one row per entry. The bands are built first and refer to their data only by column name; the
 * row set attached last supplies the columns ERRO, SOLUCAO and TIPO. TIPO drives the grouping,
 * while ERRO and SOLUCAO stand side by side in the detail band. An empty list still yields a
 * complete layout, just without rows.
 */
#include "InconsistencyReport.h"

#include "RodapeRelatorio.h"

namespace importer {

report::Report RB_Inconsistencias(const QVector<InconsistencySummary> &inconsistencias)
{
    report::Report relatorio;
    relatorio.title = QStringLiteral("Relatório de Inconsistências");
    relatorio.orientation = QPageLayout::Portrait;
    const double width = relatorio.bodyWidthMm();
    // Two equal columns with a gap of 4 between them: a width of 190 gives 93 each, the second
    // starting at 97 and ending at 190. Header and detail share these figures, so the titles stay
    // above their texts.
    const double metade = (width - 4) / 2;

    report::Band header(16);
    header.label(QRectF(0, 0, width, 7), relatorio.title, report::textStyle(12, true));
    header.rule(QLineF(0, 8, width, 8), 1);
    header.label(QRectF(0, 9.5, metade, 5), QStringLiteral("Erro"), report::textStyle(8, true));
    header.label(QRectF(metade + 4, 9.5, metade, 5), QStringLiteral("Solução"), report::textStyle(8, true));
    header.rule(QLineF(0, 15, width, 15), 0.5);
    relatorio.pageHeader = header;

    report::Band grupo(9);
    grupo.box(QRectF(0, 1.5, width, 6), QColor(0xee, 0xee, 0xee), 0.75);
    grupo.text(QRectF(2, 1.5, width - 4, 6),
               [](const report::Context &context) { return QStringLiteral("Tipo: ") + context.value(QStringLiteral("TIPO")).toString(); },
               report::textStyle(9, true));
    relatorio.groupHeader = grupo;
    relatorio.groupField = QStringLiteral("TIPO");

    report::TextStyle justificado = report::textStyle(6, false, Qt::AlignJustify);
    justificado.grows = true;
    report::Band detail(4.5);
    detail.field(QRectF(0, 1, metade, 3), QStringLiteral("ERRO"), report::Format::text(), justificado);
    detail.field(QRectF(metade + 4, 1, metade, 3), QStringLiteral("SOLUCAO"), report::Format::text(), justificado);
    relatorio.detail = detail;

    report::Band summary(10);
    summary.rule(QLineF(0, 1.5, width, 1.5), 0.75);
    summary.text(QRectF(0, 3, width, 5),
                 [](const report::Context &context) {
                     return QStringLiteral("Número de inconsistências encontradas: ")
                            + QString::number(context.count(QStringLiteral("ERRO")));
                 },
                 report::textStyle(8, true));
    relatorio.summary = summary;

    relatorio.pageFooter = RodapeRelatorio(width, false);

    // The cells must follow the order of the column names given to the row set below. Rows keep
    // the order of the incoming list; nothing here sorts them by TIPO.
    QVector<QVector<QVariant>> rows;
    for (const InconsistencySummary &inconsistencia : inconsistencias)
        rows << QVector<QVariant>{inconsistencia.erro, inconsistencia.solucao, inconsistencia.tipo};
    relatorio.rows = report::RowSet({QStringLiteral("ERRO"), QStringLiteral("SOLUCAO"), QStringLiteral("TIPO")}, std::move(rows));
    return relatorio;
}

} // namespace importer
