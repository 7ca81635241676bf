#pragma once

#include <QModelIndex>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// How the cells of a grid column are edited.
enum class CellEditor {
    Auto,   // by the field's type: Number for numbers and money, Date for dates, Text otherwise
    Text,   // a line of text, at most maxLength characters when that is set
    Number, // the numeric edit with the column's decimals
    Date,   // a date edit showing dd/mm/yyyy
    Code    // a code typed in or chosen through the column's lookup (its button, or F3)
};

// One column of a data grid.
struct GridColumn
{
    // Runs the search of a code cell; the chosen value, or nothing when the search was left.
    using Lookup = std::function<std::optional<QVariant>(const QModelIndex &cell)>;

    GridColumn() = default;
    GridColumn(QString field, QString caption, int width = 0, CellEditor editor = CellEditor::Auto, bool readOnly = false)
        : field(std::move(field)), caption(std::move(caption)), width(width), editor(editor), readOnly(readOnly)
    {
    }

    QString field;
    QString caption;
    int width = 0;          // in pixels; 0 fits the caption and the values shown
    bool stretch = false;   // takes the width the other columns leave (a description, a name)
    CellEditor editor = CellEditor::Auto;
    bool readOnly = false;
    bool focusable = true;  // false: the keyboard, Enter and clicks pass the column by
    int maxLength = 0;      // Text and Code: 0 for no limit
    int decimals = -1;      // Number: -1 takes 0 for whole numbers and 2 otherwise
    Lookup lookup;          // Code
};
