/*
 * Shows a data set through a DataSetModel and keeps its own list of column definitions beside it.
 * Column changes go into both, in the same order, so one index serves the list, the model and the
 * header. Moves by key, click or Enter look for columns that take the focus through
 * nextFocusableColumn() and takesFocus(), save in selectNextColumn(), which has its own loop. An
 * edit ends in commitData(); a refusal is noted in m_refusedCell, which closeEditor() and
 * finishEditing() read and clear to keep the editor open.
 */
#include "DataGrid.h"

#include "DataGridDelegate.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "ExceptionHook.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace {

// Room left on each side of a caption: one 50 pixels wide asks for a column of at least 50 + 2 *
// 16 = 82.
constexpr int cellPadding = 16;

} // namespace

DataGrid::DataGrid(QWidget *parent) : QTableView(parent), m_model(nullptr)
{
    setItemDelegate(new DataGridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connectGuarded(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        Q_EMIT titleClicked(section);
    });
    applyEditTriggers();
}

DataGrid::~DataGrid() = default;

// The new model gets its columns before the view sees it, and the old one is deleted last, when
// the view no longer points to it.
void DataGrid::setDataSet(db::DataSet *dataSet)
{
    DataSetModel *previous = m_model;
    m_model = new DataSetModel(dataSet, this);
    QVector<DataSetModel::Column> columns;
    for (const GridColumn &column : std::as_const(m_columns))
        columns << DataSetModel::Column{column.field, column.caption, column.readOnly};
    m_model->setColumns(columns);
    setModel(m_model);
    // setModel() gives the view a new selection model, so the binding has to come after it.
    m_model->bindSelectionModel(selectionModel());
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        // an empty result keeps the widths the last rows gave
        if (m_model->rowCount() == 0)
            return;
        // Only columns without a set width are fitted again to the new rows.
        for (int column = 0; column < columnCount(); ++column)
            if (m_columns.at(column).width == 0)
                fitColumnWidth(column);
    });
    for (int column = 0; column < columnCount(); ++column)
        fitColumnWidth(column);
    delete previous;
}

db::DataSet *DataGrid::dataSet() const
{
    return m_model ? m_model->dataSet() : nullptr;
}

void DataGrid::setColumns(const QVector<GridColumn> &columns)
{
    // The list is emptied before the model, so that a modelReset handler running meanwhile finds
    // no column to fit.
    m_columns.clear();
    if (m_model)
        m_model->setColumns({});
    for (const GridColumn &column : columns)
        addColumn(column);
}

void DataGrid::addColumn(const GridColumn &column)
{
    m_columns << column;
    // Without a model the definition is just kept; setDataSet() hands the whole list over later.
    if (!m_model)
        return;
    m_model->addColumn(column.field, column.caption, column.readOnly);
    fitColumnWidth(columnCount() - 1);
}

int DataGrid::columnOf(const QString &field) const
{
    // Names are compared without regard to case; if a field is shown twice, the leftmost column is
    // found.
    for (int column = 0; column < columnCount(); ++column)
        if (m_columns.at(column).field.compare(field, Qt::CaseInsensitive) == 0)
            return column;
    return -1;
}

QString DataGrid::fieldOf(int column) const
{
    return column >= 0 && column < columnCount() ? m_columns.at(column).field : QString();
}

void DataGrid::setColumnCaption(const QString &field, const QString &caption)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    m_columns[column].caption = caption;
    if (m_model)
        m_model->setColumnCaption(column, caption);
}

void DataGrid::setColumnReadOnly(const QString &field, bool readOnly)
{
    const int column = columnOf(field);
    if (column < 0)
        return;
    m_columns[column].readOnly = readOnly;
    if (m_model)
        m_model->setColumnReadOnly(column, readOnly);
}

bool DataGrid::isColumnReadOnly(const QString &field) const
{
    const int column = columnOf(field);
    // A field that isn't shown counts as read-only.
    return column < 0 || m_columns.at(column).readOnly;
}

// The column must exist. An explicit editor wins; Auto falls back to text when there is no data
// set or the data set lacks the field.
CellEditor DataGrid::editorOf(int column) const
{
    const CellEditor editor = m_columns.at(column).editor;
    if (editor != CellEditor::Auto)
        return editor;
    const db::DataSet *data = dataSet();
    const int field = data ? data->fieldIndex(m_columns.at(column).field) : -1;
    switch (field < 0 ? db::FieldType::Unknown : data->fieldType(field)) {
    case db::FieldType::Integer:
    case db::FieldType::Float:
    case db::FieldType::Money:
        return CellEditor::Number;
    case db::FieldType::Date:
    case db::FieldType::DateTime:
        return CellEditor::Date;
    default:
        return CellEditor::Text;
    }
}

void DataGrid::setReadOnly(bool readOnly)
{
    if (readOnly && state() == EditingState)
        finishEditing();
    m_readOnly = readOnly;
    applyEditTriggers();
}

void DataGrid::applyEditTriggers()
{
    setEditTriggers(m_readOnly ? NoEditTriggers : DoubleClicked | EditKeyPressed | AnyKeyPressed);
    // a list to look at is left with Tab; in a grid to type in, Tab goes from cell to cell
    setTabKeyNavigation(!m_readOnly);
}

std::optional<Qt::SortOrder> DataGrid::sortOrder(int column) const
{
    if (column != m_sortColumn)
        return std::nullopt;
    return m_sortOrder;
}

// Records and displays the order without sorting anything. One column at a time has it, so
// sortOrder() gives nothing for the others.
void DataGrid::showSortOrder(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);
}

void DataGrid::fitColumnWidth(int column)
{
    const GridColumn &definition = m_columns.at(column);
    // A stretched column shares the free space, so its width setting and its caption aren't looked
    // at.
    if (definition.stretch) {
        horizontalHeader()->setSectionResizeMode(column, QHeaderView::Stretch);
        return;
    }
    const int captionWidth = horizontalHeader()->fontMetrics().horizontalAdvance(definition.caption) + 2 * cellPadding;
    int width = definition.width;
    // Zero means fit to the contents: the view sizes the column and the result is read back, to be
    // widened if the caption needs more.
    if (width == 0) {
        resizeColumnToContents(column);
        width = columnWidth(column);
    }
    setColumnWidth(column, std::max(width, captionWidth));
}

// The range is checked first, so callers may pass a column outside the grid.
bool DataGrid::takesFocus(int column) const
{
    return column >= 0 && column < columnCount() && !isColumnHidden(column) && m_columns.at(column).focusable;
}

// The search starts beside from, not on it: -1 with step 1 begins at the first column,
// columnCount() with step -1 at the last. The step must not be 0, or the loop would not end on a
// column that takes no focus.
int DataGrid::nextFocusableColumn(int from, int step) const
{
    for (int column = from + step; column >= 0 && column < columnCount(); column += step)
        if (takesFocus(column))
            return column;
    return -1;
}

// A DataGrid is asked which columns take the focus; in other table views each visible column does.
// Without a current cell the search begins at the first column of the first row.
void DataGrid::selectNextColumn(QTableView *grid)
{
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return;
    const auto *dataGrid = qobject_cast<const DataGrid *>(grid);
    const QModelIndex root = grid->rootIndex();
    const int columns = model->columnCount(root);
    if (columns == 0 || model->rowCount(root) == 0)
        return;
    const QModelIndex current = grid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    int column = current.isValid() ? current.column() : -1;
    // The steps wrap round and end at the starting column: with 4 columns and column 3 current,
    // the order is 0, 1, 2, 3.
    for (int step = 0; step < columns; ++step) {
        column = (column + 1) % columns;
        const bool takesFocus = dataGrid ? dataGrid->takesFocus(column) : !grid->isColumnHidden(column);
        if (takesFocus) {
            grid->setCurrentIndex(model->index(row, column, root));
            return;
        }
    }
}

void DataGrid::moveToNextCell()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QModelIndex current = currentIndex();
    int row = current.isValid() ? current.row() : 0;
    int column = nextFocusableColumn(current.isValid() ? current.column() : -1, 1);
    // Past the last column the move goes on at the first one that takes the focus, a row further
    // down; on the last row it stays in that row.
    if (column < 0) {
        column = nextFocusableColumn(-1, 1);
        if (row + 1 < m_model->rowCount())
            ++row;
    }
    if (column >= 0)
        setCurrentIndex(m_model->index(row, column));
}

bool DataGrid::finishEditing()
{
    if (state() != EditingState)
        return true;
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    commitData(editor);
    // The mark is cleared here because closeEditor() isn't called on this path; left set, it would
    // keep a later editor from closing.
    if (m_refusedCell.isValid()) {
        m_refusedCell = QPersistentModelIndex();
        editor->setFocus();
        return false;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

void DataGrid::commitData(QWidget *editor)
{
    // Showing the message of a refused value can take the focus from the editor, which makes the
    // delegate commit again; that nested call is ignored.
    if (m_committing)
        return;
    m_committing = true;
    // Cleared beforehand, so that afterwards it tells about this commit alone.
    m_refusedCell = QPersistentModelIndex();
    QTableView::commitData(editor);
    m_committing = false;
}

void DataGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (m_refusedCell.isValid()) {
        // the value was refused and its message shown: the cell goes on being edited
        const QPersistentModelIndex cell = m_refusedCell;
        m_refusedCell = QPersistentModelIndex();
        editor->setFocus();
        // The current cell may have moved on already. Going back waits for the event loop, after
        // the event under way, and checks the persistent index again because the row may be gone
        // by then. NoUpdate leaves the selection as it is.
        if (cell != currentIndex())
            QTimer::singleShot(0, this, [this, cell] {
                if (cell.isValid())
                    selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
            });
        return;
    }
    QTableView::closeEditor(editor, hint);
    // This is the hint the delegate gives for Esc; other ways of closing leave the record in edit.
    if (hint == QAbstractItemDelegate::RevertModelCache)
        dropUntouchedRecord();
}

void DataGrid::dropUntouchedRecord()
{
    db::DataSet *data = dataSet();
    const bool editing = data && (data->state() == db::DataSet::State::Edit || data->state() == db::DataSet::State::Insert);
    // A record with a stored change stays in edit, and Esc has dropped only the text in the cell.
    // The guard takes what a handler throws during cancel().
    if (editing && !data->modified())
        ExceptionHook::guard([data] { data->cancel(); });
}

void DataGrid::enterInEditor()
{
    // A refused value stops the move. In a basic grid Enter just finishes the edit here.
    if (finishEditing() && m_kind == Kind::TableView)
        moveToNextCell();
}

void DataGrid::beginRowEdit(const QModelIndex &cell)
{
    db::DataSet *data = dataSet();
    if (!data || !cell.isValid())
        return;
    ExceptionHook::guard([&] {
        // edit() takes no row and works on the current record, so the cell's row has to become
        // current first.
        m_model->setCurrentRow(cell.row());
        data->edit();
    });
}

void DataGrid::runLookup()
{
    const QModelIndex cell = currentIndex();
    if (!cell.isValid() || m_readOnly || editorOf(cell.column()) != CellEditor::Code)
        return;
    const GridColumn &definition = m_columns.at(cell.column());
    // finishEditing() stands last because it stores the open editor's value; that should happen
    // only when the search can really run.
    if (definition.readOnly || !definition.lookup || !finishEditing())
        return;
    ExceptionHook::guard([&] {
        const std::optional<QVariant> chosen = definition.lookup(cell);
        // An empty result leaves the cell as it was.
        if (chosen)
            m_model->setData(cell, *chosen);
    });
}

// Shift is let through, and so is the keypad flag that the Enter of the numeric keypad carries; a
// test for no modifiers at all would refuse that key.
bool DataGrid::isEnterKey(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

DataGrid *DataGrid::owning(QWidget *widget)
{
    // The climb ends at the window, so a widget in a dialog is not taken as part of a grid that is
    // the dialog's parent.
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (auto *grid = qobject_cast<DataGrid *>(w))
            return grid;
    return nullptr;
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        runLookup();
        return;
    }
    // Handled before the base class sees the key. The move is guarded because changing the current
    // row can move the data set and run its handlers.
    if (isEnterKey(event) && m_kind == Kind::TableView) {
        ExceptionHook::guard([this] { moveToNextCell(); });
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex pressed = indexAt(event->position().toPoint());
    if (pressed.isValid() && !takesFocus(pressed.column())) {
        // a column that takes no focus gives the click to its nearest neighbour on the left
        int column = nextFocusableColumn(pressed.column(), -1);
        // With nothing on the left the nearest on the right is taken: if only column 3 takes the
        // focus, a click on column 1 goes to 3. If no column does, the grid still gets the focus
        // but the current cell stays.
        if (column < 0)
            column = nextFocusableColumn(pressed.column(), 1);
        if (column >= 0)
            setCurrentIndex(m_model->index(pressed.row(), column));
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QTableView::mousePressEvent(event);
}

// Replaces sideways moves, so that columns without focus are skipped; up, down, paging and Home or
// End with Ctrl stay with the base class. Left and right stop at the row's ends, and returning the
// current cell means no move.
QModelIndex DataGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex current = currentIndex();
    if (!m_model || !current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    int step = 0;
    switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
        step = -1;
        break;
    case MoveRight:
    case MoveNext:
        step = 1;
        break;
    case MoveHome:
        if (!(modifiers & Qt::ControlModifier)) {
            const int first = nextFocusableColumn(-1, 1);
            return first < 0 ? current : m_model->index(current.row(), first);
        }
        return QTableView::moveCursor(cursorAction, modifiers);
    case MoveEnd:
        if (!(modifiers & Qt::ControlModifier)) {
            const int last = nextFocusableColumn(columnCount(), -1);
            return last < 0 ? current : m_model->index(current.row(), last);
        }
        return QTableView::moveCursor(cursorAction, modifiers);
    default:
        return QTableView::moveCursor(cursorAction, modifiers);
    }
    int row = current.row();
    int column = nextFocusableColumn(current.column(), step);
    const bool wrapsRows = cursorAction == MoveNext || cursorAction == MovePrevious;
    if (column < 0 && wrapsRows) {
        // Tab past the end of a row goes on in the next row, Shift+Tab in the one before
        const int nextRow = row + step;
        if (nextRow < 0 || nextRow >= m_model->rowCount())
            return current;
        row = nextRow;
        // The search enters the new row from its outer edge: with 3 columns, Tab from the last one
        // starts at -1 and tries column 0, Shift+Tab from the first starts at 3 and tries column
        // 2.
        column = nextFocusableColumn(step > 0 ? -1 : columnCount(), step);
    }
    return column < 0 ? current : m_model->index(row, column);
}
