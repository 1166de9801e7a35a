/*
 * Keeps a row as two parallel lists, keys and values, where the same index in both makes one
 * column, and converts rows to and from JSON. Lookups go through indexOf, a linear scan that keeps
 * column order without a separate index. The JSON conversions recurse: toJson and variantToJson
 * call each other for nested rows, as do fromJson and jsonToVariant.
 */
#include "orm/row_map.h"

#include <QDateTime>

RowMap::RowMap(QStringList keys, QVariantList values)
    : m_keys(std::move(keys))
    , m_values(std::move(values))
{
    // Keeps both lists equally long, which the index-based accessors rely on: missing values
    // become invalid QVariants, that is nulls, and surplus ones are dropped.
    m_values.resize(m_keys.size());
}

void RowMap::insert(const QString &key, const QVariant &value)
{
    const qsizetype i = indexOf(key);
    if (i >= 0) {
        // An existing key keeps its position; only its value changes.
        m_values[i] = value;
        return;
    }
    m_keys.append(key);
    m_values.append(value);
}

QVariant RowMap::value(QStringView key) const
{
    const qsizetype i = indexOf(key);
    return i >= 0 ? m_values.at(i) : QVariant();
}

qsizetype RowMap::indexOf(QStringView key, qsizetype hint) const
{
    // A right hint costs one comparison. A stale or out-of-range one does no harm, as the full
    // scan follows.
    if (hint >= 0 && hint < m_keys.size() && m_keys.at(hint) == key) {
        return hint;
    }
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        if (m_keys.at(i) == key) {
            return i;
        }
    }
    return -1;
}

bool RowMap::operator==(const RowMap &other) const
{
    // Order counts: rows with the same pairs in a different key order are unequal.
    return m_keys == other.m_keys && m_values == other.m_values;
}

nlohmann::ordered_json RowMap::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (qsizetype i = 0; i < m_keys.size(); ++i) {
        out[m_keys.at(i).toStdString()] = variantToJson(m_values.at(i));
    }
    return out;
}

namespace {
QVariant jsonToVariant(const nlohmann::ordered_json &value)
{
    switch (value.type()) {
    case nlohmann::ordered_json::value_t::boolean: return QVariant(value.get<bool>());
    case nlohmann::ordered_json::value_t::number_integer:
        return QVariant(qlonglong(value.get<std::int64_t>()));
    case nlohmann::ordered_json::value_t::number_unsigned:
        // The JSON parser marks non-negative integers as unsigned, so 5 arrives here and -5 in the
        // case above; RecordValues::toInteger reads both.
        return QVariant(qulonglong(value.get<std::uint64_t>()));
    case nlohmann::ordered_json::value_t::number_float: return QVariant(value.get<double>());
    case nlohmann::ordered_json::value_t::string:
        return QVariant(QString::fromStdString(value.get<std::string>()));
    case nlohmann::ordered_json::value_t::object: return QVariant::fromValue(RowMap::fromJson(value));
    case nlohmann::ordered_json::value_t::array: {
        QVariantList list;
        for (const auto &element : value) {
            list.append(jsonToVariant(element));
        }
        return list;
    }
    // JSON null ends here, as the invalid QVariant that stands for null in a row.
    default: return QVariant();
    }
}
} // namespace

RowMap RowMap::fromJson(const nlohmann::ordered_json &object)
{
    RowMap row;
    if (!object.is_object()) {
        return row;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        row.insert(QString::fromStdString(it.key()), jsonToVariant(it.value()));
    }
    return row;
}

nlohmann::ordered_json variantToJson(const QVariant &value)
{
    if (!value.isValid() || value.isNull()) {
        return nullptr;
    }
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
    case QMetaType::LongLong: return static_cast<std::int64_t>(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::ULong:
    case QMetaType::ULongLong: return static_cast<std::uint64_t>(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float: return value.toDouble();
    case QMetaType::QString: return value.toString().toStdString();
    // JSON has no date type, so fromJson gives this back as a string, which
    // RecordValues::toDateTime can read because its pattern allows the T and the Z.
    case QMetaType::QDateTime: return value.toDateTime().toUTC().toString(Qt::ISODateWithMs).toStdString();
    case QMetaType::QVariantList: {
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const QVariant &element : value.toList()) {
            list.push_back(variantToJson(element));
        }
        return list;
    }
    default: break;
    }
    // Tested outside the switch because the id of a declared metatype is assigned at run time and
    // cannot be a case label.
    if (value.typeId() == qMetaTypeId<RowMap>()) {
        return value.value<RowMap>().toJson();
    }
    return value.toString().toStdString();
}
