#pragma once

#include "TF_Global_Form5.h"

#include <QStringList>

class CriteriaSet;
class DataSetModel;
class QLabel;
class QTableView;
class QToolButton;

namespace db {
class DataSet;
}

// The criteria filter: the user edits a list of criteria (connector, field, operator, values) over
// the fields of a browse screen's main query, and on OK the query's text is rewritten with them and
// the query opened again. The browse screen fills the criteria set before Filtro and reads OK after.
class TF_FiltroGlobal2 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_FiltroGlobal2(QWidget *parent = nullptr);
    ~TF_FiltroGlobal2() override;

    db::DataSet *Q_Criterio() const;

    // Shows the dialog; after OK rewrites mainTable's text with the criteria and opens it again.
    // A criterion the database would not take leaves mainTable with its text, parameters and rows.
    void Filtro(db::DataSet *mainTable);
    // True once a filter was applied.
    bool OK() const { return m_ok; }

public Q_SLOTS:
    void B_OK1Click();
    void B_Cancela1Click();
    void Q_CriterioAfterInsert();
    void DBComboBox2Change();
    void insereCriterio();
    void excluiCriterio();

protected:
    void translateTexts() override;
    bool FormKeyPress(QKeyEvent *event) override;

private:
    void aplica(db::DataSet &mainTable);
    void editaCampo(int column);

    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QLabel *Label5;
    QToolButton *B_Insere;
    QToolButton *B_Exclui;
    QTableView *DBCtrlGrid1;
    CriteriaSet *m_criterio;
    DataSetModel *m_model;

    QStringList m_campos;
    QString CampoDefault;
    bool m_ok = false;
};
