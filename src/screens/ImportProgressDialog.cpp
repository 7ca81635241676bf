#include "ImportProgressDialog.h"

#include "WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <limits>

using importer::ImportStep;

namespace {

QString stepText(ImportStep step)
{
    switch (step) {
    case ImportStep::Reading:
        return QStringLiteral("Lendo o arquivo");
    case ImportStep::Staging:
        return QStringLiteral("Preparando os lançamentos do arquivo");
    case ImportStep::Checking:
        return QStringLiteral("Verificando os lançamentos nos cadastros");
    case ImportStep::Rechecking:
        return QStringLiteral("Verificando de novo os lançamentos nos cadastros");
    case ImportStep::Committing:
        return QStringLiteral("Gravando os extratos");
    case ImportStep::Confirming:
        break;
    }
    return QStringLiteral("Confirmando a gravação no banco de dados");
}

// "Verificando os lançamentos nos cadastros: 2.000 de 20.000 lançamentos"
QString progressText(ImportStep step, qint64 done, qint64 total)
{
    if (total == 0)
        return stepText(step) + QStringLiteral("...");
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    return stepText(step) + QStringLiteral(": %1 de %2 lançamentos").arg(brazil.toString(done), brazil.toString(total));
}

} // namespace

// The window of a run's progress: the step and its count, the bar, and "Cancelar", or, at a step that
// cannot be stopped, the words that say so.
class ImportProgressWindow : public QDialog
{
public:
    ImportProgressWindow(QWidget *owner, std::function<void()> stop) : QDialog(owner), m_stop(std::move(stop))
    {
        setObjectName(QStringLiteral("ImportProgress"));
        setWindowTitle(QStringLiteral("Andamento da Importação"));
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
        m_step->setObjectName(QStringLiteral("L_Etapa"));
        m_bar->setObjectName(QStringLiteral("PB_Andamento"));
        m_bar->setTextVisible(true);
        m_note->setObjectName(QStringLiteral("L_Interrupcao"));
        m_cancel->setObjectName(QStringLiteral("B_Cancelar"));
        m_cancel->setAutoDefault(false);
        connect(m_cancel, &QPushButton::clicked, this, &ImportProgressWindow::reject);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(m_step);
        layout->addWidget(m_bar);
        layout->addWidget(m_note);
        layout->addWidget(m_cancel, 0, Qt::AlignRight);
        setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('x')) * 70);
    }

    void showStep(ImportStep step, qint64 done, qint64 total, bool stopAsked)
    {
        m_step->setText(progressText(step, done, total));
        // a step that counts nothing has not begun its work, but the confirmation of a commit comes
        // when every item is written
        const qint64 steps = std::max<qint64>(total, 1);
        const qint64 reached = total > 0 ? std::min(done, total) : step == ImportStep::Confirming ? 1 : 0;
        // the bar counts in int: a count beyond it is scaled down
        const int scale = int(steps / std::numeric_limits<int>::max() + 1);
        m_bar->setRange(0, int(steps / scale));
        m_bar->setValue(int(reached / scale));
        const bool stoppable = importer::stoppable(step);
        m_cancel->setEnabled(stoppable && !stopAsked);
        m_note->setText(!stoppable ? QStringLiteral("Esta etapa não pode ser interrompida.")
                        : stopAsked ? QStringLiteral("Cancelando: nada do que foi feito até aqui será gravado...")
                                    : QStringLiteral("Cancelar (Esc) interrompe sem gravar nada."));
    }

    // Esc and "Cancelar" ask the run to stop; the window goes with the run.
    void reject() override { m_stop(); }

private:
    std::function<void()> m_stop;
    QLabel *m_step = new QLabel(this);
    QProgressBar *m_bar = new QProgressBar(this);
    QLabel *m_note = new QLabel(this);
    QPushButton *m_cancel = new QPushButton(QStringLiteral("&Cancelar"), this);
};

ImportProgressDialog::ImportProgressDialog() : m_messages(MessageService::responder())
{
    MessageService::setResponder(this);
    qApp->installEventFilter(this);
}

ImportProgressDialog::~ImportProgressDialog()
{
    qApp->removeEventFilter(this);
    finish();
    MessageService::setResponder(m_messages);
}

bool ImportProgressDialog::dueToShow(qint64 done, qint64 total) const
{
    if (m_run.elapsed() >= s_showAfterMs)
        return true;
    if (done <= 0 || total <= done)
        return false;
    const qint64 left = m_step.elapsed() * (total - done) / done;
    return m_run.elapsed() + left >= s_showAfterMs;
}

bool ImportProgressDialog::advance(ImportStep step, qint64 done, qint64 total)
{
    if (!m_run.isValid()) {
        m_run.start();
        m_stopAsked = false;
    }
    if (done == 0 || step != m_current) {
        m_current = step;
        m_step.start();
    }
    m_done = done;
    m_total = total;
    // The run has ended once the event loop gets back without another report: the window goes then.
    QTimer::singleShot(0, this, [this] {
        if (!m_reporting)
            finish();
    });
    if (!m_window && dueToShow(done, total)) {
        // over the window in front: the import dialog, or the review while it commits
        m_window = new ImportProgressWindow(QApplication::activeModalWidget(), [this] { askToStop(); });
        m_window->showStep(step, done, total, m_stopAsked);
        WindowPlacement::place(m_window);
        m_window->show();
    }
    // a short run handles no event on its way: nothing the user does gets in between its steps
    if (!m_window)
        return true;
    m_window->showStep(step, done, total, m_stopAsked);
    {
        const QScopedValueRollback reporting(m_reporting, true);
        QCoreApplication::processEvents();
    }
    return !(m_stopAsked && importer::stoppable(step));
}

void ImportProgressDialog::finish()
{
    delete m_window;
    m_run.invalidate();
}

bool ImportProgressDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_reporting || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    // while a run works, Esc is its Cancel wherever it is pressed; what else is typed or clicked goes to
    // its window only, as to any modal one
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            askToStop();
            return true;
        }
        break;
    }
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return QObject::eventFilter(watched, event);
    }
    return static_cast<QWidget *>(watched)->window() != m_window;
}

void ImportProgressDialog::askToStop()
{
    // at a step that cannot be stopped the window says so, and the run goes on
    if (!importer::stoppable(m_current))
        return;
    m_stopAsked = true;
    if (m_window)
        m_window->showStep(m_current, m_done, m_total, m_stopAsked);
}

MessageAnswer ImportProgressDialog::answer(MessageKind kind, const QString &text, MessageButtons buttons)
{
    finish();
    // the message goes where it went before this window stood in front
    MessageService::setResponder(m_messages);
    const auto standInFrontAgain = qScopeGuard([this] { MessageService::setResponder(this); });
    return MessageService::show(kind, text, buttons);
}
