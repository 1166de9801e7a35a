#pragma once

#include "orm/sql_statement.h"

#include <QList>
#include <QString>

#include <optional>

// The statements of a cascading delete, children first, run together in one
// transaction so that a failing step leaves every row as it was.
class DeletePlan
{
public:
    void add(SqlStatement statement, bool isDelete)
    {
        statements.append(std::move(statement));
        lastIsDelete = isDelete;
    }

    QList<SqlStatement> statements;
    bool lastIsDelete = false;
    // Set when the delete is refused before anything runs.
    std::optional<QString> refusal;
};
