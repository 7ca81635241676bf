#pragma once

#include "Notice.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace db {
class DataSet;
}

namespace statement {

// What the labels beside the account field show; "-" when no account is shown.
struct AccountLabels
{
    QString nomeConta = QStringLiteral("-");
    QString codigoBanco = QStringLiteral("-");
    QString nomeBanco = QStringLiteral("-");
    QString codigoAgencia = QStringLiteral("-");
    QString nomeAgencia = QStringLiteral("-");
};

// The current account chosen on the statement browser, by the number typed into its account field
// or through the account search, with the flags that say when the typed number must be resolved
// again. Holds no widget: the browser shows its state and applies the outcome of each step.
class AccountSelection
{
public:
    // Runs the account search (a lookup over the given statement whose fourth column is the key);
    // null when nothing was chosen.
    using Search = std::function<QVariant(const QString &sql)>;

    // What a step asks of the screen besides showing the new state. The screen shows the notice first,
    // before anything of the new state.
    struct Outcome
    {
        std::optional<Notice> notice = std::nullopt;
        std::optional<bool> novoAvailable; // New made available (unless the user may not insert) or unavailable
        bool importUnavailable = false;
        bool focusAccountField = false;
        bool refresh = false;
    };

    // qConta: the account details (the screen's Q_Conta), given its statement here and reopened for each selection.
    AccountSelection(db::DataSet &qConta, Search search);

    // Sequencial_Conta_Corrente: the key of the selected account, null while none is.
    const QVariant &sequencialContaCorrente() const { return m_sequencial; }
    // PesquisarConta: the field must be resolved again when it is next left.
    bool pesquisarConta() const { return m_pesquisarConta; }
    const QString &accountText() const { return m_text; }
    const AccountLabels &labels() const { return m_labels; }
    // An account is shown when its bank code label is neither empty nor "-".
    bool accountShown() const;

    // The user changed the field's text.
    void edited(const QString &text);
    // Something else (a new company, New) asks for the field to be resolved when next left.
    void markForResolution() { m_pesquisarConta = true; }
    void clearResolutionMark() { m_pesquisarConta = false; }

    // The account search of the company (b_Conta).
    Outcome search(const QVariant &company);
    // Leaving the field: resolves the typed number when marked for it.
    Outcome leaveField(const QVariant &company);

    // The statement of the account search: the company's active accounts, restricted to the number
    // when one is given (as a quoted literal, quotes doubled).
    static QString searchSql(const QVariant &company, const std::optional<QString> &number = std::nullopt);

private:
    Outcome resolve(const QVariant &company);
    Outcome clearSelection();
    void select(const QVariant &sequencial);

    db::DataSet &m_qConta;
    Search m_search;
    QVariant m_sequencial;
    bool m_pesquisarConta = false;
    // v_conta_duplicada: the number typed belongs to several accounts of the company.
    bool m_contaDuplicada = false;
    QString m_text;
    AccountLabels m_labels;
};

} // namespace statement
