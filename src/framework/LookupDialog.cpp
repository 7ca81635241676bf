/*
 * Shows the rows of a SELECT in a modal dialog and returns one value from the row chosen. choose()
 * wraps the statement between marker lines, opens it, prepares the panel and runs the dialog. A
 * search or a click on a column title rewrites the SQL held by m_query and reopens it, and
 * QueryAfterOpen() then fits the grid to the result. The query's current row carries the choice:
 * OK merely accepts, and choose() reads that row before the query is closed. Shortcuts and double
 * clicks go through the buttons' click(), so a disabled button ignores them too.
 */
#include "LookupDialog.h"

#include "DataGrid.h"
#include "DataSet.h"
#include "DataSetModel.h"
#include "ExceptionHook.h"
#include "ModuleError.h"
#include "SqlMarkers.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace {

const QString RowId = QStringLiteral("ROWID");
constexpr int MaximumColumnWidth = 360;

bool isRowId(const QString &name)
{
    return name.toUpper() == RowId;
}

// A busy cursor while the database works, restored on every path.
auto busyCursor()
{
    // The caller must keep the returned guard in a named variable; a discarded one would restore
    // the cursor at once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

} // namespace

// The name without its colon, as setParam() takes it; Predicado() adds the colon for the SQL text.
const QString LookupDialog::SearchParameter = QStringLiteral("PALAVRA_PESQUISA");

// Made on first use: the module-wide lookups are created while the library is being loaded.
const QStringList &LookupDialog::Operators()
{
    // Predicado() compares these texts literally and has a branch for each of them. A text it does
    // not know makes it throw, so a new operator needs a branch there.
    static const QStringList operators{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
                                       QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="),
                                       QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")};
    return operators;
}

LookupDialog::LookupDialog(const Options &options, QWidget *parent) : TF_Global_Form5(parent), m_options(options)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);
    resize(720, 460);

    B_OK = addToolButton(QStringLiteral("B_OK"));
    B_Cancela = addToolButton(QStringLiteral("B_Cancela"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    // The search box starts empty; Word_SearchChange() enables the button once there is a word.
    B_Localiza->setEnabled(false);
    B_Tabela = addToolButton(QStringLiteral("B_Tabela"));
    B_Tabela->hide();
    connectGuarded(B_OK, &QToolButton::clicked, this, &LookupDialog::B_OKClick);
    connectGuarded(B_Cancela, &QToolButton::clicked, this, &LookupDialog::B_CancelaClick);
    connectGuarded(B_Localiza, &QToolButton::clicked, this, &LookupDialog::B_LocalizaClick);

    m_query = new db::DataSet(this);
    m_query->setObjectName(QStringLiteral("Query"));
    connectGuarded(m_query, &db::DataSet::afterOpen, this, &LookupDialog::QueryAfterOpen);

    // the search panel
    Panel1 = new QWidget(clientArea());
    Panel1->setObjectName(QStringLiteral("Panel1"));
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ComboBox1->setMinimumContentsLength(14);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems(m_options.operators);
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    Word_Search->setMinimumWidth(200);
    Word_Search->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Word_Search, &QWidget::customContextMenuRequested, this, &LookupDialog::showWordSearchMenu);
    connectGuarded(Word_Search, &QLineEdit::textChanged, this, &LookupDialog::Word_SearchChange);
    RadioMaiuscula = new QRadioButton(Panel1);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    // The default makes B_LocalizaClick() compare in upper case on both sides.
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(Panel1);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(Panel1);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));

    auto *search = new QHBoxLayout;
    search->addWidget(ComboBox1);
    search->addWidget(ComboBox2);
    search->addWidget(Word_Search, 1);
    auto *cases = new QHBoxLayout;
    cases->addWidget(RadioMaiuscula);
    cases->addWidget(RadioMinuscula);
    cases->addWidget(RadioIdentico);
    cases->addStretch();
    auto *panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addLayout(search);
    panelLayout->addLayout(cases);

    // the list, read-only
    DBGrid1 = new DataGrid(clientArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setReadOnly(true);
    DBGrid1->setAlternatingRowColors(true);
    DBGrid1->setDataSet(m_query);
    DataSource1 = DBGrid1->dataModel();
    DataSource1->setObjectName(QStringLiteral("DataSource1"));
    connectGuarded(DBGrid1, &DataGrid::titleClicked, this, &LookupDialog::DBGrid1TitleClick);
    connectGuarded(DBGrid1, &QAbstractItemView::doubleClicked, this, &LookupDialog::DBGrid1DblClick);

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(Panel1);
    layout->addWidget(DBGrid1, 1);
    setReadingOrder({ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico, DBGrid1});

    // the dialog's and the grid's menu
    Pesquisar1 = new QAction(this);
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    Pesquisar1->setShortcutContext(Qt::WindowShortcut);
    OK1 = new QAction(this);
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    OK1->setShortcutContext(Qt::WidgetShortcut); // Enter in the search box searches
    Cancela1 = new QAction(this);
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    Cancela1->setShortcutContext(Qt::WindowShortcut);
    auto *separator = new QAction(this);
    separator->setObjectName(QStringLiteral("N1"));
    separator->setSeparator(true);
    connectGuarded(Pesquisar1, &QAction::triggered, this, [this] { B_Localiza->click(); });
    connectGuarded(OK1, &QAction::triggered, this, [this] { B_OK->click(); });
    connectGuarded(Cancela1, &QAction::triggered, this, [this] { B_Cancela->click(); });
    addActions({Pesquisar1, Cancela1});
    // OK1 is added to the grid alone: with its widget-only context, Enter accepts the row while
    // the grid has the focus.
    DBGrid1->addActions({Pesquisar1, separator, OK1, Cancela1});
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);

    // the search box's menu
    Localizar1 = new QAction(this);
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Localizar1->setShortcutContext(Qt::WidgetShortcut);
    Word_Search->addAction(Localizar1);
    connectGuarded(Localizar1, &QAction::triggered, this, &LookupDialog::Localizar1Click);
    connectGuarded(Word_Search, &QLineEdit::returnPressed, this, &LookupDialog::Localizar1Click);

    // Comes last because it writes to the buttons and actions created above.
    translateTexts();
}

void LookupDialog::translateTexts()
{
    setWindowTitle(tr("Pesquisa "));
    B_OK->setText(tr("&OK"));
    B_Cancela->setText(tr("&Cancela"));
    B_Localiza->setText(tr("&Localizar"));
    B_Tabela->setText(tr("&Tabela"));
    RadioMaiuscula->setText(tr("&Maiúsculas"));
    RadioMinuscula->setText(tr("Mi&núsculas"));
    RadioIdentico->setText(tr("&Idêntico"));
    Pesquisar1->setText(tr("&Localizar"));
    OK1->setText(tr("OK"));
    Cancela1->setText(tr("Cancela"));
    Localizar1->setText(tr("Localizar"));
}

void LookupDialog::showWordSearchMenu(const QPoint &position)
{
    // The caller owns the menu Qt creates here, so it is deleted after use. Localizar1 belongs to
    // the dialog and survives it.
    std::unique_ptr<QMenu> menu(Word_Search->createStandardContextMenu());
    QAction *first = menu->actions().value(0);
    // Both insertions go before the former first entry, giving Localizar, a separator, then the
    // standard entries. With an empty menu, first is null and they are appended.
    menu->insertAction(first, Localizar1);
    menu->insertSeparator(first);
    menu->exec(Word_Search->mapToGlobal(position));
}

// Returns the right-hand side of a condition and the value to bind to its parameter, so the word
// itself never becomes part of the SQL text. "Iniciado" with " ana " gives a LIKE on the parameter
// and, for a word without special characters, the value "ana%".
LookupDialog::Predicate LookupDialog::Predicado(const QString &operador, const QString &valor)
{
    const QString value = valor.trimmed();
    const QString parameter = u':' + SearchParameter;
    const QString like = QStringLiteral("LIKE ") + parameter + sqlmarkers::LikeEscape;
    // The % signs are added outside literalForLike(), so its treatment of the word does not touch
    // them.
    if (operador == QLatin1String("Contendo"))
        return {like, u'%' + sqlmarkers::literalForLike(value) + u'%'};
    if (operador == QLatin1String("Iniciado"))
        return {like, sqlmarkers::literalForLike(value) + u'%'};
    if (operador == QLatin1String("Finalizado"))
        return {like, u'%' + sqlmarkers::literalForLike(value)};
    // The operator does go into the SQL text, but only after it has matched one of these six.
    for (const char *comparison : {"=", "<", "<=", ">", ">=", "<>"})
        if (operador == QLatin1String(comparison))
            return {operador + u' ' + parameter, value};
    throw ModuleError(QStringLiteral("Operador de pesquisa desconhecido: %1").arg(operador));
}

// Making the statement a derived table lets a search or a sort address its result columns,
// whatever clauses it has itself. The marker lines show later rewrites where the condition and the
// order belong.
void LookupDialog::openWrapped(const QString &sql, const QString &orderField)
{
    // PostgreSQL wants a name for the derived table
    QStringList lines{QStringLiteral("SELECT * FROM ("), sql, QStringLiteral(") PESQUISA"), sqlmarkers::WhereMarker,
                      sqlmarkers::OrderByMarker};
    // With a blank order field the rows come in whatever order the database returns them.
    if (!orderField.trimmed().isEmpty())
        lines << QStringLiteral("ORDER BY ") + sqlmarkers::quotedName(orderField.trimmed());
    m_query->close();
    m_query->setSql(lines);
    m_query->open();
}

QVariant LookupDialog::choose(const QString &sql, const QString &orderField, int resultField, int defaultField,
                              int defaultOperator, pgStyle style)
{
    // Closes the query on every way out, exceptions included. The return value is worked out
    // before the guard runs, so currentValue() still reads an open query.
    const auto closeQuery = qScopeGuard([this] { m_query->close(); });
    openWrapped(sql, orderField);
    // Needs the open query, whose field names fill the column list.
    setStyle(style, defaultField, defaultOperator);
    // A null result can mean a cancelled dialog, no current row, or a null value in the chosen
    // column.
    return run() ? currentValue(resultField) : QVariant();
}

void LookupDialog::setStyle(pgStyle style, int defaultField, int defaultOperator)
{
    m_wordSearch = style == pgWordSearch;
    B_Localiza->setVisible(m_wordSearch);
    Panel1->setVisible(m_wordSearch);
    Pesquisar1->setEnabled(m_wordSearch);
    if (!m_wordSearch)
        return;
    ComboBox1->clear();
    for (int field = 0; field < m_query->fieldCount(); ++field)
        ComboBox1->addItem(m_query->fieldName(field));
    // defaultField counts from 1 over the query's columns, ROWID included, so it is applied before
    // ROWID is removed. With ROWID, CODIGO, NOME and a default of 2, CODIGO is selected and stays
    // selected when it moves up to index 0. A number past the end selects nothing.
    ComboBox1->setCurrentIndex(defaultField - 1 < ComboBox1->count() ? defaultField - 1 : -1);
    if (!m_options.rowIdSearchable) {
        // Runs backwards so that a removal does not shift the items still to be checked.
        for (int item = ComboBox1->count() - 1; item >= 0; --item)
            if (isRowId(ComboBox1->itemText(item)))
                ComboBox1->removeItem(item);
    }
    ComboBox2->setCurrentIndex(defaultOperator - 1 < ComboBox2->count() ? defaultOperator - 1 : -1);
}

bool LookupDialog::run()
{
    // stays above the window it was called from
    if (QWidget *caller = QApplication::activeWindow(); caller && caller != this) {
        // Asking for the id creates the native window; before that, windowHandle() can be null and
        // there would be nothing to attach to the caller.
        winId();
        if (QWindow *window = windowHandle())
            window->setTransientParent(caller->window()->windowHandle());
    }
    return exec() == QDialog::Accepted;
}

QVariant LookupDialog::currentValue(int resultField) const
{
    const int row = m_query->currentRow();
    // Checked before the column number, so an empty list gives a null value even when resultField
    // is out of range.
    if (row < 0)
        return {};
    if (resultField < 1 || resultField > m_query->fieldCount())
        throw ModuleError(QStringLiteral("A pesquisa não tem a coluna %1.").arg(resultField));
    // resultField counts from 1 and the data set from 0: result field 2 is read at index 1.
    return m_query->value(row, resultField - 1);
}

void LookupDialog::QueryAfterOpen()
{
    QStringList fields;
    for (int field = 0; field < m_query->fieldCount(); ++field)
        fields << m_query->fieldName(field);
    // the same columns again (a search, a sort) keep their widths: the grid fits them to the rows
    // found, or keeps them when nothing was found
    QStringList shownFields;
    for (int column = 0; column < DBGrid1->columnCount(); ++column)
        shownFields << DBGrid1->fieldOf(column);
    // Compared by name and order, so any difference in the column list rebuilds the grid's
    // columns.
    if (shownFields != fields) {
        QVector<GridColumn> columns;
        for (const QString &field : std::as_const(fields))
            columns.push_back(GridColumn(field, field, 0, CellEditor::Auto, true));
        DBGrid1->setColumns(columns);
    }
    int firstShown = -1;
    for (int column = 0; column < fields.size(); ++column) {
        const bool hidden = isRowId(fields.at(column));
        // ROWID is hidden rather than left out, which keeps grid column numbers equal to the
        // query's field numbers.
        DBGrid1->setColumnHidden(column, hidden);
        if (!hidden && firstShown < 0)
            firstShown = column;
        // Caps a wide column: one fitted at 500 pixels is cut to 360, one at 120 stays as it is.
        DBGrid1->setColumnWidth(column, std::min(DBGrid1->columnWidth(column), MaximumColumnWidth));
    }
    // the list starts on the query's current row (marked only where one row is chosen)
    if (m_query->currentRow() >= 0 && firstShown >= 0)
        DBGrid1->setCurrentIndex(DataSource1->index(m_query->currentRow(), firstShown));
}

void LookupDialog::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    if (m_wordSearch) {
        Word_Search->setFocus();
        // The word of an earlier search is still in the box; with it selected, typing replaces it.
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void LookupDialog::B_OKClick()
{
    accept();
}

void LookupDialog::B_CancelaClick()
{
    reject();
}

void LookupDialog::DBGrid1DblClick()
{
    B_OK->click();
}

void LookupDialog::Word_SearchChange()
{
    // This also governs F3 and Enter in the search box, since both end in click() on this button.
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void LookupDialog::Localizar1Click()
{
    B_Localiza->click();
    // A search with a single hit has already accepted and hidden the dialog. Otherwise the focus
    // goes to the list, even when the box was empty and no search ran.
    if (isVisible())
        DBGrid1->setFocus();
}

void LookupDialog::DBGrid1TitleClick(int column)
{
    const auto restore = busyCursor();
    const QString field = DataSource1->columns().value(column).field;
    // Starts from the SQL now in force, so a condition put in by an earlier search is part of what
    // gets sorted.
    m_query->setSql(sqlmarkers::sortedBy(m_query->sql(), field));
    m_query->open();
    DBGrid1->showSortOrder(column, Qt::AscendingOrder);
}

void LookupDialog::B_LocalizaClick()
{
    {
        // The inner block restores the cursor before the row count below can close the dialog.
        const auto restore = busyCursor();
        QStringList lines = m_query->sql();
        // The last markers are the wrapper's own; any inside the wrapped statement come earlier.
        int where = sqlmarkers::lastLineContaining(lines, sqlmarkers::WhereMarker);
        const int order = sqlmarkers::lastLineContaining(lines, sqlmarkers::OrderByMarker);
        if (where >= 0 && order > where)
            lines.erase(lines.begin() + where, lines.begin() + order);
        else if (where < 0)
            where = order >= 0 ? order : int(lines.size());

        const QString column = sqlmarkers::quotedName(ComboBox1->currentText());
        QString expression = column;
        QString word = Word_Search->text();
        // The column and the word are folded the same way: "Ana" is searched as "ANA" in UPPER of
        // the column. With RadioIdentico both stay as they are.
        if (RadioMaiuscula->isChecked()) {
            expression = QStringLiteral("UPPER(%1)").arg(column);
            word = word.toUpper();
        } else if (RadioMinuscula->isChecked()) {
            expression = QStringLiteral("LOWER(%1)").arg(column);
            word = word.toLower();
        }
        // Throws on an unknown operator while only the local copy of the lines has changed, so the
        // query keeps its SQL.
        const Predicate predicate = Predicado(ComboBox2->currentText(), word);
        lines.insert(where, sqlmarkers::WhereMarker);
        lines.insert(where + 1, QStringLiteral("WHERE ") + expression + u' ' + predicate.sql);
        m_query->setSql(lines);
        m_query->setParam(SearchParameter, predicate.value);
        m_query->open();
    }
    // A single hit is taken as the choice at once, and several start at the first row. With none,
    // the dialog stays open for another word.
    if (m_query->recordCount() == 1)
        B_OK->click();
    else if (m_query->recordCount() > 1)
        m_query->first();
}
