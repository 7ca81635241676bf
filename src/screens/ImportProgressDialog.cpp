#include "ImportProgressDialog.h"

#include <QApplication>
#include <QLocale>
#include <QProgressDialog>
#include <QScopeGuard>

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
    case ImportStep::Committing:
        break;
    }
    return QStringLiteral("Gravando os extratos");
}

// "Verificando os lançamentos nos cadastros: 2.000", "Gravando os extratos: 1.000 de 2.500 lançamentos"
QString progressText(ImportStep step, qint64 done, qint64 total)
{
    if (done == 0)
        return stepText(step) + QStringLiteral("...");
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    if (total == 0)
        return stepText(step) + QStringLiteral(": ") + brazil.toString(done);
    return stepText(step) + QStringLiteral(": %1 de %2 lançamentos").arg(brazil.toString(done), brazil.toString(total));
}

bool stoppable(ImportStep step)
{
    return step == ImportStep::Reading || step == ImportStep::Staging;
}

} // namespace

ImportProgressDialog::ImportProgressDialog() : m_messages(MessageService::responder())
{
    MessageService::setResponder(this);
}

ImportProgressDialog::~ImportProgressDialog()
{
    finish();
    MessageService::setResponder(m_messages);
}

bool ImportProgressDialog::advance(ImportStep step, qint64 done, qint64 total)
{
    if (!m_dialog) {
        // over the window in front: the import dialog, or the review while it commits
        m_dialog = new QProgressDialog(QApplication::activeModalWidget());
        m_dialog->setObjectName(QStringLiteral("ImportProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Importação de Extrato"));
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->setAutoReset(false);
        m_dialog->setAutoClose(false);
        m_dialog->setMinimumWidth(420);
        m_dialog->setMinimumDuration(300);
        m_dialog->setCancelButtonText(QStringLiteral("&Cancelar"));
    }
    if (!stoppable(step))
        m_dialog->setCancelButton(nullptr);
    m_dialog->setLabelText(progressText(step, done, total));
    m_dialog->setRange(0, total > 0 ? int(std::min<qint64>(total, std::numeric_limits<int>::max())) : 0);
    m_dialog->setValue(total > 0 ? int(std::min(done, total)) : 0);
    QCoreApplication::processEvents();
    return !(stoppable(step) && m_dialog->wasCanceled());
}

void ImportProgressDialog::finish()
{
    // deleted, not hidden: its timer would otherwise show it again over the message
    delete m_dialog;
}

MessageAnswer ImportProgressDialog::answer(MessageKind kind, const QString &text, MessageButtons buttons)
{
    finish();
    // the message goes where it went before this window stood in front
    MessageService::setResponder(m_messages);
    const auto standInFrontAgain = qScopeGuard([this] { MessageService::setResponder(this); });
    return MessageService::show(kind, text, buttons);
}
