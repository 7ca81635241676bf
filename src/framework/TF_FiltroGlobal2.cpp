/*
 * Lets the user put together a list of selection criteria in a modal dialog and reopens the
 * caller's data set with a statement built from them. The rows live in m_criterio, which the table
 * edits through a model and a delegate and which the caller can fill beforehand and read
 * afterwards. Filtro takes the field names from the caller's data set, runs the dialog and, once
 * it is accepted, hands over to aplica. There the criteria become SQL, which is tried on a
 * separate query before the caller's data set is changed. The outcome is kept in m_ok.
 */
#include "TF_FiltroGlobal2.h"

#include "CriteriaSet.h"
#include "CriteriaStatement.h"
#include "DataSetModel.h"
#include "ExceptionHook.h"
#include "MessageService.h"
#include "Query.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The order is shared by Fields, the model's columns, the widths and the captions, so a change
// here must be made in all of them. The value columns have to stay last, because the code tests
// for them with column >= Valor1.
enum Column { Conector, Campo, Operador, Valor1, Valor2 };
const char *const Fields[] = {"CONECTOR", "CAMPO", "OPERADOR", "VALOR1", "VALOR2"};
constexpr int ValueLength = 40;
constexpr int VisibleRows = 8;

const QStringList &operadores()
{
    // The words are stored in the criteria rows as they stand and compared as text in valueTyped,
    // so a changed spelling of "NULO" or "ENTRE" must be changed there too.
    static const QStringList items{
        QStringLiteral("CONTENDO"),   QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
        QStringLiteral("ENTRE"),      QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
        QStringLiteral("INICIADO"),   QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
        QStringLiteral("MENOR"),      QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO"),
    };
    return items;
}

// The first value is typed for every operator but "NULO"; the second only for "ENTRE".
bool valueTyped(int column, const QString &operador)
{
    // Any column other than Valor1 is treated as the second value, so callers test for a value
    // column first. "ENTRE" opens both cells, "IGUAL" the first only, "NULO" neither.
    if (column == Valor1)
        return operador != QLatin1String("NULO");
    return operador == QLatin1String("ENTRE");
}

// The criteria as a list: the value cells that the row's operator leaves out cannot be edited and
// are shown greyed.
class CriteriaModel : public DataSetModel
{
public:
    using DataSetModel::DataSetModel;
    // May be left empty; setData checks it before calling.
    std::function<void()> operatorChanged;

    // Asks for the edit role, which data() passes straight to the base class; that keeps the call
    // from data() for the background role from going round in circles.
    QString operador(int row) const { return data(index(row, Operador), Qt::EditRole).toString().trimmed(); }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags result = DataSetModel::flags(index);
        // Takes away only the editable flag, so the cell keeps whatever else the base model
        // allows, such as being selected.
        if (index.column() >= Valor1 && !valueTyped(index.column(), operador(index.row())))
            result &= ~Qt::ItemIsEditable;
        return result;
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::BackgroundRole && index.column() >= Valor1 && !valueTyped(index.column(), operador(index.row())))
            return QColor(0xEE, 0xEE, 0xEE);
        return DataSetModel::data(index, role);
    }

    bool setData(const QModelIndex &index, const QVariant &value, int role) override
    {
        const bool changed = DataSetModel::setData(index, value, role);
        // Called after the new operator is stored, because DBComboBox2Change reads it back from
        // the data set.
        if (changed && index.column() == Operador && operatorChanged)
            operatorChanged();
        return changed;
    }
};

// Drop-down lists for connector, field and operator; a plain edit of the column's width for values.
class CriteriaDelegate : public QStyledItemDelegate
{
public:
    CriteriaDelegate(const QStringList &campos, QObject *parent) : QStyledItemDelegate(parent), m_campos(campos) {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        if (index.column() >= Valor1) {
            auto *edit = new QLineEdit(parent);
            edit->setMaxLength(ValueLength);
            return edit;
        }
        auto *list = new QComboBox(parent);
        switch (index.column()) {
        case Conector:
            list->addItems({QStringLiteral("E"), QStringLiteral("OU")});
            break;
        case Campo:
            list->addItems(m_campos);
            break;
        default:
            list->addItems(operadores());
            break;
        }
        // Room for all twelve operators without scrolling; a longer field list scrolls.
        list->setMaxVisibleItems(14);
        // the choice counts at once, so that the operator's rules apply while the row is edited
        connect(list, &QComboBox::activated, this, [this, list] {
            // createEditor is const, but emitting commitData needs a non-const object.
            auto *self = const_cast<CriteriaDelegate *>(this);
            Q_EMIT self->commitData(list);
        });
        return list;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // Trimmed so that padded text still matches a list entry. For text that is not in the list
        // findText gives -1, which leaves the list without a choice.
        const QString text = index.data(Qt::EditRole).toString().trimmed();
        if (auto *list = qobject_cast<QComboBox *>(editor))
            list->setCurrentIndex(list->findText(text));
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(text);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        QString text;
        if (auto *list = qobject_cast<QComboBox *>(editor))
            text = list->currentText();
        else if (auto *edit = qobject_cast<QLineEdit *>(editor))
            text = edit->text();
        // A list commits on each choice and again when the editor closes; the comparison drops the
        // second write. The guard keeps an exception from the data set out of Qt's event handling,
        // which does not support exceptions passing through it.
        if (text != index.data(Qt::EditRole).toString())
            ExceptionHook::guard([&] { model->setData(index, text, Qt::EditRole); });
    }

private:
    // A reference to the dialog's own list, which is still empty when the delegate is made and is
    // refilled by Filtro. A copy would stay empty.
    const QStringList &m_campos;
};

} // namespace

TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget *parent) : TF_Global_Form5(parent)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    B_OK = addToolButton(QStringLiteral("B_OK"));
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"));
    connectGuarded(B_OK, &QToolButton::clicked, this, &TF_FiltroGlobal2::B_OK1Click);
    connectGuarded(B_Cancela, &QToolButton::clicked, this, &TF_FiltroGlobal2::B_Cancela1Click);

    m_criterio = new CriteriaSet(this);
    m_criterio->setObjectName(QStringLiteral("Q_Criterio"));
    connectGuarded(m_criterio, &db::DataSet::afterInsert, this, &TF_FiltroGlobal2::Q_CriterioAfterInsert);

    Label5 = new QLabel(clientArea());
    Label5->setObjectName(QStringLiteral("Label5"));
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);

    // the navigator: insert and delete only, no confirmation before delete
    auto navigatorButton = [this](const QString &name, const QString &glyph, const QKeySequence &key, void (TF_FiltroGlobal2::*slot)()) {
        auto *button = new QToolButton(clientArea());
        button->setObjectName(name);
        button->setText(glyph);
        button->setAutoRaise(true);
        // A click leaves the focus where it was, so an open editor is not closed by the button
        // itself; insereCriterio moves the focus for that reason.
        button->setFocusPolicy(Qt::NoFocus);
        auto *action = new QAction(this);
        action->setObjectName(name + QStringLiteral("Action"));
        action->setShortcut(key);
        // The shortcut works while the focus is in the dialog or one of its children, the cell
        // editors included.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        connectGuarded(action, &QAction::triggered, this, slot);
        connectGuarded(button, &QToolButton::clicked, this, slot);
        return button;
    };
    B_Insere = navigatorButton(QStringLiteral("B_Insere"), QStringLiteral("+"), QKeySequence(Qt::Key_Insert),
                               &TF_FiltroGlobal2::insereCriterio);
    B_Exclui = navigatorButton(QStringLiteral("B_Exclui"), QStringLiteral("−"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                               &TF_FiltroGlobal2::excluiCriterio);

    m_model = new CriteriaModel(m_criterio, this);
    // Added in the order of Fields, so that a column number in the model equals its Column value.
    // The captions stay empty until translateTexts sets them.
    for (const char *field : Fields)
        m_model->addColumn(QString::fromLatin1(field), QString());
    static_cast<CriteriaModel *>(m_model)->operatorChanged = [this] { ExceptionHook::guard([this] { DBComboBox2Change(); }); };

    DBCtrlGrid1 = new QTableView(clientArea());
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setModel(m_model);
    DBCtrlGrid1->setItemDelegate(new CriteriaDelegate(m_campos, DBCtrlGrid1));
    DBCtrlGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    DBCtrlGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBCtrlGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                                 | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    DBCtrlGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBCtrlGrid1->verticalHeader()->setDefaultSectionSize(DBCtrlGrid1->fontMetrics().height() + 12);
    DBCtrlGrid1->verticalHeader()->hide();
    DBCtrlGrid1->horizontalHeader()->setHighlightSections(false);
    DBCtrlGrid1->horizontalHeader()->setSectionsClickable(false);
    // Must follow setModel, which gives the view a new selection model.
    m_model->bindSelectionModel(DBCtrlGrid1->selectionModel());
    const int character = DBCtrlGrid1->fontMetrics().horizontalAdvance(u'M');
    // Widths in multiples of a capital M, so they grow with the font. With an M of 10 pixels they
    // are 50, 160, 110, 150 and 150, and the minimum width below is 624.
    const int widths[] = {5 * character, 16 * character, 11 * character, 15 * character, 15 * character};
    for (int column = 0; column < 5; ++column)
        DBCtrlGrid1->setColumnWidth(column, widths[column]);
    DBCtrlGrid1->horizontalHeader()->setStretchLastSection(true);
    DBCtrlGrid1->setMinimumWidth(widths[0] + widths[1] + widths[2] + widths[3] + widths[4] + 4);
    // Fixed to the header plus eight rows. With a font height of 16 a row is 28 high, so under a
    // header of 24 the table gets 24 + 224 + 4 = 252.
    DBCtrlGrid1->setFixedHeight(DBCtrlGrid1->horizontalHeader()->sizeHint().height()
                                + VisibleRows * DBCtrlGrid1->verticalHeader()->defaultSectionSize() + 4);

    auto *title = new QHBoxLayout;
    title->addWidget(Label5);
    title->addStretch();
    title->addWidget(B_Insere);
    title->addWidget(B_Exclui);
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(10, 8, 10, 10);
    layout->addLayout(title);
    layout->addWidget(DBCtrlGrid1);

    setKeyPreview(true);
    // Needs the buttons, the label and the model's columns, so it comes last.
    translateTexts();
}

TF_FiltroGlobal2::~TF_FiltroGlobal2() = default;

db::DataSet *TF_FiltroGlobal2::Q_Criterio() const
{
    // The dialog keeps ownership; the pointer is good only as long as the dialog lives.
    return m_criterio;
}

void TF_FiltroGlobal2::translateTexts()
{
    setWindowTitle(tr("Filtro"));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    Label5->setText(tr("Critério de Seleção"));
    B_Insere->setToolTip(tr("Inserir critério (Insert)"));
    B_Exclui->setToolTip(tr("Excluir critério (Ctrl+Delete)"));
    // Indexed by column, one entry for each. The connector and the second value have no caption of
    // their own.
    const QString captions[] = {QString(), tr("Campo"), tr("Operador"), tr("Valor"), QString()};
    QVector<DataSetModel::Column> columns = m_model->columns();
    for (int column = 0; column < columns.size(); ++column)
        columns[column].caption = captions[column];
    m_model->setColumns(columns);
}

// While a cell editor has the focus the first test fails, so navigateOnEnter is not called and the
// key is reported as not handled here.
bool TF_FiltroGlobal2::FormKeyPress(QKeyEvent *event)
{
    // Enter moves along the row of criteria; in an editor it finishes the edit as usual
    return focusWidget() == DBCtrlGrid1 && navigateOnEnter(EnterNavigation::MemosAreLeft, event);
}

void TF_FiltroGlobal2::B_OK1Click()
{
    // Leaving the focus makes an open editor hand over its text. When that is refused the dialog
    // stays open, whereas B_Cancela1Click closes it whatever the result.
    if (takeFocusAway())
        accept();
}

void TF_FiltroGlobal2::B_Cancela1Click()
{
    takeFocusAway();
    reject();
}

void TF_FiltroGlobal2::Q_CriterioAfterInsert()
{
    // Connector and operator are set on every insert, but a field name already present is kept. A
    // fresh row thus reads "E", the first field, "IGUAL".
    m_criterio->setValue(QStringLiteral("CONECTOR"), QStringLiteral("E"));
    m_criterio->setValue(QStringLiteral("OPERADOR"), QStringLiteral("IGUAL"));
    if (m_criterio->value(QStringLiteral("CAMPO")).toString().trimmed().isEmpty())
        m_criterio->setValue(QStringLiteral("CAMPO"), CampoDefault);
}

void TF_FiltroGlobal2::DBComboBox2Change()
{
    // Clears the values the new operator does not use, since aplica passes on all five cells of a
    // row. Going from "ENTRE" to "IGUAL" empties VALOR2 only, going to "NULO" empties both.
    // Writing to the data set directly does not pass through the model's setData, so this handler
    // is not called again.
    const QString operador = m_criterio->value(QStringLiteral("OPERADOR")).toString().trimmed();
    if (!valueTyped(Valor1, operador))
        m_criterio->setValue(QStringLiteral("VALOR1"), QString());
    if (!valueTyped(Valor2, operador))
        m_criterio->setValue(QStringLiteral("VALOR2"), QString());
}

void TF_FiltroGlobal2::insereCriterio()
{
    DBCtrlGrid1->setFocus(); // an open editor hands its text over first
    m_criterio->insert();
    editaCampo(Campo);
}

void TF_FiltroGlobal2::excluiCriterio()
{
    // A row still being inserted can be removed even when the set otherwise counts as empty.
    if (m_criterio->isEmpty() && m_criterio->state() != db::DataSet::State::Insert)
        return;
    m_criterio->deleteRecord();
    DBCtrlGrid1->setFocus();
}

void TF_FiltroGlobal2::editaCampo(int column)
{
    // Uses the data set's current row, so the insert must come first. The cell is only made
    // current; typing or a double click then opens its editor.
    const QModelIndex cell = m_model->index(m_criterio->currentRow(), column);
    DBCtrlGrid1->setFocus();
    DBCtrlGrid1->setCurrentIndex(cell);
}

void TF_FiltroGlobal2::Filtro(db::DataSet *mainTable)
{
    // Refilled in place, because the delegate refers to this very list.
    m_campos.clear();
    for (int field = 0; field < mainTable->fieldCount(); ++field)
        m_campos << mainTable->fieldName(field);
    // value(0) gives an empty string when there are no fields, where a plain index would fail.
    CampoDefault = m_campos.value(0);

    if (!m_criterio->isOpen())
        m_criterio->open();
    m_criterio->first();
    // Reset before the dialog runs, so a cancel or any early return in aplica leaves the filter
    // marked as not accepted.
    m_ok = false;
    if (DBCtrlGrid1->model()->rowCount() > 0)
        DBCtrlGrid1->setCurrentIndex(m_model->index(m_criterio->currentRow(), Campo));
    DBCtrlGrid1->setFocus();
    // The dialog has already closed when aplica runs, so a criterion rejected there ends the call
    // with a message instead of going back to the list.
    if (exec() != QDialog::Accepted)
        return;
    aplica(*mainTable);
}

void TF_FiltroGlobal2::aplica(db::DataSet &mainTable)
{
    // Stores the row still being edited, so that the loop below reads it with the others.
    m_criterio->post();
    QVector<Criterion> criteria;
    auto text = [this](int row, int column) { return m_criterio->value(row, m_criterio->fieldIndex(QString::fromLatin1(Fields[column]))).toString(); };
    for (int row = 0; row < m_criterio->recordCount(); ++row)
        criteria.push_back({text(row, Conector), text(row, Campo), text(row, Operador), text(row, Valor1), text(row, Valor2)});

    CriteriaStatement statement(mainTable);
    CriteriaStatement::Outcome outcome = statement.build(criteria);
    if (outcome == CriteriaStatement::Outcome::InvalidDate) {
        MessageService::error(QStringLiteral("Data Inválida!") + QStringLiteral("\n\r") + QStringLiteral("Formato válido : DD/MM/AAAA"));
        return;
    }

    // the query's own parameters keep their values; the criteria's come beside them
    auto bindAll = [&](auto &query) {
        // A template lambda, because it serves both the trial query and the main data set.
        // Criteria values are set last and would win if a name occurred in both.
        for (const QString &name : mainTable.parameterNames())
            query.setParam(name, mainTable.param(name));
        for (auto value = statement.values().cbegin(); value != statement.values().cend(); ++value)
            query.setParam(value.key(), value.value());
    };
    if (outcome == CriteriaStatement::Outcome::Built) {
        // Runs on the same connection as the main table but as a query of its own, so a statement
        // the database refuses is found while the main table still has its old SQL.
        db::Query QryTeste(mainTable.connectionName());
        QryTeste.setSql(statement.trialText());
        bindAll(QryTeste);
        try {
            QryTeste.open();
            QryTeste.close();
        } catch (const std::exception &) {
            // A failed trial is turned into the same outcome as a criterion that could not be
            // built, and the test below reports both with one message.
            outcome = CriteriaStatement::Outcome::InvalidCriterion;
        }
    }
    if (outcome != CriteriaStatement::Outcome::Built) {
        MessageService::error(QStringLiteral("Erro no Critério de Seleção!"));
        return;
    }

    // Kept for the case that the new statement fails to open in spite of the trial.
    const QStringList previous = mainTable.sql();
    mainTable.setSql(statement.text());
    bindAll(mainTable);
    try {
        mainTable.open();
    } catch (...) {
        // Puts the former SQL back and reopens it, so the screen has its earlier query again, then
        // passes the failure on to the caller.
        mainTable.setSql(previous);
        mainTable.open();
        throw;
    }
    // Reached only once the main table is open with the new statement.
    m_ok = true;
}
