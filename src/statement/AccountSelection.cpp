/*
 * Keeps track of the bank account picked on a screen: its key, its labels and the text of its
 * field. edited marks new text, and leaveField resolves marked text by counting the accounts with
 * that number: one is selected, several lead to the search, none gives a notice. search can also
 * be called directly. Both routes load the details through select or drop the choice through
 * clearSelection, and each step returns an Outcome for the caller to apply.
 */
#include "AccountSelection.h"

#include "DataSet.h"
#include "ModuleError.h"
#include "Query.h"
#include "StatementQueries.h"

namespace statement {

namespace {

QString sqlLiteral(const QString &text)
{
    return u'\'' + QString(text).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A missing or non-numeric company gives "C.CODIGO_EMPRESA = NULL", which is true for no row, so
// the search lists nothing rather than the accounts of every company.
QString numberLiteral(const QVariant &number)
{
    bool ok = false;
    const qlonglong value = number.toLongLong(&ok);
    return !number.isNull() && ok ? QString::number(value) : QStringLiteral("NULL");
}

} // namespace

// Only a reference to the data set is kept, so it must outlive this object. The statement is set
// once; select then changes just its parameter.
AccountSelection::AccountSelection(db::DataSet &qConta, Search search) : m_qConta(qConta), m_search(std::move(search))
{
    m_qConta.setSql(accountDetailsSql());
}

bool AccountSelection::accountShown() const
{
    // There are two ways to have no bank code: "-" from the default labels, and an empty text when
    // the selected account has no row in the details.
    return !m_labels.codigoBanco.isEmpty() && m_labels.codigoBanco != QLatin1String("-");
}

void AccountSelection::edited(const QString &text)
{
    m_text = text;
    m_pesquisarConta = true;
    // Duplicates were found for the old text; kept on, the flag would narrow the next search to
    // the new text before it has been counted.
    m_contaDuplicada = false;
}

QString AccountSelection::searchSql(const QVariant &company, const std::optional<QString> &number)
{
    QString sql = QStringLiteral(
                      "SELECT C.NUMERO_CONTA \"Número Conta\", C.NOME \"Nome\", A.NOME \"Agência\", "
                      "C.SEQUENCIAL_CONTA_CORRENTE \"ID\"\n"
                      "  FROM VERTA_FIN.CONTA_CORRENTE C\n"
                      "  JOIN VERTA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA\n"
                      " WHERE C.ATIVA = 'S'\n"
                      "   AND C.CODIGO_EMPRESA = %1")
                      .arg(numberLiteral(company));
    if (number)
        sql += QStringLiteral("\n   AND C.NUMERO_CONTA = ") + sqlLiteral(*number);
    return sql;
}

AccountSelection::Outcome AccountSelection::search(const QVariant &company)
{
    // The number narrows the search only while the duplicate flag is set; otherwise the company's
    // active accounts are listed, whatever the field holds.
    const QVariant key = m_search(searchSql(company, m_contaDuplicada ? std::optional(m_text) : std::nullopt));
    if (key.isNull()) {
        m_text.clear();
        return clearSelection();
    }
    select(key);
    m_contaDuplicada = false;
    // The chosen account may differ from what was typed, so the field takes its number from the
    // details just loaded. Clearing the mark next keeps that text from being resolved again.
    m_text = m_qConta.value(QStringLiteral("NUMERO_CONTA")).toString();
    m_pesquisarConta = false;
    return {.novoAvailable = true};
}

AccountSelection::Outcome AccountSelection::leaveField(const QVariant &company)
{
    if (!m_pesquisarConta)
        return {};
    return resolve(company);
}

AccountSelection::Outcome AccountSelection::resolve(const QVariant &company)
{
    // Cleared before any work, so that leaving the field again, for instance when a search window
    // takes the focus, does not resolve the same text twice.
    m_pesquisarConta = false;
    if (m_text.isEmpty())
        return clearSelection();

    Outcome outcome;
    try {
        // the accounts of the number and, when there is one, its key: one round trip
        db::Query ofNumber(m_qConta.connection());
        // Without GROUP BY the aggregates return one row even when nothing matches, with a count
        // of 0. MIN is used as the key only when the count is 1, where it is that account's own
        // key.
        ofNumber.setSql(QStringList{QStringLiteral("SELECT COUNT(*) CONTAS, MIN(C.SEQUENCIAL_CONTA_CORRENTE) SEQUENCIAL_CONTA_CORRENTE"),
                                    QStringLiteral("  FROM VERTA_FIN.CONTA_CORRENTE C"),
                                    QStringLiteral("  JOIN VERTA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"),
                                    QStringLiteral(" WHERE C.NUMERO_CONTA = :NUMERO_CONTA AND C.CODIGO_EMPRESA = :CODIGO_EMPRESA")});
        ofNumber.setParam(QStringLiteral("NUMERO_CONTA"), m_text);
        ofNumber.setParam(QStringLiteral("CODIGO_EMPRESA"), company);
        ofNumber.open();
        const int accounts = ofNumber.value(QStringLiteral("CONTAS")).toInt();

        if (accounts >= 2) {
            // Must be set before the call, as search reads it to limit the list to the typed
            // number.
            m_contaDuplicada = true;
            outcome = search(company);
        } else if (accounts == 1) {
            select(ofNumber.value(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE")));
            outcome.novoAvailable = true;
        } else {
            outcome.notice =
                Notice{MessageKind::Error, QStringLiteral("Conta não encontrada ou não pertence a esta empresa! Por favor, verifique!")};
            m_text.clear();
            outcome.novoAvailable = false;
            outcome.focusAccountField = true;
        }
    } catch (const ModuleError &) {
        // the number is then simply not taken: the selection goes as with an empty field
        outcome = clearSelection();
    }
    // Covers the duplicate route too, as search leaves refresh false. After clearSelection the key
    // is null, so no refresh is asked for.
    outcome.refresh = !m_sequencial.isNull();
    return outcome;
}

// Leaves the field's text alone, so a caller that wants it empty clears it itself. The fresh
// labels are all "-", which makes accountShown false.
AccountSelection::Outcome AccountSelection::clearSelection()
{
    m_sequencial = QVariant();
    m_labels = AccountLabels();
    return {.novoAvailable = false, .importUnavailable = true};
}

void AccountSelection::select(const QVariant &sequencial)
{
    // The key is held even if the details turn out to have no row, so an account can be selected
    // while accountShown is false.
    m_sequencial = sequencial;
    // Closed first so that open runs the statement again with the new key.
    m_qConta.close();
    m_qConta.setParam(QStringLiteral("SEQUENCIAL_CONTA_CORRENTE"), sequencial);
    m_qConta.open();
    // an inactive account is not in the details: its labels stay empty
    m_labels = {m_qConta.value(QStringLiteral("NOME_CONTA")).toString(), m_qConta.value(QStringLiteral("CODIGO_BANCO")).toString(),
                m_qConta.value(QStringLiteral("NOME_BANCO")).toString(), m_qConta.value(QStringLiteral("CODIGO_AGENCIA")).toString(),
                m_qConta.value(QStringLiteral("NOME_AGENCIA")).toString()};
}

} // namespace statement
