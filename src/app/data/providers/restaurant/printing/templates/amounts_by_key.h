#pragma once

#include <QList>

#include <memory>
#include <utility>

// Amounts summed per catalogue object (a payment method, a sales channel),
// kept in the order each key first appeared: that order is the order of the
// report's rows and of the end-of-shift request's detail lists. Keys are the
// catalogue's own objects, so one method is one key.
template<typename Key> class AmountsByKey
{
public:
    using Entry = std::pair<std::shared_ptr<Key>, double>;

    void add(const std::shared_ptr<Key> &key, double amount)
    {
        for (Entry &entry : m_entries) {
            if (entry.first == key) {
                entry.second += amount;
                return;
            }
        }
        m_entries.append({key, amount});
    }
    void addAll(const AmountsByKey &other)
    {
        for (const Entry &entry : other.m_entries) {
            add(entry.first, entry.second);
        }
    }

    const QList<Entry> &entries() const { return m_entries; }
    bool isEmpty() const { return m_entries.isEmpty(); }
    qsizetype size() const { return m_entries.size(); }
    // 0 when empty.
    double sum() const
    {
        double total = 0;
        for (const Entry &entry : m_entries) {
            total += entry.second;
        }
        return total;
    }
    // The amount of a key; 0 when it is not there.
    double amountOf(const std::shared_ptr<Key> &key) const
    {
        for (const Entry &entry : m_entries) {
            if (entry.first == key) {
                return entry.second;
            }
        }
        return 0;
    }

private:
    QList<Entry> m_entries;
};
