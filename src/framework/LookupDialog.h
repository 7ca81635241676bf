#pragma once

#include "TF_Global_Form5.h"

#include <QStringList>
#include <QVariant>

class DataGrid;
class DataSetModel;
class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class QWidget;

namespace db {
class DataSet;
}

// pgSingle shows the list only; pgWordSearch shows the search panel as well.
enum pgStyle { pgSingle, pgWordSearch };

// What the lookup dialogs share: a list of the rows of a query the caller supplies, OK and Cancel,
// and the word search that narrows the list by a word typed against a chosen column. Each dialog
// keeps its own operator list, search caption and call.
class LookupDialog : public TF_Global_Form5
{
    Q_OBJECT
public:
    // The comparison of the word search: the SQL after the column, and the text bound to it.
    struct Predicate
    {
        QString sql;
        QString value;
    };
    // operador: an entry of the operator list; valor: the word, trimmed here. LIKE forms compare the
    // word literally: its own % and _ are no wildcards.
    static Predicate Predicado(const QString &operador, const QString &valor);
    static const QString SearchParameter;

    db::DataSet *Query() const { return m_query; }

public Q_SLOTS:
    void B_OKClick();
    void B_CancelaClick();
    void B_LocalizaClick();
    void Localizar1Click();
    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void Word_SearchChange();

protected:
    struct Options
    {
        QStringList operators; // the operator list, in order
        bool rowIdSearchable;  // whether a ROWID column stays in the search column list
    };
    LookupDialog(const Options &options, QWidget *parent);
    // The operator list of most lookups.
    static const QStringList &Operators();

    // Makes the query "SELECT * FROM (sql)" with the WHERE and ORDER BY markers (and the first sort
    // when orderField is given) and opens it; a statement the database rejects fails here.
    void openWrapped(const QString &sql, const QString &orderField);
    // The lookup of one row: the query opened over sql, the dialog run, column resultField of the row
    // accepted with OK or null, and the query closed again on every path.
    QVariant choose(const QString &sql, const QString &orderField, int resultField, int defaultField,
                    int defaultOperator, pgStyle style);
    // Shows or hides the search panel, and in word-search style fills the column list and picks the
    // default column and operator (1-based positions; out of range picks none).
    void setStyle(pgStyle style, int defaultField, int defaultOperator);
    // Runs the dialog modally over the open query; true when it ended with OK.
    bool run();
    // The value of column resultField (1-based) of the current row; null when there is no row.
    QVariant currentValue(int resultField) const;

    // Runs after every open of the query: the columns of the list, ROWID hidden.
    virtual void QueryAfterOpen();
    void translateTexts() override;
    void showEvent(QShowEvent *event) override;

    QToolButton *B_OK;
    QToolButton *B_Cancela;
    QToolButton *B_Localiza;
    QToolButton *B_Tabela;
    QWidget *Panel1;
    QComboBox *ComboBox1;
    QComboBox *ComboBox2;
    QLineEdit *Word_Search;
    QRadioButton *RadioMaiuscula;
    QRadioButton *RadioMinuscula;
    QRadioButton *RadioIdentico;
    DataGrid *DBGrid1;
    DataSetModel *DataSource1;
    QAction *Pesquisar1;
    QAction *OK1;
    QAction *Cancela1;
    QAction *Localizar1;

private:
    void showWordSearchMenu(const QPoint &position);

    Options m_options;
    db::DataSet *m_query;
    bool m_wordSearch = false;
};
