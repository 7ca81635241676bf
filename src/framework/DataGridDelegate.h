#pragma once

#include <QStyledItemDelegate>

class DataGrid;

// Creates the editor of each cell of a data grid by its column (text, number, date, code) and
// hands the typed value to the data set only when it was changed. A value the data set refuses
// keeps its editor open. Paints the grid's current cell with a frame while it has the focus.
class DataGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit DataGridDelegate(DataGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    DataGrid *m_grid;
};
