#include "ConciliatedDays.h"

#include "InconsistencyRules.h"
#include "Query.h"
#include "SharedServices.h"

namespace importer {

ConciliatedDays::ConciliatedDays(db::Connection &connection) : m_connection(connection) {}

ConciliatedDays::~ConciliatedDays() = default;

void ConciliatedDays::clear()
{
    ExcluiClausulaIn(Key);
}

void ConciliatedDays::mark(const QDate &day, double account)
{
    if (!m_statement)
        m_statement = std::make_unique<db::Query>(
            m_connection, QStringList{QStringLiteral("SELECT E.SITUACAO FROM VERTA_FIN.EXTRATO_BANCARIO E"),
                                      QStringLiteral(" WHERE E.DATA_MOVIMENTO = :DATA_MOVIMENTO   "),
                                      QStringLiteral("   AND E.SEQUENCIAL_CONTA_CORRENTE = :CONTA ")}
                              .join(u'\n'));
    m_statement->setParam(QStringLiteral("DATA_MOVIMENTO"), day);
    m_statement->setParam(QStringLiteral("CONTA"), account);
    m_statement->open();
    const bool conciliated = !m_statement->eof() && m_statement->value(0).toString() == QLatin1String("C");
    m_statement->close();
    if (conciliated)
        InsereClausulaIn(Key, shortDateText(day));
}

QStringList ConciliatedDays::list() const
{
    db::Query query(m_connection, QStringLiteral("SELECT E.CARACTER DADOS FROM VERTA.CLAUSULA_IN E\n"
                                                 "WHERE E.CHAVE = :CHAVE AND E.CARACTER IS NOT NULL\n"
                                                 "GROUP BY E.CARACTER\n"
                                                 "ORDER BY E.CARACTER"));
    query.setParam(QStringLiteral("CHAVE"), Key);
    QStringList days;
    for (query.open(); !query.eof(); query.next())
        days << query.value(0).toString();
    return days;
}

QString ConciliatedDays::cancelMessage(const QStringList &days)
{
    return QStringLiteral("Processo Cancelado!\r ATENÇÃO: este arquivo contem lançamentos do(s) dia(s) ") + days.join(u',')
        + QStringLiteral(" conciliado(s). É Necessário Desfazer a Conciliação Manualmente. Por favor verifique!");
}

ExistingStatement::ExistingStatement(db::Connection &connection)
    : m_query(std::make_unique<db::Query>(
          connection, QStringLiteral("SELECT /*PRG# 8738*/  e.id_extrato_bancario FROM VERTA_FIN.EXTRATO_BANCARIO e\n"
                                     "WHERE e.sequencial_conta_corrente = :sequencial_conta_corrente\n"
                                     "  AND e.data_movimento = :data_movimento")))
{
}

ExistingStatement::~ExistingStatement() = default;

bool ExistingStatement::exists(double account, const QDate &day)
{
    m_query->setParam(QStringLiteral("sequencial_conta_corrente"), account);
    m_query->setParam(QStringLiteral("data_movimento"), day);
    m_query->open();
    const bool found = !m_query->eof();
    m_query->close();
    return found;
}

} // namespace importer
