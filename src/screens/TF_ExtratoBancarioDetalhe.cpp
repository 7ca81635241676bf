/*
 * Runs the entry screen of one bank statement: a header taken from the current record of MainTable
 * and a grid of its items held in Q_Item. FormShow loads both and works out what may be changed;
 * after that, grid moves, searches and posts are judged by ItemChecks, ItemSearches and the column
 * rules, whose outcomes go through apply. An item hangs on its statement, so the header is saved
 * before an item is added, changed or deleted, and the item is written to the database as soon as
 * it is posted or deleted. m_permiteInserir, m_enteredValue and m_nextItemKey carry state between
 * the data set's handlers and the grid's.
 */
#include "TF_ExtratoBancarioDetalhe.h"

#include "BankHistory.h"
#include "CachedWrite.h"
#include "DataGrid.h"
#include "DateEdit.h"
#include "DataSet.h"
#include "ExceptionHook.h"
#include "HabilitaControles.h"
#include "ItemChecks.h"
#include "ItemColumnRules.h"
#include "ItemSearches.h"
#include "MessageService.h"
#include "ModuleError.h"
#include "SharedServices.h"
#include "StatementLock.h"
#include "StatementModel.h"
#include "StatementQueries.h"
#include "TF_PesquisaGlobal5.h"
#include "UpdateSql.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

using statement::ItemColumn;
using statement::ItemOutcome;
using statement::itemField;

namespace {

// Holds a one-letter code of the statement: showHeader marks A as Aberto, C as Conciliado and D as
// Divergente, and FormShow withdraws the item actions on C.
const QString Situacao = QStringLiteral("SITUACAO");
// The item's origin as a code, M for one typed here and A for an imported one. It is a different
// field from itemField(ItemColumn::Origem), which holds the text shown in the grid, so a new item
// has to set both.
const QString Origem = QStringLiteral("ORIGEM");

// A read-only field is drawn in the menu colour, as the ERP's screens show what cannot be typed in.
void showAsReadOnly(QWidget *field, bool readOnly)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, readOnly ? QApplication::palette().color(QPalette::Window)
                                              : QApplication::palette().color(QPalette::Base));
    field->setPalette(palette);
    // A composite field such as the date editor paints its text in a line edit of its own, so the
    // inner editors get the palette as well.
    for (QLineEdit *inner : field->findChildren<QLineEdit *>())
        inner->setPalette(palette);
}

QLineEdit *shownValue(const char *name, int characters, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    showAsReadOnly(edit, true);
    // The width is that of the given number of zeros plus 14 pixels for the frame and margins. Up
    // to 20 characters the field is fixed, as for the codes of 5, 6 and 12; the names of 40 only
    // get a minimum, so they can grow with the window.
    const int width = edit->fontMetrics().horizontalAdvance(QString(characters, u'0')) + 14;
    if (characters <= 20)
        edit->setFixedWidth(width);
    else
        edit->setMinimumWidth(width);
    return edit;
}

} // namespace

TF_ExtratoBancarioDetalhe::TF_ExtratoBancarioDetalhe(QWidget *parent)
    : TF_DetailGrid5(parent), Q_Item(new db::DataSet(this)), UPD_Item(new db::UpdateSql(this))
{
    setObjectName(QStringLiteral("F_ExtratoBancarioDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Lançamento de Extrato Bancário"));

    Q_Item->setObjectName(QStringLiteral("Q_Item"));
    Q_Item->setSql(statement::itemListSql());
    UPD_Item->setInsertSql(statement::itemInsertSql().split(u'\n'));
    UPD_Item->setModifySql(statement::itemUpdateSql().split(u'\n'));
    UPD_Item->setDeleteSql(statement::itemDeleteSql().split(u'\n'));
    Q_Item->setUpdateSql(UPD_Item);

    // The header has to be built first: buildItems adds its row to the layout that buildHeader
    // installs on the client area and puts Edit_Data at the head of the reading order.
    buildHeader();
    buildItems();
    // every item column whole where the screen has room; on a smaller one the description gives way
    resize(1120, 560);

    // The two before-handlers can stop the operation: an empty decision lets it go on, a Refusal
    // ends it. The handlers connected below run once the step has happened and cannot refuse it.
    Q_Item->setBeforeHandler(db::DataSet::BeforeEvent::Insert, [this] { return Q_ItemBeforeInsert(); });
    Q_Item->setBeforeHandler(db::DataSet::BeforeEvent::Post, [this] { return Q_ItemBeforePost(); });
    connectGuarded(Q_Item, &db::DataSet::onNewRecord, this, &TF_ExtratoBancarioDetalhe::Q_ItemNewRecord);
    connect(Q_Item, &db::DataSet::afterPost, this, &TF_ExtratoBancarioDetalhe::Q_ItemAfterPost);
    connect(Q_Item, &db::DataSet::afterDelete, this, &TF_ExtratoBancarioDetalhe::Q_ItemAfterDelete);
    connectGuarded(Q_Item, &db::DataSet::afterScroll, this, &TF_ExtratoBancarioDetalhe::Q_ItemAfterScroll);
    // FormShow closes and reopens the items each time the screen is shown, so the format is set on
    // every open.
    connectGuarded(Q_Item, &db::DataSet::afterOpen, this, [this] {
        Q_Item->setDisplayFormat(itemField(ItemColumn::Valor), QStringLiteral("###,###,##0.00"));
    });
}

TF_ExtratoBancarioDetalhe::~TF_ExtratoBancarioDetalhe() = default;

void TF_ExtratoBancarioDetalhe::buildHeader()
{
    auto *panel = new QWidget(clientArea());
    panel->setObjectName(QStringLiteral("Panel_Cabecalho"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 10, 10, 6);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(6);

    Edit_NumeroConta = shownValue("Edit_NumeroConta", 12, panel);
    Edit_NomeConta = shownValue("Edit_NomeConta", 40, panel);
    Edit_CodigoBanco = shownValue("Edit_CodigoBanco", 5, panel);
    Edit_NomeBanco = shownValue("Edit_NomeBanco", 40, panel);
    Edit_CodigoAgencia = shownValue("Edit_CodigoAgencia", 6, panel);
    Edit_NomeAgencia = shownValue("Edit_NomeAgencia", 40, panel);
    const auto row = [&](int line, const QString &caption, QLineEdit *code, QLineEdit *name) {
        auto *label = new QLabel(caption, panel);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, line, 0);
        grid->addWidget(code, line, 1);
        grid->addWidget(name, line, 2);
    };
    row(0, QStringLiteral("Conta Corrente"), Edit_NumeroConta, Edit_NomeConta);
    row(1, QStringLiteral("Banco"), Edit_CodigoBanco, Edit_NomeBanco);
    row(2, QStringLiteral("Agência"), Edit_CodigoAgencia, Edit_NomeAgencia);

    Edit_Data = new DateEdit(panel);
    Edit_Data->setObjectName(QStringLiteral("Edit_Data"));
    auto *dataLabel = new QLabel(QStringLiteral("Data"), panel);
    dataLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(dataLabel, 0, 3);
    grid->addWidget(Edit_Data, 0, 4);

    RG_Situacao = new QGroupBox(QStringLiteral("Situação"), panel);
    RG_Situacao->setObjectName(QStringLiteral("RG_Situacao"));
    RB_Aberto = new QRadioButton(QStringLiteral("Aberto"), RG_Situacao);
    RB_Conciliado = new QRadioButton(QStringLiteral("Conciliado"), RG_Situacao);
    RB_Divergente = new QRadioButton(QStringLiteral("Divergente"), RG_Situacao);
    auto *options = new QHBoxLayout(RG_Situacao);
    options->addWidget(RB_Aberto);
    options->addWidget(RB_Conciliado);
    options->addWidget(RB_Divergente);
    // The box covers rows 1 and 2 and columns 3 and 4, to the right of the bank and agency lines
    // and under the date.
    grid->addWidget(RG_Situacao, 1, 3, 2, 2);
    // Spare width goes to the column of the names, whose fields have only a minimum width.
    grid->setColumnStretch(2, 1);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);

    // A typed date goes straight into the record, but only while the field is open for typing and
    // MainTable is being inserted or edited; at other times setting the value would touch a record
    // nobody is changing.
    connectGuarded(Edit_Data, &DateEdit::dateChanged, this, [this](const QDate &date) {
        if (Edit_Data->isReadOnly() || !MainTable)
            return;
        if (MainTable->state() == db::DataSet::State::Insert || MainTable->state() == db::DataSet::State::Edit)
            MainTable->setValue(QStringLiteral("DATA_MOVIMENTO"), date);
    });
}

void TF_ExtratoBancarioDetalhe::buildItems()
{
    using Column = GridColumn;
    // Builds a column whose cell opens a search. The lookup hands back what search returns, which
    // is an empty optional on every path, because a picked value is put into the item by apply and
    // not by the cell editor.
    const auto code = [this](ItemColumn column, const QString &caption, int width) {
        Column grid(itemField(column), caption, width, CellEditor::Code);
        grid.lookup = [this, column](const QModelIndex &) { return search(column); };
        return grid;
    };
    Column origem(itemField(ItemColumn::Origem), QStringLiteral("Origem"), 90, CellEditor::Text, true);
    Column descricao(itemField(ItemColumn::Descricao), QStringLiteral("Descrição"), 0, CellEditor::Text, true);
    descricao.focusable = false;
    descricao.stretch = true;
    Column documento(itemField(ItemColumn::Documento), QStringLiteral("Documento"), 110, CellEditor::Text);
    documento.maxLength = 80;
    Column valor(itemField(ItemColumn::Valor), QStringLiteral("Valor"), 120, CellEditor::Number);
    valor.decimals = 2;

    view_Itens = new DataGrid(clientArea());
    view_Itens->setObjectName(QStringLiteral("view_Itens"));
    view_Itens->setKind(DataGrid::Kind::TableView);
    view_Itens->setColumns({origem, code(ItemColumn::Historico, QStringLiteral("Histórico"), 80), descricao, documento,
                            code(ItemColumn::Especie, QStringLiteral("Espécie"), 80), valor,
                            code(ItemColumn::Empenho, QStringLiteral("Empenho"), 110),
                            code(ItemColumn::ObjetoCusto, QStringLiteral("Obj. Custo"), 90),
                            code(ItemColumn::Cliente, QStringLiteral("Cliente"), 0)});
    view_Itens->setDataSet(Q_Item);
    view_Itens->setMinimumHeight(240);
    view_Itens->setAlternatingRowColors(true);
    QPalette stripes = view_Itens->palette();
    stripes.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF4, 0xF4));
    view_Itens->setPalette(stripes);

    b_Adiciona = new QPushButton(QStringLiteral("&Adiciona"), clientArea());
    b_Adiciona->setObjectName(QStringLiteral("b_Adiciona"));
    b_Adiciona->setToolTip(QStringLiteral("Inclui itens de Critério"));
    b_Modifica = new QPushButton(QStringLiteral("&Modifica"), clientArea());
    b_Modifica->setObjectName(QStringLiteral("b_Modifica"));
    b_Modifica->setToolTip(QStringLiteral("Altera item de Critério"));
    b_Exclui = new QPushButton(QStringLiteral("&Exclui"), clientArea());
    b_Exclui->setObjectName(QStringLiteral("b_Exclui"));
    b_Exclui->setToolTip(QStringLiteral("Exclui item de Critério"));
    // With tab focus only, a mouse click on a button leaves the focus where it was. saveHeader
    // depends on this: it checks the date being typed only if Edit_Data still has the focus.
    // Without autoDefault, Enter does not press a button the user merely tabbed to.
    for (QPushButton *button : {b_Adiciona, b_Modifica, b_Exclui}) {
        button->setFocusPolicy(Qt::TabFocus);
        button->setAutoDefault(false);
    }

    // the item actions' shortcuts work in the item grid; Insert there adds an item, elsewhere it is Novo's
    Modifica1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    // Adiciona1 is left out of the loop because its key, Insert, is handled by eventFilter and
    // FormKeyPress, which tell the grid from the rest of the screen.
    for (QAction *action : {Modifica1, Exclui1}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    view_Itens->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_Itens, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &position) { PopupMenu2->exec(view_Itens->viewport()->mapToGlobal(position)); });

    connectGuarded(b_Adiciona, &QPushButton::clicked, this, &TF_ExtratoBancarioDetalhe::b_AdicionaClick);
    connectGuarded(b_Modifica, &QPushButton::clicked, this, &TF_ExtratoBancarioDetalhe::b_ModificaClick);
    connectGuarded(b_Exclui, &QPushButton::clicked, this, &TF_ExtratoBancarioDetalhe::b_ExcluiClick);
    // The menu actions press the buttons instead of calling the handlers, so a disabled button
    // also stops its action: click() does nothing on a disabled button.
    connectGuarded(Adiciona1, &QAction::triggered, this, [this] { b_Adiciona->click(); });
    connectGuarded(Modifica1, &QAction::triggered, this, [this] { b_Modifica->click(); });
    connectGuarded(Exclui1, &QAction::triggered, this, [this] { b_Exclui->click(); });
    connectGuarded(view_Itens->selectionModel(), &QItemSelectionModel::currentChanged, this,
                   &TF_ExtratoBancarioDetalhe::focusedColumnChanged);

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(b_Adiciona);
    buttons->addWidget(b_Modifica);
    buttons->addWidget(b_Exclui);
    buttons->addStretch();
    auto *items = new QHBoxLayout;
    items->setContentsMargins(10, 4, 10, 10);
    items->addWidget(view_Itens, 1);
    items->addLayout(buttons);
    // The cast holds only because buildHeader installed a QVBoxLayout here; changing the layout
    // type there means changing this line too.
    static_cast<QVBoxLayout *>(clientArea()->layout())->addLayout(items, 1);
    setReadingOrder({Edit_Data, view_Itens, b_Adiciona, b_Modifica, b_Exclui});
}

// ----- show and close -----

void TF_ExtratoBancarioDetalhe::showHeader()
{
    Edit_NumeroConta->setText(MainTable->value(QStringLiteral("NUMERO_CONTA")).toString());
    Edit_NomeConta->setText(MainTable->value(QStringLiteral("NOME_CONTA")).toString());
    Edit_CodigoBanco->setText(MainTable->value(QStringLiteral("CODIGO_BANCO")).toString());
    Edit_NomeBanco->setText(MainTable->value(QStringLiteral("NOME_BANCO")).toString());
    Edit_CodigoAgencia->setText(MainTable->value(QStringLiteral("CODIGO_AGENCIA")).toString());
    Edit_NomeAgencia->setText(MainTable->value(QStringLiteral("NOME_AGENCIA")).toString());
    // Setting the text leaves the cursor at the end, which would show the tail of a long name;
    // position 0 shows its beginning.
    for (QLineEdit *shown : {Edit_NumeroConta, Edit_NomeConta, Edit_CodigoBanco, Edit_NomeBanco, Edit_CodigoAgencia, Edit_NomeAgencia})
        shown->setCursorPosition(0);
    {
        // Showing the stored date must not count as typing it: with signals on, the dateChanged
        // handler could write the value back into the record.
        const QSignalBlocker quiet(Edit_Data);
        Edit_Data->setDate(MainTable->value(QStringLiteral("DATA_MOVIMENTO")).toDate());
    }
    const QString situacao = MainTable->value(Situacao).toString();
    // Radio buttons in one group exclude each other, so going from A to C it is the check set on
    // RB_Conciliado that clears RB_Aberto.
    RB_Aberto->setChecked(situacao == QLatin1String("A"));
    RB_Conciliado->setChecked(situacao == QLatin1String("C"));
    RB_Divergente->setChecked(situacao == QLatin1String("D"));
}

void TF_ExtratoBancarioDetalhe::FormShow()
{
    // save and new are unavailable while a statement is only viewed, whatever is enabled below
    m_viewing = !B_Grava->isEnabled();
    // the date is typed first on a new statement; otherwise the items are what there is to work on
    const bool novo = MainTable->state() == db::DataSet::State::Insert;
    FirstTabField = novo ? static_cast<QWidget *>(Edit_Data) : view_Itens;
    TF_DetailGrid5::FormShow();
    // Read on each show, ahead of the column rules and item checks: context() and columnRule()
    // both compare it with 1.
    plano_contas_unificado = ValorConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();
    showHeader();

    // The key parameter belongs to the statement now current, so the list is closed, given the new
    // key and opened again; otherwise it would still hold the items of the statement shown before.
    Q_Item->close();
    Q_Item->setParam(QStringLiteral("ID_EXTRATO_BANCARIO"), MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO")));
    Q_Item->open();

    // Everything is enabled first and then narrowed by the lines below. Moved further down, this
    // call would undo the restrictions for the date, a reconciled statement, viewing and
    // NO_Insert.
    HabilitaControles(this, true);
    // Only a new statement lets its date be typed; on a stored one the field is read-only, takes
    // no focus and is drawn in the read-only colour.
    Edit_Data->setReadOnly(!novo);
    Edit_Data->setFocusPolicy(novo ? Qt::StrongFocus : Qt::NoFocus);
    showAsReadOnly(Edit_Data, !novo);
    const bool conciliado = MainTable->value(Situacao).toString() == QLatin1String("C");
    setItemActionsAvailable(!conciliado);
    Grava1->setEnabled(B_Grava->isEnabled());
    RG_Situacao->setEnabled(false);
    if (m_viewing) {
        B_Grava->setEnabled(false);
        B_Novo->setEnabled(false);
        Grava1->setEnabled(false);
        Novo1->setEnabled(false);
    } else if (NO_Insert) {
        B_Novo->setEnabled(false);
        Novo1->setEnabled(false);
    }

    // currentItem leaves the history unread, so the rules at opening rest on whether there is an
    // item, whether it was imported and the company's flag. They follow setItemActionsAvailable
    // because they may withdraw add and delete again.
    const statement::CurrentItem first = currentItem();
    applyColumnRules(statement::columnsOnShow(first, companyLocksImported(first)));
    // Locks the grid as a whole, on top of the locks of the single columns, when the statement is
    // only viewed or updating is not allowed.
    view_Itens->setReadOnly(itemsLocked());
}

bool TF_ExtratoBancarioDetalhe::FormClose()
{
    // The base class may refuse to close; then nothing is reset and the screen stays as it was.
    // Otherwise the restrictions of this showing are lifted, so that they do not carry over to the
    // next statement.
    if (!TF_DetailGrid5::FormClose())
        return false;
    HabilitaControles(this, true);
    RG_Situacao->setEnabled(false);
    for (QAction *action : {Grava1, Adiciona1, Modifica1, Exclui1})
        action->setEnabled(true);
    // These columns go back to read-only and stay so until the column rules of the next showing
    // open them.
    for (ItemColumn column : {ItemColumn::Historico, ItemColumn::Documento, ItemColumn::Valor})
        view_Itens->setColumnReadOnly(itemField(column), true);
    return true;
}

// ----- the header -----

bool TF_ExtratoBancarioDetalhe::headerStored() const
{
    // Both tests are needed: a new record that has been posted is no longer in the Insert state,
    // yet it keeps the status Inserted until its cached row is applied. Until then the statement
    // counts as not stored.
    return MainTable->state() != db::DataSet::State::Insert && MainTable->updateStatus() != db::DataSet::UpdateStatus::Inserted;
}

// Called before each item action and, for a statement not yet stored, from Q_ItemBeforePost. Abort
// leaves the caller at this point, so the item has not been touched when the date is refused.
void TF_ExtratoBancarioDetalhe::saveHeader()
{
    // a date being typed into the header is the header's; refused, the action stops with nothing written
    if (focusWidget() == Edit_Data && !ExecutaOnExit())
        throw Abort();
    Grava();
    Altera();
}

// ----- items -----

statement::ItemContext TF_ExtratoBancarioDetalhe::context() const
{
    // Put together anew for each check or search, so that these see the statement's current
    // situation and not the one at opening.
    return {m_company.empresa, plano_contas_unificado == 1,
            MainTable->value(Situacao).toString()};
}

bool TF_ExtratoBancarioDetalhe::editingItem() const
{
    return Q_Item->state() == db::DataSet::State::Insert || Q_Item->state() == db::DataSet::State::Edit;
}

bool TF_ExtratoBancarioDetalhe::itemsLocked() const
{
    // Two separate reasons lead to the same lock: the statement was opened for viewing, or
    // updating is not allowed on this screen.
    return m_viewing || NO_Update;
}

void TF_ExtratoBancarioDetalhe::setItemActionsAvailable(bool available)
{
    b_Adiciona->setEnabled(available);
    b_Modifica->setEnabled(available);
    b_Exclui->setEnabled(available);
    Adiciona1->setEnabled(available);
    Modifica1->setEnabled(available);
    Exclui1->setEnabled(available);
}

void TF_ExtratoBancarioDetalhe::setColumnEditable(ItemColumn column, bool editable)
{
    // The lock wins over the rule: a column the rules call editable still stays read-only while
    // itemsLocked() is true.
    view_Itens->setColumnReadOnly(itemField(column), !editable || itemsLocked());
}

void TF_ExtratoBancarioDetalhe::focusColumn(ItemColumn column)
{
    const int grid = view_Itens->columnOf(itemField(column));
    const int row = Q_Item->currentRow();
    // A column that is not in the grid or a list without a current row gives a negative number;
    // the focus then stays where it is.
    if (grid < 0 || row < 0)
        return;
    view_Itens->setFocus(Qt::OtherFocusReason);
    view_Itens->setCurrentIndex(view_Itens->model()->index(row, grid));
}

void TF_ExtratoBancarioDetalhe::appendItem()
{
    // append() runs Q_ItemBeforeInsert, so m_permiteInserir has to be true by now; the callers set
    // it first.
    Q_Item->append();
    setColumnEditable(ItemColumn::Valor, true);
    focusColumn(ItemColumn::Historico);
}

void TF_ExtratoBancarioDetalhe::b_AdicionaClick()
{
    m_permiteInserir = true;
    if (!b_Adiciona->isEnabled())
        return;
    // The new item takes the statement's key in Q_ItemNewRecord, so the statement is saved before
    // the row is begun.
    saveHeader();
    appendItem();
}

void TF_ExtratoBancarioDetalhe::b_ModificaClick()
{
    m_permiteInserir = true;
    if (!Q_Item->isEmpty()) {
        // Asked before saveHeader, so a change that is refused does not write the header either.
        // With an empty list there is no item to judge, and the question is skipped.
        if (const std::optional<ItemOutcome> refusal = statement::ItemChecks(context()).changeRefusal(statement::ItemValues::of(*Q_Item))) {
            apply(*refusal);
            return;
        }
    }
    saveHeader();
    // With nothing to change, Modifica works as Adiciona and starts the first item.
    if (Q_Item->isEmpty()) {
        appendItem();
        return;
    }
    Q_Item->edit();
    focusColumn(ItemColumn::Historico);
}

void TF_ExtratoBancarioDetalhe::b_ExcluiClick()
{
    if (Q_Item->isEmpty()) {
        MessageService::warning(QStringLiteral("Não existe nenhum registro para ser excluído!"));
        return;
    }
    m_permiteInserir = true;
    saveHeader();
    // The deletion reaches the database through Q_ItemAfterDelete, which calls writeItems.
    Q_Item->deleteRecord();
}

db::DataSet::Decision TF_ExtratoBancarioDetalhe::Q_ItemBeforeInsert()
{
    if (!m_permiteInserir)
        return db::Refusal{};
    // no key, no item: a missing sequence stops the insert before it begins
    m_nextItemKey = ProximoValorSequencia(QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO_ITEM"));
    return std::nullopt;
}

void TF_ExtratoBancarioDetalhe::Q_ItemNewRecord()
{
    // The row starts with its own key, drawn in Q_ItemBeforeInsert, the key of its statement, and
    // M with its text Manual. As currentItem looks for A, the row is not treated as imported.
    m_permiteInserir = true;
    Q_Item->setValue(QStringLiteral("ID_EXTRATO_BANCARIO_ITEM"), m_nextItemKey);
    Q_Item->setValue(QStringLiteral("ID_EXTRATO_BANCARIO"), MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO")));
    Q_Item->setValue(Origem, QStringLiteral("M"));
    Q_Item->setValue(itemField(ItemColumn::Origem), QStringLiteral("Manual"));
}

db::DataSet::Decision TF_ExtratoBancarioDetalhe::Q_ItemBeforePost()
{
    // whatever started the item, its statement is written before it
    if (!headerStored())
        saveHeader();
    // The checks may also fill in values: apply puts them into the item while it is still being
    // edited, so they are posted with it. A refused outcome keeps the item open for correction.
    const ItemOutcome outcome = statement::ItemChecks(context()).beforePost(statement::ItemValues::of(*Q_Item));
    if (!apply(outcome))
        return db::Refusal{}; // its message is shown
    return std::nullopt;
}

void TF_ExtratoBancarioDetalhe::Q_ItemAfterPost()
{
    writeItems();
    // Once the statement has an item its date is closed, just as FormShow does for a stored
    // statement.
    if (!Q_Item->isEmpty()) {
        Edit_Data->setReadOnly(true);
        Edit_Data->setFocusPolicy(Qt::NoFocus);
        showAsReadOnly(Edit_Data, true);
    }
}

void TF_ExtratoBancarioDetalhe::Q_ItemAfterDelete()
{
    writeItems();
}

// Items are written one by one as they are posted or deleted; a write the database refuses leaves
// the items as they are stored.
void TF_ExtratoBancarioDetalhe::writeItems()
{
    // The stored statement is checked again just before the rows are applied, since it may have
    // changed since it was opened. The argument is false even when an item was deleted: it tells
    // whether the statement itself is being deleted. On failure the cached changes are thrown
    // away.
    db::writeCachedUpdates(*Q_Item, [this] { return writeLock(); },
                           {.beforeApply = [this] { refuseChangedStatement(false); },
                            .onFailure = [this] { Q_Item->cancelUpdates(); }});
}

std::optional<db::WriteLock> TF_ExtratoBancarioDetalhe::writeLock() const
{
    // The lock goes by account and not by statement, so writes to two statements of one account
    // use the same lock.
    return statement::accountLock(db::keyOf(MainTable->value(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"))));
}

// A deletion is checked in every case, a save only when the statement is already stored. Only
// Abort, the refusal, cancels the header edit; it is thrown again so that the caller stops too.
// Other errors pass through with the edit left in place.
void TF_ExtratoBancarioDetalhe::checkBeforeWrite(bool deleting)
{
    // a new statement has nothing stored yet that could have changed
    if (!deleting && !headerStored())
        return;
    try {
        refuseChangedStatement(deleting);
    } catch (const Abort &) {
        // what was typed into the header can no longer be saved: leaving does not offer it again
        Cancela();
        throw;
    }
}

void TF_ExtratoBancarioDetalhe::refuseChangedStatement(bool deleting)
{
    // The state is looked up through the connection by the statement's key, not taken from the
    // record in memory, which cannot show what others have done meanwhile. A refusal shows its
    // text and then aborts, so callers need no message of their own.
    const statement::StoredState state =
        statement::storedState(MainTable->connection(), db::keyOf(MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO"))));
    if (const std::optional<QString> refusal = statement::writeRefusal(state, deleting)) {
        MessageService::warning(*refusal);
        throw Abort();
    }
}

void TF_ExtratoBancarioDetalhe::Q_ItemAfterScroll()
{
    // The rules are set for the new row first; then the value of its current cell is kept as the
    // base for telling later whether the cell was edited. Without a current cell the column is -1
    // and the kept value is null.
    columnRule();
    const int column = view_Itens->currentIndex().column();
    m_enteredValue = column >= 0 ? Q_Item->value(view_Itens->fieldOf(column)) : QVariant();
}

// Which item columns may be changed, by the current item's history and origin.
void TF_ExtratoBancarioDetalhe::columnRule()
{
    view_Itens->setColumnCaption(itemField(ItemColumn::Empenho),
                                 plano_contas_unificado == 1 ? QStringLiteral("Conta Contábil") : QStringLiteral("Empenho"));
    const QVariant historico = Q_Item->value(itemField(ItemColumn::Historico));
    statement::CurrentItem item = currentItem();
    // A history is read only if there is an item with one filled in; otherwise item.history stays
    // empty, which the rules can tell from a reading that failed.
    if (item.exists && !historico.isNull())
        item.history = readHistory(historico);
    applyColumnRules(statement::columnRules(item, companyLocksImported(item)));
}

statement::CurrentItem TF_ExtratoBancarioDetalhe::currentItem() const
{
    // The history is left empty on purpose of cost: columnRule fills it in, while FormShow uses
    // the item without it.
    return {!Q_Item->isEmpty(), Q_Item->value(Origem).toString() == QLatin1String("A"), {}};
}

statement::ItemHistoryRead TF_ExtratoBancarioDetalhe::readHistory(const QVariant &historico)
{
    // A failed reading becomes an outcome of its own, so that moving through the list goes on and
    // the column rules decide what a failure means.
    try {
        return {statement::ItemHistoryRead::Outcome::Read, statement::BankHistory::read(historico)};
    } catch (const ModuleError &) {
        return {statement::ItemHistoryRead::Outcome::Failed, std::nullopt};
    }
}

// The company's flag is read for an imported item only, the one it concerns.
bool TF_ExtratoBancarioDetalhe::companyLocksImported(const statement::CurrentItem &item) const
{
    return item.exists && item.imported && m_company.locksImported;
}

void TF_ExtratoBancarioDetalhe::applyColumnRules(const statement::ItemColumnRules &rules)
{
    // Only the columns named in the rules are set; one that is not named keeps its present state.
    for (auto column = rules.editable.cbegin(); column != rules.editable.cend(); ++column)
        setColumnEditable(column.key(), column.value());
    // This step only withdraws: add and delete are not enabled again here, and Modifica keeps its
    // state. FormShow and FormClose are where they are enabled.
    if (!rules.addAndDeleteWithdrawn)
        return;
    b_Adiciona->setEnabled(false);
    b_Exclui->setEnabled(false);
    Adiciona1->setEnabled(false);
    Exclui1->setEnabled(false);
}

void TF_ExtratoBancarioDetalhe::focusedColumnChanged(const QModelIndex &current, const QModelIndex &previous)
{
    const QString entered = current.isValid() ? view_Itens->fieldOf(current.column()) : QString();
    // Runs on every way out, early returns included, and after the checks below may have changed
    // the item, so the remembered value is the one the entered cell then holds.
    const auto remember = qScopeGuard([&] { m_enteredValue = entered.isEmpty() ? QVariant() : Q_Item->value(entered); });
    // Only a move between two columns of the same row, with the item being edited, counts as
    // leaving a cell; changing rows is left to the post and scroll handlers.
    if (!editingItem() || !previous.isValid() || !current.isValid() || previous.row() != current.row()
        || previous.column() == current.column())
        return;
    const QString left = view_Itens->fieldOf(previous.column());
    // Both answers are taken before columnRule, which may lock or open the column just left. If
    // the cell held 10 on entry and holds 12 now, edited is true; if it still holds 10, it is
    // false.
    const bool editable = !view_Itens->isColumnReadOnly(left);
    const bool edited = Q_Item->value(left) != m_enteredValue;
    columnRule();
    if (entered == itemField(ItemColumn::Cliente))
        m_permiteInserir = true;
    for (ItemColumn column : {ItemColumn::Historico, ItemColumn::Empenho, ItemColumn::ObjetoCusto, ItemColumn::Cliente}) {
        if (itemField(column) != left || !editable)
            continue;
        const ItemOutcome outcome = statement::ItemChecks(context()).leavingColumn(column, statement::ItemValues::of(*Q_Item), edited);
        // A refusal sends the focus back to the column just left, unless the outcome names a
        // column of its own, to which apply has already moved it.
        if (!apply(outcome) && !outcome.focus)
            focusColumn(column);
    }
}

std::optional<QVariant> TF_ExtratoBancarioDetalhe::search(ItemColumn column)
{
    if (!editingItem() || view_Itens->isColumnReadOnly(itemField(column)))
        return std::nullopt;
    const statement::ItemSearches searches(context());
    const statement::SearchPlan plan = searches.plan(column, statement::ItemValues::of(*Q_Item));
    // The plan may open or close Espécie even when it offers no lookup, so this comes before the
    // test for one.
    if (plan.especieEditavel)
        setColumnEditable(ItemColumn::Especie, *plan.especieEditavel);
    if (!plan.lookup)
        return std::nullopt;
    const QVariant picked = F_PesquisaGlobal5->Open(plan.lookup->sql, plan.lookup->resultField, plan.lookup->defaultField,
                                                    plan.lookup->defaultOperator, pgWordSearch, QString());
    if (picked.isNull())
        return std::nullopt;
    apply(searches.afterPick(column, picked, statement::ItemValues::of(*Q_Item)));
    // the value is in the item already; the pick counts as an edit of the cell
    m_enteredValue = QVariant();
    return std::nullopt;
}

bool TF_ExtratoBancarioDetalhe::eventFilter(QObject *watched, QEvent *event)
{
    // Insert in the item grid belongs to the grid, not to Novo's shortcut
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType()
        && DataGrid::owning(static_cast<QWidget *>(watched)) == view_Itens) {
        // Accepting the override makes Qt deliver Insert as an ordinary key press instead of
        // firing a shortcut; FormKeyPress then turns it into Adiciona1. The two methods have to
        // agree on the key and on the grid.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return TF_DetailGrid5::eventFilter(watched, event);
}

bool TF_ExtratoBancarioDetalhe::FormKeyPress(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier
        && DataGrid::owning(focusWidget()) == view_Itens) {
        Adiciona1->trigger();
        return true;
    }
    // Enter in the item grid is the grid's: it moves to the next cell
    if (DataGrid::isEnterKey(event) && DataGrid::owning(focusWidget()) == view_Itens)
        return false;
    return TF_DetailGrid5::FormKeyPress(event);
}

bool TF_ExtratoBancarioDetalhe::apply(const ItemOutcome &outcome)
{
    // The order matters: values go in first so that the later steps work on them, and the focus
    // comes after b_ModificaClick, which would otherwise move it to Histórico. Values are written
    // only while the item is being edited, and a refused outcome still has its other parts carried
    // out.
    if (editingItem())
        outcome.applyTo(*Q_Item);
    if (outcome.message)
        MessageService::show(*outcome.message);
    if (outcome.runChangeAction)
        b_ModificaClick();
    if (outcome.focus)
        focusColumn(*outcome.focus);
    if (outcome.raiseInsertPermission)
        m_permiteInserir = true;
    return !outcome.refused;
}

// ----- the toolbar -----

void TF_ExtratoBancarioDetalhe::B_GravaClick()
{
    // a date that does not exist keeps the screen open with the focus on it
    if (!ExecutaOnExit())
        return;
    Grava();
    if (editingItem()) {
        // The history decides whether there is an item at all: without one the row is cancelled,
        // with one it is posted and so passes Q_ItemBeforePost and writeItems.
        if (Q_Item->value(itemField(ItemColumn::Historico)).isNull()) {
            // a row without a history is dropped; nothing of it was stored
            Q_Item->cancel();
        } else {
            // the screen closes even when the item is refused: its message was shown
            ExceptionHook::guard([this] { Q_Item->post(); });
            // An item still being edited after the post was refused; it is cancelled so that the
            // screen does not close with an open row.
            if (editingItem())
                Q_Item->cancel();
        }
    }
    close();
}

void TF_ExtratoBancarioDetalhe::B_NovoClick()
{
    // An unfinished item belongs to the statement being left, so it is dropped before the base
    // class moves on to a new one.
    if (editingItem())
        Q_Item->cancel();
    TF_DetailGrid5::B_NovoClick();
}

void TF_ExtratoBancarioDetalhe::B_SairClick()
{
    // Only an item being added is dropped here; one in the Edit state is not touched by this
    // method.
    if (Q_Item->state() == db::DataSet::State::Insert)
        Q_Item->cancel();
    TF_DetailGrid5::B_SairClick();
}
