/*
 * Runs the bank statement screen: the filter picks a company, an account and a period, refresh
 * reopens MainTable with them, and its rows feed the grid and the month view. m_conta holds the
 * state of the account field, and its answers come back as an Outcome that applyAccountOutcome
 * carries out. Opening or scrolling MainTable updates the month, and scrolling also sets the
 * buttons for the current row. Entry goes to m_detalhe, import and report to windows of their own,
 * and the undo actions to functions in statement; most of these end in a refresh. m_leavingFields
 * holds refresh back while B_LocalizaClick moves the focus out of the fields.
 */
#include "TF_ExtratoBancario.h"

#include "Connection.h"
#include "DataGrid.h"
#include "DataGridDelegate.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "DateEdit.h"
#include "ExceptionHook.h"
#include "MessageService.h"
#include "SharedServices.h"
#include "StatementModel.h"
#include "StatementMonthView.h"
#include "StatementQueries.h"
#include "StatementUndo.h"
#include "TF_ExtratoBancarioDetalhe.h"
#include "TF_ExtratoBancarioImportar.h"
#include "TF_ExtratoBancarioRelatorio.h"
#include "TF_PesquisaGlobal5.h"
#include "UpdateSql.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QVBoxLayout>

// Set by the constructor and null again once that screen is destroyed.
TF_ExtratoBancario *F_ExtratoBancario = nullptr;

namespace {

// Stands in the account's labels until showAccount fills them.
const QString Dash = QStringLiteral("-");

// The list's selected row shows white text on the selection colour while the list has the focus;
// otherwise its text keeps the colour of its status, on a light selection colour.
class StatusColourDelegate : public DataGridDelegate
{
public:
    explicit StatusColourDelegate(DataGrid *grid) : DataGridDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!(option.state & QStyle::State_Selected) || m_grid->hasFocus()) {
            DataGridDelegate::paint(painter, option, index);
            return;
        }
        // The option is const, so a copy loses its selected state; the base then draws the text in
        // the row's own colour over the light fill painted first.
        QStyleOptionViewItem unselected(option);
        unselected.state &= ~QStyle::State_Selected;
        painter->fillRect(option.rect, QColor(0xDC, 0xE6, 0xF2));
        DataGridDelegate::paint(painter, unselected, index);
    }

private:
    DataGrid *m_grid;
};

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// These labels are more than display: MainTableNewRecord, B_ImportarClick and B_PrintClick read
// the account's data back from their text.
QLabel *value(const char *name, QWidget *parent)
{
    auto *label = new QLabel(Dash, parent);
    label->setObjectName(QLatin1String(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

DateEdit *dateField(const char *name, QWidget *parent)
{
    auto *date = new DateEdit(parent);
    date->setObjectName(QLatin1String(name));
    return date;
}

} // namespace

// m_conta keeps working on Q_Conta, and members are initialised in the order of their declaration,
// so Q_Conta has to be declared before it. The lambda lets m_conta open the search window without
// knowing this screen.
TF_ExtratoBancario::TF_ExtratoBancario(QWidget *parent)
    : TF_EntryGrid5(parent),
      Q_Empresa(new db::DataSet(this)),
      Q_Conta(new db::DataSet(this)),
      m_conta(*Q_Conta, [this](const QString &sql) { return lookupAccount(sql); })
{
    F_ExtratoBancario = this;
    setObjectName(QStringLiteral("F_ExtratoBancario"));
    setWindowTitle(QStringLiteral("Lançamento de Extrato Bancário"));

    Q_Empresa->setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa->setSql(statement::companyListSql());
    Q_Conta->setObjectName(QStringLiteral("Q_Conta"));

    MainTable->setSql(statement::statementListSql());
    UPD_MainTable->setInsertSql(statement::headerInsertSql().split(u'\n'));
    UPD_MainTable->setModifySql(statement::headerUpdateSql().split(u'\n'));
    UPD_MainTable->setDeleteSql(statement::headerDeleteSql().split(u'\n'));

    // The order matters: buildFilterPanel installs the client area's layout and creates the
    // fields, and buildList adds to that layout and names those fields in the reading order.
    buildToolBar();
    buildFilterPanel();
    buildList();
    resize(1160, 640);

    connectGuarded(MainTable, &db::DataSet::afterScroll, this, &TF_ExtratoBancario::MainTableAfterScroll);
    // Runs at each open, so a refresh also rebuilds the month, even when the list comes back
    // empty.
    connectGuarded(MainTable, &db::DataSet::afterOpen, this, [this] {
        MainTable->setDisplayFormat(QStringLiteral("VALOR_DEBITO"), QStringLiteral("###,###,##0.00"));
        MainTable->setDisplayFormat(QStringLiteral("VALOR_CREDITO"), QStringLiteral("###,###,##0.00"));
        showMonth();
    });
    // These change the rows without reopening the table. The month view keeps row numbers, which
    // would point at the wrong statements if it were not rebuilt.
    for (auto changed : {&db::DataSet::afterPost, &db::DataSet::afterDelete, &db::DataSet::afterCancel})
        connectGuarded(MainTable, changed, this, &TF_ExtratoBancario::showMonth);
    // not guarded: a default that cannot be read takes the new row back and ends "Novo" before the entry
    // screen opens (DataSet::insert rethrows it to the guarded click)
    connect(MainTable, &db::DataSet::onNewRecord, this, &TF_ExtratoBancario::MainTableNewRecord);

    // One entry window serves new, changed, consulted and deleted statements; the methods that use
    // it call setCompany first.
    m_detalhe = new TF_ExtratoBancarioDetalhe(this);
}

TF_ExtratoBancario::~TF_ExtratoBancario()
{
    // A screen created later may have taken the pointer over, and it must keep it.
    if (F_ExtratoBancario == this)
        F_ExtratoBancario = nullptr;
}

void TF_ExtratoBancario::buildToolBar()
{
    B_Importar = addToolButton(QStringLiteral("B_Importar"));
    B_Importar->setText(statement::ImportAction::Importar);
    B_Importar->setToolTip(QStringLiteral("Importar Extrato Bancário"));
    connectGuarded(B_Importar, &QToolButton::clicked, this, &TF_ExtratoBancario::B_ImportarClick);

    B_DesfazerConciliacao = addToolButton(QStringLiteral("B_DesfazerConciliacao"));
    B_DesfazerConciliacao->setText(QStringLiteral("&Desfazer Conciliação"));
    connectGuarded(B_DesfazerConciliacao, &QToolButton::clicked, this, &TF_ExtratoBancario::B_DesfazerConciliacaoClick);

    // both go before the separator of Sair, which stays the last button
    for (QLayout *row : B_Sair->parentWidget()->findChildren<QLayout *>()) {
        // indexOf gives a negative number for a layout that does not hold the separator, so the
        // search goes on to the next one.
        const int separator = row->indexOf(Template_Separator3);
        if (separator < 0)
            continue;
        auto *buttons = static_cast<QBoxLayout *>(row);
        // Both are inserted at the same index, so the second pushes the first to the right:
        // B_Importar, B_DesfazerConciliacao, separator. The index was taken before the removal and
        // holds as long as the buttons stood behind the separator.
        for (QToolButton *button : {B_DesfazerConciliacao, B_Importar}) {
            buttons->removeWidget(button);
            buttons->insertWidget(separator, button);
        }
        break;
    }

}

void TF_ExtratoBancario::buildFilterPanel()
{
    auto *panel = new QWidget(clientArea());
    panel->setObjectName(QStringLiteral("Panel_Filtro"));
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(10, 10, 10, 6);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(6);

    CB_Empresa = new QComboBox(panel);
    CB_Empresa->setObjectName(QStringLiteral("CB_Empresa"));
    CB_Empresa->setMinimumContentsLength(40);
    // The box is sized for 40 characters and not for its longest entry, so a long company name
    // does not widen the panel.
    CB_Empresa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    grid->addWidget(caption(QStringLiteral("Empresa"), panel), 0, 0);
    grid->addWidget(CB_Empresa, 0, 1, 1, 5);

    Edit_Conta = new QLineEdit(panel);
    Edit_Conta->setObjectName(QStringLiteral("Edit_Conta"));
    Edit_Conta->setMaxLength(20);
    // Wide enough for the sample number plus 16 pixels for the frame; longer input, up to 20
    // characters, scrolls inside the field.
    Edit_Conta->setFixedWidth(Edit_Conta->fontMetrics().horizontalAdvance(QStringLiteral("0000000000-00")) + 16);
    Edit_Conta->setToolTip(QStringLiteral("Número da conta corrente (F3 pesquisa)"));
    b_Conta = new QToolButton(panel);
    b_Conta->setObjectName(QStringLiteral("b_Conta"));
    b_Conta->setText(QStringLiteral("..."));
    b_Conta->setToolTip(QStringLiteral("Pesquisa de contas correntes (F3)"));
    // Without focus of its own, a click on the button does not take the focus from Edit_Conta, so
    // Edit_ContaExit does not run ahead of the search.
    b_Conta->setFocusPolicy(Qt::NoFocus);
    L_ContaCorrente = value("L_ContaCorrente", panel);
    QFont bold = L_ContaCorrente->font();
    bold.setBold(true);
    L_ContaCorrente->setFont(bold);
    auto *account = new QHBoxLayout;
    account->setSpacing(2);
    account->addWidget(Edit_Conta);
    account->addWidget(b_Conta);
    account->addSpacing(10);
    account->addWidget(L_ContaCorrente, 1);
    grid->addWidget(caption(QStringLiteral("Conta Corrente"), panel), 1, 0);
    grid->addLayout(account, 1, 1, 1, 5);

    L_Banco = value("L_Banco", panel);
    L_BancoDescricao = value("L_BancoDescricao", panel);
    L_Agencia = value("L_Agencia", panel);
    L_AgenciaDescricao = value("L_AgenciaDescricao", panel);
    auto *bank = new QHBoxLayout;
    bank->setSpacing(8);
    bank->addWidget(L_Banco);
    bank->addWidget(L_BancoDescricao, 1);
    auto *agency = new QHBoxLayout;
    agency->setSpacing(8);
    agency->addWidget(L_Agencia);
    agency->addWidget(L_AgenciaDescricao, 1);
    grid->addWidget(caption(QStringLiteral("Banco"), panel), 2, 0);
    grid->addLayout(bank, 2, 1, 1, 2);
    grid->addWidget(caption(QStringLiteral("Agência"), panel), 2, 3);
    grid->addLayout(agency, 2, 4, 1, 2);

    AdrockDateTimeEdit1 = dateField("AdrockDateTimeEdit1", panel);
    AdrockDateTimeEdit2 = dateField("AdrockDateTimeEdit2", panel);
    auto *period = new QHBoxLayout;
    period->setSpacing(8);
    period->addWidget(AdrockDateTimeEdit1);
    period->addWidget(new QLabel(QStringLiteral("a"), panel));
    period->addWidget(AdrockDateTimeEdit2);
    period->addStretch();
    grid->addWidget(caption(QStringLiteral("Período"), panel), 3, 0);
    grid->addLayout(period, 3, 1, 1, 5);
    // The columns that hold the two descriptions share the spare width.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);

    // buildList later casts this layout to QBoxLayout and appends the list and the month to it.
    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel);

    connectGuarded(CB_Empresa, &QComboBox::currentIndexChanged, this, &TF_ExtratoBancario::CB_EmpresaChange);
    // textEdited comes from typing and not from setText, so showAccount can write the field
    // without m_conta taking it for an edit.
    connectGuarded(Edit_Conta, &QLineEdit::textEdited, this, [this](const QString &text) { m_conta.edited(text); });
    connectGuarded(b_Conta, &QToolButton::clicked, this, &TF_ExtratoBancario::b_ContaClick);
    Edit_Conta->installEventFilter(this);
    // Confirming the end date reloads the list; a new start date waits for the next refresh.
    connectGuarded(AdrockDateTimeEdit2, &DateEdit::dateConfirmed, this, &TF_ExtratoBancario::refresh);
}

void TF_ExtratoBancario::buildList()
{
    DBGrid1 = new DataGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns({
        {QStringLiteral("DESC_ORIGEM"), QStringLiteral("Origem"), 85},
        {QStringLiteral("DATA_MOVIMENTO"), QStringLiteral("Data"), 85},
        {QStringLiteral("LANCAMENTO"), QStringLiteral("Lançamentos"), 90},
        {QStringLiteral("VALOR_DEBITO"), QStringLiteral("Total Débito"), 110},
        {QStringLiteral("VALOR_CREDITO"), QStringLiteral("Total Crédito"), 110},
        {QStringLiteral("DESCRICAO_SITUACAO"), QStringLiteral("Situação"), 85},
        {QStringLiteral("DATA_CRIACAO"), QStringLiteral("Data Criação"), 145},
        {QStringLiteral("USUARIO_CRIACAO"), QStringLiteral("Usuário Criação"), 110},
        {QStringLiteral("DATA_CONCILIACAO"), QStringLiteral("Dt Conciliação"), 145},
        {QStringLiteral("USUARIO_CONCILIACAO"), QStringLiteral("Usuário Conciliação"), 0},
    });
    DBGrid1->setDataSet(MainTable);
    DBGrid1->setReadOnly(true);
    DBGrid1->setItemDelegate(new StatusColourDelegate(DBGrid1));
    // The filter repaints the grid when its focus changes, which StatusColourDelegate depends on.
    DBGrid1->installEventFilter(this);
    // Asked by row and not by current record, so colouring the list does not move MainTable. A
    // status without a colour leaves the row with the default one.
    DBGrid1->dataModel()->setRowColour(Qt::ForegroundRole, [this](int row) {
        return StatementMonthView::statusColour(
            statement::dayStatus(MainTable->value(row, MainTable->fieldIndex(QStringLiteral("SITUACAO"))).toString()));
    });
    Grid = DBGrid1;
    connectGuarded(DBGrid1, &DataGrid::titleClicked, this, [this](int column) { CliqueTitulo(DBGrid1, column); });
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] {
        if (!MainTable->isEmpty())
            B_AlteraClick();
    });

    MonthView = new StatementMonthView(clientArea());
    MonthView->setObjectName(QStringLiteral("MonthView"));
    // The move scrolls MainTable, and MainTableAfterScroll calls select on the month; select emits
    // nothing, so the exchange ends there.
    connectGuarded(MonthView, &StatementMonthView::statementChosen, this, [this](int row) { MainTable->moveTo(row); });
    connectGuarded(MonthView, &StatementMonthView::statementOpened, this, [this](int row) {
        // B_AlteraClick works on the current record, so the move comes first.
        MainTable->moveTo(row);
        B_AlteraClick();
    });

    auto *listAndMonth = new QHBoxLayout;
    listAndMonth->setSpacing(6);
    listAndMonth->addWidget(DBGrid1, 1);
    // Aligned to the top, the month keeps the height it asks for while the list takes the rest.
    listAndMonth->addWidget(MonthView, 0, Qt::AlignTop);
    static_cast<QBoxLayout *>(clientArea()->layout())->addLayout(listAndMonth);
    setReadingOrder({CB_Empresa, Edit_Conta, AdrockDateTimeEdit1, AdrockDateTimeEdit2, DBGrid1, MonthView});
}

// A null value means no company is chosen; company() turns it into 0.
QVariant TF_ExtratoBancario::empresaSelecionada() const
{
    return CB_Empresa->currentIndex() < 0 ? QVariant() : CB_Empresa->currentData();
}

void TF_ExtratoBancario::FormShow()
{
    Q_Empresa->refresh();
    {
        // Filling the box changes its index several times. The signal is blocked for this block,
        // and CB_EmpresaChange is called once after it, when the box and Q_Empresa have the same
        // rows.
        const QSignalBlocker quiet(CB_Empresa);
        CB_Empresa->clear();
        for (int row = 0; row < Q_Empresa->recordCount(); ++row)
            CB_Empresa->addItem(Q_Empresa->displayText(row, QStringLiteral("RAZAO_SOCIAL")),
                                Q_Empresa->value(row, Q_Empresa->fieldIndex(QStringLiteral("CODIGO_EMPRESA"))));
        // a company the user may not work with is not offered: the box then shows none
        CB_Empresa->setCurrentIndex(CB_Empresa->findData(EmpresaCorrente()));
    }
    CB_EmpresaChange();

    // The base runs first, so that the button states set below have the last word.
    TF_EntryGrid5::FormShow();

    setNovoAvailable(false);
    setDesfazerConciliacaoAvailable(false);
    const QDate today = DataHoraServidor().date();
    // The period opens as yesterday and today by the server's date: on 1 March it starts on the
    // last day of February.
    AdrockDateTimeEdit1->setDate(today.addDays(-1));
    AdrockDateTimeEdit2->setDate(today);
    // The caption stays and the button is off until a refresh or a row decides on it.
    setImportAction({m_importAction.caption, false});
    // CB_EmpresaChange above has marked the account for resolution. Opening the screen is no
    // change by the user, so the mark is taken back, and this has to come after that call.
    m_conta.clearResolutionMark();
}

void TF_ExtratoBancario::CB_EmpresaChange()
{
    // An entry's index is its row in Q_Empresa, because FormShow adds them in that order without
    // skipping one. company() reads the block flag from the row set here.
    if (CB_Empresa->currentIndex() >= 0)
        Q_Empresa->moveTo(CB_Empresa->currentIndex());
    // The account typed before may not belong to the new company, so it is resolved again when the
    // field is left. The list stays as it is until then.
    m_conta.markForResolution();
}

bool TF_ExtratoBancario::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1 && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        // The selected row is drawn differently with and without focus, so the whole viewport is
        // repainted on both changes.
        DBGrid1->viewport()->update();
        return TF_EntryGrid5::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        // leaving a field for another control of the screen; not the window losing the focus
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // Switching windows or opening a menu over the field does not count as leaving it, and
        // must not start a search. The handler runs under guard because an exception may not pass
        // through Qt's event dispatch.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit_Conta)
                ExceptionHook::guard([this] { Edit_ContaExit(); });
        }
    } else if (event->type() == QEvent::KeyPress && watched == Edit_Conta
               && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F3) {
        ExceptionHook::guard([this] { b_ContaClick(); });
        // F3 ends here and does not reach the field or the base screen.
        return true;
    }
    return TF_EntryGrid5::eventFilter(watched, event);
}

// Called by m_conta through the lambda given in the constructor; F_PesquisaGlobal5 must exist by
// the time of the first search.
QVariant TF_ExtratoBancario::lookupAccount(const QString &sql)
{
    return F_PesquisaGlobal5->Open(sql, 4, 1, 1, pgWordSearch, QString());
}

void TF_ExtratoBancario::b_ContaClick()
{
    applyAccountOutcome(m_conta.search(empresaSelecionada()));
}

void TF_ExtratoBancario::Edit_ContaExit()
{
    // Text set by the program raises no textEdited, so the field is handed over once more and
    // m_conta judges what is really shown.
    m_conta.edited(Edit_Conta->text());
    applyAccountOutcome(m_conta.leaveField(empresaSelecionada()));
}

// Carries out what m_conta decided, in a fixed order: the notice, the account's fields, the
// buttons, the focus and last the refresh. The refresh needs the settled account, and it sets the
// import button anew from the state left here. Optional parts that are not set leave the screen as
// it was.
void TF_ExtratoBancario::applyAccountOutcome(const statement::AccountSelection::Outcome &outcome)
{
    if (outcome.notice)
        MessageService::show(*outcome.notice);
    showAccount();
    // Three cases: true and false set the button, no value keeps its present state.
    if (outcome.novoAvailable)
        setNovoAvailable(*outcome.novoAvailable);
    if (outcome.importUnavailable)
        setImportAction({m_importAction.caption, false});
    if (outcome.focusAccountField)
        Edit_Conta->setFocus(Qt::OtherFocusReason);
    if (outcome.refresh)
        refresh();
}

void TF_ExtratoBancario::showAccount()
{
    // Writing the same text again would move the cursor and drop the field's undo history.
    if (Edit_Conta->text() != m_conta.accountText())
        Edit_Conta->setText(m_conta.accountText());
    const statement::AccountLabels &labels = m_conta.labels();
    L_ContaCorrente->setText(labels.nomeConta);
    L_Banco->setText(labels.codigoBanco);
    L_BancoDescricao->setText(labels.nomeBanco);
    L_Agencia->setText(labels.codigoAgencia);
    L_AgenciaDescricao->setText(labels.nomeAgencia);
}

void TF_ExtratoBancario::setNovoAvailable(bool available)
{
    // NO_Insert wins over an available account, and the menu entry follows the button's result.
    B_Novo->setEnabled(available && !NO_Insert);
    Novo1->setEnabled(B_Novo->isEnabled());
}

void TF_ExtratoBancario::setDesfazerConciliacaoAvailable(bool available)
{
    B_DesfazerConciliacao->setEnabled(available);
}

void TF_ExtratoBancario::setImportAction(const statement::ImportAction &action)
{
    // Kept as state: B_ImportarClick asks it whether a click imports or undoes, and the rules for
    // the next row start from it.
    m_importAction = action;
    // The caption goes in before the width is set below, since sizeHint measures the current text.
    B_Importar->setText(action.caption);
    B_Importar->setEnabled(action.enabled);
    // the width the caption asks for, at least the action's own
    B_Importar->setFixedWidth(std::max(action.width(), B_Importar->sizeHint().width()));
}

void TF_ExtratoBancario::B_LocalizaClick()
{
    {
        // the field being left may resolve the account and refresh: the list is opened once, below
        const QScopedValueRollback leaving(m_leavingFields, true);
        // a date box that refuses what was typed keeps the focus: nothing is listed
        if (!takeFocusAway())
            return;
    }
    // m_leavingFields has its old value back by now, as the block above has ended. Inside the
    // block this call would return without opening anything.
    refresh();
    if (!MainTable->isEmpty())
        DBGrid1->setFocus(Qt::OtherFocusReason);
}

void TF_ExtratoBancario::refresh()
{
    // Without an account there is nothing to ask for, and the rows already shown stay.
    if (m_leavingFields || Sequencial_Conta_Corrente().isNull())
        return;
    MainTable->close();
    MainTable->setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), Sequencial_Conta_Corrente());
    MainTable->setParam(QStringLiteral("DATA_INICIAL"), AdrockDateTimeEdit1->date());
    MainTable->setParam(QStringLiteral("DATA_FINAL"), AdrockDateTimeEdit2->date());
    MainTable->open();
    // Comes after the open, because it depends on whether rows were found, and it builds on the
    // action that stands at this point.
    setImportAction(statement::importActionAfterRefresh(MainTable->isEmpty(), m_conta.accountShown(), m_importAction));
    // MainTableAfterScroll returns early on an empty list, so the undo button has to be turned off
    // here.
    if (MainTable->isEmpty())
        setDesfazerConciliacaoAvailable(false);
}

void TF_ExtratoBancario::MainTableAfterScroll()
{
    // An empty list has no row to judge, and a row being inserted does not have its values yet.
    if (MainTable->isEmpty() || MainTable->state() == db::DataSet::State::Insert)
        return;
    MonthView->select(MainTable->value(QStringLiteral("DATA_MOVIMENTO")).toDate());
    const statement::RowRules rules = statement::rowRules(MainTable->value(QStringLiteral("SITUACAO")).toString(),
                                                          MainTable->value(QStringLiteral("ORIGEM")),
                                                          m_conta.accountShown(), NO_Delete, m_importAction);
    B_Exclui->setEnabled(rules.excluiEnabled);
    Exclui1->setEnabled(rules.excluiEnabled);
    // The caption is also the mode: B_AlteraClick compares it to choose between consulting and
    // changing.
    B_Altera->setText(rules.alteraCaption);
    setDesfazerConciliacaoAvailable(rules.desfazerConciliacaoEnabled);
    setImportAction(rules.importAction);
}

// The month view from the list's rows: the month of the current statement, or of the period's first day.
void TF_ExtratoBancario::showMonth()
{
    QVector<statement::ListedStatement> statements;
    // The field positions are looked up once, ahead of the loop over the rows.
    const int day = MainTable->fieldIndex(QStringLiteral("DATA_MOVIMENTO"));
    const int situacao = MainTable->fieldIndex(QStringLiteral("SITUACAO"));
    const int debits = MainTable->fieldIndex(QStringLiteral("VALOR_DEBITO"));
    const int credits = MainTable->fieldIndex(QStringLiteral("VALOR_CREDITO"));
    // The row number goes along with each statement; the month view sends it back in its signals,
    // where it is used to move MainTable.
    for (int row = 0; row < MainTable->recordCount(); ++row)
        statements.append({MainTable->value(row, day).toDate(), MainTable->value(row, situacao).toString(),
                           db::Cents::fromVariant(MainTable->value(row, debits)),
                           db::Cents::fromVariant(MainTable->value(row, credits)), row});
    // The period comes from the parameters the list was opened with, because the date boxes may
    // have been changed since.
    MonthView->setStatements(statements, MainTable->param(QStringLiteral("DATA_INICIAL")).toDate(),
                             MainTable->param(QStringLiteral("DATA_FINAL")).toDate(), QDate::currentDate());
    // setStatements keeps the day selected before, so the current statement's day is selected
    // explicitly afterwards. With no rows the first date box is used, clamped to the period like
    // other days.
    MonthView->select(MainTable->isEmpty() ? AdrockDateTimeEdit1->date()
                                           : MainTable->value(QStringLiteral("DATA_MOVIMENTO")).toDate());
}

void TF_ExtratoBancario::MainTableNewRecord()
{
    // The key is drawn when the row is created, before the entry screen opens; an error here ends
    // the insert.
    MainTable->setValue(QStringLiteral("ID_EXTRATO_BANCARIO"),
                        ProximoValorSequencia(QStringLiteral("VERTA_FIN.SQ_EXTRATO_BANCARIO")));
    MainTable->setValue(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), Sequencial_Conta_Corrente());
    // The account's data is copied from the screen, so the row has the account and bank names
    // without another query.
    MainTable->setValue(QStringLiteral("NUMERO_CONTA"), Edit_Conta->text());
    MainTable->setValue(QStringLiteral("NOME_CONTA"), L_ContaCorrente->text());
    MainTable->setValue(QStringLiteral("CODIGO_BANCO"), L_Banco->text());
    MainTable->setValue(QStringLiteral("NOME_BANCO"), L_BancoDescricao->text());
    MainTable->setValue(QStringLiteral("CODIGO_AGENCIA"), L_Agencia->text());
    MainTable->setValue(QStringLiteral("NOME_AGENCIA"), L_AgenciaDescricao->text());
    MainTable->setValue(QStringLiteral("SITUACAO"), QStringLiteral("A"));
    MainTable->setValue(QStringLiteral("ORIGEM"), QStringLiteral("M"));
    // Proposes yesterday by the server's date, as the start of the period does in FormShow.
    MainTable->setValue(QStringLiteral("DATA_MOVIMENTO"), DataHoraServidor().date().addDays(-1));
}

void TF_ExtratoBancario::B_NovoClick()
{
    if (!Edit_Conta->text().isEmpty()) {
        // Marking forces a new resolution even if the text has not changed, so the statement is
        // not created for an account settled under another company.
        m_conta.markForResolution();
        Edit_ContaExit();
    }
    // Checked again after the resolution, which may have cleared the field or left it without an
    // account.
    if (!Edit_Conta->text().isEmpty() && !Sequencial_Conta_Corrente().isNull()) {
        m_detalhe->setCompany(company());
        m_detalhe->NovoRegistro(MainTable);
    }
    refresh();
}

TF_ExtratoBancarioDetalhe::Company TF_ExtratoBancario::company() const
{
    // With no company chosen the code is 0. The flag comes from Q_Empresa's current row, and a
    // value of 1 sets it.
    return {empresaSelecionada().toInt(), Q_Empresa->value(QStringLiteral("BLOQUEAR_ALTERACAO_EXTRATO_IMP")).toInt() == 1};
}

void TF_ExtratoBancario::B_AlteraClick()
{
    if (MainTable->isEmpty())
        return;
    m_detalhe->setCompany(company());
    // The text must match the caption from rowRules exactly, including the mnemonic sign; any
    // other caption opens the statement for change.
    if (B_Altera->text() == QLatin1String("Det&alhes"))
        m_detalhe->ConsultaRegistro(MainTable);
    else
        m_detalhe->AlteraRegistro(MainTable);
    refresh();
}

void TF_ExtratoBancario::B_ExcluiClick()
{
    if (MainTable->isEmpty())
        return;
    m_detalhe->setCompany(company());
    // No refresh follows: the deletion acts on MainTable itself, and its afterDelete signal
    // rebuilds the month.
    m_detalhe->ExcluiRegistro(MainTable, true);
}

void TF_ExtratoBancario::B_ImportarClick()
{
    // One button does two jobs: import when the current action does not undo, otherwise take back
    // the import of the current row.
    if (!m_importAction.undoes()) {
        ImportOrigin origin;
        origin.sequencialContaCorrente = db::keyOf(Sequencial_Conta_Corrente());
        origin.sequencialAgencia = Q_Conta->value(QStringLiteral("SEQUENCIAL_AGENCIA"));
        origin.bankCode = L_Banco->text();
        origin.contaDigito = Q_Conta->value(QStringLiteral("CONTADIGITO")).toString();
        origin.codigoBanco = Q_Conta->value(QStringLiteral("CODIGO_BANCO")).toString();
        origin.codigoAgencia = Q_Conta->value(QStringLiteral("CODIGO_AGENCIA")).toString();
        // Lets the import window reload this list, with the account and dates of the screen,
        // through a call back into it.
        origin.refreshList = [this] { refresh(); };
        TF_ExtratoBancarioImportar::openModal(origin, this);
        return;
    }
    const QString dia = MainTable->value(QStringLiteral("DATA_MOVIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (MessageService::confirm(QStringLiteral("Deseja desfazer a importação do arquivo de extrato bancário do dia : ") + dia
                                + QStringLiteral(" ?"))
        != MessageAnswer::Yes)
        return;
    // The key is read from the current row after the answer, and the undo runs on the connection
    // MainTable uses.
    const statement::UndoOutcome outcome =
        statement::desfazerImportacao(MainTable->connection(), db::keyOf(MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO"))));
    // undoMessage gives a text when the undo was refused; no text means it went through.
    if (const std::optional<QString> refusal = statement::undoMessage(outcome))
        MessageService::warning(*refusal);
    else
        MessageService::information(QStringLiteral("Exclusão do extrato bancário concluído! "));
    // Reloads after a refusal too, so the list shows what the database holds now.
    refresh();
}

void TF_ExtratoBancario::B_DesfazerConciliacaoClick()
{
    if (MessageService::confirm(QStringLiteral("Deseja desfazer a conciliação?")) != MessageAnswer::Yes)
        return;
    const statement::UndoOutcome outcome =
        statement::desfazerConciliacao(MainTable->connection(), db::keyOf(MainTable->value(QStringLiteral("ID_EXTRATO_BANCARIO"))));
    // A refusal is reported, while success shows no message and is seen in the reloaded list.
    if (const std::optional<QString> refusal = statement::undoMessage(outcome))
        MessageService::warning(*refusal);
    refresh();
}

void TF_ExtratoBancario::B_PrintClick()
{
    statement::SelecaoExtrato selecao;
    selecao.sequencialContaCorrente = Sequencial_Conta_Corrente();
    selecao.empresa = CB_Empresa->currentText();
    // The report gets a pointer to the open list and not a copy, as with the logo below. Both
    // belong to this screen, which outlives the window because exec returns when it is closed.
    selecao.mainTable = MainTable;
    selecao.codigoBanco = L_Banco->text();
    selecao.nomeBanco = L_BancoDescricao->text();
    selecao.codigoAgencia = L_Agencia->text();
    selecao.nomeAgencia = L_AgenciaDescricao->text();
    selecao.logotipo = &m_logotipo;
    TF_ExtratoBancarioRelatorio F_ExtratoBancarioRelatorio(selecao, this);
    F_ExtratoBancarioRelatorio.exec();
}
