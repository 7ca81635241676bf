#pragma once

class QWidget;

// Enables or disables, for editing, every control inside container (depth first, containers
// themselves untouched):
//   QLineEdit (TNumEdit included)            read-only becomes !enable, stays enabled
//   QAbstractSpinBox (QDateEdit included),
//   QAbstractButton (push, tool, radio, check),
//   QComboBox, QTableView,
//   QGroupBox holding radio buttons           enabled becomes enable
//   labels, frames, panels, pages, memos (QPlainTextEdit, QTextEdit), other item views
//                                             keep their state
// The inner widgets of composite controls (a spin box's or combo box's edit, a view's scroll
// bars and headers, a tab bar's scroll buttons) belong to their control and are not visited.
void HabilitaControles(QWidget *container, bool enable);
