/*
 * Shows a window with the number of entries handled once a run is long, and keeps the screen
 * painted by processing events inside the run. The window is made at the first report that reaches
 * the threshold, reused by later ones, and deleted by finish or the destructor.
 */
#include "ImportProgressDialog.h"

#include <QCoreApplication>
#include <QLocale>
#include <QProgressDialog>

namespace {

// Runs of at least this many entries show their progress.
constexpr int LongRun = 10000;

} // namespace

ImportProgressDialog::ImportProgressDialog(QWidget *parent) : m_parent(parent) {}

ImportProgressDialog::~ImportProgressDialog()
{
    finish();
}

importer::ImportProgress ImportProgressDialog::reporter()
{
    // The callback holds this object's address, so it must not be called after the object is gone.
    return [this](const QString &phase, int done) { report(phase, done); };
}

void ImportProgressDialog::report(const QString &phase, int done)
{
    if (done < LongRun)
        return;
    if (!m_dialog) {
        m_dialog = new QProgressDialog(m_parent);
        m_dialog->setObjectName(QStringLiteral("ImportProgress"));
        m_dialog->setWindowTitle(QStringLiteral("Importação de Extrato"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setCancelButton(nullptr);
        // An empty range makes the bar a busy indicator, as no total is passed.
        m_dialog->setRange(0, 0);
        m_dialog->setMinimumDuration(0);
        m_dialog->setMinimumWidth(380);
    }
    const QString count = QLocale(QLocale::Portuguese, QLocale::Brazil).toString(done);
    m_dialog->setLabelText(phase == QLatin1String("leitura")
                               ? QStringLiteral("Lendo o arquivo: %1 lançamentos preparados").arg(count)
                               : QStringLiteral("Verificando %1 lançamentos nos cadastros").arg(count));
    m_dialog->show();
    QCoreApplication::processEvents();
}

void ImportProgressDialog::finish()
{
    // The QPointer becomes null with the deletion, so a second finish does nothing.
    delete m_dialog;
}
