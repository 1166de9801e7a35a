#pragma once

#include "common_functionality_framework/native_plugins/native_plugin.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Text to and from named character sets (such as "windows-1256"), as far as
// the system's converters know them.
class CharsetConversionPlugin : public NativePlugin
{
public:
    // None when the character set is unknown or the bytes are not valid in it.
    std::optional<QString> decode(const QByteArray &bytes, const QString &charset) const;
    // None when the character set is unknown or cannot hold the text.
    std::optional<QByteArray> encode(const QString &text, const QString &charset) const;
};
