/*
 * Collects criteria in call order and joins them into one condition with its list of arguments.
 * Each criterion stores its own text, led by the conjunction its predecessor left for it;
 * buildParameters later fills in columns and placeholders and gathers the values in the same
 * order. The result is kept in m_params, from which toListPrimaryKeySQL makes a subquery for
 * another builder.
 */
#include "orm/conjunction_base.h"

#include "orm/record_values.h"

#include <QDateTime>

namespace {
// Turns a value into the form its column type is compared in: bool as 1 or 0, a QDateTime in a
// date column as milliseconds. For a bool column a value that is not a QVariant bool, null
// included, becomes 0.
QVariant boundValue(const QVariant &value, DbType type)
{
    if (type == DbType::bool_) {
        return QVariant(qlonglong(value.typeId() == QMetaType::Bool && value.toBool() ? 1 : 0));
    }
    if ((type == DbType::date || type == DbType::datetime || type == DbType::datetimeUtc)
        && value.typeId() == QMetaType::QDateTime) {
        return QVariant(qlonglong(RecordValues::toMilliseconds(value.toDateTime())));
    }
    return value;
}

// A count of 3 gives "?,?,?"; 0 gives an empty text.
QString placeholders(qsizetype count)
{
    QString text;
    for (qsizetype i = 0; i < count; ++i) {
        text += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    }
    return text;
}
} // namespace

ConjunctionBase::ConjunctionBase(QString tableName, bool softDeleteMode)
    : m_tableName(std::move(tableName))
    , m_softDeleteMode(softDeleteMode)
{ }

void ConjunctionBase::setCriteria(DbParameter parameter, const QString &operationText, bool hasValue)
{
    if (!hasValue) {
        return;
    }
    // The conjunction waits on the previous criterion, so addAnd has to be called between two
    // criteria; without it their texts follow each other with nothing between.
    const QString inherited = m_criteria.isEmpty() ? QString() : m_criteria.last().conjunction;
    parameter.criterionText = inherited + operationText;
    m_criteria.append(std::move(parameter));
}

void ConjunctionBase::addAnd()
{
    if (!m_criteria.isEmpty()) {
        m_criteria.last().conjunction = QStringLiteral(" AND ");
    }
}

void ConjunctionBase::addWhere(const QString &condition, const DbParameter::Value &value)
{
    if (condition.isEmpty()) {
        return;
    }
    DbParameter parameter;
    parameter.value = value;
    // Without a value columnName stays unset, and buildParameters copies the condition unchanged.
    if (!std::holds_alternative<std::monostate>(value)) {
        parameter.columnName = QString();
        parameter.rawList = true;
    }
    setCriteria(std::move(parameter), QLatin1Char('(') + condition + QLatin1Char(')'), true);
}

void ConjunctionBase::addOrderByDesc(const QString &column)
{
    m_orderBy.append(column + QStringLiteral(" desc "));
}

QueryParams ConjunctionBase::buildParameters(std::optional<int> pSize)
{
    QString where;
    QVariantList args;
    for (const DbParameter &criterion : std::as_const(m_criteria)) {
        if (!criterion.columnName) {
            where += criterion.criterionText;
            continue;
        }
        QString text = criterion.criterionText;
        text.replace(QStringLiteral("{field}"), *criterion.columnName);
        DbType type = criterion.columnType;
        QVariantList bound;
        if (const auto *list = std::get_if<QVariantList>(&criterion.value)) {
            if (!criterion.rawList) {
                // Each element of an IN list gets its own placeholder.
                text.replace(QLatin1Char('?'), placeholders(list->size()));
            }
            for (const QVariant &element : *list) {
                bound.append(boundValue(element, type));
            }
        } else if (const auto *subquery = std::get_if<KeySubquery>(&criterion.value)) {
            // The subquery's own placeholders come in with its text, so its arguments take this
            // criterion's place in the list.
            text.replace(QLatin1Char('?'), subquery->sql);
            type = DbType::integer;
            bound = subquery->args;
        } else if (const auto *single = std::get_if<QVariant>(&criterion.value)) {
            // An operation without a placeholder binds nothing, even if a value was given.
            if (text.contains(QLatin1Char('?'))) {
                bound.append(boundValue(*single, type));
            }
        }
        where += text;
        // Keeps the number of arguments equal to the number of placeholders, which DbSession::bind
        // insists on.
        if (text.contains(QLatin1Char('?'))) {
            args.append(bound);
        }
    }
    // The parentheses keep an OR in the criteria from getting past the filter: "a=? OR b=?"
    // becomes "ifnull(isDeleted,0)=0 AND (a=? OR b=?)". A null isDeleted counts as not deleted.
    if (m_softDeleteMode) {
        where = where.isEmpty()
            ? QStringLiteral("ifnull(isDeleted,0)=0")
            : QStringLiteral("ifnull(isDeleted,0)=0 AND") + QStringLiteral(" (") + where + QLatin1Char(')');
    }
    QueryParams params;
    if (!where.isEmpty()) {
        params.where = where;
    }
    params.whereArgs = args;
    params.groupBy = groupBy.join(QLatin1Char(','));
    params.orderBy = m_orderBy.join(QLatin1Char(','));
    params.having = having.join(QLatin1Char(','));
    params.pageSize = pSize.value_or(m_pageSize);
    params.pageIndex = m_pageIndex;
    whereText = where;
    whereArgs = args;
    m_params = params;
    return params;
}

// Reads m_params and not m_criteria, so buildParameters must run after the last criterion is
// added. Only the condition and its arguments are used, not the ordering or limits.
KeySubquery ConjunctionBase::toListPrimaryKeySQL() const
{
    KeySubquery key;
    key.sql = QStringLiteral("SELECT `id` FROM ") + m_tableName + QLatin1Char(' ');
    if (m_params.where && !m_params.where->isEmpty()) {
        key.sql += QStringLiteral("WHERE ") + *m_params.where;
    }
    key.args = m_params.whereArgs;
    return key;
}
