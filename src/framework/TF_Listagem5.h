#pragma once

#include "ReportLayout.h"

#include <QString>

class DataGrid;

// The generic printed listing of a grid: a title over one column for each visible column of the
// grid and one line for each row of the data set behind it, as the grid shows them.
class TF_Listagem5
{
public:
    // Binds the listing to the grid's data set and takes the grid's visible columns.
    void CriaRelatorio(const DataGrid *grid);
    // The title over the listing.
    void setTitle(const QString &title) { m_title = title; }
    const QString &title() const { return m_title; }

    // The listing laid out as a report: the columns share the page width as they share the grid's.
    report::Report relatorio() const;
    // Shows the listing in the report preview, from which it can be printed; returns when the
    // preview is closed.
    void Preview();

private:
    const DataGrid *m_grid = nullptr;
    QString m_title;
};

// The listing being shown, while B_PrintClick of a browse screen shows one.
extern TF_Listagem5 *F_Listagem5;
