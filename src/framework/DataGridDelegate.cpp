#include "DataGridDelegate.h"

#include "CodeCellEdit.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "DateEdit.h"
#include "MessageService.h"
#include "TNumEdit.h"

#include <QKeyEvent>
#include <QPainter>

namespace {

// The property of an editor that holds its text as the cell gave it, to tell a change.
constexpr char shownText[] = "dataGridShownText";

QString editorText(const QWidget *editor)
{
    const auto *line = qobject_cast<const QLineEdit *>(editor);
    return line ? line->text() : QString();
}

} // namespace

DataGridDelegate::DataGridDelegate(DataGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

QWidget *DataGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const GridColumn &column = m_grid->column(index.column());
    QLineEdit *editor = nullptr;
    switch (m_grid->editorOf(index.column())) {
    case CellEditor::Number: {
        auto *number = new TNumEdit(parent);
        const db::DataSet *data = m_grid->dataSet();
        const bool whole = data && data->fieldType(column.field) == db::FieldType::Integer;
        number->setDecimals(column.decimals >= 0 ? column.decimals : whole ? 0 : 2);
        editor = number;
        break;
    }
    case CellEditor::Date: {
        auto *date = new DateEdit(parent);
        date->setEmptyAllowed(true);
        date->setCheckedOnLeaving(false); // setModelData checks it
        editor = date;
        break;
    }
    case CellEditor::Code: {
        auto *code = new CodeCellEdit(parent);
        // the search opens a window of its own: the grid finishes this editor first
        connect(code, &CodeCellEdit::lookupRequested, m_grid, &DataGrid::runLookup, Qt::QueuedConnection);
        editor = code;
        break;
    }
    case CellEditor::Text:
    case CellEditor::Auto:
        editor = new QLineEdit(parent);
        break;
    }
    if (column.maxLength > 0 && !qobject_cast<TNumEdit *>(editor) && !qobject_cast<DateEdit *>(editor))
        editor->setMaxLength(column.maxLength);
    connect(editor, &QLineEdit::textEdited, m_grid, [this, index] { m_grid->beginRowEdit(index); });
    editor->setAutoFillBackground(true);
    return editor;
}

void DataGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // a change of the row while the cell is being typed in keeps what was typed
    const QVariant shown = editor->property(shownText);
    if (shown.isValid() && shown.toString() != editorText(editor))
        return;
    const QVariant value = index.data(Qt::EditRole);
    if (auto *date = qobject_cast<DateEdit *>(editor)) {
        date->setDate(value.toDate());
    } else if (auto *number = qobject_cast<TNumEdit *>(editor)) {
        if (value.isNull())
            number->clear();
        else
            number->setValue(value.toDouble()); // money converts to its exact units
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(value.toString());
    }
    editor->setProperty(shownText, editorText(editor));
}

void DataGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (editor->property(shownText).toString() == editorText(editor))
        return; // nothing was typed: the record is left as it is
    QVariant value(editorText(editor));
    if (const auto *date = qobject_cast<const DateEdit *>(editor)) {
        // an empty box is no date; a date that does not exist is refused as every date box refuses it
        const DateSections::Reading typed = date->reading();
        if (typed.refused()) {
            MessageService::error(typed.refusal);
            m_grid->refuseCommit(index);
            return;
        }
        value = typed.date.isValid() ? QVariant(typed.date) : QVariant();
    }
    if (model->setData(index, value))
        editor->setProperty(shownText, editorText(editor));
    else
        m_grid->refuseCommit(index);
}

bool DataGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && DataGrid::isEnterKey(static_cast<QKeyEvent *>(event))) {
        // the window did not take Enter for itself: the grid finishes the cell
        m_grid->enterInEditor();
        return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void DataGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem cell = option;
    cell.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, cell, index);
    // the current cell of a grid being typed in shows where the keys go
    if (!m_grid->isReadOnly() && m_grid->hasFocus() && index == m_grid->currentIndex()) {
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::HighlightedText), 2));
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
}
