#pragma once

#include "TF_Single_Form5.h"

class DataSetModel;
class QLabel;
class QTableView;
class QToolButton;

namespace db {
class DataSet;
}

// The accounting inconsistencies a failed online posting ("CTB_ONLINE") recorded in the database,
// listed by the error window.
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget *parent = nullptr);

    // Reopens Q_Inconsistencia; true when there is anything to list.
    bool abreInconsistencias();

public slots:
    // Prints the report "Relação Inconsistências Contabilização" (the print dialog chooses the printer).
    void B_ImprimeClick();

private:
    QToolButton *B_Imprime;
    db::DataSet *Q_Inconsistencia;
    DataSetModel *m_modelo;
    QTableView *view_Inconsistencia;
    QLabel *L_Total;

    // The company ("<Todas>" without a current company) and the period (today by the server's clock)
    // the report prints, taken when the window is created.
    QString sEmpresaContabil;
    QString sPeriodoContabil;
};
