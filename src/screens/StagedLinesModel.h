#pragma once

#include "ImportSession.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>

// The staged lines of one day in the review's grid, read once per day from the import session. Only
// the history can be typed over; what was typed waits in a change cache beside the line as it was
// read, which the correction needs to find the staging lines to rewrite.
class StagedLinesModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Historico, Documento, Especie, Valor, Sugestao, Inconsistencia, ColumnCount };

    static QColor editableColour() { return QColor(255, 255, 128); }
    static QColor inconsistentColour() { return QColor(255, 0, 0); }
    // An amount as the review shows it ("###,###,##0.00").
    static QString amountText(const importer::Cents &amount);

    using QAbstractTableModel::QAbstractTableModel;

    // Shows these lines; pending changes are dropped. suggestions: the known text each marked line most likely
    // means, by row, shown beside it until the user takes it (takeSuggestion).
    void setLines(QVector<importer::StagedLine> lines, QHash<int, QString> suggestions = {});
    const importer::StagedLine &line(int row) const { return m_lines.at(row); }

    void setHistoryEditable(bool editable);
    // A line with an inconsistency of its own, drawn red.
    bool isMarked(int row) const;

    // The change cache: the rows whose history was typed over, in row order, and what was typed.
    QList<int> changedRows() const;
    QString typedHistory(int row) const { return m_typed.value(row, m_lines.at(row).historico); }
    // Types the line's suggestion over its history, as the user would; false when it has none.
    bool takeSuggestion(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QVector<importer::StagedLine> m_lines;
    QHash<int, QString> m_typed;
    QHash<int, QString> m_suggestions;
    bool m_historyEditable = true;
};
