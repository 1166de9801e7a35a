#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

// What a query builder hands to a table's provider: the condition with its
// bound arguments, ordering, grouping and limits.
class QueryParams
{
public:
    // None selects every column.
    std::optional<QStringList> columns;
    std::optional<QString> where;
    QVariantList whereArgs;
    QString orderBy;
    int pageSize = 0;
    int pageIndex = 0;
    QString groupBy;
    QString having;
};
