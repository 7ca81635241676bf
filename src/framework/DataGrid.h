#pragma once

#include "GridColumn.h"

#include <QAbstractItemDelegate>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <QVector>
#include <optional>

class DataSetModel;
class QKeyEvent;

namespace db {
class DataSet;
}

// A grid over a data set: one row per record, chosen fields as columns, each column with its own
// editor (text, number, date, code with a search). The grid's current row is the data set's.
//
// Keys: typing or F2 edits the current cell, Esc drops the edit, Tab and the arrows move, F3 runs
// the search of a code column. Enter follows the grid's kind: a basic grid leaves Enter to its
// window, which moves the selected column one to the right, from the last back to the first; a
// table view moves to the next cell itself, from the end of a row to the start of the next.
//
// Title clicks come out as titleClicked; per-row colours and fonts come from the model's roles
// (dataModel()->setRowColour, setRowFont). Nothing a handler of the data set throws gets back to
// Qt: a refused value is reported through the exception hook and its cell stays in edit.
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    enum class Kind {
        Basic,    // the plain data grid: its window moves the column on Enter
        TableView // the grid library's table view: Enter moves to the next cell
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    Kind kind() const { return m_kind; }
    void setKind(Kind kind) { m_kind = kind; }

    // The data set shown; the grid keeps its columns.
    void setDataSet(db::DataSet *dataSet);
    db::DataSet *dataSet() const;
    DataSetModel *dataModel() const { return m_model; }

    void setColumns(const QVector<GridColumn> &columns);
    void addColumn(const GridColumn &column);
    int columnCount() const { return int(m_columns.size()); }
    const GridColumn &column(int column) const { return m_columns.at(column); }
    int columnOf(const QString &field) const; // -1 when the field is not shown
    QString fieldOf(int column) const;
    void setColumnCaption(const QString &field, const QString &caption);
    void setColumnReadOnly(const QString &field, bool readOnly);
    bool isColumnReadOnly(const QString &field) const;
    // What a column edits with, Auto resolved by the type of its field.
    CellEditor editorOf(int column) const;

    // Whether a cell editor is open.
    bool isEditing() const { return state() == EditingState; }

    // A read-only grid shows and navigates but edits nothing.
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The sort the titles show: after a title-click sort the screen tells the grid what it did.
    std::optional<Qt::SortOrder> sortOrder(int column) const;
    void showSortOrder(int column, Qt::SortOrder order);

    // The current cell moves to the next visible column of its row that takes the focus, from the
    // last back to the first. Any table view can be moved so (a window's Enter rule).
    static void selectNextColumn(QTableView *grid);
    // Hands an open cell editor's value to the data set and closes it; false when the value was
    // refused (the editor stays open with the focus). True when no editor was open.
    bool finishEditing();
    // The search of the current cell's code column: an open editor is finished first; the value
    // chosen goes into the cell.
    void runLookup();
    // The grid or an editor inside it, when widget is one.
    static DataGrid *owning(QWidget *widget);
    // Enter or Return without Ctrl, Alt or Meta.
    static bool isEnterKey(const QKeyEvent *event);

signals:
    void titleClicked(int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

protected slots:
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class DataGridDelegate;

    // Enter in a cell editor that its window left to the grid.
    void enterInEditor();
    void refuseCommit(const QModelIndex &cell) { m_refusedCell = cell; }
    // Starts the edit of the cell's row as soon as its editor is changed.
    void beginRowEdit(const QModelIndex &cell);
    void moveToNextCell();
    // Esc on a record only started by typing, nothing stored into it yet, drops the edit.
    void dropUntouchedRecord();
    bool takesFocus(int column) const;
    int nextFocusableColumn(int from, int step) const;
    void applyEditTriggers();
    void fitColumnWidth(int column);

    Kind m_kind = Kind::Basic;
    DataSetModel *m_model;
    QVector<GridColumn> m_columns;
    bool m_readOnly = false;
    bool m_committing = false;
    QPersistentModelIndex m_refusedCell;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
