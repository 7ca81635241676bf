#pragma once

#include "LookupDialog.h"

#include <QVector>

// The first lookup dialog: the caller prepares its query (Query()) and ResultField itself; after OK
// every column of the chosen row is kept for GetResults.
class TF_PesquisaGlobal : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal() override;

    // Lists the rows of the prepared query (opened here when it is not open) and returns column
    // ResultField (1-based) of the row accepted with OK; null otherwise. With WordSearch the search
    // panel is offered.
    QVariant Open();
    // Column index (0-based) of the row accepted by the last Open; null when there is none.
    QVariant GetResults(int index) const;

    int ResultField = 1;
    bool WordSearch = false;

private:
    QVector<QVariant> m_results;
};

extern TF_PesquisaGlobal *F_PesquisaGlobal;
