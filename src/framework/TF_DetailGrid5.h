#pragma once

#include "Connection.h"
#include "MessageService.h"
#include "TF_Global_Form5.h"

#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

class DataGrid;
class QAction;
class QMenu;
class QToolButton;

namespace db {
class DataSet;
}

// Base of the record edit screens: a modal screen, made once by its browse screen and used again
// for every record, that edits the current row of the browse screen's main query. It opens for a
// new record, a change or viewing only; saves and deletes inside one database transaction, all or
// nothing; asks before closing over unsaved changes; and for a user who may not change records
// runs read-only: its tool bar buttons, menu items and basic grids are disabled (grids made
// read-only) and given back their states at the next new-record run.
class TF_DetailGrid5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_DetailGrid5(QWidget *parent = nullptr);
    ~TF_DetailGrid5() override;

    // The opening operations; each takes MTable as MainTable first.
    void NovoRegistro(db::DataSet *MTable);
    void AlteraRegistro(db::DataSet *MTable);
    void ConsultaRegistro(db::DataSet *MTable);
    // Deletes the current row without showing the screen, after "Deseja excluir registro?" when
    // Pergunta is set; otherwise Retorno stands for the answer. Only Yes deletes.
    void ExcluiRegistro(db::DataSet *MTable, bool Pergunta, MessageAnswer Retorno = MessageAnswer::No);

    void Novo();
    void Altera();
    // Posts the row, then applies MainTable's cached updates inside a transaction (started when none
    // is open, holding writeLock()), runs OnCommit(false) and commits. On failure everything is rolled back and the row
    // is put back in edit with the user's input; the failure goes on to the caller.
    void Grava();
    // Drops every cached update of MainTable.
    void Cancela();
    // Makes the focused control hand its pending input over and run what it does on leaving,
    // exactly once, and gives it the focus back. False when the control refused its input and
    // kept the focus.
    bool ExecutaOnExit();

    db::DataSet *MainTable = nullptr;
    // The control focused when the screen is shown.
    QPointer<QWidget> FirstTabField;
    // Runs inside the saving transaction after the updates were applied; true when deleting.
    std::function<void(bool deleting)> OnCommit;
    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

public slots:
    // Esc and reject() close the screen through FormClose.
    void reject() override;
    virtual void FormShow();
    // Starts the read-only run when the opening asked for one.
    virtual void FormActivate();
    virtual void B_NovoClick();
    virtual void B_GravaClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Grava1Click();
    void Sair1Click();
    // Sorts the query behind a basic grid by the clicked column, always ascending.
    void CliqueTitulo(DataGrid *grid, int column);

protected:
    // What the saving transaction of Grava and ExcluiRegistro locks from its start, for a screen whose
    // writes decide on what is stored now; none by default.
    virtual std::optional<db::WriteLock> writeLock() const { return std::nullopt; }
    // Runs first inside that transaction, before anything is written: a refusal shows its message and
    // throws Abort, and the transaction is rolled back.
    virtual void checkBeforeWrite(bool /*deleting*/) {}

    // The close check: over unsaved changes "Dados alterados. Deseja gravar o registro?".
    virtual bool FormClose();
    void closeEvent(QCloseEvent *event) override;
    bool FormKeyPress(QKeyEvent *event) override;
    void translateTexts() override;
    void showEvent(QShowEvent *event) override;

    QToolButton *B_Novo;
    QToolButton *B_Grava;
    QToolButton *B_Sair;
    QWidget *Template_Separator1;
    QWidget *Template_Separator2;

    QMenu *PopupMenu1;
    QAction *Novo1;
    QAction *Grava1;
    QAction *Sair1;
    // The menu a derived screen gives its item grid; nothing is bound to it here.
    QMenu *PopupMenu2;
    QAction *Adiciona1;
    QAction *Modifica1;
    QAction *Exclui1;

private:
    // The state of one control kept by a read-only run.
    struct TSavedObject
    {
        QPointer<QObject> SavedObject;
        QString SavedClass;
        bool Enabled = false;
        bool ReadOnly = false;
    };

    void runModal();
    void readPermissions();
    void startReadOnlyRun();
    void restoreReadOnlyRun();
    void cancelPendingRow();

    // The show handler, taken away by a read-only run until the next opening gives it back.
    std::function<void()> m_onShow;
    std::function<void()> m_keptOnShow;
    std::vector<TSavedObject> SavedObjects;
    bool SaveObjectsNow = false;
};
