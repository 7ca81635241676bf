#pragma once

#include "ImportSequence.h"

#include <QPointer>

class QProgressDialog;
class QWidget;

// The progress of a long import over the import dialog: what is being done and how far it is. It
// appears with the first report of the run (the core reports long runs only) and lets the window
// repaint at every report.
class ImportProgressDialog
{
public:
    explicit ImportProgressDialog(QWidget *parent);
    ~ImportProgressDialog();

    importer::ImportProgress reporter();
    void finish();

private:
    void report(const QString &phase, int done);

    QWidget *m_parent;
    QPointer<QProgressDialog> m_dialog;
};
