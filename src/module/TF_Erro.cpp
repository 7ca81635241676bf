/*
 * Turns a ModuleError into something the user can act on, either a modal message or the list of
 * recorded inconsistencies. Translate makes the choice from the error text: "CTB_ONLINE" leads to
 * recording, listing and clearing, while other text goes to mostraMensagem, which keeps the raw
 * wording, asks the database for a readable one and blocks in exec(). The same window object
 * serves one message after another, so Memo1 and sMensagemTecnica hold the latest pair, which the
 * popup menu copies.
 */
#include "TF_Erro.h"

#include "ExceptionHook.h"
#include "Query.h"
#include "ServerBlock.h"
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

TF_Erro *F_Erro = nullptr;

namespace {

const QColor Navy(0, 0, 128);

// The name is concatenated into the statement, as a function name cannot be bound, so pass only
// constants from the code. Selecting the function from DUAL is what runs it; its result is not
// read.
void executaRotina(const QString &rotina)
{
    db::Query query;
    query.setSql(QStringLiteral("SELECT ") + rotina + QStringLiteral("() FROM DUAL"));
    query.exec();
}

// Runs the package's reset and then removes the rows that the list window selects. The DELETE has
// no condition, so it is not limited to one company or posting.
void zeraInconsistencias()
{
    db::ServerBlock block;
    block.add(QStringLiteral("SELECT pkg_inconsistencia_contabil_zera_inconsistencia() FROM DUAL"))
        .add(QStringLiteral("DELETE FROM VERTA_FIS.INCONSISTENCIA_CONTABILIZACAO"))
        .exec();
}

} // namespace

TF_Erro::TF_Erro(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("F_Erro"));
    setWindowTitle(QStringLiteral("Mensagem"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
    // run here, before Image1 exists.
    resize(440, 260);

    // The border label stays out of the layout; resizeEvent stretches it over the whole window.
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setStyleSheet(QStringLiteral("border: 1px solid #000080; background: white;"));

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    Image2->setAlignment(Qt::AlignCenter);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    QPalette navyText = Memo1->palette();
    navyText.setColor(QPalette::Text, Navy);
    navyText.setColor(QPalette::Base, Qt::white);
    Memo1->setPalette(navyText);
    // Replaces the editor's standard menu with a signal, which is connected below to PopupMenu1.
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);

    SpeedButton1 = new QPushButton(QStringLiteral("&OK"), this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    SpeedButton1->setDefault(true);
    QFont bold = SpeedButton1->font();
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette navyButton = SpeedButton1->palette();
    navyButton.setColor(QPalette::ButtonText, Navy);
    SpeedButton1->setPalette(navyButton);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    Fechar1->setShortcut(QKeySequence(Qt::Key_Return));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(SpeedButton1);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addWidget(Image2);
    layout->addWidget(Memo1, 1);
    layout->addLayout(buttons);

    connectGuarded(SpeedButton1, &QPushButton::clicked, this, &TF_Erro::SpeedButton1Click);
    connectGuarded(Fechar1, &QAction::triggered, this, &TF_Erro::SpeedButton1Click);
    connectGuarded(Copiarinformaestcnicas1, &QAction::triggered, this, &TF_Erro::Copiarinformaestcnicas1Click);
    // The position is relative to the editor, while popup() expects screen coordinates.
    connectGuarded(Memo1, &QWidget::customContextMenuRequested, this,
                   [this](const QPoint &position) { PopupMenu1->popup(Memo1->mapToGlobal(position)); });
}

TF_Erro::~TF_Erro()
{
    // Destroying some other instance must leave the global pointer alone.
    if (F_Erro == this)
        F_Erro = nullptr;
}

void TF_Erro::Translate(const ModuleError &E)
{
    // Tested before the visibility check, so the list can open even while a message is on screen.
    if (E.message().contains(QStringLiteral("CTB_ONLINE"))) {
        processaInconsistenciaContabil();
        return;
    }
    // a failure raised while the window is up must not overwrite the message being read
    if (isVisible())
        throw E;
    mostraMensagem(E.message());
}

void TF_Erro::mostraMensagem(const QString &mensagemBruta)
{
    // Stored before the database call, because Memo1 receives only the translated wording.
    sMensagemTecnica = mensagemBruta;
    Memo1->setPlainText(mensagemDoBanco(mensagemBruta));
    centraNaTela();
    exec();
}

QString TF_Erro::mensagemDoBanco(const QString &mensagemBruta) const
{
    db::Query query;
    query.setSql(QStringLiteral("select pkg_erro_mensagem_erro(:1) mensagem from dual"));
    // Bound as a parameter, so quotes inside the message cannot break the statement.
    query.setParam(QStringLiteral("1"), mensagemBruta);
    query.open();
    return query.eof() ? QString() : query.value(QStringLiteral("mensagem")).toString();
}

// The database records the inconsistencies of the failed posting; they are listed when there are any
// and cleared in every case, also when the list cannot be shown.
void TF_Erro::processaInconsistenciaContabil()
{
    // Stands outside the try: when recording fails, the exception leaves at once and nothing is
    // cleared.
    executaRotina(QStringLiteral("pkg_inconsistencia_contabil_grava_inconsistencia"));
    try {
        // The list lives inside the try block, so the window and its dataset are destroyed before
        // the rows are deleted on either path.
        TF_ProcessarContabilizacaoInconsistencia lista;
        if (lista.abreInconsistencias())
            lista.exec();
    } catch (...) {
        zeraInconsistencias();
        throw;
    }
    zeraInconsistencias();
}

void TF_Erro::SpeedButton1Click()
{
    // Ends the exec() in mostraMensagem and hides the window without deleting it, so the next
    // failure can use it again.
    done(QDialog::Accepted);
}

void TF_Erro::Copiarinformaestcnicas1Click()
{
    const QStringList linhas{QStringLiteral("****** Mensagem Exibida ******"), Memo1->toPlainText(), QString(),
                             QStringLiteral("****** Mensagem Técnica ******"), sMensagemTecnica};
    QGuiApplication::clipboard()->setText(linhas.join(u'\n'));
}

void TF_Erro::centraNaTela()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Both centres are subtracted to get the top left corner: with an area of 1920x1040 at the
    // origin and a 440x260 window, (959, 519) - (219, 129) gives (740, 390).
    move(screen->availableGeometry().center() - rect().center());
}

void TF_Erro::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Image1->setGeometry(rect());
    // Keeps the label's white background beneath the text and the button.
    Image1->lower();
}
