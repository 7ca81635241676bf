#pragma once

#include "LookupDialog.h"

// The lookup dialog of the module's screens: the user picks one row of the caller's query and the
// dialog hands back one of its columns.
class TF_PesquisaGlobal5 : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5() override;

    // Lists the rows of SQL (a complete SELECT; a column named ROWID is never shown nor searched)
    // and returns column ResultField (1-based) of the row accepted with OK; null when the user
    // cancelled, closed the dialog or accepted an empty list. DefaultField and DefaultOperator are
    // the 1-based column and operator preselected for the word search; OrderField, when given, is
    // the column of the first sort. A statement the database rejects fails before the dialog shows.
    QVariant Open(const QString &SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString &OrderField);

    // Public like the dialog's other fields; the dialog's own operations do not use them.
    int ResultField = 0;
    bool WordSearch = false;
    QWidget *TableForm = nullptr;
};

// The module-wide lookup dialog, from library load until LibExit.
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
