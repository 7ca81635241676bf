/*
 * Collects a file path, a layout and a period, runs the import they describe and opens the review
 * screen when the run ends with staged lines. The path can be typed, picked in the chooser or
 * dropped on the window; each way ends in the same edit, which is read when the run starts. The
 * layout choice decides the chooser's starting filter and whether the TXT help button shows, and
 * the period choice decides whether the dates can be edited. FormShow puts these controls in step
 * before the user sees them. Closing passes through done, where the origin's refresh callback is
 * called.
 */
#include "TF_ExtratoBancarioImportar.h"

#include "DateEdit.h"
#include "ExceptionHook.h"
#include "ImportProgressDialog.h"
#include "InconsistencyReport.h"
#include "ImportSession.h"
#include "InconsistencyTable.h"
#include "MessageService.h"
#include "ModuleConfiguration.h"
#include "SharedServices.h"
#include "TF_ExtratoBancarioImportacaoExtrato.h"
#include "TF_Preview.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using importer::Layout;
using importer::PeriodOption;

TF_ExtratoBancarioImportar *F_ExtratoBancarioImportar = nullptr;

namespace {

// The chooser's filters, numbered from 1 as the layouts refer to them.
const QStringList chooserFilters{QStringLiteral("Arquivos Texto (*.ret)"), QStringLiteral("Arquivos Texto (*.txt)"),
                                 QStringLiteral("Arquivos OFX (*.ofx)"), QStringLiteral("Todos (*.*)")};

struct ChooserSetting
{
    const char *defaultSuffix;
    int filterEntry;
};

// Txt leaves the switch and shares the final return, which also gives a valid setting for a value
// outside the enumeration. With no default label, a compiler that warns about unhandled
// enumerators can point here when a layout is added.
ChooserSetting chooserSetting(Layout layout)
{
    switch (layout) {
    case Layout::Febraban:
        return {"ret", 1};
    case Layout::Ofx:
        return {"ofx", 3};
    case Layout::Txt:
        break;
    }
    return {"txt", 2};
}

// The first local file among dropped addresses.
QString droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return {};
    for (const QUrl &url : data->urls()) {
        // Folders and remote addresses are passed over, not refused: dropping a folder together
        // with a.ret yields a.ret. When several files are dropped, the first one that exists is
        // taken and the rest are ignored.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            return url.toLocalFile();
    }
    return {};
}

// Builds a titled box of radio buttons and hands its button group back through buttons. An item's
// position in the list becomes its button id, and the rest of the dialog tests those ids by
// number, so reordering items changes what a choice means. The button group is a child of the box
// and goes with it.
QGroupBox *optionGroup(const QString &objectName, const QString &title, const QStringList &items, QButtonGroup *&buttons,
                       QWidget *parent)
{
    auto *group = new QGroupBox(title, parent);
    group->setObjectName(objectName);
    buttons = new QButtonGroup(group);
    auto *layout = new QVBoxLayout(group);
    for (int item = 0; item < items.size(); ++item) {
        auto *option = new QRadioButton(items.at(item), group);
        option->setObjectName(objectName + QStringLiteral("_%1").arg(item));
        buttons->addButton(option, item);
        layout->addWidget(option);
    }
    // Needs at least one item, since button(0) is null for an empty list. The caller connects its
    // handlers later, so this first check triggers none of them.
    buttons->button(0)->setChecked(true);
    return group;
}

DateEdit *dateBox(const QString &objectName, QWidget *parent)
{
    auto *box = new DateEdit(parent);
    box->setObjectName(objectName);
    return box;
}

} // namespace

TF_ExtratoBancarioImportar::TF_ExtratoBancarioImportar(ImportOrigin origin, QWidget *parent)
    : TFilter5(parent), m_origin(std::move(origin))
{
    F_ExtratoBancarioImportar = this;
    setObjectName(QStringLiteral("F_ExtratoBancarioImportar"));
    setWindowTitle(QStringLiteral("Informe o arquivo do extrato a ser importado..."));
    setAcceptDrops(true);

    B_LayoutTXT = addToolButton(QStringLiteral("B_LayoutTXT"));
    B_LayoutTXT->setText(QStringLiteral("&Layout TXT"));
    QFont bold = B_LayoutTXT->font();
    bold.setBold(true);
    B_LayoutTXT->setFont(bold);
    QPalette navy = B_LayoutTXT->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    B_LayoutTXT->setPalette(navy);

    QWidget *client = clientArea();
    Label1 = new QLabel(QStringLiteral("&Arquivo "), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    edArquivo = new QLineEdit(client);
    edArquivo->setObjectName(QStringLiteral("edArquivo"));
    edArquivo->setMinimumWidth(420);
    edArquivo->setClearButtonEnabled(true);
    Label1->setBuddy(edArquivo);
    b_arquivo = new QPushButton(QStringLiteral("..."), client);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setToolTip(QStringLiteral("Selecione o arquivo a ser importado (F3)"));
    // A push button in a dialog is auto-default unless told otherwise, and Enter pressed in the
    // path could then open the chooser.
    b_arquivo->setAutoDefault(false);
    b_arquivo->setFixedWidth(b_arquivo->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);

    // The order gives the ids that layout() translates: 0 Febraban, 1 OFX, 2 TXT.
    RadioGroup1 = optionGroup(QStringLiteral("RadioGroup1"), QStringLiteral("Layout do Arquivo"),
                              {QStringLiteral("Padrão Febraban"), QStringLiteral("OFX"), QStringLiteral("TXT")}, m_layouts, client);
    rdgOpcoesImportacao = optionGroup(QStringLiteral("rdgOpcoesImportacao"), QStringLiteral("Opções de Importação"),
                                      {QStringLiteral("Toda movimentação do Arquivo"), QStringLiteral("Somente período")},
                                      m_periodOptions, client);
    edtDataInicial = dateBox(QStringLiteral("edtDataInicial"), rdgOpcoesImportacao);
    edtDataFinal = dateBox(QStringLiteral("edtDataFinal"), rdgOpcoesImportacao);
    auto *period = new QHBoxLayout;
    period->setContentsMargins(20, 0, 0, 0);
    period->addWidget(edtDataInicial);
    period->addWidget(new QLabel(QStringLiteral("a"), rdgOpcoesImportacao));
    period->addWidget(edtDataFinal);
    period->addStretch();
    // The cast holds because optionGroup installs a QVBoxLayout on the box; the plain QLayout
    // returned by layout() has no addLayout.
    static_cast<QVBoxLayout *>(rdgOpcoesImportacao->layout())->addLayout(period);

    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(Label1);
    fileRow->addWidget(edArquivo, 1);
    fileRow->addWidget(b_arquivo);
    auto *options = new QHBoxLayout;
    options->addWidget(RadioGroup1);
    options->addWidget(rdgOpcoesImportacao, 1);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(fileRow);
    layout->addLayout(options);
    layout->addStretch();

    setReadingOrder({edArquivo, b_arquivo, m_layouts->button(0), m_layouts->button(1), m_layouts->button(2),
                     m_periodOptions->button(0), m_periodOptions->button(1), edtDataInicial, edtDataFinal});

    connectGuarded(b_arquivo, &QPushButton::clicked, this, &TF_ExtratoBancarioImportar::b_arquivoClick);
    connectGuarded(B_LayoutTXT, &QToolButton::clicked, this, &TF_ExtratoBancarioImportar::B_LayoutTXTClick);
    // One change of choice emits idToggled twice, for the button released and for the one pressed.
    // Going from TXT to OFX gives (2, false) and (1, true); only the second runs the handler.
    connectGuarded(m_layouts, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup1Click();
    });
    connectGuarded(m_periodOptions, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            rdgOpcoesImportacaoClick();
    });
}

TF_ExtratoBancarioImportar::~TF_ExtratoBancarioImportar()
{
    // Another instance may have taken the global pointer since this one was built, so it is
    // cleared only while it still points here.
    if (F_ExtratoBancarioImportar == this)
        F_ExtratoBancarioImportar = nullptr;
}

void TF_ExtratoBancarioImportar::openModal(const ImportOrigin &origin, QWidget *parent)
{
    TF_ExtratoBancarioImportar dialog(origin, parent);
    dialog.exec();
}

void TF_ExtratoBancarioImportar::showEvent(QShowEvent *event)
{
    TFilter5::showEvent(event);
    // Spontaneous shows come from the window system, for example when a minimised window is
    // restored. Skipping them keeps the dates and options already chosen. The guard is there
    // because Qt does not support exceptions leaving an event handler.
    if (!event->spontaneous())
        ExceptionHook::guard([this] { FormShow(); });
}

void TF_ExtratoBancarioImportar::FormShow()
{
    // importRequest reads the agency from this member and not from m_origin, so it must be set
    // before a run.
    sequencial_agencia = m_origin.sequencialAgencia;
    // Called directly because the default layout was checked before the signals were connected, so
    // no toggle has set the help button's visibility yet.
    RadioGroup1Click();
    const QDate today = QDate::currentDate();
    edtDataInicial->setDate(today);
    edtDataFinal->setDate(today);
    // Checking a button that is already checked emits no signal, so the handler is called by hand
    // in that case. Otherwise setChecked emits the toggle that runs it. Either way the date boxes
    // end up disabled.
    if (m_periodOptions->checkedId() == 0)
        rdgOpcoesImportacaoClick();
    else
        m_periodOptions->button(0)->setChecked(true);
    edArquivo->setFocus();
}

// Reads the ids given by the item order in RadioGroup1. The default covers TXT (2) and also -1,
// which the group reports when nothing is checked.
Layout TF_ExtratoBancarioImportar::layout() const
{
    switch (m_layouts->checkedId()) {
    case 0:
        return Layout::Febraban;
    case 1:
        return Layout::Ofx;
    default:
        return Layout::Txt;
    }
}

void TF_ExtratoBancarioImportar::RadioGroup1Click()
{
    B_LayoutTXT->setVisible(layout() == Layout::Txt);
}

// Sets both dates back to today on each change of option, so a period typed under "Somente
// período" is lost after switching to the whole file and back.
void TF_ExtratoBancarioImportar::rdgOpcoesImportacaoClick()
{
    const QDate today = QDate::currentDate();
    const bool onlyPeriod = m_periodOptions->checkedId() == 1;
    for (DateEdit *box : {edtDataInicial, edtDataFinal}) {
        box->setDate(today);
        box->setEnabled(onlyPeriod);
    }
}

void TF_ExtratoBancarioImportar::b_arquivoClick()
{
    const ChooserSetting setting = chooserSetting(layout());
    QFileDialog OpenDialog1(this, QStringLiteral("Selecione o arquivo a ser importado"));
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    OpenDialog1.setFileMode(QFileDialog::ExistingFile);
    OpenDialog1.setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1.setNameFilters(chooserFilters);
    // The entries count from 1 and the list from 0: OFX has entry 3, which selects index 2,
    // "Arquivos OFX (*.ofx)".
    OpenDialog1.selectNameFilter(chooserFilters.at(setting.filterEntry - 1));
    // A name typed without an extension gets this one: with the Febraban layout, "extrato" becomes
    // "extrato.ret".
    OpenDialog1.setDefaultSuffix(QString::fromLatin1(setting.defaultSuffix));
    const QFileInfo current(edArquivo->text().trimmed());
    // The chooser starts in the folder of the path already entered, provided that folder exists;
    // the file itself need not.
    if (!edArquivo->text().trimmed().isEmpty() && current.absoluteDir().exists())
        OpenDialog1.setDirectory(current.absoluteDir());
    if (OpenDialog1.exec() == QDialog::Accepted && !OpenDialog1.selectedFiles().isEmpty())
        edArquivo->setText(QDir::toNativeSeparators(OpenDialog1.selectedFiles().constFirst()));
}

QString TF_ExtratoBancarioImportar::layoutDocumentAddress(const QString &supportSite)
{
    QString site = supportSite.trimmed();
    if (site.isEmpty())
        return {};
    // Trailing slashes are removed so that exactly one separates the site from the path: "site//"
    // gives "site/leiame/LayoutExtatoBancarioTXT.pdf".
    while (site.endsWith(u'/'))
        site.chop(1);
    return site + QStringLiteral("/leiame/LayoutExtatoBancarioTXT.pdf");
}

void TF_ExtratoBancarioImportar::B_LayoutTXTClick()
{
    const QString address = layoutDocumentAddress(ModuleConfiguration::load().supportSite);
    if (address.isEmpty()) {
        MessageService::warning(QStringLiteral("O endereço do site de suporte não está configurado, por isso a descrição do "
                                               "layout TXT não pode ser aberta. Informe-o em site_suporte, seção [modulo], "
                                               "do arquivo de configuração do módulo, ou na variável EXTRATO_SUPPORT_SITE."));
        return;
    }
    // the desktop's own failures to open it are not reported
    QDesktopServices::openUrl(QUrl::fromUserInput(address));
}

importer::ImportRequest TF_ExtratoBancarioImportar::importRequest() const
{
    importer::ImportRequest request;
    request.filePath = edArquivo->text();
    request.layout = layout();
    // The dates below are filled in for a whole-file import too, when the disabled boxes hold the
    // day they were last reset, so the option has to be consulted before they are used.
    request.periodOption = m_periodOptions->checkedId() == 1 ? PeriodOption::OnlyPeriod : PeriodOption::WholeFile;
    request.firstDay = edtDataInicial->date();
    request.lastDay = edtDataFinal->date();
    request.sequencialContaCorrente = m_origin.sequencialContaCorrente;
    request.sequencialAgencia = sequencial_agencia;
    request.bankCode = m_origin.bankCode;
    request.contaDigito = m_origin.contaDigito;
    request.codigoAgencia = m_origin.codigoAgencia;
    return request;
}

// Runs one import and lets its outcome decide what happens to the dialog. A refused or stopped run
// leaves it open with its input intact, a cancelled one closes it as rejected, and a staged one
// opens the review and closes it as accepted only after a commit.
void TF_ExtratoBancarioImportar::SpeedButton2Click()
{
    // a date box that refuses what was typed keeps the focus: nothing runs
    if (!finishPendingEdit())
        return;
    const importer::ImportRequest request = importRequest();
    Sequencial_Conta_Corrente = request.sequencialContaCorrente;
    ImportProgressDialog progress;
    // a failed run rolls back what it held: the error window, and the next run, find the session clean
    const importer::RunResult run = importer::runImport(request, &progress);
    // The notice comes before the outcome is acted on, so the user reads it while the dialog is
    // still open and before the focus moves.
    if (run.notice)
        MessageService::show(*run.notice);
    switch (run.outcome) {
    case importer::RunOutcome::InputRefused:
        // The outcome does not say which input was refused, so the period is compared again here.
        // From the 10th to the 5th of a month moves the focus to the first date; for another
        // refusal the focus is left alone.
        if (request.lastDay < request.firstDay)
            edtDataInicial->setFocus();
        break;
    case importer::RunOutcome::Cancelled:
        reject();
        break;
    case importer::RunOutcome::Staged:
        // The progress window lives until this method returns, so it is finished explicitly before
        // the modal review opens.
        progress.finish();
        Tela_ImportacaoExtrato(*run.session);
        // The review has closed by now, and only the session knows how it ended. Without a commit
        // this dialog stays open, ready for another run.
        if (run.session->committed())
            accept();
        break;
    case importer::RunOutcome::Stopped:
        break;
    }
}

void TF_ExtratoBancarioImportar::Tela_ImportacaoExtrato(importer::ImportSession &session)
{
    TF_ExtratoBancarioImportacaoExtrato screen(session, this);
    screen.Lbl_Conta->setText(m_origin.contaDigito);
    // The header shows codigoBanco, while the import request carries bankCode: they are separate
    // fields of the origin.
    screen.Lbl_Banco->setText(m_origin.codigoBanco);
    screen.Lbl_Agencia->setText(m_origin.codigoAgencia);
    // Must be set before exec, which blocks until the review closes. Capturing this is sound
    // because the screen is a local that ends before the dialog does.
    screen.setInconsistencyReport([this] { previewInconsistencias(); });
    screen.exec();
}

void TF_ExtratoBancarioImportar::previewInconsistencias()
{
    // over the review screen, which asks for it
    TF_Preview preview(QApplication::activeWindow());
    // The table object is built on the session's connection at each call, not kept from the run.
    preview.Execute(importer::RB_Inconsistencias(importer::InconsistencyTable(importer::sessionConnection()).summary()));
}

void TF_ExtratoBancarioImportar::done(int result)
{
    // QDialog sends accept and reject through done, so the refresh needs no other hook. The base
    // goes first: the result is already settled when the refresh runs, and an error in it cannot
    // keep the dialog from closing.
    TFilter5::done(result);
    ExceptionHook::guard([this] { FormClose(); });
}

void TF_ExtratoBancarioImportar::FormClose()
{
    // The callback is optional; an origin without one closes with no refresh.
    if (m_origin.refreshList)
        m_origin.refreshList();
}

bool TF_ExtratoBancarioImportar::FormKeyPress(QKeyEvent *event)
{
    // F3 in the file's path is its search: the chooser
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier && focusWidget() == edArquivo) {
        // Goes through the button's own click, so the key follows the same connection as the
        // mouse. Returning true marks the key as handled; F3 elsewhere or with a modifier goes on
        // to the base class.
        b_arquivo->click();
        return true;
    }
    return TFilter5::FormKeyPress(event);
}

void TF_ExtratoBancarioImportar::dragEnterEvent(QDragEnterEvent *event)
{
    // Qt delivers no drop to a widget that did not accept the drag, so leaving the event alone
    // here turns away anything without a usable file.
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TF_ExtratoBancarioImportar::dropEvent(QDropEvent *event)
{
    const QString file = droppedFile(event->mimeData());
    if (file.isEmpty())
        return;
    // Only the path changes: the layout stays as chosen, whatever the extension of the dropped
    // file.
    edArquivo->setText(QDir::toNativeSeparators(file));
    event->acceptProposedAction();
}
