/*
 * Converts through Qt's string converters, building a new one for each call so that no state
 * passes from one text to the next. Both directions give none instead of a partly converted
 * result.
 */
#include "common_functionality_framework/native_plugins/charset_conversion_plugin.h"

#include <QStringDecoder>
#include <QStringEncoder>

std::optional<QString> CharsetConversionPlugin::decode(const QByteArray &bytes, const QString &charset) const
{
    // Stateless makes a multi-byte sequence cut off at the end of the bytes count as an error;
    // otherwise the decoder would wait for the rest.
    QStringDecoder decoder(charset.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!decoder.isValid()) {
        return std::nullopt;
    }
    // The conversion runs when the result becomes a QString, so hasError() tells something only
    // after this line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return text;
}

std::optional<QByteArray> CharsetConversionPlugin::encode(const QString &text, const QString &charset) const
{
    QStringEncoder encoder(charset.toLatin1().constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        return std::nullopt;
    }
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError()) {
        return std::nullopt;
    }
    return bytes;
}
