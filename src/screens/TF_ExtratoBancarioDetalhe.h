#pragma once

#include "DataSet.h"
#include "ItemColumnRules.h"
#include "ItemOutcome.h"
#include "ItemValues.h"
#include "TF_DetailGrid5.h"

#include <QModelIndex>
#include <QVariant>

class DataGrid;
class DateEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace db {
class UpdateSql;
}

// "Detalhes Lançamento de Extrato Bancário": one statement of the browser's list (its account, bank,
// agency, movement date and status) with its items, which the user types in, changes and deletes.
// Opened by the browser to type in a new statement, to change one or to view a reconciled one; the
// browser creates it once and reuses it for every opening.
//
// Each item is written as soon as it is posted or deleted. The statement's header is always written
// first: every item action saves it, and an item is never posted while its header is not stored.
class TF_ExtratoBancarioDetalhe : public TF_DetailGrid5
{
    Q_OBJECT
public:
    explicit TF_ExtratoBancarioDetalhe(QWidget *parent = nullptr);
    ~TF_ExtratoBancarioDetalhe() override;

    // The company of the statements, as the screen that opens this one has it.
    struct Company
    {
        int empresa = 0;
        bool locksImported = false; // BLOQUEAR_ALTERACAO_EXTRATO_IMP: imported items keep their history
    };
    // Given before each statement is opened.
    void setCompany(const Company &company) { m_company = company; }

    // 1 when the unified chart of accounts is in use; read at every show.
    int plano_contas_unificado = 0;

    db::DataSet *Q_Item;
    db::UpdateSql *UPD_Item;

    QLineEdit *Edit_NumeroConta;
    QLineEdit *Edit_NomeConta;
    QLineEdit *Edit_CodigoBanco;
    QLineEdit *Edit_NomeBanco;
    QLineEdit *Edit_CodigoAgencia;
    QLineEdit *Edit_NomeAgencia;
    DateEdit *Edit_Data;
    QGroupBox *RG_Situacao;
    QRadioButton *RB_Aberto;
    QRadioButton *RB_Conciliado;
    QRadioButton *RB_Divergente;
    DataGrid *view_Itens;
    QPushButton *b_Adiciona;
    QPushButton *b_Modifica;
    QPushButton *b_Exclui;

public slots:
    void FormShow() override;
    void B_NovoClick() override;
    void B_GravaClick() override;
    void B_SairClick() override;
    void b_AdicionaClick();
    void b_ModificaClick();
    void b_ExcluiClick();

protected:
    std::optional<db::WriteLock> writeLock() const override;
    void checkBeforeWrite(bool deleting) override;
    bool FormClose() override;
    bool FormKeyPress(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildHeader();
    void buildItems();
    void showHeader();

    // Q_Item's handlers.
    db::DataSet::Decision Q_ItemBeforeInsert();
    void Q_ItemNewRecord();
    db::DataSet::Decision Q_ItemBeforePost();
    void Q_ItemAfterPost();
    void Q_ItemAfterDelete();
    void Q_ItemAfterScroll();
    void writeItems();
    // Refuses, with its message, a write of the statement that another workstation removed or
    // conciliated since it was read; runs inside the write's locked transaction.
    void refuseChangedStatement(bool deleting);

    // The header is stored before any item: saves it when it is new or changed.
    void saveHeader();
    bool headerStored() const;
    void appendItem();

    void columnRule();
    statement::CurrentItem currentItem() const;
    static statement::ItemHistoryRead readHistory(const QVariant &historico);
    bool companyLocksImported(const statement::CurrentItem &item) const;
    void applyColumnRules(const statement::ItemColumnRules &rules);
    void setColumnEditable(statement::ItemColumn column, bool editable);
    void focusColumn(statement::ItemColumn column);
    void focusedColumnChanged(const QModelIndex &current, const QModelIndex &previous);
    std::optional<QVariant> search(statement::ItemColumn column);
    // Applies what a search or a check decided; false when it refused.
    bool apply(const statement::ItemOutcome &outcome);

    statement::ItemContext context() const;
    bool editingItem() const;
    bool itemsLocked() const;
    void setItemActionsAvailable(bool available);

    // The insert permission flag: new item rows are accepted only while it is raised.
    bool m_permiteInserir = false;
    bool m_viewing = false;
    Company m_company;
    QVariant m_nextItemKey;
    // The focused column's value when the column was entered, to tell whether the cell was edited.
    QVariant m_enteredValue;
};
