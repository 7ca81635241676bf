#pragma once

#include "TF_Global_Form5.h"

class DataGrid;
class QAction;
class QMenu;
class QToolButton;

namespace db {
class DataSet;
class UpdateSql;
}

// Base of the browse screens: the rows of one main query (MainTable, cached updates) under a tool
// bar of new, change, delete, locate, filter, print and exit, with the same actions in a popup
// menu. The user's rights, read at every show, enable the tool bar; the criteria of the last
// accepted filter are kept while the screen is open; a click on a column title sorts the main
// query by that column; print lists the grid.
//
// A derived screen gives MainTable its SQL and update statements, puts its controls (the grid
// among them) into clientArea(), sets Grid (or cxGridTV) and binds the grid's titleClicked to
// CliqueTitulo, and overrides the handlers of new, change and delete.
class TF_EntryGrid5 : public TF_Global_Form5
{
    Q_OBJECT

public:
    explicit TF_EntryGrid5(QWidget *parent = nullptr);
    ~TF_EntryGrid5() override; // FormDestroy: closes MainTable

    db::DataSet *MainTable;
    db::UpdateSql *UPD_MainTable;
    // The criteria of the filter: CONECTOR, CAMPO, OPERADOR, VALOR1, VALOR2, one row each.
    db::DataSet *Q_Criterio_Filtro2;

    // The grid B_PrintClick lists: the first of these that is set. Grid is a basic grid;
    // cxGridTV and cxGridBandTV are of the table view kind.
    DataGrid *Grid = nullptr;
    DataGrid *cxGridTV = nullptr;
    DataGrid *cxGridBandTV = nullptr;

public slots:
    // Esc and reject() close the screen through FormClose.
    void reject() override;
    virtual void FormShow();
    // Enables the tool bar and the menu by the rights read at the last show and by whether
    // MainTable has a current row; buttons a derived screen hid are left alone.
    virtual void Ativa_Desativa_Botoes();

    virtual void B_NovoClick();
    virtual void B_AlteraClick();
    virtual void B_ExcluiClick();
    // Takes the focus away from every control, so a field being typed in is finished.
    virtual void B_LocalizaClick();
    virtual void B_FiltroClick();
    virtual void B_PrintClick();
    virtual void B_SairClick();
    void Novo1Click();
    void Altera1Click();
    void Exclui1Click();
    void Filtro1Click();
    void Imprime1Click();
    void Sair1Click();

    // Sorts the query behind a basic grid by the clicked column, always ascending.
    void CliqueTitulo(DataGrid *grid, int column);
    // Sorts the query behind a table view by the clicked column, the other way round from the
    // sort the grid shows for that column (ascending when it shows none).
    void CliqueTituloCxGrid(DataGrid *pGrid, int column);

protected:
    // Closes the criteria set: the criteria typed in this screen are forgotten.
    virtual bool FormClose();
    void closeEvent(QCloseEvent *event) override;
    bool FormKeyPress(QKeyEvent *event) override;
    void translateTexts() override;
    void showEvent(QShowEvent *event) override;

    bool NO_Insert = false;
    bool NO_Update = false;
    bool NO_Delete = false;

    QToolButton *B_Novo;
    QToolButton *B_Altera;
    QToolButton *B_Exclui;
    QToolButton *B_Localiza;
    QToolButton *B_Pesquisa_Principal;
    QToolButton *B_Filtro;
    QToolButton *B_Print;
    QToolButton *B_Sair;
    QWidget *Template_Separator1;
    QWidget *Template_Separator2;
    QWidget *Template_Separator3;

    QMenu *PopupMenu1;
    QAction *Novo1;
    QAction *Altera1;
    QAction *Exclui1;
    QAction *Filtro1;
    QAction *Imprime1;
    QAction *Sair1;
};
