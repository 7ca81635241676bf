#include "TF_Listagem5.h"

#include "DataGrid.h"
#include "DataSetModel.h"

#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextCursor>
#include <QTextTable>

TF_Listagem5 *F_Listagem5 = nullptr;

namespace {

constexpr qreal bodyPointSize = 9;
constexpr qreal titlePointSize = 13;

} // namespace

TF_Listagem5::TF_Listagem5() = default;

void TF_Listagem5::CriaRelatorio(const DataGrid *grid)
{
    m_grid = grid;
}

QTextDocument &TF_Listagem5::document()
{
    m_document.clear();
    QFont font = m_document.defaultFont();
    font.setPointSizeF(bodyPointSize);
    m_document.setDefaultFont(font);
    QTextCursor cursor(&m_document);

    QTextCharFormat titleFormat;
    titleFormat.setFontPointSize(titlePointSize);
    titleFormat.setFontWeight(QFont::Bold);
    cursor.insertText(m_title, titleFormat);
    cursor.insertBlock();

    const DataSetModel *model = m_grid ? m_grid->dataModel() : nullptr;
    if (!model)
        return m_document;
    QList<int> columns;
    for (int column = 0; column < model->columnCount(); ++column)
        if (!m_grid->isColumnHidden(column))
            columns << column;
    if (columns.isEmpty())
        return m_document;

    QTextTableFormat tableFormat;
    tableFormat.setHeaderRowCount(1);
    tableFormat.setCellPadding(3);
    tableFormat.setCellSpacing(0);
    tableFormat.setBorder(0.5);
    tableFormat.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    tableFormat.setBorderCollapse(true);
    tableFormat.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable *table = cursor.insertTable(model->rowCount() + 1, int(columns.size()), tableFormat);

    QTextCharFormat headerFormat;
    headerFormat.setFontWeight(QFont::Bold);
    for (int i = 0; i < columns.size(); ++i) {
        QTextTableCell cell = table->cellAt(0, i);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignCenter);
        QTextCursor header = cell.firstCursorPosition();
        header.setBlockFormat(centred);
        header.insertText(model->headerData(columns.at(i), Qt::Horizontal).toString(), headerFormat);
        QTextCharFormat shaded = cell.format();
        shaded.setBackground(QColor(0xE8, 0xEC, 0xF2));
        cell.setFormat(shaded);
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int i = 0; i < columns.size(); ++i) {
            const QModelIndex index = model->index(row, columns.at(i));
            QTextCursor cell = table->cellAt(row + 1, i).firstCursorPosition();
            QTextBlockFormat alignment;
            alignment.setAlignment(Qt::Alignment(model->data(index, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask);
            cell.setBlockFormat(alignment);
            cell.insertText(model->data(index, Qt::DisplayRole).toString());
        }
    }
    return m_document;
}

void TF_Listagem5::Preview()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_title);
    QPrintPreviewDialog preview(&printer);
    preview.setObjectName(QStringLiteral("F_Listagem5Preview"));
    preview.setWindowTitle(m_title);
    QTextDocument &listing = document();
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&listing](QPrinter *target) { listing.print(target); });
    preview.resize(1000, 760);
    preview.exec();
}
