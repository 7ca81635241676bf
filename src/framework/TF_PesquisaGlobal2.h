#pragma once

#include "LookupDialog.h"

// The second lookup dialog: as the module's own lookup without a first sort, with the search button
// "&Pesquisar", "Contendo" first among the operators and ROWID kept in the search column list.
class TF_PesquisaGlobal2 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal2() override;

    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

protected:
    void translateTexts() override;
};

extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
