#pragma once

#include "ImportProgress.h"

#include <QPointer>

class QProgressDialog;

// The progress of a long import in a window over the screen the user is on: what is being done, how
// far it is, and, while the file is read and staged, a button that stops the run. The windows below
// keep repainting at every report.
class ImportProgressDialog : public importer::ImportProgress
{
public:
    ImportProgressDialog() = default;
    ~ImportProgressDialog() override;

    bool advance(importer::ImportStep step, qint64 done, qint64 total) override;
    // Closes the window (the run goes on to the review, or has ended).
    void finish();

private:
    QPointer<QProgressDialog> m_dialog;
};
