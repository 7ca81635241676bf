#pragma once

#include "LookupDialog.h"

class QButtonGroup;
class QRadioButton;

// The call of the report lookup.
struct TParametrosPesquisa
{
    QString Sql;
    QVariant ResultField;     // 1-based position or name of the column handed back
    QVariant DefaultField;    // 1-based position or name of the column preselected for the search
    QVariant DefaultOperator; // 1-based position or text of the operator preselected
    QString nomeCampoAtivo;   // the column that tells active rows ("S" or 1) from inactive ones; empty: none
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false; // several rows may be marked
};

// The lookup of the report screens: rows can be marked (all, none, the others), limited to the
// active or the inactive ones, and the chosen column of every marked row comes back.
class TF_PesquisaGlobal5Report : public LookupDialog
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget *parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // Runs the dialog over parametrosPesquisa. OK: the values of the marked rows (of the current row
    // when none is marked), as text in list order; otherwise an empty list.
    QStringList Open();

    TParametrosPesquisa parametrosPesquisa;

public Q_SLOTS:
    void MarcaTodosClick();
    void DesmarcaTodosClick();
    void InverteSelecaoClick();
    void SituacaoClick();

protected:
    void QueryAfterOpen() override;
    void translateTexts() override;

private:
    int fieldPosition(const QVariant &field) const; // 1-based; 0 when there is no such column
    bool isActive(int row) const;

    QToolButton *B_MarcaTodos;
    QToolButton *B_DesmarcaTodos;
    QToolButton *B_InverteSelecao;
    QWidget *Panel_Situacao;
    QRadioButton *RadioAtivos;
    QRadioButton *RadioInativos;
    QRadioButton *RadioTodos;
};

// Created at library load; it lives until the library is unloaded.
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
