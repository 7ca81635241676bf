#pragma once

#include "ImportProgress.h"
#include "MessageService.h"

#include <QPointer>

class QProgressDialog;

// The progress of a long import in a window over the screen the user is on: what is being done, how
// far it is, and, while the file is read and staged, a button that stops the run. The windows below
// keep repainting at every report.
//
// While it lives it stands in front of the module's messages: a message of the run closes the
// window first, so the message box is the window on top and takes the keyboard; the next report of
// a run that goes on opens the window again.
class ImportProgressDialog : public importer::ImportProgress, private MessageResponder
{
public:
    ImportProgressDialog();
    ~ImportProgressDialog() override;

    bool advance(importer::ImportStep step, qint64 done, qint64 total) override;
    // Closes the window (the run goes on to the review, or has ended).
    void finish();

private:
    MessageAnswer answer(MessageKind kind, const QString &text, MessageButtons buttons) override;

    MessageResponder *m_messages;
    QPointer<QProgressDialog> m_dialog;
};
