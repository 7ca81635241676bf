#pragma once

#include "ModuleError.h"

#include <QDialog>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

// The error window: every failure that escapes a handler of a module window ends here once DBSync has
// pointed the exception hook at Translate. The database words the message for the user; the raw text is
// kept as technical information the user can copy. Failures of the ERP's online accounting posting
// ("CTB_ONLINE") open the list of accounting inconsistencies instead.
class TF_Erro : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Erro(QWidget *parent = nullptr);
    ~TF_Erro() override;

    void Translate(const ModuleError &E);

public Q_SLOTS:
    void SpeedButton1Click();
    void Copiarinformaestcnicas1Click();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void mostraMensagem(const QString &mensagemBruta);
    QString mensagemDoBanco(const QString &mensagemBruta) const;
    static void processaInconsistenciaContabil();
    void centraNaTela();

    QLabel *Image1;
    QLabel *Image2;
    QPlainTextEdit *Memo1;
    QPushButton *SpeedButton1;
    QMenu *PopupMenu1;
    QAction *Copiarinformaestcnicas1;
    QAction *Fechar1;

    QString sMensagemTecnica;
};

// The module-wide error window, from library load until LibExit.
extern TF_Erro *F_Erro;
