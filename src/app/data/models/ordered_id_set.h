#pragma once

#include <QList>

#include <initializer_list>

// A set of ids that remembers the order in which they were first added.
// A copy is a set of its own: changing it leaves the original alone.
class OrderedIdSet
{
public:
    OrderedIdSet() = default;
    OrderedIdSet(std::initializer_list<qint64> ids)
    {
        for (const qint64 id : ids) {
            insert(id);
        }
    }

    // False when the id was there already (the first one is kept).
    bool insert(qint64 id)
    {
        if (m_ids.contains(id)) {
            return false;
        }
        m_ids.append(id);
        return true;
    }
    bool remove(qint64 id) { return m_ids.removeOne(id); }
    void clear() { m_ids.clear(); }
    bool contains(qint64 id) const { return m_ids.contains(id); }
    bool isEmpty() const { return m_ids.isEmpty(); }
    qsizetype size() const { return m_ids.size(); }
    // In insertion order.
    const QList<qint64> &values() const { return m_ids; }
    QList<qint64>::const_iterator begin() const { return m_ids.cbegin(); }
    QList<qint64>::const_iterator end() const { return m_ids.cend(); }

    friend bool operator==(const OrderedIdSet &a, const OrderedIdSet &b) { return a.m_ids == b.m_ids; }

private:
    QList<qint64> m_ids;
};
