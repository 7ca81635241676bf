/*
 * Shows the staged lines of an imported bank statement one day at a time, lets the user correct
 * the histories marked as inconsistent, and then commits the import. The session owns the data:
 * the grid's model holds only the shown day's lines and what was typed on them until
 * saveCorrection passes each changed row back. Every successful correction must be followed by
 * HabilitaBotao, which reads the inconsistency state again, switches the buttons and rebuilds the
 * day tabs, and so reloads the grid. m_shownDay carries the chosen day across that rebuild. Code
 * that moves the tabs itself blocks their signal, because currentChanged means that the user chose
 * a day and may trigger a save.
 */
#include "TF_ExtratoBancarioImportacaoExtrato.h"

#include "ExceptionHook.h"
#include "FormatSettings.h"
#include "ImportSession.h"
#include "MessageService.h"
#include "SchemaDefinition.h"
#include "OverlapReport.h"
#include "StagedLinesModel.h"
#include "TF_LembrarCorrecao.h"
#include "TF_Preview.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using importer::ImportSession;

namespace {

// The width of the staging table's history: a typed history cannot be longer.
int stagedHistoryWidth()
{
    // The width comes from the schema definition, so the editor's limit follows the column when
    // its size changes there. Names are compared without regard to case.
    for (const erp::Table &table : erp::connectionPrivateTables()) {
        if (table.name.compare(QLatin1String("temp_extrato_bancario"), Qt::CaseInsensitive) != 0)
            continue;
        for (const erp::Column &column : table.columns) {
            if (column.name.compare(QLatin1String("historico"), Qt::CaseInsensitive) == 0)
                return column.size;
        }
    }
    // Zero means that the column was not found; createEditor then sets no limit at all.
    return 0;
}

// The day grid: a typed history is limited to the staging column, and a line's red text stays red
// when it is selected, on a light selection that keeps both colours readable.
class DayGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *line = qobject_cast<QLineEdit *>(editor)) {
            // The schema is searched once, at the first editor opened, and the width is kept for
            // the rest of the run.
            static const int width = stagedHistoryWidth();
            if (width > 0)
                line->setMaxLength(width);
        }
        return editor;
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base call must come first: it fills the option, palette included, and would
        // otherwise overwrite the colours set below.
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant foreground = index.data(Qt::ForegroundRole);
        option->palette.setColor(QPalette::Highlight, QColor(204, 228, 247));
        // A selected cell is drawn with HighlightedText, not Text, so the model's foreground is
        // copied there; a line without one keeps the normal text colour.
        option->palette.setBrush(QPalette::HighlightedText,
                                 foreground.isValid() ? foreground.value<QColor>() : option->palette.color(QPalette::Text));
    }
};

// The grid finishes a history being typed before the correction reads it; typing on a red line
// types over its history, whatever cell of the line the cursor is in.
class DayGrid : public QTableView
{
public:
    using QTableView::QTableView;

    // Commits the open editor's text to the model, then closes it. Without an open editor it does
    // nothing, so callers may call it at any time, even twice in a row.
    void finishEditing()
    {
        if (QWidget *editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // With no current cell this index is invalid, and both shortcuts below are skipped.
        const QModelIndex history = currentIndex().siblingAtColumn(StagedLinesModel::Historico);
        auto *lines = static_cast<StagedLinesModel *>(model());
        if (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier && history.isValid()) {
            // The editor is closed before the suggestion is taken; committed afterwards, its text
            // would replace the suggestion.
            finishEditing();
            lines->takeSuggestion(history.row());
            setCurrentIndex(history);
            return;
        }
        // Shift is left out of the excluded modifiers, so capitals count as typing, while Ctrl,
        // Alt and Meta combinations stay shortcuts.
        const bool typing = !event->text().isEmpty() && event->text().front().isPrint()
            && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Only a key on another cell of a marked, editable line is redirected. On the history cell
        // itself the view's own AnyKeyPressed trigger already opens the editor.
        if (typing && state() != EditingState && history.isValid() && currentIndex() != history
            && lines->isMarked(history.row()) && (lines->flags(history) & Qt::ItemIsEditable)) {
            setCurrentIndex(history);
            // The event is handed on to the new editor, so the first character typed is not lost.
            // If no editor opens, the key gets the view's normal handling.
            if (edit(history, AnyKeyPressed, event))
                return;
        }
        QTableView::keyPressEvent(event);
    }
};

// The tab a day key chooses among count tabs (current the chosen one), or -1 for another key.
int dayTabOfKey(const QKeyEvent *event, int current, int count)
{
    // Without tabs there is nothing to choose, and the remainders below would divide by zero.
    if (count == 0)
        return -1;
    // The keypad flag is dropped so that keypad digits and page keys match the exact modifier
    // comparisons below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool next = (modifiers == Qt::ControlModifier && (key == Qt::Key_Tab || key == Qt::Key_PageDown));
    // Shift+Tab usually arrives as Key_Backtab, but may come as Key_Tab with Shift; both are
    // accepted.
    const bool previous = (modifiers == Qt::ControlModifier && key == Qt::Key_PageUp)
        || (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_Backtab || key == Qt::Key_Tab));
    // Wraps at the end: with 5 tabs, from tab 4 the next is (4 + 1) % 5 = 0.
    if (next)
        return (current + 1) % count;
    // Adding count keeps the dividend from going negative: with 5 tabs, from tab 0 the previous is
    // (0 + 5 - 1) % 5 = 4.
    if (previous)
        return (current + count - 1) % count;
    // Alt+3 gives tab 2. With 5 tabs Alt+7 gives -1, and tabs after the ninth are reached only
    // with the Ctrl keys.
    if (modifiers == Qt::AltModifier && key >= Qt::Key_1 && key <= Qt::Key_9 && key - Qt::Key_1 < count)
        return key - Qt::Key_1;
    return -1;
}

QLabel *captionLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QLabel *valueLabel(const QString &objectName, QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setAlignment(alignment);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// Builds the widgets and connects their signals last, so nothing set up here reaches a handler. No
// session data is read yet; that waits for showEvent.
TF_ExtratoBancarioImportacaoExtrato::TF_ExtratoBancarioImportacaoExtrato(ImportSession &session, QWidget *parent)
    : TF_Single_Form5(parent), m_session(session)
{
    setObjectName(QStringLiteral("F_ExtratoBancarioImportacaoExtrato"));
    setWindowTitle(QStringLiteral("Importação de Extrato"));

    B_Inconsistencia = addToolButton(QStringLiteral("B_Inconsistencia"));
    B_Inconsistencia->setText(QStringLiteral("&Inconsistências"));
    B_Inconsistencia->setToolTip(QStringLiteral("Relatório de Inconsistências"));
    B_Grava = addToolButton(QStringLiteral("B_Grava"));
    B_Grava->setText(QStringLiteral("&Grava"));
    B_Grava->setToolTip(QStringLiteral("Gravar"));
    // Stays off until HabilitaBotao has asked the session whether inconsistencies remain.
    B_Grava->setEnabled(false);

    QWidget *client = clientArea();

    auto *header = new QGroupBox(client);
    header->setObjectName(QStringLiteral("GB_Conta"));
    auto *headerLayout = new QHBoxLayout(header);
    Lbl_Conta = valueLabel(QStringLiteral("Lbl_Conta"), header);
    Lbl_Banco = valueLabel(QStringLiteral("Lbl_Banco"), header);
    Lbl_Agencia = valueLabel(QStringLiteral("Lbl_Agencia"), header);
    headerLayout->addWidget(captionLabel(QStringLiteral("Conta Corrente"), header));
    headerLayout->addWidget(Lbl_Conta);
    headerLayout->addSpacing(24);
    headerLayout->addWidget(captionLabel(QStringLiteral("Banco"), header));
    headerLayout->addWidget(Lbl_Banco);
    headerLayout->addSpacing(24);
    headerLayout->addWidget(captionLabel(QStringLiteral("Agência"), header));
    headerLayout->addWidget(Lbl_Agencia);
    headerLayout->addStretch();

    TabDatas = new QTabBar(client);
    TabDatas->setObjectName(QStringLiteral("TabDatas"));
    TabDatas->setExpanding(false);
    TabDatas->setUsesScrollButtons(true);
    TabDatas->setFocusPolicy(Qt::TabFocus);

    m_lines = new StagedLinesModel(this);
    auto *grid = new DayGrid(client);
    DBGrid1 = grid;
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_lines);
    DBGrid1->setItemDelegate(new DayGridDelegate(DBGrid1));
    DBGrid1->setColumnHidden(StagedLinesModel::Inconsistencia, true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    DBGrid1->setAlternatingRowColors(false);
    DBGrid1->verticalHeader()->setVisible(false);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 8);
    // The history takes the width that is left over; fitColumns sizes the other visible columns
    // from their contents.
    DBGrid1->horizontalHeader()->setSectionResizeMode(StagedLinesModel::Historico, QHeaderView::Stretch);
    DBGrid1->horizontalHeader()->setHighlightSections(false);

    btnAlterar = new QPushButton(QStringLiteral("&Alterar"), client);
    btnAlterar->setObjectName(QStringLiteral("btnAlterar"));
    btnAlterar->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    // An auto-default button in a dialog would be pressed by Enter, and Enter is also the key that
    // ends a typed history.
    btnAlterar->setAutoDefault(false);

    L_Status = new QLabel(client);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont statusFont = L_Status->font();
    statusFont.setBold(true);
    statusFont.setPointSizeF(statusFont.pointSizeF() * 1.15);
    L_Status->setFont(statusFont);
    L_Status->setWordWrap(true); // on a small screen the status takes two lines rather than the totals' room

    auto *totals = new QGroupBox(QStringLiteral("Totais"), client);
    totals->setObjectName(QStringLiteral("GB_Totais"));
    auto *totalsLayout = new QGridLayout(totals);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    L_Lancamentos = valueLabel(QStringLiteral("L_Lancamentos"), totals, right);
    L_Debito = valueLabel(QStringLiteral("L_Debito"), totals, right);
    L_Credito = valueLabel(QStringLiteral("L_Credito"), totals, right);
    totalsLayout->addWidget(new QLabel(QStringLiteral("Lançamentos"), totals), 0, 0);
    totalsLayout->addWidget(L_Lancamentos, 0, 1);
    totalsLayout->addWidget(new QLabel(QStringLiteral("Débito"), totals), 0, 2);
    totalsLayout->addWidget(L_Debito, 0, 3);
    totalsLayout->addWidget(new QLabel(QStringLiteral("Crédito"), totals), 0, 4);
    totalsLayout->addWidget(L_Credito, 0, 5);
    L_Saldos = valueLabel(QStringLiteral("L_Saldos"), totals);
    L_AvisoSaldos = valueLabel(QStringLiteral("L_AvisoSaldos"), totals);
    L_Saldos->setWordWrap(true);
    L_AvisoSaldos->setWordWrap(true);
    QPalette warning = L_AvisoSaldos->palette();
    warning.setColor(QPalette::WindowText, QColor(192, 96, 0));
    L_AvisoSaldos->setPalette(warning);
    totalsLayout->addWidget(L_Saldos, 1, 0, 1, 6);
    totalsLayout->addWidget(L_AvisoSaldos, 2, 0, 1, 6);
    totalsLayout->setHorizontalSpacing(12);
    // Widths are measured on sample amounts in the current font, so the totals do not shift for
    // values up to that length.
    const int amountWidth = fontMetrics().horizontalAdvance(QStringLiteral("999.999.999,99")) + 8;
    L_Lancamentos->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("999.999")) + 8);
    L_Debito->setMinimumWidth(amountWidth);
    L_Credito->setMinimumWidth(amountWidth);

    auto *gridRow = new QHBoxLayout;
    gridRow->addWidget(DBGrid1, 1);
    CB_Lembrar = new QCheckBox(QStringLiteral("&Lembrar nas próximas\nimportações"), client);
    CB_Lembrar->setObjectName(QStringLiteral("CB_Lembrar"));
    CB_Lembrar->setToolTip(QStringLiteral("Cada correção gravada com \"Alterar\" vira uma regra do banco, gravada com "
                                          "\"Grava\": o mesmo texto é reconhecido nas próximas importações"));
    auto *side = new QVBoxLayout;
    side->addWidget(btnAlterar);
    side->addWidget(CB_Lembrar);
    side->addStretch();
    gridRow->addLayout(side);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(L_Status, 1);
    bottom->addWidget(totals);

    auto *layout = new QVBoxLayout(client);
    layout->addWidget(header);
    layout->addWidget(TabDatas);
    layout->addLayout(gridRow, 1);
    layout->addLayout(bottom);

    setReadingOrder({TabDatas, DBGrid1, btnAlterar, CB_Lembrar});
    // the status and the totals side by side where the screen has room; on a smaller one the status wraps
    resize(1000, 560);

    connectGuarded(btnAlterar, &QPushButton::clicked, this, &TF_ExtratoBancarioImportacaoExtrato::btnAlterarClick);
    connectGuarded(B_Inconsistencia, &QToolButton::clicked, this, &TF_ExtratoBancarioImportacaoExtrato::B_InconsistenciaClick);
    connectGuarded(B_Grava, &QToolButton::clicked, this, &TF_ExtratoBancarioImportacaoExtrato::B_GravaClick);
    // The tab bar also reports -1, when no tab is current; that is not a choice of day.
    connectGuarded(TabDatas, &QTabBar::currentChanged, this, [this](int tab) {
        if (tab >= 0)
            dayChosen(tab);
    });
}

TF_ExtratoBancarioImportacaoExtrato::~TF_ExtratoBancarioImportacaoExtrato() = default;

void TF_ExtratoBancarioImportacaoExtrato::showEvent(QShowEvent *event)
{
    TF_Single_Form5::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Refreshing then would reload the day over a history being typed.
    if (event->spontaneous())
        return;
    // An exception must not pass through Qt's event delivery, so the session reads run inside the
    // guard.
    ExceptionHook::guard([this] {
        showTotals();
        HabilitaBotao();
    });
    // the keys go to the first line's history, where a correction is typed
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// When the session has no totals the labels are left empty rather than showing zeros. The balances
// and the warnings take up room only when the file gave some.
void TF_ExtratoBancarioImportacaoExtrato::showTotals()
{
    const std::optional<importer::StagedTotals> totals = m_session.totals();
    L_Lancamentos->setText(totals ? QString::number(totals->qtdeLancamento) : QString());
    L_Debito->setText(totals ? StagedLinesModel::amountText(totals->totalDebito) : QString());
    L_Credito->setText(totals ? StagedLinesModel::amountText(totals->totalCredito) : QString());
    const std::optional<importer::StatedBalances> &stated = m_session.fileNotes().balances;
    const QStringList warnings = m_session.fileNotes().warnings();
    L_Saldos->setVisible(stated.has_value());
    L_Saldos->setText(stated ? stated->summary() : QString());
    L_AvisoSaldos->setVisible(!warnings.isEmpty());
    L_AvisoSaldos->setText(warnings.join(u'\n'));
}

// Brings the whole form in line with the session: committing is possible only without
// inconsistencies, correcting and reporting only with them. It ends by reloading the shown day, so
// typed text must have been saved before the call.
void TF_ExtratoBancarioImportacaoExtrato::HabilitaBotao()
{
    const bool withInconsistencies = m_session.hasInconsistencies();
    B_Grava->setEnabled(!withInconsistencies);
    B_Inconsistencia->setEnabled(withInconsistencies);
    btnAlterar->setEnabled(withInconsistencies);
    if (!withInconsistencies)
        m_lines->setHistoryEditable(false); // and stays so: only a correction leaves this state, never back
    L_Status->setText(ImportSession::statusText(withInconsistencies));
    QPalette palette = L_Status->palette();
    palette.setColor(QPalette::WindowText, withInconsistencies ? QColor(255, 0, 0) : QColor(12, 192, 52));
    L_Status->setPalette(palette);
    MontaAbasDatas();
}

// The days again; the day shown stays shown while it is staged, otherwise the first is.
void TF_ExtratoBancarioImportacaoExtrato::MontaAbasDatas()
{
    const QVector<importer::StagedDay> days = m_session.stagedDays();
    QDate shown;
    {
        // Removing and adding tabs changes the current one; unblocked, each change would run
        // dayChosen in the middle of the rebuild.
        const QSignalBlocker quiet(TabDatas);
        while (TabDatas->count() > 0)
            TabDatas->removeTab(0);
        const FormatSettings &format = FormatSettings::current();
        for (const importer::StagedDay &day : days) {
            const int tab = TabDatas->addTab(format.formatDate(day.data));
            // The date itself is kept with the tab, so later lookups do not depend on the
            // formatted caption.
            TabDatas->setTabData(tab, day.data);
            if (day.data == m_shownDay)
                shown = day.data;
        }
        // On the first show m_shownDay is null and matches no tab, so the first day is taken.
        // Likewise, if days 3, 4 and 5 were staged with 4 shown and 4 disappears, day 3 is shown.
        if (shown.isNull() && !days.isEmpty())
            shown = days.first().data;
    }
    DBGrid1->setVisible(true);
    btnAlterar->setVisible(true);
    if (shown.isNull()) {
        TabDatas->setCurrentIndex(-1);
        m_lines->setLines({});
        return;
    }
    // Selecting the tab is silent, so the day's lines have to be loaded by a separate call.
    selectTabOf(shown);
    AbreMovimentoDia(shown);
}

// Moves only the tab highlight, without loading lines or saving anything. If no tab holds the day,
// the current tab stays.
void TF_ExtratoBancarioImportacaoExtrato::selectTabOf(const QDate &day)
{
    const QSignalBlocker quiet(TabDatas);
    for (int tab = 0; tab < TabDatas->count(); ++tab) {
        if (TabDatas->tabData(tab).toDate() == day)
            TabDatas->setCurrentIndex(tab);
    }
}

// Makes day the shown one and replaces the model's contents with its staged lines. Text typed but
// not yet saved does not survive this, which is why dayChosen looks at changedRows first.
void TF_ExtratoBancarioImportacaoExtrato::AbreMovimentoDia(const QDate &day)
{
    m_shownDay = day;
    const QVector<importer::StagedLine> lines = m_session.linesOf(day);
    QHash<int, QString> suggestions;
    for (qsizetype row = 0; row < lines.size(); ++row) {
        const importer::StagedLine &line = lines.at(row);
        // Suggestions are looked up only for inconsistent lines, and the empty type is skipped
        // because front() below needs at least one character.
        if (line.inconsistencia == u'N' || line.tipo.isEmpty())
            continue;
        // Suggestions are keyed by row, which holds because the model receives the lines in this
        // same order.
        if (const std::optional<QString> known = m_session.suggestion(line.historico, line.tipo.front()))
            suggestions.insert(int(row), *known);
    }
    m_lines->setLines(lines, std::move(suggestions));
    fitColumns();
    // The cursor goes to the first marked line, or to row 0 when none is marked.
    if (m_lines->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_lines->index(nextRedLine(0), StagedLinesModel::Historico));
}

void TF_ExtratoBancarioImportacaoExtrato::dayChosen(int tab)
{
    // The date is read now, since the tabs may be rebuilt before it is used and the index could
    // then stand for another day.
    const QDate day = TabDatas->tabData(tab).toDate();
    // An open editor's text is not yet in the model; without this, changedRows would miss it and
    // the text would be lost.
    static_cast<DayGrid *>(DBGrid1)->finishEditing();
    if (m_lines->changedRows().isEmpty()) {
        AbreMovimentoDia(day);
        return;
    }
    // what was typed on the day left is saved as "Alterar" saves it; refused, that day stays shown
    auto stayOnTheDayLeft = qScopeGuard([this] { selectTabOf(m_shownDay); });
    if (!saveCorrection())
        return;
    stayOnTheDayLeft.dismiss();
    // Set before HabilitaBotao, whose rebuild keeps m_shownDay shown; in the other order the old
    // day would come back.
    m_shownDay = day;
    HabilitaBotao();
}

int TF_ExtratoBancarioImportacaoExtrato::nextRedLine(int row) const
{
    const int rows = m_lines->rowCount();
    for (int line = row; line < rows; ++line) {
        if (m_lines->isMarked(line))
            return line;
    }
    // The minimum matters when the list became shorter: with 3 rows and row 5, the first loop does
    // not run and this one checks rows 0 to 2.
    for (int line = 0; line < std::min(row, rows); ++line) {
        if (m_lines->isMarked(line))
            return line;
    }
    // An empty grid gives 0, which is not an existing row, so callers check rowCount before using
    // it.
    return std::clamp(row, 0, std::max(rows - 1, 0));
}

void TF_ExtratoBancarioImportacaoExtrato::goToLine(int row)
{
    DBGrid1->setFocus(Qt::OtherFocusReason);
    if (m_lines->rowCount() > 0)
        DBGrid1->setCurrentIndex(m_lines->index(row, StagedLinesModel::Historico));
}

bool TF_ExtratoBancarioImportacaoExtrato::FormKeyPress(QKeyEvent *event)
{
    const int tab = dayTabOfKey(event, TabDatas->currentIndex(), TabDatas->count());
    if (tab < 0)
        return TF_Single_Form5::FormKeyPress(event);
    // This emits currentChanged and so runs dayChosen, which may refuse and put the old tab back.
    // The call below then works on whichever day ended up shown.
    if (tab != TabDatas->currentIndex())
        TabDatas->setCurrentIndex(tab);
    goToLine(nextRedLine(0));
    return true;
}

void TF_ExtratoBancarioImportacaoExtrato::fitColumns()
{
    for (const int column : {StagedLinesModel::Documento, StagedLinesModel::Especie, StagedLinesModel::Valor}) {
        DBGrid1->resizeColumnToContents(column);
        // Adds 16 pixels of room with a floor of 90: a content width of 60 gives 90, one of 100
        // gives 116.
        DBGrid1->setColumnWidth(column, std::max(DBGrid1->columnWidth(column) + 16, 90));
    }
}

namespace {

// Tells what the re-check said; false when it refused.
bool checked(const ImportSession::CheckResult &result)
{
    // A notice can accompany a successful check too, so it is shown whatever the outcome.
    if (result.notice)
        MessageService::show(*result.notice);
    return result.outcome == ImportSession::CheckOutcome::Checked;
}

} // namespace

// Sends each changed row to the session as its own correction and stops at the first refusal; rows
// already accepted stay corrected. It does not reload the grid, so after true the caller must call
// HabilitaBotao. False means that the user has already been told.
bool TF_ExtratoBancarioImportacaoExtrato::saveCorrection()
{
    static_cast<DayGrid *>(DBGrid1)->finishEditing();
    const QList<int> changed = m_lines->changedRows();
    // With nothing typed the session still checks again, so the button also serves to refresh the
    // state.
    if (changed.isEmpty())
        return checked(m_session.recheck());
    for (const int row : changed) {
        ImportSession::CheckResult result;
        // The exception is passed on after the editor is reopened, so the outer handler reports it
        // and the remaining rows are not tried.
        try {
            result = m_session.correctHistory(m_lines->line(row), m_lines->typedHistory(row));
        } catch (...) {
            // the correction was rolled back: the line goes back to editing with what was typed
            const QModelIndex cell = m_lines->index(row, StagedLinesModel::Historico);
            DBGrid1->setCurrentIndex(cell);
            DBGrid1->edit(cell);
            throw;
        }
        if (!checked(result))
            return false;
        // Asked only after the correction was accepted. line() still gives the staged history,
        // because the model is not reloaded until later, and typedHistory() gives its replacement.
        if (CB_Lembrar->isChecked())
            rememberCorrection(m_lines->line(row).historico.toUpper(), m_lines->typedHistory(row));
    }
    return true;
}

// Collects the bank texts that were given the same correction, so that the prefixes proposed can
// take all of them into account. The key is trimmed and in capitals: "Tarifa " and "TARIFA" share
// one list.
void TF_ExtratoBancarioImportacaoExtrato::rememberCorrection(const QString &bankText, const QString &known)
{
    QStringList &corrected = m_correctedTo[known.trimmed().toUpper()];
    // Added before the dialog opens, so a text counts for later proposals even if the user
    // declines a rule for it.
    corrected << bankText;
    TF_LembrarCorrecao choice(bankText, known, importer::proposedPrefixes(bankText, corrected), this);
    // Declining gives up only the rule; the correction already made stands.
    if (choice.exec() != QDialog::Accepted)
        return;
    // A value here is the reason for refusing the rule. It is shown as a warning and does not stop
    // the remaining corrections.
    if (const std::optional<QString> refusal =
            m_session.remember({m_session.bank(), bankText, known, choice.ruleText(), choice.form()}))
        MessageService::warning(*refusal);
}


void TF_ExtratoBancarioImportacaoExtrato::btnAlterarClick()
{
    // Read before saving, because the reload in HabilitaBotao moves the current cell. Without a
    // current cell the row is -1, which becomes 0.
    const int corrected = std::max(DBGrid1->currentIndex().row(), 0);
    if (!saveCorrection())
        return;
    HabilitaBotao();
    // The search starts at the corrected row itself: if row 3 is no longer marked and row 5 is,
    // the cursor goes to 5; if 3 is still marked, it stays.
    goToLine(nextRedLine(corrected));
}

// What was typed is saved first, so the report shows the state after it. If that settled the last
// inconsistency, a message replaces the report.
void TF_ExtratoBancarioImportacaoExtrato::B_InconsistenciaClick()
{
    if (!saveCorrection())
        return;
    HabilitaBotao();
    if (!m_session.hasInconsistencies())
        MessageService::information(QStringLiteral("Não existe Inconsistências"));
    else if (m_inconsistencyReport)
        m_inconsistencyReport();
}

// Decides what commit is asked to write; nullopt means that there is nothing to commit. A file
// overlapping no stored day is written whole without a question.
std::optional<ImportSession::CommitScope> TF_ExtratoBancarioImportacaoExtrato::commitScope()
{
    const QVector<importer::OverlapDay> overlap = m_session.overlap();
    if (overlap.isEmpty())
        return ImportSession::CommitScope::WholeFile;
    const int newDays = m_session.newDays(overlap);
    const bool anyDiffers = std::any_of(overlap.cbegin(), overlap.cend(), [](const importer::OverlapDay &day) { return !day.identical(); });
    // Every day is already stored with the same lines, so the user is told and commit is not
    // called.
    if (newDays == 0 && !anyDiffers) {
        MessageService::information(importer::nothingNew());
        return std::nullopt;
    }
    // Asked only when some day differs. Answering no skips the preview alone; the decision about
    // the commit follows either way.
    if (anyDiffers
        && MessageService::confirm(QStringLiteral("Há dia(s) deste arquivo com lançamentos diferentes dos do extrato já gravado: "
                                                  "eles não serão alterados. Deseja ver e imprimir as diferenças?"))
               == MessageAnswer::Yes) {
        TF_Preview preview(this);
        preview.Execute(importer::RB_DiferencasDias(overlap));
    }
    if (newDays == 0)
        return ImportSession::CommitScope::WholeFile; // the refusal of the days that have a statement
    // With 2 new days beside 3 stored ones, yes commits just those 2. Any other answer does not
    // cancel: the whole file is passed to commit, whose outcome decides.
    return MessageService::confirm(importer::newDaysQuestion(overlap, newDays)) == MessageAnswer::Yes
        ? ImportSession::CommitScope::NewDaysOnly
        : ImportSession::CommitScope::WholeFile;
}

// No typed text has to be saved first: this button is enabled only when no inconsistency is left,
// and the history is then not editable. The form closes only on a committed outcome; otherwise it
// stays open after the notice.
void TF_ExtratoBancarioImportacaoExtrato::B_GravaClick()
{
    const std::optional<ImportSession::CommitScope> scope = commitScope();
    if (!scope)
        return;
    const ImportSession::CommitResult result = m_session.commit(*scope);
    if (result.notice)
        MessageService::show(*result.notice);
    if (result.outcome == ImportSession::CommitOutcome::Committed)
        accept();
}

void TF_ExtratoBancarioImportacaoExtrato::B_SairClick()
{
    // Without a question from the session the form leaves at once; with one, any answer but yes
    // keeps it open and the session untouched.
    if (const std::optional<Notice> question = m_session.leaveQuestion();
        question && MessageService::confirm(question->text) != MessageAnswer::Yes)
        return;
    m_session.leave();
    // The base class is called by name because this class's reject() comes back to B_SairClick and
    // would recurse without end.
    TF_Single_Form5::reject();
}

// The dialog's own ways of closing, such as Esc, arrive here and so get the same question as the
// exit button. If leaving throws, the base reject is not reached and the form stays open.
void TF_ExtratoBancarioImportacaoExtrato::reject()
{
    ExceptionHook::guard([this] { B_SairClick(); });
}
