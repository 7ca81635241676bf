/*
 * Builds the preview window around a ReportViewer and keeps its page box, zoom list and status
 * label in step with that viewer. Execute stores a copy of the report, hands the rendered pages to
 * the viewer and blocks until the window closes. Buttons, menu actions and the page box's keys all
 * act on the viewer, whose pageChanged signal writes the current page back into the box. An event
 * filter on the box gives its keys a new meaning and, through the Executed flag, lays the report
 * out once more at the first visit to the box after each showing.
 */
#include "TF_Preview.h"

#include "ExceptionHook.h"
#include "ReportPrinter.h"
#include "ReportRenderer.h"
#include "ReportViewer.h"
#include "TNumEdit.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The zoom list's entries: what each one does, in the list's order.
struct ZoomEntry
{
    // Handed to setZoom together with percent when the entry is chosen.
    report::ReportViewer::Zoom zoom;
    // setZoom takes a percentage for every entry, so the page width and whole page entries carry
    // 100 as well.
    int percent;
};

// The combo box index is used directly as the index here, and translateTexts lists the captions in
// the same order, so an entry added or moved needs the same change there. Index 4, for instance,
// is 25 percent. Entries 2 and 7 both mean 100 percent under different captions, and entry 0 is
// the one showEvent applies.
const ZoomEntry ZoomEntries[] = {
    {report::ReportViewer::Zoom::PageWidth, 100}, {report::ReportViewer::Zoom::WholePage, 100},
    {report::ReportViewer::Zoom::Percent, 100},   {report::ReportViewer::Zoom::Percent, 10},
    {report::ReportViewer::Zoom::Percent, 25},    {report::ReportViewer::Zoom::Percent, 50},
    {report::ReportViewer::Zoom::Percent, 75},    {report::ReportViewer::Zoom::Percent, 100},
    {report::ReportViewer::Zoom::Percent, 150},
};

// Page Up and Page Down move the view this many scroll bar steps before they turn the page.
constexpr int StepsPerPageKey = 10;

// Negative steps move up or left. QScrollBar limits the value to its range, so an overshoot stops
// at the end: at 150 with a single step of 20, -10 steps aim at -50 and land on a minimum of 0.
void scrollBy(QScrollBar *bar, int steps)
{
    bar->setValue(bar->value() + steps * bar->singleStep());
}

} // namespace

TF_Preview::TF_Preview(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Preview"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    resize(1000, 760);

    auto *toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("Panel_ToolBar"));
    // A plain child widget paints no background of its own, so the white palette shows only with
    // this switched on.
    toolBar->setAutoFillBackground(true);
    QPalette white = toolBar->palette();
    white.setColor(QPalette::Window, Qt::white);
    toolBar->setPalette(white);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 2);
    buttons->setSpacing(2);

    B_Sair = addButton(QStringLiteral("B_Sair"));
    B_Imprime = addButton(QStringLiteral("B_Imprime"));
    B_Primeira = addButton(QStringLiteral("B_Primeira"));
    B_Primeira->setIcon(style()->standardIcon(QStyle::SP_MediaSkipBackward));
    B_Anterior = addButton(QStringLiteral("B_Anterior"));
    B_Anterior->setIcon(style()->standardIcon(QStyle::SP_MediaSeekBackward));
    B_Proxima = addButton(QStringLiteral("B_Proxima"));
    B_Proxima->setIcon(style()->standardIcon(QStyle::SP_MediaSeekForward));
    B_Ultima = addButton(QStringLiteral("B_Ultima"));
    B_Ultima->setIcon(style()->standardIcon(QStyle::SP_MediaSkipForward));
    for (QToolButton *page : {B_Primeira, B_Anterior, B_Proxima, B_Ultima})
        page->setToolButtonStyle(Qt::ToolButtonIconOnly);

    L_Paginacao = new QLabel(toolBar);
    NumEdit1 = new TNumEdit(toolBar);
    NumEdit1->setObjectName(QStringLiteral("NumEdit1"));
    NumEdit1->setDecimals(0);
    NumEdit1->setAlignment(Qt::AlignHCenter);
    NumEdit1->setShowSeparator(true);
    NumEdit1->setValue(1);
    NumEdit1->setFixedWidth(64);
    L_Paginacao->setBuddy(NumEdit1);
    L_Zoom = new QLabel(toolBar);
    AdrockComboBox1 = new QComboBox(toolBar);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    // The items start empty and get their captions from translateTexts, which sets them by index
    // and adds none.
    for (int entry = 0; entry < int(std::size(ZoomEntries)); ++entry)
        AdrockComboBox1->addItem(QString());
    AdrockComboBox1->setMinimumContentsLength(18);
    L_Zoom->setBuddy(AdrockComboBox1);

    for (QToolButton *button : {B_Sair, B_Imprime, B_Primeira, B_Anterior, B_Proxima, B_Ultima})
        buttons->addWidget(button);
    buttons->addSpacing(12);
    buttons->addWidget(L_Paginacao);
    buttons->addWidget(NumEdit1);
    buttons->addSpacing(12);
    buttons->addWidget(L_Zoom);
    buttons->addWidget(AdrockComboBox1);
    buttons->addStretch();
    auto *rule = new QFrame(toolBar);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    auto *toolBarLayout = new QVBoxLayout(toolBar);
    toolBarLayout->setContentsMargins(0, 5, 0, 0);
    toolBarLayout->setSpacing(2);
    // The buttons were created as children of the dialog; joining their row to the tool bar's
    // layout is what moves them into the tool bar.
    toolBarLayout->addLayout(buttons);
    toolBarLayout->addWidget(rule);

    ppViewer1 = new report::ReportViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // Makes the viewer emit customContextMenuRequested, which is connected below to open
    // PopupMenu1.
    ppViewer1->setContextMenuPolicy(Qt::CustomContextMenu);

    L_Status = new QLabel(this);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    L_Status->setFrameShape(QFrame::StyledPanel);
    L_Status->setFrameShadow(QFrame::Sunken);
    L_Status->setContentsMargins(4, 1, 4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    // The stretch of 1 gives the viewer all the height that the tool bar and the status line
    // leave.
    layout->addWidget(ppViewer1, 1);
    layout->addWidget(L_Status);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Imprime1 = PopupMenu1->addAction(QString());
    Imprime1->setObjectName(QStringLiteral("Imprime1"));
    Imprime1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    IrParaPagina1 = PopupMenu1->addAction(QString());
    IrParaPagina1->setObjectName(QStringLiteral("IrParaPagina1"));
    IrParaPagina1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = PopupMenu1->addAction(QString());
    Zoom1->setObjectName(QStringLiteral("Zoom1"));
    Zoom1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    PopupMenu1->addSeparator();
    Sair1 = PopupMenu1->addAction(QString());
    Sair1->setObjectName(QStringLiteral("Sair1"));
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    // the shortcuts work without the menu being open
    addActions({Imprime1, IrParaPagina1, Zoom1, Sair1});

    connectGuarded(B_Sair, &QToolButton::clicked, this, &TF_Preview::B_SairClick);
    connectGuarded(B_Imprime, &QToolButton::clicked, this, &TF_Preview::B_ImprimeClick);
    connectGuarded(B_Primeira, &QToolButton::clicked, this, &TF_Preview::B_PrimeiraClick);
    connectGuarded(B_Anterior, &QToolButton::clicked, this, &TF_Preview::B_AnteriorClick);
    connectGuarded(B_Proxima, &QToolButton::clicked, this, &TF_Preview::B_ProximaClick);
    connectGuarded(B_Ultima, &QToolButton::clicked, this, &TF_Preview::B_UltimaClick);
    connectGuarded(Imprime1, &QAction::triggered, this, &TF_Preview::B_ImprimeClick);
    connectGuarded(IrParaPagina1, &QAction::triggered, this, &TF_Preview::IrParaPagina1Click);
    connectGuarded(Zoom1, &QAction::triggered, this, &TF_Preview::Zoom1Click);
    connectGuarded(Sair1, &QAction::triggered, this, &TF_Preview::B_SairClick);
    connectGuarded(AdrockComboBox1, &QComboBox::activated, this, &TF_Preview::AdrockComboBox1Change);
    connectGuarded(ppViewer1, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint &position) { PopupMenu1->popup(ppViewer1->mapToGlobal(position)); });
    // The box follows the viewer whichever control turned the page. While the box has the focus,
    // setValue also selects its text, so the next digit typed replaces the number.
    connect(ppViewer1, &report::ReportViewer::pageChanged, NumEdit1, [this](int page) { NumEdit1->setValue(page); });
    connect(ppViewer1, &report::ReportViewer::statusChanged, L_Status, &QLabel::setText);
    // From here on eventFilter sees the box's keys and focus changes before the box does.
    NumEdit1->installEventFilter(this);

    setTabOrder(NumEdit1, AdrockComboBox1);
    setTabOrder(AdrockComboBox1, ppViewer1);
    // Has to come after all widgets and actions exist, since it writes to them and reads the
    // viewer's status text.
    translateTexts();
}

// The button takes no focus, so a click on it leaves the page box focused and causes no FocusOut
// there. A number typed but not confirmed is therefore not jumped to by pressing a tool button.
QToolButton *TF_Preview::addButton(const QString &name)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFixedHeight(26);
    button->setMinimumWidth(26);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

void TF_Preview::Execute(const report::Report &report)
{
    // Kept for regenerate, which renders again after this call has put its pages into the viewer.
    m_report = report;
    ppViewer1->setDocument(report::render(report));
    // Set before exec so that the window opens maximised; exec then leads to showEvent, which
    // resets the zoom and the focus.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

void TF_Preview::B_SairClick()
{
    close();
}

void TF_Preview::B_ImprimeClick()
{
    // Prints the document the viewer currently holds, that is the result of the last rendering by
    // Execute or regenerate.
    report::ReportPrinter::print(ppViewer1->document(), this);
}

void TF_Preview::B_PrimeiraClick()
{
    ppViewer1->setCurrentPage(1);
}

void TF_Preview::B_AnteriorClick()
{
    // On the first page this asks for page 0; keeping within the pages is left to setCurrentPage,
    // as it is in B_ProximaClick.
    ppViewer1->setCurrentPage(ppViewer1->currentPage() - 1);
}

void TF_Preview::B_ProximaClick()
{
    ppViewer1->setCurrentPage(ppViewer1->currentPage() + 1);
}

void TF_Preview::B_UltimaClick()
{
    ppViewer1->setCurrentPage(ppViewer1->pageCount());
}

void TF_Preview::IrParaPagina1Click()
{
    // Taking the focus makes the box select its whole number, ready to be overtyped, and may set
    // off the one regeneration in eventFilter.
    NumEdit1->setFocus(Qt::ShortcutFocusReason);
}

void TF_Preview::Zoom1Click()
{
    AdrockComboBox1->setFocus(Qt::ShortcutFocusReason);
}

// Connected to activated, which QComboBox emits for a choice by the user but not for
// setCurrentIndex. That is why showEvent has to call setZoom itself.
void TF_Preview::AdrockComboBox1Change(int index)
{
    if (index < 0 || index >= int(std::size(ZoomEntries)))
        return;
    ppViewer1->setZoom(ZoomEntries[index].zoom, ZoomEntries[index].percent);
    // Puts the keyboard back on the page box, where the arrow and page keys scroll the pages
    // instead of changing the zoom entry.
    NumEdit1->setFocus(Qt::OtherFocusReason);
}

// Runs on Enter and whenever the box loses the focus. An empty box counts as 0, because TNumEdit
// reads empty text as 0. The number is written back explicitly, so the box is right even when the
// request leaves the page unchanged and no pageChanged can be counted on.
void TF_Preview::goToPageInBox()
{
    ppViewer1->setCurrentPage(int(NumEdit1->value()));
    // a number out of range shows the page the viewer went to
    NumEdit1->setValue(ppViewer1->currentPage());
}

// Does nothing before the first Execute. The page is read before the new document goes in and
// asked for again afterwards, so the user stays where they were.
void TF_Preview::regenerate()
{
    if (!m_report)
        return;
    const int page = ppViewer1->currentPage();
    ppViewer1->setDocument(report::render(*m_report));
    ppViewer1->setCurrentPage(page);
}

// Scrolls within the page first and turns it only from the very top. With the bar at 30, a minimum
// of 0 and a single step of 10, the first press stops at 0 and the second one turns the page. A
// page that fits the view has nothing to scroll and turns at once.
void TF_Preview::scrollUpOrPreviousPage()
{
    QScrollBar *bar = ppViewer1->verticalScrollBar();
    if (bar->value() > bar->minimum()) {
        scrollBy(bar, -StepsPerPageKey);
        return;
    }
    if (ppViewer1->currentPage() <= 1)
        return;
    ppViewer1->setCurrentPage(ppViewer1->currentPage() - 1);
    // Comes after the page change so that the maximum is read with the new page showing; reading
    // back then continues from its bottom.
    bar->setValue(bar->maximum());
}

// The mirror image of scrollUpOrPreviousPage: the page turns only from the bottom, the next one
// starts at its top, and on the last page the key has no effect.
void TF_Preview::scrollDownOrNextPage()
{
    QScrollBar *bar = ppViewer1->verticalScrollBar();
    if (bar->value() < bar->maximum()) {
        scrollBy(bar, StepsPerPageKey);
        return;
    }
    if (ppViewer1->currentPage() >= ppViewer1->pageCount())
        return;
    ppViewer1->setCurrentPage(ppViewer1->currentPage() + 1);
    bar->setValue(bar->minimum());
}

// True means the key is used up and the edit never sees it. The arrows, Home and End therefore do
// not move the caret in the box. Only Home and End look at a modifier; Shift with an arrow scrolls
// like the arrow alone.
bool TF_Preview::NumEdit1KeyDown(const QKeyEvent *event)
{
    const bool control = event->modifiers() & Qt::ControlModifier;
    QScrollBar *vertical = ppViewer1->verticalScrollBar();
    QScrollBar *horizontal = ppViewer1->horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        goToPageInBox();
        return true;
    case Qt::Key_PageUp:
        scrollUpOrPreviousPage();
        return true;
    case Qt::Key_PageDown:
        scrollDownOrNextPage();
        return true;
    case Qt::Key_End:
        // With Ctrl the key goes to the last page of the report, without it to the bottom of the
        // current page. Home works the same way in the other direction.
        if (control)
            ppViewer1->setCurrentPage(ppViewer1->pageCount());
        else
            vertical->setValue(vertical->maximum());
        return true;
    case Qt::Key_Home:
        if (control)
            ppViewer1->setCurrentPage(1);
        else
            vertical->setValue(vertical->minimum());
        return true;
    case Qt::Key_Left:
        scrollBy(horizontal, -1);
        return true;
    case Qt::Key_Right:
        scrollBy(horizontal, 1);
        return true;
    case Qt::Key_Up:
        scrollBy(vertical, -1);
        return true;
    case Qt::Key_Down:
        scrollBy(vertical, 1);
        return true;
    default:
        return false;
    }
}

bool TF_Preview::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == NumEdit1) {
        bool handled = false;
        ExceptionHook::guard([&] {
            switch (event->type()) {
            case QEvent::ShortcutOverride: {
                // the window's shortcuts win over the edit's own keys (Ctrl+Z would undo the typing)
                const QKeySequence typed(static_cast<QKeyEvent *>(event)->keyCombination());
                // QLineEdit accepts this event for its own editing keys, which turns them into
                // ordinary key presses. Stopping the event before it reaches the edit leaves it
                // unaccepted, so Qt goes on to fire the matching action.
                for (const QAction *action : actions())
                    handled = handled || action->shortcut() == typed;
                break;
            }
            case QEvent::KeyPress:
                handled = NumEdit1KeyDown(static_cast<QKeyEvent *>(event));
                break;
            case QEvent::FocusIn:
                // The flag is set before the rendering, so a focus change during regenerate cannot
                // start a second one. showEvent clears it for the next showing.
                if (!Executed) {
                    Executed = true;
                    regenerate();
                }
                break;
            case QEvent::FocusOut:
                // No focus reason is checked, so switching to another window also applies the
                // number. As handled stays false, the edit still does its own focus handling.
                goToPageInBox();
                break;
            default:
                break;
            }
        });
        if (handled)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Each showing starts at entry 0 with the regeneration due again. The focus goes to the viewer,
// because focus in the page box would set off that regeneration straight away.
void TF_Preview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Executed = false;
    AdrockComboBox1->setCurrentIndex(0);
    ppViewer1->setZoom(ZoomEntries[0].zoom, ZoomEntries[0].percent);
    ppViewer1->setFocus(Qt::OtherFocusReason);
}

void TF_Preview::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Qt sends this when a translator is installed or removed; the captions are then replaced in
    // place.
    if (event->type() == QEvent::LanguageChange)
        translateTexts();
}

void TF_Preview::translateTexts()
{
    setWindowTitle(tr("Visualização"));
    B_Sair->setText(tr("&Sair"));
    B_Sair->setToolTip(tr("Fechar a janela"));
    B_Imprime->setText(tr("&Imprime"));
    B_Imprime->setToolTip(tr("Imprimir o relatório"));
    B_Primeira->setToolTip(tr("Primeira página"));
    B_Anterior->setToolTip(tr("Página anterior"));
    B_Proxima->setToolTip(tr("Próxima página"));
    B_Ultima->setToolTip(tr("Última página"));
    L_Paginacao->setText(tr("Paginação"));
    NumEdit1->setToolTip(tr("Ir para a página ..."));
    L_Zoom->setText(tr("Zoom"));
    // Caption n names ZoomEntries[n]. QComboBox ignores a text set for an index it does not have,
    // so a caption without an entry would not appear.
    const QStringList zoomTexts{tr("Largura da Página"), tr("Página Inteira"), tr("Tamanho Normal"),
                                QStringLiteral("10%"), QStringLiteral("25%"), QStringLiteral("50%"),
                                QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%")};
    for (int entry = 0; entry < zoomTexts.size(); ++entry)
        AdrockComboBox1->setItemText(entry, zoomTexts.at(entry));
    Imprime1->setText(tr("Imprime"));
    IrParaPagina1->setText(tr("Ir para página ..."));
    Zoom1->setText(tr("Zoom"));
    Sair1->setText(tr("Sair"));
    // Fetched directly, because a change of language need not make the viewer emit statusChanged.
    L_Status->setText(ppViewer1->statusText());
}
