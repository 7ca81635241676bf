#pragma once

#include "ReportLayout.h"

#include <QDialog>
#include <optional>

class QAction;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;
class TNumEdit;

namespace report {
class ReportViewer;
}

// The report preview: the pages of one report with a tool bar to print, turn the pages, jump to a
// page and zoom, a context menu with the same operations on keys, and a status line.
class TF_Preview : public QDialog
{
    Q_OBJECT
public:
    explicit TF_Preview(QWidget *parent = nullptr);

    // Lays the report out and shows it, maximised and modal, until the window is closed.
    void Execute(const report::Report &report);

    // The pages have been laid out again for the page box since the window was shown.
    bool executed() const { return Executed; }

public slots:
    void B_SairClick();
    void B_ImprimeClick();
    void B_PrimeiraClick();
    void B_AnteriorClick();
    void B_ProximaClick();
    void B_UltimaClick();
    void IrParaPagina1Click();
    void Zoom1Click();
    void AdrockComboBox1Change(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QToolButton *addButton(const QString &name);
    void translateTexts();
    void goToPageInBox();
    // The page box's own keys scroll and turn the pages; false for a key the box types.
    bool NumEdit1KeyDown(const QKeyEvent *event);
    void scrollUpOrPreviousPage();
    void scrollDownOrNextPage();
    void regenerate();

    report::ReportViewer *ppViewer1;
    QLabel *L_Status;
    QToolButton *B_Sair;
    QToolButton *B_Imprime;
    QToolButton *B_Primeira;
    QToolButton *B_Anterior;
    QToolButton *B_Proxima;
    QToolButton *B_Ultima;
    QLabel *L_Paginacao;
    TNumEdit *NumEdit1;
    QLabel *L_Zoom;
    QComboBox *AdrockComboBox1;
    QMenu *PopupMenu1;
    QAction *Imprime1;
    QAction *IrParaPagina1;
    QAction *Zoom1;
    QAction *Sair1;

    std::optional<report::Report> m_report;
    bool Executed = false;
};
