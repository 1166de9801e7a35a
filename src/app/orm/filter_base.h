#pragma once

#include "orm/db_parameter.h"
#include "orm/fluent_base.h"

#include <QDateTime>
#include <QVariant>

#include <optional>

class ConjunctionBase;

// The base of every column criterion: one column of a builder and the
// operations that add a criterion on it.
class FilterBase : public FluentBase
{
public:
    FilterBase(ConjunctionBase *builder, QString column, DbType type);

protected:
    void setNot() { m_negation = QStringLiteral(" NOT "); }
    // " {field}=? " (negated " {field}<>? "); none adds nothing.
    void addEquals(const QVariant &value);
    // " {field} IS {isNot} NULL "
    void addIsNull();
    // " {field} {isNot} IN (?) ", one placeholder per element.
    void addInValues(const QVariantList &values);
    void addInValues(const KeySubquery &keys);

    // The value a criterion binds for a typed argument; none becomes invalid.
    template<typename T> static QVariant queryValue(const std::optional<T> &value)
    {
        return value ? QVariant::fromValue(*value) : QVariant();
    }
    template<typename T> static QVariant queryValue(const T &value) { return QVariant::fromValue(value); }
    static QVariant queryValue(const char *value) { return QVariant(QString::fromUtf8(value)); }
    static QVariant queryValue(int value) { return QVariant(qlonglong(value)); }
    static QVariant queryValue(const QVariant &value) { return value; }

    ConjunctionBase *m_builder;

private:
    DbParameter parameter() const;
    QString takeNegation();

    QString m_column;
    DbType m_type;
    QString m_negation;
};
