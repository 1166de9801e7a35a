#pragma once

#include "data/models/base_model.h"
#include "data/models/json_read_error.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <memory>

// What reading a list of documents gave: the items that could be read, in
// document order, how many could not, and whether there was a list at all.
template<class T> struct ModelList
{
    QList<std::shared_ptr<T>> items;
    qsizetype skipped = 0;
    bool isList = false;
};

// Reads the back-end's lists of documents (products, options, categories,
// the short lists). One bad item does not cost the others: an item that
// cannot be read is left out, and the read reports once to the error-tracking
// service how many were left out and why the first one failed. A value that
// is not a list (an HTML page, a number) gives an empty list, never a crash.
class ModelListReader
{
public:
    // A JSON list, or an object whose values are the items.
    template<class T> static ModelList<T> read(const Json &value, const QString &what)
    {
        ModelList<T> out;
        const auto items = BaseModel::dataAsList(value);
        if (!items) {
            if (!value.is_null()) {
                reportNotAList(what, value);
            }
            return out;
        }
        out.isList = true;
        out.items.reserve(qsizetype(items->size()));
        QString firstError;
        for (const Json *item : *items) {
            try {
                if (!item->is_object()) {
                    throw JsonReadError(std::string("item: expected an object, found ") + item->type_name());
                }
                out.items.push_back(std::make_shared<T>(T::fromJson(*item)));
            } catch (const std::exception &error) {
                if (out.skipped == 0) {
                    firstError = QString::fromUtf8(error.what());
                }
                ++out.skipped;
            }
        }
        if (out.skipped > 0) {
            reportSkipped(what, out.skipped, qsizetype(items->size()), firstError);
        }
        return out;
    }

    // The same from JSON text; text that is not JSON gives an empty list.
    template<class T> static ModelList<T> parse(QByteArrayView text, const QString &what)
    {
        const Json value = JsonText::parse(text);
        if (JsonText::isBad(value)) {
            reportNotJson(what, text.size());
            return {};
        }
        return read<T>(value, what);
    }

    static void reportSkipped(
        const QString &what, qsizetype skipped, qsizetype total, const QString &firstError);
    static void reportNotAList(const QString &what, const Json &value);
    static void reportNotJson(const QString &what, qsizetype size);
};
