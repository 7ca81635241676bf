#pragma once

#include "ImportOrigin.h"
#include "ImportSequence.h"
#include "TFilter5.h"


class QButtonGroup;
class DateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Informe o arquivo do extrato a ser importado...": the file, its layout and the period to import.
// Its run checks the input, lets the reader of the layout and the account's bank import the file, and
// shows the staged set in the review screen. It stays open for another run until a commit, a
// cancelled OFX import or "&Cancela" closes it; closing refreshes the statement browser's list.
class TF_ExtratoBancarioImportar : public TFilter5
{
    Q_OBJECT

public:
    explicit TF_ExtratoBancarioImportar(ImportOrigin origin, QWidget *parent = nullptr);
    ~TF_ExtratoBancarioImportar() override;

    // Opens the dialog modally over the browser (F_ExtratoBancarioImportar while it is open) and
    // releases it when it closes.
    static void openModal(const ImportOrigin &origin, QWidget *parent);

    // The account of the last run, and the agency of the browser's account when the dialog was shown.
    db::Key Sequencial_Conta_Corrente = 0;
    QVariant sequencial_agencia;

    // Shows the review of the staged set over this dialog, which drives the session to its commit or its leave.
    void Tela_ImportacaoExtrato(importer::ImportSession &session);

    // The address of the TXT layout document under the configured support site; empty without one.
    static QString layoutDocumentAddress(const QString &supportSite);

public slots:
    void SpeedButton2Click() override;
    void RadioGroup1Click();
    void rdgOpcoesImportacaoClick();
    void b_arquivoClick();
    void B_LayoutTXTClick();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;
    bool FormKeyPress(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormShow();
    void FormClose();
    importer::Layout layout() const;
    importer::ImportRequest importRequest() const;
    void previewInconsistencias();

    ImportOrigin m_origin;

    QLabel *Label1;
    QLineEdit *edArquivo;
    QPushButton *b_arquivo;
    QGroupBox *RadioGroup1;
    QButtonGroup *m_layouts;
    QGroupBox *rdgOpcoesImportacao;
    QButtonGroup *m_periodOptions;
    DateEdit *edtDataInicial;
    DateEdit *edtDataFinal;
    QToolButton *B_LayoutTXT;
};

// The import dialog while it is open.
extern TF_ExtratoBancarioImportar *F_ExtratoBancarioImportar;
