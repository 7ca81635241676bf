#include "TF_PesquisaGlobal5.h"

#include "DataSet.h"

#include <QScopeGuard>

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : LookupDialog({{QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"), QStringLiteral("="),
                     QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="), QStringLiteral("<>")},
                    false},
                   parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    if (F_PesquisaGlobal5 == this)
        F_PesquisaGlobal5 = nullptr;
}

QVariant TF_PesquisaGlobal5::Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                                  const QString &OrderField)
{
    Query()->close();
    Query()->setSql(wrapped(SQL, OrderField));
    const auto closeQuery = qScopeGuard([this] { Query()->close(); });
    Query()->open();
    setStyle(Style, DefaultField, DefaultOperator);
    return run() ? currentValue(ResultField) : QVariant();
}
