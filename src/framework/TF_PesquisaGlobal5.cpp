/*
 * Passes Open on to LookupDialog's choose together with the caller's sort field, and clears the
 * global pointer when the instance it stands for is destroyed.
 */
#include "TF_PesquisaGlobal5.h"

TF_PesquisaGlobal5 *F_PesquisaGlobal5 = nullptr;

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget *parent)
    : LookupDialog({Operators(), false},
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
    // The parameter ResultField hides the field of the same name, which plays no part here.
    return choose(SQL, OrderField, ResultField, DefaultField, DefaultOperator, Style);
}
