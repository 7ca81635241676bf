#pragma once

#include "Query.h"

#include <memory>
#include <vector>

namespace db {

class Connection;

// Several statements run in order as one unit, sharing their named parameters, as an anonymous
// block of the database does. A "commit" step commits all pending work of the connection
// (an open transaction goes on afresh). A failing step undoes the block's work since its last
// commit step and is passed on.
class ServerBlock
{
public:
    explicit ServerBlock(Connection &connection);
    explicit ServerBlock(const QString &connectionName = DataBaseName);

    ServerBlock &add(const QString &statement);
    ServerBlock &addCommit();

    void setParam(const QString &name, const QVariant &value);
    void setBlobParam(const QString &name, const QByteArray &bytes);
    void exec();

private:
    struct Step
    {
        std::unique_ptr<Query> query; // null for a commit step
    };
    void runSteps(size_t from, size_t to);

    Connection &m_connection;
    std::vector<Step> m_steps;
};

} // namespace db
