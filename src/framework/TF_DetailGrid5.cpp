/*
 * Runs the edit screen for a record of a data set the caller supplies. The entry points store it
 * in MainTable before anything else uses it; new and changed records then go through runModal,
 * which cancels a row left open. Saving and deleting pass through writeCachedUpdates with hooks
 * for the checks, OnCommit and recovery. Without update rights, AlteraRegistro raises
 * SaveObjectsNow, the first activation disables the controls, and restoreReadOnlyRun later gives
 * back the states kept in SavedObjects.
 */
#include "TF_DetailGrid5.h"

#include "CachedWrite.h"
#include "Connection.h"
#include "DataGrid.h"
#include "DataSet.h"
#include "ExceptionHook.h"
#include "SharedServices.h"
#include "StringTable.h"
#include "TitleSort.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabBar>
#include <QToolButton>

namespace {

const QString SpeedButtonClass = QStringLiteral("TSpeedButton");
const QString MenuItemClass = QStringLiteral("TMenuItem");
const QString GridClass = QStringLiteral("TDBGrid");

// Compares the meta object itself, where qobject_cast would accept subclasses too: a derived
// button or grid with its own Q_OBJECT is not matched.
template <typename Exact>
bool isExactly(const QObject *object)
{
    return object->metaObject() == &Exact::staticMetaObject;
}

// Controls whose inner parts (an edit's buttons, a view's editors) are not controls of the screen.
bool isComposite(const QWidget *widget)
{
    // A QScrollArea is the exception among the scrolling views: it merely holds other controls, so
    // the search has to go into it.
    if (qobject_cast<const QAbstractScrollArea *>(widget))
        return !qobject_cast<const QScrollArea *>(widget);
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QTabBar *>(widget);
}

// The screen's own tool buttons and basic grids, in the order of the widget tree.
void collectControls(QWidget *container, QList<QWidget *> &controls)
{
    for (QWidget *child : container->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // A child that is a window of its own, such as a popup menu or another dialog, is left out
        // together with everything in it.
        if (child->isWindow())
            continue;
        if (isExactly<QToolButton>(child)
            || (isExactly<DataGrid>(child) && static_cast<DataGrid *>(child)->kind() == DataGrid::Kind::Basic))
            controls << child;
        if (!isComposite(child))
            collectControls(child, controls);
    }
}

} // namespace

TF_DetailGrid5::TF_DetailGrid5(QWidget *parent) : TF_Global_Form5(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    // sized to the screen it opens on (WindowPlacement), so it may be resized as well
    setSizeGripEnabled(true);

    Template_Separator1 = addToolSeparator(QStringLiteral("Template_Separator1"));
    B_Novo = addToolButton(QStringLiteral("B_Novo"));
    B_Grava = addToolButton(QStringLiteral("B_Grava"));
    Template_Separator2 = addToolSeparator(QStringLiteral("Template_Separator2"));
    B_Sair = addToolButton(QStringLiteral("B_Sair"));
    connectGuarded(B_Novo, &QToolButton::clicked, this, &TF_DetailGrid5::B_NovoClick);
    connectGuarded(B_Grava, &QToolButton::clicked, this, &TF_DetailGrid5::B_GravaClick);
    connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_DetailGrid5::B_SairClick);

    const auto menuItem = [this](QMenu *menu, const char *name, const QKeySequence &shortcut) {
        auto *item = new QAction(this);
        item->setObjectName(QString::fromLatin1(name));
        item->setShortcut(shortcut);
        menu->addAction(item);
        return item;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Novo1 = menuItem(PopupMenu1, "Novo1", QKeySequence(Qt::Key_Insert));
    Grava1 = menuItem(PopupMenu1, "Grava1", QKeySequence(Qt::CTRL | Qt::Key_S));
    PopupMenu1->addSeparator()->setObjectName(QStringLiteral("N1"));
    Sair1 = menuItem(PopupMenu1, "Sair1", QKeySequence(Qt::Key_Escape));
    connectGuarded(Novo1, &QAction::triggered, this, &TF_DetailGrid5::Novo1Click);
    connectGuarded(Grava1, &QAction::triggered, this, &TF_DetailGrid5::Grava1Click);
    connectGuarded(Sair1, &QAction::triggered, this, &TF_DetailGrid5::Sair1Click);
    addActions({Novo1, Grava1, Sair1}); // the shortcuts work anywhere in the window
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { PopupMenu1->popup(mapToGlobal(at)); });

    // These items are not added to the window as the ones above are: Adiciona1 shares the Insert
    // key with Novo1, and Qt fires neither of two shortcuts that are ambiguous in one window.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Adiciona1 = menuItem(PopupMenu2, "Adiciona1", QKeySequence(Qt::Key_Insert));
    Modifica1 = menuItem(PopupMenu2, "Modifica1", QKeySequence(Qt::Key_Return));
    Exclui1 = menuItem(PopupMenu2, "Exclui1", QKeySequence(Qt::CTRL | Qt::Key_Delete));

    // An empty function by default, so that the write paths can call it without a test. It
    // receives true after a delete and false after a save.
    OnCommit = [](bool) {};
    // Kept in a variable and not called directly, because a read-only run takes the handler away
    // and gives it back later.
    m_onShow = [this] { FormShow(); };
    setKeyPreview(true);
    // Comes last, since it writes to the buttons and menu items created above.
    translateTexts();
}

TF_DetailGrid5::~TF_DetailGrid5() = default;

void TF_DetailGrid5::readPermissions()
{
    // Read again each time a record is opened for insert or change, so the flags do not carry over
    // from an earlier opening.
    const Permissoes rights = LePermissoes();
    NO_Insert = rights.NO_Insert;
    NO_Update = rights.NO_Update;
    NO_Delete = rights.NO_Delete;
}

void TF_DetailGrid5::runModal()
{
    exec();
    // exec returns however the dialog ended; a row still in insert or edit is given up here, so
    // that the caller does not get its data set back in the middle of an edit.
    cancelPendingRow();
}

void TF_DetailGrid5::cancelPendingRow()
{
    // A missing table counts as inactive, which leaves nothing to cancel.
    const db::DataSet::State state = MainTable ? MainTable->state() : db::DataSet::State::Inactive;
    if (state == db::DataSet::State::Insert || state == db::DataSet::State::Edit)
        MainTable->cancel();
}

void TF_DetailGrid5::NovoRegistro(db::DataSet *MTable)
{
    MainTable = MTable;
    readPermissions();
    // The form object can be used again after a read-only run; its controls must work again before
    // a new record is typed, and a pending SaveObjectsNow is dropped.
    restoreReadOnlyRun();
    Novo();
    runModal();
}

void TF_DetailGrid5::AlteraRegistro(db::DataSet *MTable)
{
    MainTable = MTable;
    readPermissions();
    // A read-only run left the show handler empty; without this the screen would open without its
    // FormShow step.
    if (!m_onShow)
        m_onShow = m_keptOnShow;
    // Only a request: FormActivate carries it out after the show handler has run, so the screen is
    // set up before its controls are disabled.
    SaveObjectsNow = NO_Update;
    Altera();
    runModal();
}

void TF_DetailGrid5::ConsultaRegistro(db::DataSet *MTable)
{
    MainTable = MTable;
    const bool gravaEnabled = Grava1->isEnabled();
    const bool novoEnabled = Novo1->isEnabled();
    for (QToolButton *button : {B_Grava, B_Novo})
        button->setEnabled(false);
    for (QAction *item : {Grava1, Novo1})
        item->setEnabled(false);
    // The states are given back when the scope is left, also by an exception. Each button gets the
    // state its menu item had, as the two stand for one command.
    const auto restore = qScopeGuard([&] {
        B_Grava->setEnabled(gravaEnabled);
        Grava1->setEnabled(gravaEnabled);
        B_Novo->setEnabled(novoEnabled);
        Novo1->setEnabled(novoEnabled);
    });
    exec();
}

void TF_DetailGrid5::ExcluiRegistro(db::DataSet *MTable, bool Pergunta, MessageAnswer Retorno)
{
    MainTable = MTable;
    // Without Pergunta no question is shown and Retorno counts as the reply, so a caller that has
    // already asked passes Yes. Any other value leaves the row alone.
    const MessageAnswer answer = Pergunta ? MessageService::confirm(StringTable::detailGrid5().text(QStringLiteral("IDS_0")))
                                          : Retorno;
    if (answer != MessageAnswer::Yes)
        return;
    db::writeCachedUpdates(*MainTable, [this] { return writeLock(); },
                           {.beforeApply =
                                [this] {
                                    checkBeforeWrite(true);
                                    MainTable->deleteRecord();
                                },
                            .afterApply = [this] { OnCommit(true); },
                            // the row comes back as it was read
                            .onFailure = [this] { ExceptionHook::guard([this] { Cancela(); }); }});
}

void TF_DetailGrid5::Novo()
{
    MainTable->insert();
}

void TF_DetailGrid5::Altera()
{
    MainTable->edit();
}

void TF_DetailGrid5::Grava()
{
    // Posting closes the edit of the row, which is why the failure hook calls Altera to open it
    // again. checkBeforeWrite gets false here and true for a delete.
    db::writeCachedUpdates(*MainTable, [this] { return writeLock(); },
                           {// posted before the transaction begins: what the row's checks ask the user is not
                            // asked while the transaction holds a lock that other workstations wait for
                            .beforeTransaction = [this] { MainTable->post(); },
                            .beforeApply = [this] { checkBeforeWrite(false); },
                            .afterApply = [this] { OnCommit(false); },
                            // the user's input stays in the row, in edit
                            .onFailure = [this] { ExceptionHook::guard([this] { Altera(); }); }});
}

void TF_DetailGrid5::Cancela()
{
    MainTable->cancelUpdates();
}

bool TF_DetailGrid5::ExecutaOnExit()
{
    // Saving and closing go through this first. False means that the edit in progress could not be
    // finished, and the caller must stop there.
    return finishPendingEdit();
}

void TF_DetailGrid5::showEvent(QShowEvent *event)
{
    TF_Global_Form5::showEvent(event);
    // A spontaneous event comes from the window system, for example when a minimised window is
    // restored; the opening steps must not run again then.
    if (event->spontaneous())
        return;
    ExceptionHook::guard([this] {
        if (m_onShow)
            m_onShow();
    });
    // Guarded apart from the show handler, so that an error there does not keep the screen from
    // turning read-only.
    ExceptionHook::guard([this] { FormActivate(); });
}

void TF_DetailGrid5::FormShow()
{
    // The first field may be absent, disabled or hidden; the focus is then left where it is.
    if (FirstTabField && FirstTabField->isEnabled() && FirstTabField->isVisible())
        FirstTabField->setFocus(Qt::OtherFocusReason);
}

void TF_DetailGrid5::FormActivate()
{
    if (SaveObjectsNow)
        startReadOnlyRun();
}

void TF_DetailGrid5::startReadOnlyRun()
{
    // states kept by a run never given back are the ones to keep, not the disabled ones of now
    restoreReadOnlyRun();
    // The handler is put aside for the length of the run; showEvent and B_NovoClick test m_onShow
    // before they call it.
    m_keptOnShow = m_onShow;
    m_onShow = nullptr;

    QList<QWidget *> controls;
    collectControls(this, controls);
    for (QWidget *control : std::as_const(controls)) {
        if (auto *grid = qobject_cast<DataGrid *>(control)) {
            // A grid is made read-only instead of disabled, so its rows can still be scrolled and
            // read. The entry keeps the earlier flag, since a grid may have been read-only before.
            SavedObjects.push_back({grid, GridClass, false, grid->isReadOnly()});
            grid->setReadOnly(true);
        } else if (control != B_Sair) {
            // B_Sair is left out, and Sair1 below as well, so that the user can still leave the
            // screen.
            SavedObjects.push_back({control, SpeedButtonClass, control->isEnabled(), false});
            control->setEnabled(false);
        }
    }
    // menuItem makes this form the parent of its actions, so the items of both popup menus are
    // found here. A separator belongs to its menu and is not.
    for (QAction *item : findChildren<QAction *>(Qt::FindDirectChildrenOnly)) {
        if (!isExactly<QAction>(item) || item == Sair1)
            continue;
        SavedObjects.push_back({item, MenuItemClass, item->isEnabled(), false});
        item->setEnabled(false);
    }
    // The request is used up: a later activation does not start a second run, which would have to
    // give back and save the states again.
    SaveObjectsNow = false;
}

void TF_DetailGrid5::restoreReadOnlyRun()
{
    // Only an empty handler is replaced, so one that was set in the meantime stays.
    if (m_keptOnShow && !m_onShow)
        m_onShow = m_keptOnShow;
    for (const TSavedObject &saved : SavedObjects) {
        QObject *object = saved.SavedObject;
        if (!object)
            continue;
        // The casts rest on the class name stored by startReadOnlyRun, so a new kind of saved
        // object needs its own name and its own branch here. A grid gets its read-only flag back,
        // the others their enabled state.
        if (saved.SavedClass == GridClass)
            static_cast<DataGrid *>(object)->setReadOnly(saved.ReadOnly);
        else if (saved.SavedClass == MenuItemClass)
            static_cast<QAction *>(object)->setEnabled(saved.Enabled);
        else
            static_cast<QWidget *>(object)->setEnabled(saved.Enabled);
    }
    // With the list empty, a second call changes no control.
    SavedObjects.clear();
    SaveObjectsNow = false;
}

void TF_DetailGrid5::B_NovoClick()
{
    if (!ExecutaOnExit())
        return;
    // If the save throws, neither the insert nor the handler below is reached, and the user stays
    // on the row that failed.
    Grava();
    Novo();
    // The window stays open and gets no new show event, so the handler is called by hand to
    // prepare the screen for the next record.
    if (m_onShow)
        m_onShow();
}

void TF_DetailGrid5::B_GravaClick()
{
    if (!ExecutaOnExit())
        return;
    Grava();
    // Reached only when the save did not throw; closing still goes through FormClose.
    close();
}

void TF_DetailGrid5::B_SairClick()
{
    close();
}

void TF_DetailGrid5::Novo1Click()
{
    // click() does nothing on a disabled button, so the menu item and its shortcut follow the
    // button's state.
    B_Novo->click();
}

void TF_DetailGrid5::Grava1Click()
{
    B_Grava->click();
}

void TF_DetailGrid5::Sair1Click()
{
    B_Sair->click();
}

void TF_DetailGrid5::reject()
{
    // QDialog would hide the window on reject without a close event; going through close() makes
    // FormClose ask about unsaved data on this path too.
    close();
}

void TF_DetailGrid5::closeEvent(QCloseEvent *event)
{
    closeIf(event, [this] { return FormClose(); });
}

bool TF_DetailGrid5::FormClose()
{
    if (!MainTable || NO_Update)
        return true;
    const db::DataSet::State state = MainTable->state();
    // a control that refuses what was typed (a date that does not exist) keeps the screen open
    if ((state == db::DataSet::State::Insert || state == db::DataSet::State::Edit) && !ExecutaOnExit())
        return false;
    // The question appears only for a table with cached updates that has a pending update or a
    // modified row; otherwise the screen closes silently.
    if (!MainTable->cachedUpdates() || !(MainTable->updatesPending() || RegistroModificado(MainTable)))
        return true;
    switch (MessageService::confirm(StringTable::detailGrid5().text(QStringLiteral("IDS_1")), MessageButtons::YesNoCancel)) {
    case MessageAnswer::Cancel:
        return false;
    case MessageAnswer::Yes:
        Grava();
        return true;
    // No ends here and drops the changes. Escape in the message box gives Cancel instead and keeps
    // the screen open.
    default:
        Cancela();
        return true;
    }
}

void TF_DetailGrid5::CliqueTitulo(DataGrid *grid, int column)
{
    // A click is ignored when the grid has no data set, as there is no query to sort.
    if (grid && grid->dataSet())
        TitleSort::sortQuery(*grid->dataSet(), TitleSort::orderByLine(grid->fieldOf(column)),
                             TitleSort::WhereMarkerRule::WhenNoSortWasFound);
}

bool TF_DetailGrid5::FormKeyPress(QKeyEvent *event)
{
    return navigateOnEnter(EnterNavigation::MemosTakeEnter, event);
}

void TF_DetailGrid5::translateTexts()
{
    // A tool button and its menu item share one caption and one hint, so the two cannot drift
    // apart. The items of the second menu have no button and get a caption only.
    setCommandTexts({
        {B_Novo, Novo1, tr("&Novo"), tr("Gravar e inserir um registro")},
        {B_Grava, Grava1, tr("&Grava"), tr("Gravar e fechar a tela")},
        {B_Sair, Sair1, tr("&Sair"), tr("Fechar a janela")},
    });
    Adiciona1->setText(tr("&Adiciona"));
    Modifica1->setText(tr("&Modifica"));
    Exclui1->setText(tr("&Exclui"));
}
