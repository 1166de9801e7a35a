#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <nlohmann/json.hpp>

// One row as a map from column name to value, keeping its keys in the order
// they were added (a row read from the database keeps the table's column
// order). A null value is an invalid QVariant. Rows read in one query share
// their key list.
class RowMap
{
public:
    RowMap() = default;
    RowMap(QStringList keys, QVariantList values);

    // Sets the value of a key, appending the key when it is new.
    void insert(const QString &key, const QVariant &value);
    bool contains(QStringView key) const { return indexOf(key) >= 0; }
    // The value, or an invalid QVariant when the key is missing.
    QVariant value(QStringView key) const;
    // Position of a key, or -1. The hint is tried first.
    qsizetype indexOf(QStringView key, qsizetype hint = -1) const;

    qsizetype size() const { return m_keys.size(); }
    bool isEmpty() const { return m_keys.isEmpty(); }
    const QStringList &keys() const { return m_keys; }
    const QVariantList &values() const { return m_values; }
    const QString &keyAt(qsizetype i) const { return m_keys.at(i); }
    const QVariant &valueAt(qsizetype i) const { return m_values.at(i); }

    bool operator==(const RowMap &other) const;
    bool operator!=(const RowMap &other) const { return !(*this == other); }

    // The JSON object of the row, keys in order. Integers stay integers, reals
    // stay reals, date-times become ISO-8601 text, nested rows objects.
    nlohmann::ordered_json toJson() const;
    // A row from a JSON object (for example a row map sent by another
    // station): null is a null value, objects become nested rows, arrays
    // lists. Anything but an object gives an empty row.
    static RowMap fromJson(const nlohmann::ordered_json &object);

private:
    QStringList m_keys;
    QVariantList m_values;
};

using RowList = QList<RowMap>;

Q_DECLARE_METATYPE(RowMap)

// The JSON form of one value as the database layer holds it.
nlohmann::ordered_json variantToJson(const QVariant &value);
