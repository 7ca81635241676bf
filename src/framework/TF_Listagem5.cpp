#include "TF_Listagem5.h"

#include "ColumnSet.h"
#include "DataGrid.h"
#include "DataSetModel.h"
#include "RodapeRelatorio.h"
#include "TF_Preview.h"

TF_Listagem5 *F_Listagem5 = nullptr;

namespace {

constexpr double Gap = 2;             // mm between columns
constexpr double MmPerPixel = 0.2646; // a grid column prints as wide as it shows on a 96 dpi screen

} // namespace

void TF_Listagem5::CriaRelatorio(const DataGrid *grid)
{
    m_grid = grid;
}

report::Report TF_Listagem5::relatorio() const
{
    const DataSetModel *model = m_grid ? m_grid->dataModel() : nullptr;
    QList<int> shown;
    double gridWidthMm = 0;
    for (int column = 0; model && column < model->columnCount(); ++column)
        if (!m_grid->isColumnHidden(column)) {
            shown << column;
            gridWidthMm += m_grid->columnWidth(column) * MmPerPixel;
        }
    const double gaps = Gap * std::max<qsizetype>(0, shown.size() - 1);

    // portrait when the grid's columns fit across it at their size on the screen; otherwise
    // landscape, narrowed to the page when even that is too narrow
    report::Report listagem;
    listagem.title = m_title;
    listagem.orientation = gridWidthMm + gaps <= listagem.bodyWidthMm() ? QPageLayout::Portrait : QPageLayout::Landscape;
    const double width = listagem.bodyWidthMm();
    const double scale = std::min(1.0, (width - gaps) / std::max(gridWidthMm, 1.0));

    // the values are the texts the grid shows, so their formats and alignments are the grid's
    std::vector<report::Column> columns;
    QStringList fields;
    for (int column : shown) {
        const Qt::Alignment alignment =
            Qt::Alignment(model->data(model->index(0, column), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
        fields << QString::number(column);
        columns.push_back({model->headerData(column, Qt::Horizontal).toString(), fields.last(), report::Format::text(),
                           m_grid->columnWidth(column) * MmPerPixel * scale, alignment ? alignment : Qt::AlignLeft, true});
    }
    QVector<QVector<QVariant>> rows;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        QVector<QVariant> values;
        for (int column : shown)
            values << model->data(model->index(row, column), Qt::DisplayRole);
        rows << values;
    }
    const report::ColumnSet colunas(columns, Gap);

    report::Band header(19);
    header.label(QRectF(0, 0, width, 7), m_title, report::textStyle(13, true));
    header.rule(QLineF(0, 9, width, 9), 1);
    if (!columns.empty())
        colunas.addCaptionBar(header, 12, colunas.widthMm());
    listagem.pageHeader = header;

    report::Band detail(5);
    colunas.addFields(detail, 0.5, 4, report::textStyle(8));
    listagem.detail = detail;
    listagem.pageFooter = RodapeRelatorio(width, true);
    listagem.rows = report::RowSet(fields, rows);
    return listagem;
}

void TF_Listagem5::Preview()
{
    TF_Preview preview;
    preview.Execute(relatorio());
}
