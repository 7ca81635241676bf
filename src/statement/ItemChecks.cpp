/*
 * Validates an item column by column as the user moves, and again as a whole before it is posted.
 * Each check starts from the item's values, reads the registers it needs and returns an outcome;
 * an empty outcome lets the user go on. Leaving the history also queues defaults and may put the
 * old history back, while the other column checks only refuse or raise a flag. The check before
 * posting repeats the commitment and cost object rules in a stricter form, since columns can be
 * left without being edited. Nothing is kept between calls except the context given at
 * construction.
 */
#include "ItemChecks.h"

#include "BankHistory.h"
#include "ItemSql.h"
#include "LedgerFacts.h"
#include "Query.h"

namespace statement {

namespace {

const MessageKind Error = MessageKind::Error;
const MessageKind Warning = MessageKind::Warning;

// A numeric 0 is not empty: only null, or text that is blank after trimming, counts.
bool isEmptyValue(const QVariant &value)
{
    return value.isNull() || (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty());
}

} // namespace

ItemOutcome ItemChecks::leavingColumn(ItemColumn column, const ItemValues &item, bool cellWasEdited) const
{
    switch (column) {
    // History and customer are checked even when the cell was not edited; the other two run their
    // queries only after an edit.
    case ItemColumn::Historico: return leavingHistory(item);
    case ItemColumn::Empenho: return cellWasEdited ? leavingCommitment(item) : ItemOutcome{};
    case ItemColumn::ObjetoCusto: return cellWasEdited ? leavingCostObject(item) : ItemOutcome{};
    case ItemColumn::Cliente: return leavingCustomer(item);
    default: return {};
    }
}

ItemOutcome ItemChecks::leavingHistory(const ItemValues &item) const
{
    if (ItemCode(item.historico).isEmptyOrZero())
        return {};
    if (!m_context.historicoAlteravel())
        return ItemOutcome::refusal(Error, QStringLiteral("O Extrato Bancário não está em aberto. O Histórico não pode ser alterado. !"),
                                    ItemColumn::Historico);

    // The history to fall back on. A new item, or one read without a history, falls back on its
    // own current code, so both reads below find the same row and the credit flags cannot differ.
    // An item read with 5 and now on 8 falls back on 5.
    const QVariant anterior = item.novo || ItemCode(item.historicoLido).isEmptyOrZero() ? item.historico : item.historicoLido;
    const std::optional<BankHistory> previous = BankHistory::read(anterior);
    const std::optional<BankHistory> current = BankHistory::read(item.historico);
    if (!current) {
        // The unknown code itself stays in the item and the focus returns to it; only the values
        // that depended on a history are cleared.
        ItemOutcome outcome;
        outcome.set(itemField(ItemColumn::Empenho), QVariant());
        outcome.set(itemField(ItemColumn::ObjetoCusto), QVariant());
        return outcome.refuse(Error, QStringLiteral("Histórico Bancário inexistente !"), ItemColumn::Historico);
    }

    ItemOutcome outcome;
    outcome.set(itemField(ItemColumn::Descricao), current->descricao);
    applyHistoryDefaults(outcome, item, item.historico, current);

    // A previous history that is not found counts as 0, so moving from it to one that generates an
    // undefined credit is refused. Going from flag 0 to 0, or from 1 to 1, is accepted with the
    // new defaults.
    const int creditoAnterior = previous ? previous->geraCreditoIndefinido : 0;
    if (creditoAnterior == current->geraCreditoIndefinido)
        return outcome;
    // back to the previous history; the defaults of the new one stay
    outcome.set(itemField(ItemColumn::Historico), anterior);
    // This queues the description a second time. Changes are applied in order, so the previous
    // text replaces the new one set above.
    if (previous)
        outcome.set(itemField(ItemColumn::Descricao), previous->descricao);
    if (current->geraCreditoIndefinido == 1)
        outcome.refuse(Error,
                       QStringLiteral("O Histórico não pode ser alterado pois o novo historico Gera Crédito Indefinido, divergindo do "
                                      "anterior! Faça um novo lançamento"),
                       ItemColumn::Historico);
    else if (current->geraCreditoIndefinido == 0)
        outcome.refuse(Error,
                       QStringLiteral("O Histórico não pode ser alterado pois o novo historico Não Gera Crédito Indefinido, divergindo "
                                      "do anterior! Faça um novo lançamento"),
                       ItemColumn::Historico);
    return outcome;
}

ItemOutcome ItemChecks::leavingCommitment(const ItemValues &item) const
{
    const ItemCode empenho(item.empenho);
    if (empenho.isEmpty())
        return {};
    QString refusal;
    // Tested before the query, which binds the code as a number. The message is the same as for a
    // code missing from the register.
    if (!empenho.isNumber()) {
        refusal = QStringLiteral("Empenho não encontrado!!");
    } else {
        db::Query query;
        query.setSql(QStringLiteral("SELECT e.ativo, e.tipo_empenho_financeiro\n"
                                    "FROM verta_ger.empenho e\n"
                                    "WHERE e.codigo_empenho = :codigo_empenho"));
        query.setParam(QStringLiteral("codigo_empenho"), empenho.number());
        query.open();
        // The first failing test gives the message: existence, then active, then enabled for
        // finance. A null flag reads as 0 and so refuses.
        if (query.eof())
            refusal = QStringLiteral("Empenho não encontrado!!");
        else if (query.value(QStringLiteral("ativo")).toInt() == 0)
            refusal = QStringLiteral("Empenho Desativado!!");
        else if (query.value(QStringLiteral("tipo_empenho_financeiro")).toInt() == 0)
            refusal = QStringLiteral("Empenho não ativado para Financeiro!!");
    }
    if (refusal.isEmpty())
        return {};
    return ItemOutcome::refusal(Warning, refusal, ItemColumn::Empenho);
}

ItemOutcome ItemChecks::leavingCostObject(const ItemValues &item) const
{
    if (ItemCode(item.objetoCusto).isEmpty())
        return {};
    // The result has three cases: no value when the cost object is not found for this commitment,
    // 0 when it is found but inactive, and another number when it is usable.
    const std::optional<int> ativo = costObjectMembership(m_context.planoContasUnificado, item.objetoCusto, item.empenho);
    if (ativo) {
        if (*ativo == 0)
            return ItemOutcome::refusal(Warning, QStringLiteral("Objeto de Custo não esta Ativo !"), ItemColumn::ObjetoCusto);
        return {};
    }
    // Without a commitment there is nothing the cost object could fail to belong to, so one that
    // was not found is accepted.
    if (ItemCode(item.empenho).isEmpty())
        return {};
    // Under the unified plan a missing link matters only above 1: with possuiObjetoCusto at 1 the
    // cost object passes, with 2 it is refused. Without the unified plan the ledger facts are not
    // read at all.
    if (m_context.planoContasUnificado && LedgerFacts::read(item.empenho, m_context.codigoEmpresa).possuiObjetoCusto <= 1)
        return {};
    return ItemOutcome::refusal(Warning, QStringLiteral("Objeto de Custo não cadastrado ou não pertence a Conta Contábil informada !"),
                                ItemColumn::ObjetoCusto);
}

ItemOutcome ItemChecks::leavingCustomer(const ItemValues &item) const
{
    ItemOutcome outcome;
    // Set before the lookup, so the flag is raised for an empty customer and for a refused one as
    // well.
    outcome.raiseInsertPermission = true;
    // The lookup selects the same column it searches by, so a null result means that no such
    // customer exists.
    if (!ItemCode(item.cliente).isEmpty()
        && itemsql::valorPorCodigo(QStringLiteral("verta_fin.cliente"), QStringLiteral("codigo_cliente"),
                                   QStringLiteral("codigo_cliente"), item.cliente)
               .isNull())
        outcome.refuse(Warning, QStringLiteral("Cliente não encontrado!"), ItemColumn::Cliente);
    return outcome;
}

std::optional<ItemOutcome> ItemChecks::changeRefusal(const ItemValues &item) const
{
    // No value means the change may go on. Items that were not imported skip the history query.
    if (!item.importado() || sameKindAsHistory(item))
        return std::nullopt;
    return ItemOutcome::refusal(Error,
                                QStringLiteral("Quando a Origem foi Automático, Só é pemitido alterar o Histórico para o mesmo tipo de "
                                               "Espécie do Histórico anterior. Verifique!"));
}

ItemOutcome ItemChecks::beforePost(const ItemValues &item) const
{
    if (isEmptyValue(item.valor)) {
        ItemOutcome outcome = ItemOutcome::refusal(Error, QStringLiteral("Valor inválido. !"), ItemColumn::Valor);
        // A missing amount is the one refusal here that also asks the screen to run its change
        // action.
        outcome.runChangeAction = true;
        return outcome;
    }
    if (std::optional<ItemOutcome> refusal = changeRefusal(item))
        return *refusal;

    const bool temEmpenho = !ItemCode(item.empenho).isEmpty();
    const bool temObjetoCusto = !ItemCode(item.objetoCusto).isEmpty();
    if (temEmpenho) {
        const std::optional<BankHistory> history = BankHistory::read(item.historico);
        // Only histories that generate a bank movement are tested; one that generates just an
        // undefined credit passes with any commitment.
        if (history && history->gerarMovimentoBancario == 1) {
            const QVariant permite = itemsql::valorPorCodigo(QStringLiteral("verta_ger.empenho"), QStringLiteral("permite_movimento_bancario"),
                                                             QStringLiteral("codigo_empenho"), item.empenho);
            // A null result does not refuse; only a stored 0 does.
            if (!permite.isNull() && permite.toInt() == 0)
                return ItemOutcome::refusal(Error,
                                            QStringLiteral("Empenho não permitido!") + QChar(u'\r')
                                                + QStringLiteral("O Histórico informado gera Movimento Bancário porém o Empenho não "
                                                                 "permite essa geração."));
        }
    }

    const bool unificado = m_context.planoContasUnificado;
    // Read even when the item has no commitment, because the unified rules further down use the
    // facts without testing for one.
    const LedgerFacts facts = LedgerFacts::read(item.empenho, m_context.codigoEmpresa);
    if (temObjetoCusto && temEmpenho) {
        const std::optional<int> ativo = costObjectMembership(unificado, item.objetoCusto, item.empenho);
        // Under the unified plan the two checks on activity and membership count only when this is
        // true. With possuiObjetoCusto at 1 an inactive or unlinked cost object gets past this
        // block; at 2 it is refused. Without the unified plan both checks apply whatever the
        // number is.
        const bool rateado = facts.possuiObjetoCusto > 1;
        if (ativo && *ativo == 0 && (!unificado || rateado))
            return ItemOutcome::refusal(Warning, QStringLiteral("Objeto de Custo não esta Ativo !"), ItemColumn::Empenho);
        if (!ativo && !unificado)
            return ItemOutcome::refusal(Warning, QStringLiteral("Objeto de Custo não cadastrado ou não pertence ao empenho informado !"),
                                        ItemColumn::Empenho);
        if (!ativo && rateado)
            return ItemOutcome::refusal(Warning,
                                        QStringLiteral("Objeto de Custo não cadastrado ou não pertence à Conta Contábil informada !"),
                                        ItemColumn::Empenho);
    }

    ItemOutcome outcome;
    if (unificado) {
        // The limit here is 1, not 2 as in the block above, and the cost object may be empty: it
        // is passed on as it is, so this test also covers an item that has none.
        if (facts.possuiObjetoCusto >= 1 && !costObjectApportioned(facts.codigoContaContabil, item.objetoCusto))
            return ItemOutcome::refusal(
                Error, QStringLiteral("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "));
        // Queued before the ledger account check, and that check refuses on this same outcome, so
        // the cost object is cleared even when the post is refused.
        if (facts.possuiCentroCusto == 0 && temObjetoCusto)
            outcome.set(itemField(ItemColumn::ObjetoCusto), QVariant());
        if (temEmpenho && !commitmentIsLedgerAccount(item.empenho, m_context.codigoEmpresa))
            return outcome.refuse(Error, QStringLiteral("Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo "
                                                        "Financeiro! É necessário configurá-la no cadastro de Plano de Contas! "));
    }
    // Reached only when every check has passed; the refusals above leave the flag down.
    outcome.raiseInsertPermission = true;
    return outcome;
}

} // namespace statement
