#pragma once

#include <QDialog>

// The bank statement screen that Ex_F_ExtratoBancario opens.
class TF_ExtratoBancario : public QDialog
{
    Q_OBJECT
public:
    explicit TF_ExtratoBancario(QWidget *parent = nullptr);
    ~TF_ExtratoBancario() override;
};

// The statement screen created most recently. The screens it opens reach it through this reference,
// so it is set before the screen's own creation steps run; it is cleared when that screen goes.
extern TF_ExtratoBancario *F_ExtratoBancario;
