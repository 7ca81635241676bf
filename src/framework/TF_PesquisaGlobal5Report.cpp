#include "TF_PesquisaGlobal5Report.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "ExceptionHook.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QRadioButton>
#include <QScopeGuard>
#include "DataGrid.h"
#include <QToolButton>

TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report = nullptr;

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(QWidget *parent)
    : LookupDialog({Operators(), false},
                   parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5Report"));

    // Makes a button and an action that share one slot: the button only triggers the action, so
    // click and shortcut take the same guarded way. The action is named after the button with a 1
    // added, and translateTexts and Open find it by that name.
    auto markButton = [this](const QString &name, const QKeySequence &key, void (TF_PesquisaGlobal5Report::*slot)()) {
        QToolButton *button = addToolButton(name);
        auto *action = new QAction(this);
        action->setObjectName(name + QStringLiteral("1"));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(button, &QToolButton::clicked, action, &QAction::trigger);
        connectGuarded(action, &QAction::triggered, this, slot);
        addAction(action);
        DBGrid1->addAction(action);
        return button;
    };
    B_MarcaTodos = markButton(QStringLiteral("B_MarcaTodos"), QKeySequence(Qt::CTRL | Qt::Key_A), &TF_PesquisaGlobal5Report::MarcaTodosClick);
    B_DesmarcaTodos = markButton(QStringLiteral("B_DesmarcaTodos"), QKeySequence(Qt::CTRL | Qt::Key_D),
                                 &TF_PesquisaGlobal5Report::DesmarcaTodosClick);
    B_InverteSelecao = markButton(QStringLiteral("B_InverteSelecao"), QKeySequence(Qt::CTRL | Qt::Key_I),
                                  &TF_PesquisaGlobal5Report::InverteSelecaoClick);

    Panel_Situacao = new QWidget(clientArea());
    Panel_Situacao->setObjectName(QStringLiteral("Panel_Situacao"));
    RadioTodos = new QRadioButton(Panel_Situacao);
    RadioTodos->setObjectName(QStringLiteral("RadioTodos"));
    // Checked before the signals are connected, so SituacaoClick does not run during construction.
    RadioTodos->setChecked(true);
    RadioAtivos = new QRadioButton(Panel_Situacao);
    RadioAtivos->setObjectName(QStringLiteral("RadioAtivos"));
    RadioInativos = new QRadioButton(Panel_Situacao);
    RadioInativos->setObjectName(QStringLiteral("RadioInativos"));
    auto *situacao = new QHBoxLayout(Panel_Situacao);
    situacao->setContentsMargins(0, 0, 0, 0);
    for (QRadioButton *radio : {RadioTodos, RadioAtivos, RadioInativos}) {
        situacao->addWidget(radio);
        // A new choice toggles two buttons, the old one off and the new one on, so SituacaoClick
        // runs twice. It works out each row afresh, so the second run changes nothing.
        connectGuarded(radio, &QRadioButton::toggled, this, &TF_PesquisaGlobal5Report::SituacaoClick);
    }
    situacao->addStretch();
    // Relies on the base having given the client area a box layout; the panel goes in after its
    // first item.
    static_cast<QBoxLayout *>(clientArea()->layout())->insertWidget(1, Panel_Situacao);

    // Must come after the buttons and actions are made, because translateTexts uses them without a
    // null check.
    translateTexts();
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report()
{
    if (F_PesquisaGlobal5Report == this)
        F_PesquisaGlobal5Report = nullptr;
}

void TF_PesquisaGlobal5Report::translateTexts()
{
    LookupDialog::translateTexts();
    B_MarcaTodos->setText(tr("Marcar todos"));
    B_DesmarcaTodos->setText(tr("Desmarcar todos"));
    B_InverteSelecao->setText(tr("Inverter seleção"));
    findChild<QAction *>(QStringLiteral("B_MarcaTodos1"))->setText(tr("Marcar todos"));
    findChild<QAction *>(QStringLiteral("B_DesmarcaTodos1"))->setText(tr("Desmarcar todos"));
    findChild<QAction *>(QStringLiteral("B_InverteSelecao1"))->setText(tr("Inverter seleção"));
    RadioTodos->setText(tr("Todos"));
    RadioAtivos->setText(tr("Ativos"));
    RadioInativos->setText(tr("Inativos"));
}

// Turns a field given by number or by name into a 1-based position: 3 stays 3, and a name at index
// 2 also gives 3. A text that reads as a number, such as "2", is taken as a position and not as a
// name.
int TF_PesquisaGlobal5Report::fieldPosition(const QVariant &field) const
{
    bool isNumber = false;
    const int position = field.toInt(&isNumber);
    if (isNumber)
        return position;
    return Query()->fieldIndex(field.toString()) + 1;
}

QStringList TF_PesquisaGlobal5Report::Open()
{
    const TParametrosPesquisa &p = parametrosPesquisa;
    // set before the rows come, which start unmarked when several can be marked
    const bool multiple = p.utilizaMultiplasSelecao;
    DBGrid1->setSelectionMode(multiple ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
    // Set up before the query is opened, so that a failing statement, a cancel and a normal return
    // all close it.
    const auto closeQuery = qScopeGuard([this] { Query()->close(); });
    openWrapped(p.Sql, QString());

    // The operator too may come as a number or as its text. A text found at index 2 of ComboBox2
    // becomes 3; one that is not found gives -1 + 1 = 0.
    bool isNumber = false;
    int defaultOperator = p.DefaultOperator.toInt(&isNumber);
    if (!isNumber)
        defaultOperator = ComboBox2->findText(p.DefaultOperator.toString()) + 1;
    // Comes after the opening because fieldPosition may have to look a name up among the query's
    // fields.
    setStyle(p.Style, fieldPosition(p.DefaultField), defaultOperator);

    for (QToolButton *button : {B_MarcaTodos, B_DesmarcaTodos, B_InverteSelecao})
        button->setVisible(multiple);
    // Hiding the buttons would not stop the shortcuts. The commands write to the selection model
    // directly, which the grid's single selection mode does not restrict.
    for (const char *name : {"B_MarcaTodos1", "B_DesmarcaTodos1", "B_InverteSelecao1"})
        findChild<QAction *>(QLatin1String(name))->setEnabled(multiple);
    Panel_Situacao->setVisible(!p.nomeCampoAtivo.isEmpty());
    // Nothing resets the radio buttons between calls, so a choice left from an earlier Open is
    // applied to the new rows here.
    SituacaoClick();

    if (!run())
        return {};
    const int resultField = fieldPosition(p.ResultField);
    QStringList values;
    const QModelIndexList marked = DBGrid1->selectionModel()->selectedRows();
    QList<int> rows;
    for (const QModelIndex &index : marked)
        if (!DBGrid1->isRowHidden(index.row()))
            rows << index.row();
    // The selection lists rows in no promised order; sorted, rows marked as 7 and then 2 are
    // returned as 2, 7, the order of the list.
    std::sort(rows.begin(), rows.end());
    // With nothing marked, OK returns the row the list stands on, unless that row is hidden; then
    // the result is empty.
    if (rows.isEmpty() && Query()->currentRow() >= 0 && !DBGrid1->isRowHidden(Query()->currentRow()))
        rows << Query()->currentRow();
    for (int row : std::as_const(rows))
        values << Query()->value(row, resultField - 1).toString();
    return values;
}

void TF_PesquisaGlobal5Report::QueryAfterOpen()
{
    LookupDialog::QueryAfterOpen();
    // fresh rows come unmarked; the list only stands on the first
    if (DBGrid1->selectionMode() == QAbstractItemView::MultiSelection)
        DBGrid1->selectionModel()->clearSelection();
    // Hiding belongs to the grid's row numbers, not to the records, so it is worked out again for
    // the fresh rows.
    SituacaoClick();
}

// A row is active when the field holds S in either case, or 1, with surrounding blanks ignored.
// Anything else, null included, counts as inactive.
bool TF_PesquisaGlobal5Report::isActive(int row) const
{
    const QVariant value = Query()->value(row, Query()->fieldIndex(parametrosPesquisa.nomeCampoAtivo));
    return value.toString().trimmed().toUpper() == QLatin1String("S") || value.toString().trimmed() == QLatin1String("1");
}

void TF_PesquisaGlobal5Report::SituacaoClick()
{
    // When the query lacks the named column the filter is off and all rows show, whichever button
    // is checked.
    const bool filtered = !parametrosPesquisa.nomeCampoAtivo.isEmpty() && !RadioTodos->isChecked()
        && Query()->hasField(parametrosPesquisa.nomeCampoAtivo);
    for (int row = 0; row < Query()->recordCount(); ++row) {
        // With Ativos checked the inactive rows are hidden; with it unchecked, which here means
        // Inativos, the active ones are.
        const bool hidden = filtered && isActive(row) != RadioAtivos->isChecked();
        DBGrid1->setRowHidden(row, hidden);
        // A mark left on a hidden row would come back unseen when the row is shown again.
        if (hidden)
            DBGrid1->selectionModel()->select(DataSource1->index(row, 0),
                                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
}

void TF_PesquisaGlobal5Report::MarcaTodosClick()
{
    // The rows are gathered first and selected in one call, so the selection changes once and not
    // once per row. Each range spans all columns, because selectedRows() in Open counts only rows
    // selected in full.
    QItemSelection all;
    for (int row = 0; row < Query()->recordCount(); ++row)
        if (!DBGrid1->isRowHidden(row))
            all.select(DataSource1->index(row, 0), DataSource1->index(row, DataSource1->columnCount() - 1));
    DBGrid1->selectionModel()->select(all, QItemSelectionModel::Select);
}

void TF_PesquisaGlobal5Report::DesmarcaTodosClick()
{
    DBGrid1->selectionModel()->clearSelection();
}

void TF_PesquisaGlobal5Report::InverteSelecaoClick()
{
    QItemSelection visible;
    for (int row = 0; row < Query()->recordCount(); ++row)
        if (!DBGrid1->isRowHidden(row))
            visible.select(DataSource1->index(row, 0), DataSource1->index(row, DataSource1->columnCount() - 1));
    // Toggle flips each visible row: with 1 and 3 marked out of 1 to 4, the marks move to 2 and 4.
    DBGrid1->selectionModel()->select(visible, QItemSelectionModel::Toggle);
}
