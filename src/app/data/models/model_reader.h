#pragma once

#include "data/models/json_read_error.h"
#include "logic/json_text.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// Reads one document into its model without letting a bad document escape
// as an exception: nothing comes back, and `error` (when given) says why.
class ModelReader
{
public:
    template<class T> static std::optional<T> read(const Json &value, QString *error = nullptr)
    {
        if (!value.is_object()) {
            setError(error,
                QStringLiteral("expected an object, found %1").arg(QString::fromLatin1(value.type_name())));
            return std::nullopt;
        }
        try {
            return T::fromJson(value);
        } catch (const std::exception &failure) {
            setError(error, QString::fromUtf8(failure.what()));
            return std::nullopt;
        }
    }

    // From JSON text; text that is not one complete JSON value gives nothing.
    template<class T> static std::optional<T> parse(QByteArrayView text, QString *error = nullptr)
    {
        const Json value = JsonText::parse(text);
        if (JsonText::isBad(value)) {
            setError(error, QStringLiteral("not JSON"));
            return std::nullopt;
        }
        return read<T>(value, error);
    }

private:
    static void setError(QString *error, const QString &text)
    {
        if (error) {
            *error = text;
        }
    }
};
