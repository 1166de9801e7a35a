#pragma once

#include "data/models/base_model.h"

#include <QList>
#include <QString>

#include <exception>
#include <memory>
#include <optional>

// Reads a catalogue list (a back-end reply or a cached item) all or nothing:
// a list, or an object whose values are the items, where every item is an
// object that its model can read and that carries an id. Anything short of
// that gives nothing and the reason, so that a damaged reply never replaces
// the list a station already holds.
class CatalogueListReader
{
public:
    template<class T> static std::optional<QList<std::shared_ptr<T>>> read(const Json &value, QString *error)
    {
        const auto items = BaseModel::dataAsList(value);
        if (!items) {
            setError(error, QStringLiteral("not a list but %1").arg(QString::fromLatin1(value.type_name())));
            return std::nullopt;
        }
        QList<std::shared_ptr<T>> out;
        out.reserve(qsizetype(items->size()));
        qsizetype position = 0;
        for (const Json *item : *items) {
            if (!item->is_object()) {
                setError(error,
                    QStringLiteral("item %1 is not an object but %2")
                        .arg(position)
                        .arg(QString::fromLatin1(item->type_name())));
                return std::nullopt;
            }
            try {
                auto read = std::make_shared<T>(T::fromJson(*item));
                if (!read->id) {
                    setError(error, QStringLiteral("item %1 has no id").arg(position));
                    return std::nullopt;
                }
                out.push_back(std::move(read));
            } catch (const std::exception &failure) {
                setError(error,
                    QStringLiteral("item %1: %2").arg(position).arg(QString::fromUtf8(failure.what())));
                return std::nullopt;
            }
            ++position;
        }
        return out;
    }

    // The list's items written by their model, in order.
    template<class T> static Json write(const QList<std::shared_ptr<T>> &list)
    {
        Json out = Json::array();
        for (const auto &item : list) {
            if (item) {
                out.push_back(item->toJson());
            }
        }
        return out;
    }

private:
    static void setError(QString *error, const QString &text)
    {
        if (error) {
            *error = text;
        }
    }
};
