#pragma once

#include "ItemOutcome.h"
#include "ItemValues.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace statement {

// A bank history as the entry screen reads it (Q_Verifica): its flags tell which item columns may
// be changed (the screen's column rule reads them through read()), its codes are the defaults an item
// takes with it. Flags read null count as 0.
struct BankHistory
{
    qint64 codigo = 0;
    QString descricao;
    int gerarMovimentoBancario = 0;
    int geraCreditoIndefinido = 0;
    int permiteAlterarEspecie = 0;
    int permiteAlterarEmpenho = 0;
    int permiteAlterarObjetoCusto = 0;
    QString codigoEspecieMovimento;
    QVariant codigoEmpenho;     // null when the history gives none
    QVariant codigoObjetoCusto; // null when the history gives none

    // It generates a bank movement or an undefined credit.
    bool gera() const { return gerarMovimentoBancario == 1 || geraCreditoIndefinido == 1; }

    // The history of a code; none for an empty code, a code that is no number or one not registered.
    static std::optional<BankHistory> read(const QVariant &code);
};

// The defaults the item takes when its history becomes `codigo` (`history` is that history, read):
// only for a new item, or one whose history differs from the one it was read with. A found history
// gives its kind and the document "." to an item without a kind, and its commitment and cost object
// (null included) to every item; a history not found clears commitment and cost object.
void applyHistoryDefaults(ItemOutcome &outcome, const ItemValues &item, const QVariant &codigo,
                          const std::optional<BankHistory> &history);

// The movement kind the item's history prescribes (empty when the history is not found) is the
// item's kind, compared as text.
bool sameKindAsHistory(const ItemValues &item);

} // namespace statement
