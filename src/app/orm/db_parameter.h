#pragma once

#include "orm/key_subquery.h"
#include "orm/norvane_enums.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <variant>

// One criterion of a query builder.
class DbParameter
{
public:
    // Nothing to bind, one value, a list of values, or the keys of another query.
    using Value = std::variant<std::monostate, QVariant, QVariantList, KeySubquery>;

    // None: a raw condition written as it is; empty: a raw condition with arguments.
    std::optional<QString> columnName;
    DbType columnType = DbType::unknown;
    Value value;
    // The conjunction inherited from the previous criterion, then the
    // operation's text with {field} standing for the column.
    QString criterionText;
    // Put in front of the next criterion: empty until `and` makes it " AND ".
    QString conjunction;
    // A raw condition's list is bound element by element as it is.
    bool rawList = false;
};
