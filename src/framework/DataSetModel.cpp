/*
 * Serves the records of a DataSet to Qt views as a flat table and passes edits and row moves back
 * to it. The data set's before and after signals are turned into the matching begin and end calls,
 * so views see its changes as model changes. Columns name fields, and m_fieldIndexes, rebuilt by
 * resolveFields, holds the field index that data, setData and flags look up through fieldOf. The
 * view and the data set can both move the current row; each direction compares rows first, which
 * ends the loop between them.
 */
#include "DataSetModel.h"

#include "DataSet.h"
#include "ExceptionHook.h"

#include <QItemSelectionModel>

using db::DataSet;

DataSetModel::DataSetModel(DataSet *dataSet, QObject *parent) : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    connectDataSet();
}

void DataSetModel::connectDataSet()
{
    if (!m_dataSet)
        return;
    DataSet *dataSet = m_dataSet;
    connect(dataSet, &DataSet::rowsAboutToBeReset, this, &DataSetModel::beginResetModel);
    // The fields are resolved before endResetModel, because views read the model again as soon as
    // the reset ends. The current row is announced after it, since a reset clears the view's
    // current index and showCurrentRow has to set it again.
    connect(dataSet, &DataSet::rowsReset, this, [this] {
        resolveFields();
        endResetModel();
        Q_EMIT currentRowChanged(currentRow());
    });
    connect(dataSet, &DataSet::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(dataSet, &DataSet::rowInserted, this, &DataSetModel::endInsertRows);
    connect(dataSet, &DataSet::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(dataSet, &DataSet::rowRemoved, this, &DataSetModel::endRemoveRows);
    connect(dataSet, &DataSet::rowChanged, this, [this](int row) {
        // With no columns the range would end at column -1, so nothing is sent.
        if (!m_columns.isEmpty())
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(dataSet, &DataSet::afterScroll, this, [this] { Q_EMIT currentRowChanged(currentRow()); });
    // By now the QPointer is already null and rowCount answers 0; the reset makes views drop the
    // rows they still show. The columns stay, and fieldOf gives -1 for them.
    connect(dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_fieldIndexes.clear();
        endResetModel();
    });
    resolveFields();
}

// Keeps one entry per column in the same order, -1 where there is no data set. It has to run after
// a change of m_columns or of the open fields, and before the end call that lets views read again.
void DataSetModel::resolveFields()
{
    m_fieldIndexes.clear();
    for (const Column &column : std::as_const(m_columns))
        m_fieldIndexes << (m_dataSet ? m_dataSet->fieldIndex(column.field) : -1);
}

void DataSetModel::setColumns(const QVector<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    resolveFields();
    endResetModel();
}

void DataSetModel::addColumn(const QString &field, const QString &caption, bool readOnly)
{
    const int column = int(m_columns.size());
    beginInsertColumns({}, column, column);
    m_columns << Column{field, caption, readOnly};
    resolveFields();
    endInsertColumns();
}

int DataSetModel::columnOf(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns.at(i).field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSetModel::setColumnCaption(int column, const QString &caption)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].caption = caption;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::setColumnReadOnly(int column, bool readOnly)
{
    if (column < 0 || column >= m_columns.size() || m_columns.at(column).readOnly == readOnly)
        return;
    m_columns[column].readOnly = readOnly;
    // Qt has no signal for changed flags; dataChanged over the whole column makes views look at
    // its cells again.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, column), index(rowCount() - 1, column));
}

// Keeps one hook per role, so a second call for the same role replaces the first. An empty
// function leaves the rows in the view's own colour.
void DataSetModel::setRowColour(int role, RowColour colour)
{
    m_rowColours.insert(role, std::move(colour));
    rowStyleChanged(role);
}

void DataSetModel::setRowFont(RowFont font)
{
    m_rowFont = std::move(font);
    rowStyleChanged(Qt::FontRole);
}

void DataSetModel::rowStyleChanged(int role)
{
    if (rowCount() > 0 && columnCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {role});
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_dataSet)
        return 0;
    return m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_dataSet)
        return {};
    const int field = fieldOf(index.column());
    switch (role) {
    case Qt::DisplayRole:
        return field < 0 ? QVariant() : QVariant(m_dataSet->displayText(index.row(), field));
    case Qt::EditRole:
        return field < 0 ? QVariant() : m_dataSet->value(index.row(), field);
    case Qt::TextAlignmentRole: {
        const db::FieldType type = m_dataSet->fieldType(field);
        if (type == db::FieldType::Integer || type == db::FieldType::Float || type == db::FieldType::Money)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    case Qt::FontRole: {
        if (!m_rowFont)
            return {};
        const std::optional<QFont> font = m_rowFont(index.row());
        return font ? QVariant(*font) : QVariant();
    }
    case Qt::ForegroundRole:
    case Qt::BackgroundRole: {
        const auto hook = m_rowColours.constFind(role);
        if (hook == m_rowColours.constEnd() || !hook.value())
            return {};
        const std::optional<QColor> colour = hook.value()(index.row());
        return colour ? QVariant(*colour) : QVariant();
    }
    default:
        return {};
    }
}

// Answers true only when the move, edit and setValue all ran without throwing, which is why
// accepted is set last. The move comes first because the edit applies to the data set's current
// row; a refused move therefore leaves the data unedited.
bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_dataSet)
        return false;
    const int field = fieldOf(index.column());
    if (field < 0 || m_columns.at(index.column()).readOnly)
        return false;
    bool accepted = false;
    ExceptionHook::guard([&] {
        setCurrentRow(index.row());
        m_dataSet->edit();
        m_dataSet->setValue(m_dataSet->fieldName(field), value);
        accepted = true;
    });
    return accepted;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && fieldOf(index.column()) >= 0 && !m_columns.at(index.column()).readOnly)
        result |= Qt::ItemIsEditable;
    return result;
}

int DataSetModel::currentRow() const
{
    return m_dataSet ? m_dataSet->currentRow() : -1;
}

void DataSetModel::setCurrentRow(int row)
{
    if (m_dataSet && row != m_dataSet->currentRow())
        m_dataSet->moveTo(row);
}

void DataSetModel::bindSelectionModel(QItemSelectionModel *selection)
{
    if (m_selection)
        disconnect(m_selection, nullptr, this, nullptr);
    m_selection = selection;
    if (!selection)
        return;
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!current.isValid())
            return;
        try {
            setCurrentRow(current.row());
        } catch (...) {
            // the data set refused to leave its row (a failed post): the view goes back to it
            // before the reason is shown
            ExceptionHook::guard([this] { showCurrentRow(); });
            // Has to stay inside the catch block, where the exception from setCurrentRow is still
            // the current one.
            ExceptionHook::reportCurrent();
        }
    });
    // This connection belongs to the model and survives the disconnect above, so a second bind
    // would add another without UniqueConnection.
    connect(this, &DataSetModel::currentRowChanged, this, &DataSetModel::showCurrentRow, Qt::UniqueConnection);
    showCurrentRow();
}

void DataSetModel::showCurrentRow()
{
    const int row = currentRow();
    if (!m_selection || row < 0 || m_columns.isEmpty())
        return;
    const QModelIndex shown = m_selection->currentIndex();
    if (shown.isValid() && shown.row() == row)
        return;
    // Keeps the column the user was in: with cell (2, 3) current and the data set moved to row 5,
    // cell (5, 3) becomes current. The selection then calls setCurrentRow(5), which finds the rows
    // equal and stops.
    const int column = shown.isValid() ? shown.column() : 0;
    m_selection->setCurrentIndex(index(row, column), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
