#pragma once

#include "AccountSelection.h"
#include "BrowserRowRules.h"
#include "StatementReports.h"
#include "TF_EntryGrid5.h"
#include "TF_ExtratoBancarioDetalhe.h"

#include <QVariant>

class DataGrid;
class QComboBox;
class DateEdit;
class QLabel;
class QLineEdit;
class QToolButton;
class StatementMonthView;

namespace db {
class DataSet;
}

// "Lançamento de Extrato Bancário": the statements of one current account in a period, with their item
// counts and totals. From here the user types in a new statement, opens one to change or view it,
// deletes one, imports a bank file or undoes an import, undoes a reconciliation and prints.
//
// The screens it opens are given what they need as they open: the entry screen the company and the list
// with its current statement, the import dialog the account and its bank, the report screen the selection.
// F_ExtratoBancario keeps the browser reachable; none of them reads it.
class TF_ExtratoBancario : public TF_EntryGrid5
{
    Q_OBJECT
public:
    explicit TF_ExtratoBancario(QWidget *parent = nullptr);
    ~TF_ExtratoBancario() override;

    // The key of the company box: the selected company; null while none is chosen.
    QVariant empresaSelecionada() const;
    // Sequencial_Conta_Corrente: the selected account; null while none is.
    QVariant Sequencial_Conta_Corrente() const { return m_conta.sequencialContaCorrente(); }
    // The list of the period again, with the same account and dates (Localiza, without taking the
    // focus away).
    void refresh();

    // The companies offered; its current row is the selected company's.
    db::DataSet *Q_Empresa;
    // The selected account's details.
    db::DataSet *Q_Conta;

    QComboBox *CB_Empresa;
    QLineEdit *Edit_Conta;
    QToolButton *b_Conta;
    QLabel *L_ContaCorrente;
    QLabel *L_Banco;
    QLabel *L_BancoDescricao;
    QLabel *L_Agencia;
    QLabel *L_AgenciaDescricao;
    DateEdit *AdrockDateTimeEdit1;
    DateEdit *AdrockDateTimeEdit2;
    DataGrid *DBGrid1;
    // Beside the list: the month of its current statement.
    StatementMonthView *MonthView;
    QToolButton *B_Importar;
    QToolButton *B_DesfazerConciliacao;

public slots:
    void FormShow() override;
    void b_ContaClick();
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_LocalizaClick() override;
    // The report screen: the listing of the list or the conference of its current statement.
    void B_PrintClick() override;
    void B_ImportarClick();
    void B_DesfazerConciliacaoClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilterPanel();
    void buildList();
    void buildToolBar();
    void Edit_ContaExit();
    void CB_EmpresaChange();
    void MainTableAfterScroll();
    void MainTableNewRecord();
    void showMonth();
    TF_ExtratoBancarioDetalhe::Company company() const;
    void applyAccountOutcome(const statement::AccountSelection::Outcome &outcome);
    void showAccount();
    void setNovoAvailable(bool available);
    void setImportAction(const statement::ImportAction &action);
    void setDesfazerConciliacaoAvailable(bool available);
    QVariant lookupAccount(const QString &sql);

    statement::AccountSelection m_conta;
    statement::ImportAction m_importAction;
    TF_ExtratoBancarioDetalhe *m_detalhe;
    statement::LogotipoUmaVez m_logotipo; // the conference's logo, read once for this screen
    bool m_leavingFields = false;
};

// The statement browser created most recently. The screens it opens reach it through this
// reference, so it is set before the screen's own creation steps run; it is cleared when that
// screen goes.
extern TF_ExtratoBancario *F_ExtratoBancario;
