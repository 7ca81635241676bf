/*
 * Turns the current record of the item query into plain values. ItemValues::of copies the fields,
 * naming most of them through itemField, and ItemCode sorts a single cell value into empty, whole
 * number or neither.
 */
#include "ItemValues.h"

#include "DataSet.h"

#include <cmath>

namespace statement {

QString itemField(ItemColumn column)
{
    switch (column) {
    case ItemColumn::Origem: return QStringLiteral("DESC_ORIGEM");
    case ItemColumn::Historico: return QStringLiteral("CODIGO_HISTORICO_BANCARIO");
    case ItemColumn::Descricao: return QStringLiteral("DESCRICAO");
    case ItemColumn::Documento: return QStringLiteral("DOCUMENTO");
    case ItemColumn::Especie: return QStringLiteral("CODIGO_ESPECIE_MOVIMENTO");
    case ItemColumn::Valor: return QStringLiteral("VALOR");
    case ItemColumn::Empenho: return QStringLiteral("CODIGO_EMPENHO");
    case ItemColumn::ObjetoCusto: return QStringLiteral("CODIGO_OBJETO_CUSTO");
    case ItemColumn::Cliente: return QStringLiteral("CODIGO_CLIENTE");
    }
    return {};
}

ItemCode::ItemCode(const QVariant &value)
{
    if (value.isNull())
        return;
    if (db::isIntegerType(value.typeId())) {
        m_empty = false;
        m_number = value.toLongLong(&m_isNumber);
        return;
    }
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float) {
        m_empty = false;
        const double number = value.toDouble();
        // beyond 2^53 a double no longer holds every whole number
        m_isNumber = std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9007199254740992.0;
        // 12.0 becomes the number 12, while 12.5 and NaN stay non-empty without a number. The
        // range test has to precede the cast, because converting a double that does not fit into
        // qint64 is undefined.
        m_number = m_isNumber ? qint64(number) : 0;
        return;
    }
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return;
    m_empty = false;
    // " 12 " has been trimmed and gives 12; "12a" fails to convert and leaves the number 0 with
    // isNumber() false.
    m_number = text.toLongLong(&m_isNumber);
}

ItemValues ItemValues::of(const db::DataSet &items)
{
    ItemValues item;
    item.novo = items.state() == db::DataSet::State::Insert;
    item.historico = items.value(itemField(ItemColumn::Historico));
    // An inserted record has no earlier value, so a null stands in for it.
    item.historicoLido = item.novo ? QVariant() : items.oldValue(itemField(ItemColumn::Historico));
    // Named directly because itemField(ItemColumn::Origem) gives DESC_ORIGEM, a different field
    // from the one importado() compares with "A".
    item.origem = items.value(QStringLiteral("ORIGEM")).toString();
    item.especie = items.value(itemField(ItemColumn::Especie));
    item.valor = items.value(itemField(ItemColumn::Valor));
    item.empenho = items.value(itemField(ItemColumn::Empenho));
    item.objetoCusto = items.value(itemField(ItemColumn::ObjetoCusto));
    item.cliente = items.value(itemField(ItemColumn::Cliente));
    return item;
}

} // namespace statement
