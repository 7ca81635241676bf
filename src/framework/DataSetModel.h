#pragma once

#include "DataSet.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QPointer>
#include <QVector>
#include <functional>
#include <optional>

class QItemSelectionModel;

// Shows a data set in a QTableView: chosen fields as columns, the display format for display,
// the raw value for editing, and the view's current row kept in step with the data set's.
// Editing a cell puts the data set into edit state on that row; posting is the screen's business.
// Nothing the data set throws gets back to the view: a refused value or row change is reported
// through the exception hook, setData answers false and the view stays on the data set's row.
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Column
    {
        QString field;
        QString caption;
        bool readOnly = false;
    };
    // The colour of a whole row for ForegroundRole or BackgroundRole; nullopt keeps the view's own.
    using RowColour = std::function<std::optional<QColor>(int row)>;
    // The font of a whole row (FontRole); nullopt keeps the view's own.
    using RowFont = std::function<std::optional<QFont>(int row)>;

    explicit DataSetModel(db::DataSet *dataSet, QObject *parent = nullptr);

    db::DataSet *dataSet() const { return m_dataSet; }

    void setColumns(const QVector<Column> &columns);
    void addColumn(const QString &field, const QString &caption, bool readOnly = false);
    void setColumnCaption(int column, const QString &caption);
    void setColumnReadOnly(int column, bool readOnly);
    const QVector<Column> &columns() const { return m_columns; }
    int columnOf(const QString &field) const; // -1 when the field is not shown

    // role: Qt::ForegroundRole or Qt::BackgroundRole
    void setRowColour(int role, RowColour colour);
    void setRowFont(RowFont font);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The data set's current row, and moving it (as the view's current index moves).
    int currentRow() const;
    void setCurrentRow(int row);
    // Keeps a view's current index and the data set's current row in step, both ways.
    void bindSelectionModel(QItemSelectionModel *selection);

Q_SIGNALS:
    void currentRowChanged(int row);

private:
    void connectDataSet();
    void resolveFields();
    int fieldOf(int column) const { return m_fieldIndexes.value(column, -1); }
    void showCurrentRow();

    QPointer<db::DataSet> m_dataSet;
    QVector<Column> m_columns;
    QVector<int> m_fieldIndexes; // field of each column in the open data set
    void rowStyleChanged(int role);

    QHash<int, RowColour> m_rowColours;
    RowFont m_rowFont;
    QPointer<QItemSelectionModel> m_selection;
};
