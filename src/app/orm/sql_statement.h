#pragma once

#include <QString>
#include <QVariantList>

// One SQL statement with the values bound to its placeholders.
class SqlStatement
{
public:
    SqlStatement() = default;
    SqlStatement(QString sql, QVariantList args = {})
        : sql(std::move(sql))
        , args(std::move(args))
    { }

    QString sql;
    QVariantList args;
};
