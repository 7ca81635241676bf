#pragma once

#include "ImportSession.h"
#include "TF_Single_Form5.h"

#include <QDate>
#include <QHash>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabBar;
class QTableView;
class QToolButton;
class StagedLinesModel;

// "Importação de Extrato": the review of a staged import, day by day, with the correction of a
// line's history and its re-check, the inconsistency report, and the commit of the staged lines as
// statements. Everything it does to the data goes through the import session.
//
// Keys, from anywhere in it: Ctrl+Tab or Ctrl+PgDn the next day, Ctrl+Shift+Tab or Ctrl+PgUp the one
// before, Alt+1 to Alt+9 the n-th day; each puts the keyboard on the day's first red line. Typing on a
// red line types over its history, whatever column the cursor is in. A history typed and not yet
// saved is saved (as "Alterar" saves it) before another day is shown. F4 types a red line's suggestion over
// its history.
//
// With "Lembrar nas próximas importações" checked, each correction saved is offered to be remembered as a
// rule of the bank (the whole text or its beginning), written with "Grava". "Grava" on a file whose days
// already have statements first asks whether to write only the new days, and offers the differences of the
// days that differ to be printed.
class TF_ExtratoBancarioImportacaoExtrato : public TF_Single_Form5
{
    Q_OBJECT

public:
    explicit TF_ExtratoBancarioImportacaoExtrato(importer::ImportSession &session, QWidget *parent = nullptr);
    ~TF_ExtratoBancarioImportacaoExtrato() override;

    // What "&Inconsistências" shows when inconsistencies remain (the inconsistency report's preview).
    void setInconsistencyReport(std::function<void()> preview) { m_inconsistencyReport = std::move(preview); }

    // The header, filled by the import dialog from the browser's account.
    QLabel *Lbl_Conta;
    QLabel *Lbl_Banco;
    QLabel *Lbl_Agencia;

public slots:
    void HabilitaBotao();
    void btnAlterarClick();
    void B_InconsistenciaClick();
    void B_GravaClick();
    void B_SairClick() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool FormKeyPress(QKeyEvent *event) override;
    // The window's close button leaves as "&Sair" does.
    void reject() override;

private:
    // Saves what was typed and re-checks; false when the re-check refused and the action ends.
    bool saveCorrection();
    // Asks how to remember the correction and keeps it for the commit; a refusal is told.
    void rememberCorrection(const QString &bankText, const QString &known);
    // What "Grava" writes of a file whose days overlap statements: the whole file (refused as before), only the
    // new days, or nothing (the user went back, or there is nothing new).
    std::optional<importer::ImportSession::CommitScope> commitScope();
    void MontaAbasDatas();
    void AbreMovimentoDia(const QDate &day);
    // The day of a tab chosen, by a key or a click.
    void dayChosen(int tab);
    void selectTabOf(const QDate &day);
    // The first red line from row on (from the top when none follows), or row when the day has none.
    int nextRedLine(int row) const;
    // The keyboard on the line's history.
    void goToLine(int row);
    void showTotals();
    void fitColumns();

    importer::ImportSession &m_session;
    std::function<void()> m_inconsistencyReport;
    QDate m_shownDay;

    QTabBar *TabDatas;
    QTableView *DBGrid1;
    StagedLinesModel *m_lines;
    QPushButton *btnAlterar;
    QCheckBox *CB_Lembrar;
    QHash<QString, QStringList> m_correctedTo; // the bank texts corrected to each known text in this review
    QLabel *L_Status;
    QLabel *L_Lancamentos;
    QLabel *L_Debito;
    QLabel *L_Credito;
    // the balances the file states, and the warning when its closing balance disagrees with its entries
    QLabel *L_Saldos;
    QLabel *L_AvisoSaldos;
    QToolButton *B_Inconsistencia;
    QToolButton *B_Grava;
};
