/*
 * Reads one bank history by code and turns it into changes for an item. The read is a single query
 * that yields a detached value, or nothing when the code cannot match a row. Applying the defaults
 * does not query again: the caller passes the history it has already read, and the changes are
 * appended to the caller's outcome. The kind comparison does its own read, from the code held in
 * the item.
 */
#include "BankHistory.h"

#include "Query.h"

namespace statement {

std::optional<BankHistory> BankHistory::read(const QVariant &code)
{
    const ItemCode codigo(code);
    // Text that is no number stops here, because the query parameter below takes the numeric form
    // of the code.
    if (!codigo.isNumber())
        return std::nullopt;
    db::Query query;
    query.setSql(QStringLiteral(
        "SELECT h.codigo_historico_bancario, h.descricao, h.gerar_movimento_bancario, h.gera_credito_indefinido,\n"
        "       h.permite_alterar_especie, h.codigo_especie_movimento, h.permite_alterar_empenho, h.codigo_empenho,\n"
        "       h.permite_alterar_objeto_custo, h.codigo_objeto_custo\n"
        "FROM verta_fin.historico_bancario h\n"
        "WHERE h.codigo_historico_bancario = :codigo_historico_bancario"));
    query.setParam(QStringLiteral("codigo_historico_bancario"), codigo.number());
    query.open();
    if (query.eof())
        return std::nullopt;
    const auto flag = [&](const char *column) { return query.value(QString::fromLatin1(column)).toInt(); };
    BankHistory history;
    history.codigo = codigo.number();
    history.descricao = query.value(QStringLiteral("descricao")).toString();
    history.gerarMovimentoBancario = flag("gerar_movimento_bancario");
    history.geraCreditoIndefinido = flag("gera_credito_indefinido");
    history.permiteAlterarEspecie = flag("permite_alterar_especie");
    history.permiteAlterarEmpenho = flag("permite_alterar_empenho");
    history.permiteAlterarObjetoCusto = flag("permite_alterar_objeto_custo");
    history.codigoEspecieMovimento = query.value(QStringLiteral("codigo_especie_movimento")).toString();
    history.codigoEmpenho = query.value(QStringLiteral("codigo_empenho"));
    history.codigoObjetoCusto = query.value(QStringLiteral("codigo_objeto_custo"));
    return history;
}

void applyHistoryDefaults(ItemOutcome &outcome, const ItemValues &item, const QVariant &codigo,
                          const std::optional<BankHistory> &history)
{
    // An item read with history 12 and still on 12 keeps its kind, commitment and cost object, so
    // passing through the column does not overwrite what the user entered.
    if (!item.novo && ItemCode(codigo) == ItemCode(item.historicoLido))
        return;
    if (!history) {
        outcome.set(itemField(ItemColumn::Empenho), QVariant());
        outcome.set(itemField(ItemColumn::ObjetoCusto), QVariant());
        return;
    }
    // The test looks at the item as passed in, not at changes already queued in the outcome. Kind
    // and document are set together, so an item that already has a kind keeps its document too.
    if (item.especie.toString().isEmpty()) {
        outcome.set(itemField(ItemColumn::Especie), history->codigoEspecieMovimento);
        outcome.set(itemField(ItemColumn::Documento), QStringLiteral("."));
    }
    outcome.set(itemField(ItemColumn::Empenho), history->codigoEmpenho);
    outcome.set(itemField(ItemColumn::ObjetoCusto), history->codigoObjetoCusto);
}

bool sameKindAsHistory(const ItemValues &item)
{
    const std::optional<BankHistory> history = BankHistory::read(item.historico);
    // A history not found gives empty text, which matches only an item whose kind is also null or
    // empty.
    const QString prescribed = history ? history->codigoEspecieMovimento : QString();
    return prescribed == item.especie.toString();
}

} // namespace statement
