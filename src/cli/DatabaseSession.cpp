#include "DatabaseSession.h"

namespace cli {

namespace {

const QString SessionName = QStringLiteral("extrato");

} // namespace

DatabaseSession::DatabaseSession(const erp::DatabaseUrl &url, erp::SessionMode mode)
    : m_session(erp::openSession(url, SessionName, mode)), m_connection(std::make_unique<db::Connection>(QStringLiteral("Data_Base")))
{
    m_connection->attach(m_session);
}

DatabaseSession::~DatabaseSession()
{
    m_connection.reset();
    m_session = QSqlDatabase();
    erp::closeSession(SessionName);
}

} // namespace cli
