#pragma once

#include "ImportProgress.h"
#include "MessageService.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class ImportProgressWindow;

// The progress of a long import in a window over the window the user is on: the step, how far it is,
// and "Cancelar" (or Esc, wherever it is pressed), which stops the run where the step allows it; where
// it does not, the window says so. A run shows the window once it has lasted, or the pace of its step
// says it will last, half a second; a shorter one shows nothing and handles no event on its way. Once
// the window is there the windows below keep repainting at every report, and take no input.
//
// While it lives it stands in front of the module's messages: a message of the run closes the window
// first, so the message box is the window on top and takes the keyboard; the next report of a run that
// goes on opens the window again.
class ImportProgressDialog : public QObject, public importer::ImportProgress, private MessageResponder
{
public:
    ImportProgressDialog();
    ~ImportProgressDialog() override;

    bool advance(importer::ImportStep step, qint64 done, qint64 total) override;
    // Closes the window (the run goes on to the review, or has ended).
    void finish();

    // How long a run lasts, or is bound to last, before its window shows (the tests show it at once).
    static void setShowAfter(qint64 milliseconds) { s_showAfterMs = milliseconds; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) override;
    bool dueToShow(qint64 done, qint64 total) const;
    void askToStop();

    static inline qint64 s_showAfterMs = 500;

    MessageResponder *m_messages;
    QPointer<ImportProgressWindow> m_window;
    QElapsedTimer m_run;  // since the run's first report
    QElapsedTimer m_step; // since its step began
    importer::ImportStep m_current = importer::ImportStep::Reading;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_stopAsked = false;
    bool m_reporting = false; // the events of a report are being handled
};
