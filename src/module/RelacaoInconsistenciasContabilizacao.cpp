/*
 * Builds a portrait report that lists accounting inconsistencies, one detail row per record of the
 * data set, closed by a row total. One column set lays out both the caption bar in the page header
 * and the fields of the detail band, which keeps them aligned. The company and period texts come
 * from the caller and are printed as given.
 */
#include "RelacaoInconsistenciasContabilizacao.h"

#include "ColumnSet.h"
#include "DataSet.h"
#include "DisplayFormat.h"
#include "RodapeRelatorio.h"

report::Report RelacaoInconsistenciasContabilizacao(const db::DataSet &Q_Inconsistencia, const QString &pplbEmpresa,
                                                    const QString &pplbPeriodo)
{
    report::Report relatorio;
    relatorio.title = QStringLiteral("Relação Inconsistências Contabilização");
    relatorio.orientation = QPageLayout::Portrait;
    // Read after the orientation is set; the bands and the last column take their widths from it.
    const double width = relatorio.bodyWidthMm();

    // The first five columns take 14 + 18 + 28 + 16 + 24 = 100 mm and the description gets the
    // rest less 10 mm: a body of 190 mm would give it 80. Changing a fixed width means adjusting
    // the 110 as well.
    const report::ColumnSet colunas({
        {QStringLiteral("Empresa"), QStringLiteral("CODIGO_EMPRESA"), report::Format::integer(), 14, Qt::AlignRight},
        {QStringLiteral("Data"), QStringLiteral("DATA"), report::Format::date(), 18},
        {QStringLiteral("Chave"), QStringLiteral("CHAVE"), report::Format::text(), 28, Qt::AlignLeft, true},
        {QStringLiteral("Espécie"), QStringLiteral("ESPECIE"), report::Format::text(), 16, Qt::AlignLeft, true},
        {QStringLiteral("Documento"), QStringLiteral("DOCUMENTO"), report::Format::text(), 24, Qt::AlignLeft, true},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), report::Format::text(), width - 110, Qt::AlignLeft, true},
    });

    // The caption bar starts at 20.5, which leaves it 7.5 mm of the band's 28.
    report::Band header(28);
    header.label(QRectF(0, 0, width, 7), relatorio.title, report::textStyle(12, true));
    header.rule(QLineF(0, 8, width, 8), 1);
    header.label(QRectF(0, 9.5, 18, 4.5), QStringLiteral("Empresa:"), report::textStyle(8, true));
    header.label(QRectF(18, 9.5, width - 18, 4.5), pplbEmpresa, report::textStyle(8));
    header.label(QRectF(0, 14, 18, 4.5), QStringLiteral("Período:"), report::textStyle(8, true));
    header.label(QRectF(18, 14, width - 18, 4.5), pplbPeriodo, report::textStyle(8));
    colunas.addCaptionBar(header, 20.5, width);
    relatorio.pageHeader = header;

    // Fields start at 0.5 and are 4 high, so they end 0.5 mm above the bottom of the band.
    report::Band detail(5);
    colunas.addFields(detail, 0.5, 4, report::textStyle(7.5));
    relatorio.detail = detail;

    report::Band summary(9);
    summary.rule(QLineF(0, 1.5, width, 1.5), 0.75);
    // The text is a function of the report context, so the row count is taken when the function is
    // called and not while the report is being built.
    summary.text(QRectF(0, 3, 60, 5),
                 [](const report::Context &context) {
                     return db::formatFloat(QStringLiteral("Total:,0"), context.rowCount());
                 },
                 report::textStyle(8, true));
    relatorio.summary = summary;

    relatorio.pageFooter = RodapeRelatorio(width, true);
    relatorio.rows = report::RowSet::fromDataSet(Q_Inconsistencia);
    return relatorio;
}
