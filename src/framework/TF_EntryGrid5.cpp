/*
 * Builds a browse window over one main query and keeps its tool bar and popup menu in step with
 * the rows. Showing the window runs FormShow, which opens the criteria set, reads the user's
 * rights and then opens MainTable. Opening, posting or deleting in MainTable leads to
 * Ativa_Desativa_Botoes, which derives the button states from those rights and from whether there
 * is a row. Menu items click their button, so both ways end in the same virtual handler. Closing
 * the window goes through FormClose, while MainTable is closed by the destructor.
 */
#include "TF_EntryGrid5.h"

#include "CriteriaSet.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "ExceptionHook.h"
#include "SharedServices.h"
#include "StringTable.h"
#include "TF_FiltroGlobal2.h"
#include "TF_Listagem5.h"
#include "TitleSort.h"
#include "UpdateSql.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QShowEvent>
#include <QToolButton>

TF_EntryGrid5::TF_EntryGrid5(QWidget *parent) : TF_Global_Form5(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    // Both objects are children of the screen, so Qt deletes them with it. The SQL has to be
    // filled in before the first show, because FormShow opens MainTable.
    MainTable = new db::DataSet(this);
    MainTable->setObjectName(QStringLiteral("MainTable"));
    UPD_MainTable = new db::UpdateSql(this);
    UPD_MainTable->setObjectName(QStringLiteral("UPD_MainTable"));
    MainTable->setUpdateSql(UPD_MainTable);
    // These events can change whether there is a row at all, which is what the button states
    // depend on.
    for (auto signal : {&db::DataSet::afterOpen, &db::DataSet::afterPost, &db::DataSet::afterDelete})
        connect(MainTable, signal, this, &TF_EntryGrid5::Ativa_Desativa_Botoes);
    Q_Criterio_Filtro2 = new CriteriaSet(this);
    Q_Criterio_Filtro2->setObjectName(QStringLiteral("Q_Criterio_Filtro2"));

    Template_Separator1 = addToolSeparator(QStringLiteral("Template_Separator1"));
    B_Novo = addToolButton(QStringLiteral("B_Novo"));
    B_Altera = addToolButton(QStringLiteral("B_Altera"));
    B_Exclui = addToolButton(QStringLiteral("B_Exclui"));
    Template_Separator2 = addToolSeparator(QStringLiteral("Template_Separator2"));
    B_Localiza = addToolButton(QStringLiteral("B_Localiza"));
    B_Pesquisa_Principal = addToolButton(QStringLiteral("B_Pesquisa_Principal"));
    B_Pesquisa_Principal->hide();
    B_Filtro = addToolButton(QStringLiteral("B_Filtro"));
    B_Print = addToolButton(QStringLiteral("B_Print"));
    Template_Separator3 = addToolSeparator(QStringLiteral("Template_Separator3"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"));
    connectGuarded(B_Novo, &QToolButton::clicked, this, &TF_EntryGrid5::B_NovoClick);
    connectGuarded(B_Altera, &QToolButton::clicked, this, &TF_EntryGrid5::B_AlteraClick);
    connectGuarded(B_Exclui, &QToolButton::clicked, this, &TF_EntryGrid5::B_ExcluiClick);
    connectGuarded(B_Localiza, &QToolButton::clicked, this, &TF_EntryGrid5::B_LocalizaClick);
    connectGuarded(B_Filtro, &QToolButton::clicked, this, &TF_EntryGrid5::B_FiltroClick);
    connectGuarded(B_Print, &QToolButton::clicked, this, &TF_EntryGrid5::B_PrintClick);
    connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_EntryGrid5::B_SairClick);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    const auto menuItem = [this](const char *name, const QKeySequence &shortcut, void (TF_EntryGrid5::*click)()) {
        auto *item = new QAction(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcut(shortcut);
        connectGuarded(item, &QAction::triggered, this, click);
        PopupMenu1->addAction(item);
        addAction(item); // the shortcuts work anywhere in the window
        return item;
    };
    Novo1 = menuItem("Novo1", QKeySequence(Qt::Key_Insert), &TF_EntryGrid5::Novo1Click);
    Altera1 = menuItem("Altera1", QKeySequence(Qt::ALT | Qt::Key_Return), &TF_EntryGrid5::Altera1Click);
    Exclui1 = menuItem("Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete), &TF_EntryGrid5::Exclui1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Filtro1 = menuItem("Filtro1", QKeySequence(Qt::CTRL | Qt::Key_F), &TF_EntryGrid5::Filtro1Click);
    Imprime1 = menuItem("Imprime1", QKeySequence(Qt::CTRL | Qt::Key_P), &TF_EntryGrid5::Imprime1Click);
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N2"));
    Sair1 = menuItem("Sair1", QKeySequence(Qt::ALT | Qt::Key_F4), &TF_EntryGrid5::Sair1Click);
    // With this policy Qt emits a signal for the context menu; the point comes in window
    // coordinates and must be mapped to the screen for popup().
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });

    resize(900, 560);
    // Must follow the creation of the buttons and menu items, whose texts it sets. Called from a
    // constructor it reaches this class's version, not a derived override.
    translateTexts();
}

TF_EntryGrid5::~TF_EntryGrid5()
{
    // MainTable still exists here, since Qt deletes child objects later, in the base destructor.
    // An exception leaving a destructor would end the program, hence the guard.
    ExceptionHook::guard([this] { MainTable->close(); });
}

void TF_EntryGrid5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimized window is
    // restored; only a show made by the program loads rights and data.
    if (!event->spontaneous())
        ExceptionHook::guard([this] { FormShow(); });
}

void TF_EntryGrid5::FormShow()
{
    Q_Criterio_Filtro2->open();
    // Lets the window paint before the main query runs, while clicks and keys wait until the
    // rights and rows are there.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const Permissoes rights = LePermissoes();
    // The rights must be set before MainTable opens, because afterOpen already runs
    // Ativa_Desativa_Botoes with them.
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
    MainTable->open();
    Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::reject()
{
    close();
}

void TF_EntryGrid5::closeEvent(QCloseEvent *event)
{
    closeIf(event, [this] { return FormClose(); });
}

bool TF_EntryGrid5::FormClose()
{
    // An override that may refuse to close should decide before calling this version, which closes
    // the criteria set at once.
    Q_Criterio_Filtro2->close();
    return true;
}

void TF_EntryGrid5::Ativa_Desativa_Botoes()
{
    B_Novo->setEnabled(!NO_Insert);
    // With three rows and NO_Delete set, change and print are enabled and delete is not; with no
    // rows all three are disabled.
    const bool hasRow = MainTable->isOpen() && !MainTable->isEmpty();
    // a button the screen hid keeps its state
    if (!B_Altera->isHidden())
        B_Altera->setEnabled(hasRow);
    // isHidden() reflects the button's own hiding; isVisible() would also be false while the whole
    // window is off screen, and the update would be missed.
    if (!B_Exclui->isHidden())
        B_Exclui->setEnabled(hasRow && !NO_Delete);
    if (!B_Print->isHidden())
        B_Print->setEnabled(hasRow);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    Imprime1->setEnabled(B_Print->isEnabled());
}

// The buttons are connected to these virtual members, so a derived override is reached without
// connecting anything again.
void TF_EntryGrid5::B_NovoClick() {}

void TF_EntryGrid5::B_AlteraClick() {}

void TF_EntryGrid5::B_ExcluiClick() {}

void TF_EntryGrid5::B_LocalizaClick()
{
    takeFocusAway();
}

void TF_EntryGrid5::B_FiltroClick()
{
    TF_FiltroGlobal2 F_FiltroGlobal2(this);
    // copy() takes the source first. The criteria must be in the dialog before Filtro, which runs
    // it modally.
    CriteriaSet::copy(*Q_Criterio_Filtro2, *F_FiltroGlobal2.Q_Criterio());
    F_FiltroGlobal2.Filtro(MainTable);
    // the criteria of an accepted filter are where the next one starts
    if (F_FiltroGlobal2.OK())
        CriteriaSet::copy(*F_FiltroGlobal2.Q_Criterio(), *Q_Criterio_Filtro2);
}

void TF_EntryGrid5::B_PrintClick()
{
    const DataGrid *listed = Grid ? Grid : cxGridTV ? cxGridTV : cxGridBandTV;
    if (!listed)
        return;
    TF_Listagem5 listing;
    F_Listagem5 = &listing;
    // Declared after the listing, so it runs first on leaving: the global pointer is cleared
    // before the object it points to is destroyed, also when an exception is thrown.
    const auto release = qScopeGuard([] { F_Listagem5 = nullptr; });
    listing.CriaRelatorio(listed);
    listing.setTitle(StringTable::entryGrid5().text(QStringLiteral("IDS_0")) + windowTitle());
    listing.Preview();
}

void TF_EntryGrid5::B_SairClick()
{
    close();
}

void TF_EntryGrid5::Novo1Click()
{
    // click() does nothing on a disabled button, so a shortcut obeys the states set by
    // Ativa_Desativa_Botoes. The other item handlers rely on this too.
    B_Novo->click();
}

void TF_EntryGrid5::Altera1Click()
{
    B_Altera->click();
}

void TF_EntryGrid5::Exclui1Click()
{
    B_Exclui->click();
}

void TF_EntryGrid5::Filtro1Click()
{
    B_Filtro->click();
}

void TF_EntryGrid5::Imprime1Click()
{
    B_Print->click();
}

void TF_EntryGrid5::Sair1Click()
{
    B_Sair->click();
}

void TF_EntryGrid5::CliqueTitulo(DataGrid *grid, int column)
{
    if (grid && grid->dataSet())
        TitleSort::sortQuery(*grid->dataSet(), TitleSort::orderByLine(grid->fieldOf(column)),
                             TitleSort::WhereMarkerRule::WhenTextHasNone);
}

void TF_EntryGrid5::CliqueTituloCxGrid(DataGrid *pGrid, int column)
{
    if (!pGrid || !pGrid->dataSet())
        return;
    // Decides both the new order and the new mark: a column shown ascending is sorted DESC and
    // marked descending, and the next click gives ASC again.
    const bool shownAscending = pGrid->sortOrder(column) == Qt::AscendingOrder;
    TitleSort::sortQuery(*pGrid->dataSet(),
                         TitleSort::orderByLine(pGrid->fieldOf(column), shownAscending ? QStringLiteral("DESC") : QStringLiteral("ASC")),
                         TitleSort::WhereMarkerRule::WhenTextHasNone);
    // Changed only after sortQuery has returned, so a sort that throws leaves the old mark in
    // place.
    pGrid->showSortOrder(column, shownAscending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

bool TF_EntryGrid5::FormKeyPress(QKeyEvent *event)
{
    return navigateOnEnter(EnterNavigation::EveryControlIsLeft, event);
}

void TF_EntryGrid5::translateTexts()
{
    // Each entry gives a button and its menu item the same texts; nullptr marks a command without
    // a menu item.
    setCommandTexts({
        {B_Novo, Novo1, tr("&Novo"), tr("Cria um novo registro")},
        {B_Altera, Altera1, tr("&Altera"), tr("Altera o registro corrente")},
        {B_Exclui, Exclui1, tr("&Exclui"), tr("Exclui o registro corrente")},
        {B_Localiza, nullptr, tr("&Localiza"), tr("Localiza um registro")},
        {B_Pesquisa_Principal, nullptr, tr("&Pesquisa"), tr("Localiza um registro")},
        {B_Filtro, Filtro1, tr("&Filtro"), tr("Filtra os dados")},
        {B_Print, Imprime1, tr("&Imprime"), tr("Imprime relatório de conferência")},
        {B_Sair, Sair1, tr("&Sair"), tr("Fechar a janela")},
    });
}
