#pragma once

#include <QString>
#include <QVariant>

namespace db {
class DataSet;
}

// What the item searches and checks of the statement entry screen work on: the columns of the
// item grid, the item as the screen holds it while it is new or being edited, and the screen's
// facts about the statement. None of these touches a widget.
namespace statement {

// The columns of the item grid that the searches and checks name (and focus).
enum class ItemColumn { Origem, Historico, Descricao, Documento, Especie, Valor, Empenho, ObjetoCusto, Cliente };

// The field of the item query Q_Item that a column shows ("CODIGO_HISTORICO_BANCARIO", ...).
QString itemField(ItemColumn column);

// A code as the user left it in a cell: nothing (null or blank text), a whole number, or something
// that is no whole number (never found in a register, never placed into a statement).
class ItemCode
{
public:
    explicit ItemCode(const QVariant &value);

    bool isEmpty() const { return m_empty; }
    bool isNumber() const { return m_isNumber; }
    qint64 number() const { return m_number; } // 0 unless isNumber()
    // Empty, or the number 0: the history column takes either as "no history yet".
    bool isEmptyOrZero() const { return m_empty || (m_isNumber && m_number == 0); }

    bool operator==(const ItemCode &) const = default;

private:
    bool m_empty = true;
    bool m_isNumber = false;
    qint64 m_number = 0;
};

// The item being typed in or changed, as read from the current record of Q_Item.
struct ItemValues
{
    bool novo = false;      // inserted and not yet posted
    QVariant historico;     // CODIGO_HISTORICO_BANCARIO as being edited
    QVariant historicoLido; // CODIGO_HISTORICO_BANCARIO as the item was read (null for a new item)
    QString origem;         // ORIGEM: "A" imported, anything else typed in
    QVariant especie;       // CODIGO_ESPECIE_MOVIMENTO
    QVariant valor;
    QVariant empenho;       // CODIGO_EMPENHO (the ledger account with the unified chart)
    QVariant objetoCusto;   // CODIGO_OBJETO_CUSTO
    QVariant cliente;       // CODIGO_CLIENTE

    bool importado() const { return origem == QLatin1String("A"); }

    // The current record of an open Q_Item (in browse state too, for the change action's check).
    static ItemValues of(const db::DataSet &items);
};

// What the entry screen knows about the statement and the session while an item is edited.
struct ItemContext
{
    int codigoEmpresa = 0;             // the company selected in the browser
    bool planoContasUnificado = false; // "plano_contas_unificado" of the configuration is 1
    QString situacao;                  // SITUACAO of the statement

    // Items of statements "A" (open) and "D" (divergent) may change their history.
    bool historicoAlteravel() const { return situacao == QLatin1String("A") || situacao == QLatin1String("D"); }
};

} // namespace statement
