#pragma once

#include "orm/filter_base.h"

#include <QList>

// The column criterion of a builder: each operation adds a criterion and
// returns the builder, so calls chain:
// select().is_paid().equals(true).and_().shiftId().equals(id).toList()
template<typename Builder> class RecordField : public FilterBase
{
public:
    RecordField(Builder *builder, QString column, DbType type)
        : FilterBase(builder, std::move(column), type)
    { }

    // Negates the next operation: "<>", IS NOT NULL, NOT IN.
    RecordField &not_()
    {
        setNot();
        return *this;
    }

    // Nothing is added when the value is none.
    template<typename T> Builder &equals(const T &value)
    {
        addEquals(queryValue(value));
        return builder();
    }
    template<std::size_t N> Builder &equals(const char (&value)[N])
    {
        addEquals(QVariant(QString::fromUtf8(value)));
        return builder();
    }

    Builder &isNull()
    {
        addIsNull();
        return builder();
    }

    // Every element is bound: "IN (?,?,?)".
    template<typename T> Builder &inValues(const QList<T> &values)
    {
        QVariantList list;
        list.reserve(values.size());
        for (const T &value : values) {
            list.append(queryValue(value));
        }
        addInValues(list);
        return builder();
    }
    Builder &inValues(const QVariantList &values)
    {
        addInValues(values);
        return builder();
    }
    Builder &inValues(const KeySubquery &keys)
    {
        addInValues(keys);
        return builder();
    }

private:
    Builder &builder() { return static_cast<Builder &>(*m_builder); }
};
