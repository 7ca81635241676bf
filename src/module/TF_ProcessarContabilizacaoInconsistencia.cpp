/*
 * Shows the recorded accounting inconsistencies in a read-only grid with their count and prints
 * them as a report. The constructor builds the window and fixes the company and period texts, but
 * leaves the rows unread. abreInconsistencias has to run before the window is shown, since it
 * fills both the grid and the total and tells the caller whether showing it is worthwhile. Grid
 * and report draw on the same Q_Inconsistencia.
 */
#include "TF_ProcessarContabilizacaoInconsistencia.h"

#include "DataSet.h"
#include "DataSetModel.h"
#include "DisplayFormat.h"
#include "ExceptionHook.h"
#include "PrintHook.h"
#include "Query.h"
#include "RelacaoInconsistenciasContabilizacao.h"
#include "SharedServices.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A code of zero or less means no current company and gives "<Todas>" without a query. A code with
// no matching row gives an empty text.
QString empresaContabil()
{
    const int empresa = EmpresaCorrente();
    if (empresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query query;
    query.setSql(QStringLiteral("select RAZAO_SOCIAL NOME from VERTA_FIS.EMPRESA WHERE Codigo_Empresa=:empresa"));
    query.setParam(QStringLiteral("empresa"), empresa);
    query.open();
    return query.eof() ? QString() : query.value(QStringLiteral("NOME")).toString().toUpper();
}

} // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(QWidget *parent)
    : TF_Single_Form5(parent)
{
    setObjectName(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
    setWindowTitle(QStringLiteral("Inconsistências Contábeis"));
    resize(760, 420);

    B_Imprime = addToolButton(QStringLiteral("B_Imprime"));
    B_Imprime->setText(QStringLiteral("&Imprime"));
    B_Imprime->setToolTip(QStringLiteral("Imprimir o relatório"));
    connectGuarded(B_Imprime, &QToolButton::clicked, this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);
    sEmpresaContabil = empresaContabil();
    // The period starts and ends on the same day, so the text reads "dd/MM/yyyy a dd/MM/yyyy" with
    // one date twice.
    const QString hoje = report::formatDate(DataHoraServidor());
    sPeriodoContabil = hoje + QStringLiteral(" a ") + hoje;

    Q_Inconsistencia = new db::DataSet(this);
    Q_Inconsistencia->setObjectName(QStringLiteral("Q_Inconsistencia"));
    // There is no filter by company or period; those two texts are only handed to the report. The
    // alias descricao carries the first 250 characters of descricao_erro.
    Q_Inconsistencia->setSql(QStringList{QStringLiteral("select i.*, substr(i.descricao_erro, 1, 250) descricao"),
                                         QStringLiteral("  from verta_fis.inconsistencia_contabilizacao i"),
                                         QStringLiteral(" order by DATA, ESPECIE")});

    m_modelo = new DataSetModel(Q_Inconsistencia, this);
    // The first text of each entry names a field of the query above, so renaming an alias there
    // means changing it here too; DESCRICAO is the shortened text.
    m_modelo->setColumns({{QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), true},
                          {QStringLiteral("DATA"), QStringLiteral("Data"), true},
                          {QStringLiteral("CHAVE"), QStringLiteral("Chave"), true},
                          {QStringLiteral("ESPECIE"), QStringLiteral("Espécie"), true},
                          {QStringLiteral("DOCUMENTO"), QStringLiteral("Documento"), true},
                          {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), true}});

    view_Inconsistencia = new QTableView(clientArea());
    view_Inconsistencia->setObjectName(QStringLiteral("view_Inconsistencia"));
    view_Inconsistencia->setModel(m_modelo);
    view_Inconsistencia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_Inconsistencia->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_Inconsistencia->horizontalHeader()->setStretchLastSection(true);
    view_Inconsistencia->verticalHeader()->hide();

    // the footer of the company column: the count of rows
    L_Total = new QLabel(clientArea());
    L_Total->setObjectName(QStringLiteral("L_Total"));

    auto *layout = new QVBoxLayout(clientArea());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_Inconsistencia, 1);
    layout->addWidget(L_Total);
}

bool TF_ProcessarContabilizacaoInconsistencia::abreInconsistencias()
{
    // Refresh comes first, because both the count and the result depend on the rows it reads. With
    // no rows the result is false and TF_Erro skips exec().
    Q_Inconsistencia->refresh();
    L_Total->setText(db::formatFloat(QStringLiteral("Total:,0"), Q_Inconsistencia->recordCount()));
    return !Q_Inconsistencia->isEmpty();
}

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick()
{
    // Prints the rows as last read, without another refresh; PrintHook raises a ModuleError when
    // no handler is installed.
    report::PrintHook::print(RelacaoInconsistenciasContabilizacao(*Q_Inconsistencia, sEmpresaContabil, sPeriodoContabil));
}
