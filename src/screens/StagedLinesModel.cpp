/*
 * Presents staged lines as a table whose history column can be edited while editing is switched
 * on. Edits do not alter the lines: they are kept apart in m_typed, by row number, which is how
 * changedRows knows what differs from the loaded text. Typing and taking a suggestion both end in
 * setData, so the same conditions and notifications apply to them. Loading new lines discards the
 * edits.
 */
#include "StagedLinesModel.h"

#include "DisplayFormat.h"
#include "FormatSettings.h"

#include <algorithm>

QString StagedLinesModel::amountText(const importer::Cents &amount)
{
    const FormatSettings &format = FormatSettings::current();
    return db::formatMoney(QStringLiteral("###,###,##0.00"), amount, {format.thousandSeparator, format.decimalSeparator});
}

void StagedLinesModel::setLines(QVector<importer::StagedLine> lines, QHash<int, QString> suggestions)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_suggestions = std::move(suggestions);
    // Edits are keyed by row number, so keeping them would attach old texts to the new lines. It
    // happens inside the reset, before views read the model again.
    m_typed.clear();
    endResetModel();
}

// Returns false when the row has no suggestion or setData refuses it, as it does while the history
// is not editable. A suggestion equal to the loaded history is accepted but leaves no change
// recorded.
bool StagedLinesModel::takeSuggestion(int row)
{
    const auto suggestion = m_suggestions.constFind(row);
    return suggestion != m_suggestions.constEnd() && setData(index(row, Historico), *suggestion);
}

void StagedLinesModel::setHistoryEditable(bool editable)
{
    if (editable == m_historyEditable)
        return;
    m_historyEditable = editable;
    // With no lines the last row would be -1, an invalid index. The background is the role
    // announced because the editable colour depends on this switch.
    if (!m_lines.isEmpty())
        emit dataChanged(index(0, Historico), index(rowCount() - 1, Historico), {Qt::BackgroundRole});
}

QList<int> StagedLinesModel::changedRows() const
{
    QList<int> rows = m_typed.keys();
    // Sorted so that callers get the rows from top to bottom, not in the container's key order.
    std::sort(rows.begin(), rows.end());
    return rows;
}

int StagedLinesModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and the cells of a table have no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

int StagedLinesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

bool StagedLinesModel::isMarked(int row) const
{
    const QChar marker = m_lines.at(row).inconsistencia;
    return marker == u'E' || marker == u'I';
}

// The index must belong to the lines now loaded, as its row is used without a range check. A null
// result leaves the view to its defaults.
QVariant StagedLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const importer::StagedLine &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        switch (index.column()) {
        case Historico:
            return typedHistory(index.row());
        case Documento:
            return line.numeroDocumento;
        case Especie:
            return line.descTipo;
        case Valor:
            return amountText(line.valor);
        case Sugestao:
            return m_suggestions.value(index.row());
        case Inconsistencia:
            return QString(line.inconsistencia);
        }
        break;
    case Qt::ForegroundRole:
        // Tested before the marker, so a suggestion stays grey even on a marked row.
        if (index.column() == Sugestao)
            return QColor(0x60, 0x60, 0x60);
        if (isMarked(index.row()))
            return inconsistentColour();
        break;
    case Qt::ToolTipRole:
        if (index.column() == Sugestao && m_suggestions.contains(index.row()))
            return QStringLiteral("F4 troca o histórico por esta sugestão");
        break;
    case Qt::BackgroundRole:
        if (index.column() == Historico && m_historyEditable)
            return editableColour();
        break;
    case Qt::TextAlignmentRole:
        if (index.column() == Valor)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        break;
    }
    return {};
}

bool StagedLinesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.column() != Historico || role != Qt::EditRole || !m_historyEditable)
        return false;
    const QString typed = value.toString();
    // Typing the loaded text back drops the edit: a history changed from "A" to "AB" and back to
    // "A" is no longer among the changed rows.
    if (typed == m_lines.at(index.row()).historico)
        m_typed.remove(index.row());
    else
        m_typed.insert(index.row(), typed);
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant StagedLinesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headers get null, which replaces the row numbers Qt shows by default.
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Historico:
        return QStringLiteral("Histórico");
    case Documento:
        return QStringLiteral("Documento");
    case Especie:
        return QStringLiteral("Espécie");
    case Valor:
        return QStringLiteral("Valor");
    case Sugestao:
        return QStringLiteral("Sugestão (F4)");
    case Inconsistencia:
        return QStringLiteral("INCONSISTENCIA");
    }
    return {};
}

Qt::ItemFlags StagedLinesModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Views ask this before opening an editor; setData repeats the test because takeSuggestion
    // reaches it without a view.
    if (index.isValid() && index.column() == Historico && m_historyEditable)
        flags |= Qt::ItemIsEditable;
    return flags;
}
