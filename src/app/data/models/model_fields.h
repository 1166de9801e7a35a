#pragma once

#include "data/models/base_model.h"
#include "data/models/json_read_error.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// The reading and writing rules shared by the document models, one function
// per kind of key. Lenient readers go through BaseModel and never fail on a
// value they cannot use; date-times, nested objects, list items and the
// strict readers throw JsonReadError for a value of the wrong kind.
class ModelFields
{
public:
    // Number rule, truncated toward zero (2.9 gives 2, -2.9 gives -2); a
    // number text that is not finite ("NaN") cannot be truncated and fails.
    static std::optional<qint64> integer(const Json &object, const char *key);
    static std::optional<double> real(const Json &object, const char *key);
    static double real(const Json &object, const char *key, double standard);
    static std::optional<QString> text(const Json &object, const char *key);
    static bool truth(const Json &object, const char *key, bool standard);
    // Never absent: the empty text when there is no link.
    static QString imageLink(const Json &object, const char *key);
    // Missing or null: nothing; otherwise an ISO-8601 text, else it fails.
    static std::optional<QDateTime> dateTime(const Json &object, const char *key);
    // The same, but a value that is not ISO-8601 text reads as nothing.
    static std::optional<QDateTime> guardedDateTime(const Json &object, const char *key);

    // Lenient list: an object of items reads as the list of its values; any
    // other kind reads as nothing. Each item must be an object.
    template<class T> static std::optional<QList<T>> objectList(const Json &object, const char *key)
    {
        const auto items = BaseModel::dataAsListField(object, key);
        if (!items) {
            return std::nullopt;
        }
        return readItems<T>(*items, key);
    }

    // Strict list: a JSON list or null, each item an object.
    template<class T> static std::optional<QList<T>> strictObjectList(const Json &object, const char *key)
    {
        const Json &value = BaseModel::field(object, key);
        if (value.is_null()) {
            return std::nullopt;
        }
        if (!value.is_array()) {
            throw JsonReadError(std::string(key) + ": expected a list");
        }
        return readItems<T>(*BaseModel::dataAsList(value), key);
    }

    // Missing or null: nothing; otherwise an object read by T::fromJson.
    template<class T> static std::optional<T> nested(const Json &object, const char *key)
    {
        const Json &value = BaseModel::field(object, key);
        if (value.is_null()) {
            return std::nullopt;
        }
        requireObject(value, key);
        return T::fromJson(value);
    }

    // Strict readers: the value must be of the kind or null.
    static std::optional<QString> strictText(const Json &object, const char *key);
    static std::optional<qint64> strictInteger(const Json &object, const char *key);
    static std::optional<double> strictReal(const Json &object, const char *key);
    static std::optional<bool> strictTruth(const Json &object, const char *key);
    // The value must be there and of the kind; null fails too.
    static double requiredReal(const Json &object, const char *key);
    static bool requiredTruth(const Json &object, const char *key);
    static QString requiredText(const Json &object, const char *key);

    static void requireObject(const Json &value, const char *what);
    static qint64 truncate(const ParsedNumber &number, const char *key);

    // Writing: absent values are null, date-times ISO-8601 text.
    static Json value(const std::optional<qint64> &v);
    static Json value(const std::optional<double> &v);
    static Json value(const std::optional<QString> &v);
    static Json value(const QString &v);
    static Json value(const std::optional<bool> &v);
    static Json value(bool v);
    static Json value(const std::optional<QDateTime> &v);

    template<class T> static Json list(const std::optional<QList<T>> &items)
    {
        if (!items) {
            return Json();
        }
        return list(*items);
    }

    template<class T> static Json list(const QList<T> &items)
    {
        Json out = Json::array();
        for (const T &item : items) {
            out.push_back(item.toJson());
        }
        return out;
    }

    template<class T> static Json nestedValue(const std::optional<T> &item)
    {
        return item ? item->toJson() : Json();
    }

private:
    template<class T> static QList<T> readItems(const JsonItems &items, const char *key)
    {
        QList<T> out;
        out.reserve(qsizetype(items.size()));
        for (const Json *item : items) {
            requireObject(*item, key);
            out.push_back(T::fromJson(*item));
        }
        return out;
    }
};
