#pragma once

#include "orm/db_parameter.h"
#include "orm/fluent_base.h"
#include "orm/key_subquery.h"
#include "orm/query_params.h"

#include <QList>

// The base of every query builder: the criteria in order, ordering, limits,
// and the rule that turns them into one parameterised condition. Every value
// is bound to a placeholder; only the column names of our own definitions
// and conditions written by our own code reach the SQL text.
class ConjunctionBase : public FluentBase
{
public:
    ConjunctionBase(QString tableName, bool softDeleteMode);

    // Adds a criterion made by a field; nothing when the value is none.
    void setCriteria(DbParameter parameter, const QString &operationText, bool hasValue);

    // The condition, its arguments and the limits, with the filter that
    // hides rows marked deleted when the builder soft-deletes. Building again
    // gives the same parameters.
    QueryParams buildParameters(std::optional<int> pSize = std::nullopt);
    // The keys of the selected rows, from the parameters built last.
    KeySubquery toListPrimaryKeySQL() const;

    const QString &tableName() const { return m_tableName; }
    bool softDeleteMode() const { return m_softDeleteMode; }
    const QList<DbParameter> &criteria() const { return m_criteria; }
    const QueryParams &params() const { return m_params; }

protected:
    void addAnd();
    // A condition written by our own code, with its values bound; an empty
    // condition adds nothing.
    void addWhere(const QString &condition, const DbParameter::Value &value);
    void addTop() { m_pageSize = 1; }
    void addOrderByDesc(const QString &column);

private:
    QString m_tableName;
    bool m_softDeleteMode;
    QList<DbParameter> m_criteria;
    QStringList m_orderBy;
    int m_pageSize = 0;
    int m_pageIndex = 0;
    QueryParams m_params;
};
