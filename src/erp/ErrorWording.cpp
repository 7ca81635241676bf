/*
 * Turns raw database failure texts into the user's wording through one ordered table of marks.
 * wordError searches the table directly, while PostgresRoutines.cpp writes the same table into a
 * stored routine. A changed rule therefore reaches an existing PostgreSQL database only when that
 * routine is created again, and it also changes schemaVersion.
 */
#include "ErrorWording.h"

namespace erp {

const QList<ErrorWording> &errorWordings()
{
    // Order matters: PostgreSQL's refusal to delete a referenced row can hold both "violates
    // foreign key constraint" and, in its detail, "is still referenced". The rule for dependent
    // rows must stay before the one for a missing reference, or the user would read the wrong
    // reason.
    static const QList<ErrorWording> wordings{
        {{QStringLiteral("ORA-01979")},
         QStringLiteral("Senha inválida para o papel VERTA_USER. Verifique a configuração do módulo.")},
        {{QStringLiteral("ORA-00001"), QStringLiteral("UNIQUE constraint failed"),
          QStringLiteral("duplicate key value violates unique constraint")},
         QStringLiteral("Registro duplicado: já existe um registro com esta chave.")},
        {{QStringLiteral("ORA-02292"), QStringLiteral("is still referenced")},
         QStringLiteral("O registro não pode ser excluído: existem outros registros ligados a ele.")},
        {{QStringLiteral("ORA-02291"), QStringLiteral("violates foreign key constraint")},
         QStringLiteral("O registro faz referência a um registro que não existe.")},
        {{QStringLiteral("FOREIGN KEY constraint failed")},
         QStringLiteral("Operação não permitida: o registro está ligado a um registro inexistente ou a registros que dependem dele.")},
        {{QStringLiteral("ORA-01400"), QStringLiteral("NOT NULL constraint failed"),
          QStringLiteral("violates not-null constraint")},
         QStringLiteral("Campo obrigatório não informado.")},
        {{QStringLiteral("ORA-12899"), QStringLiteral("ORA-01401"), QStringLiteral("value too long"),
          QStringLiteral("CHECK constraint failed: tamanho_maximo")},
         QStringLiteral("Valor maior do que o tamanho permitido para o campo.")},
        {{QStringLiteral("ORA-03113"), QStringLiteral("ORA-03114"), QStringLiteral("server closed the connection"),
          QStringLiteral("no connection to the server"), QStringLiteral("terminating connection"),
          QStringLiteral("connection to server"), QStringLiteral("could not connect to server")},
         QStringLiteral("A conexão com o banco de dados foi perdida. Feche o sistema e conecte-se novamente.")},
    };
    return wordings;
}

std::optional<QString> wordError(const QString &rawText)
{
    for (const ErrorWording &wording : errorWordings())
        for (const QString &mark : wording.marks)
            if (rawText.contains(mark, Qt::CaseInsensitive))
                return wording.message;
    // No wording is made up for an unknown text; the caller decides what to show.
    return std::nullopt;
}

} // namespace erp
