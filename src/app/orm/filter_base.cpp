/*
 * Turns a column and an operation into a parameter and a condition template, and hands both to the
 * builder's setCriteria. A pending negation is used up by the next criterion added.
 */
#include "orm/filter_base.h"

#include "orm/conjunction_base.h"

FilterBase::FilterBase(ConjunctionBase *builder, QString column, DbType type)
    : m_builder(builder)
    , m_column(std::move(column))
    , m_type(type)
{ }

DbParameter FilterBase::parameter() const
{
    DbParameter p;
    p.columnName = m_column;
    p.columnType = m_type;
    return p;
}

QString FilterBase::takeNegation()
{
    return std::exchange(m_negation, QString());
}

void FilterBase::addEquals(const QVariant &value)
{
    // Taken even when the value turns out to be absent, so the negation cannot carry over to a
    // later criterion.
    const bool negated = !takeNegation().isEmpty();
    const bool hasValue = value.isValid() && !value.isNull();
    DbParameter p = parameter();
    p.value = value;
    m_builder->setCriteria(
        std::move(p), negated ? QStringLiteral(" {field}<>? ") : QStringLiteral(" {field}=? "), hasValue);
}

void FilterBase::addIsNull()
{
    const QString isNot = takeNegation();
    DbParameter p = parameter();
    p.value = QVariant(0); // kept, though nothing is bound
    // With a negation the text becomes "{field} IS NOT NULL", without one "{field} IS NULL", apart
    // from extra spaces.
    m_builder->setCriteria(
        std::move(p), QStringLiteral(" {field} IS ") + isNot + QStringLiteral(" NULL "), true);
}

void FilterBase::addInValues(const QVariantList &values)
{
    const QString isNot = takeNegation();
    DbParameter p = parameter();
    p.value = values;
    m_builder->setCriteria(
        std::move(p), QStringLiteral(" {field} ") + isNot + QStringLiteral(" IN (?) "), true);
}

// Uses the same template as the list form; only the type held in the parameter's value tells the
// two apart.
void FilterBase::addInValues(const KeySubquery &keys)
{
    const QString isNot = takeNegation();
    DbParameter p = parameter();
    p.value = keys;
    m_builder->setCriteria(
        std::move(p), QStringLiteral(" {field} ") + isNot + QStringLiteral(" IN (?) "), true);
}
