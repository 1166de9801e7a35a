/*
 * Checks JSON bodies on the way in and writes them on the way out. decodeObject() runs the UTF-8
 * check before the parser and turns each kind of bad input into none, so callers have one failure
 * case. For sending, dropTopLevelNulls() edits the object in place and encode() then makes the
 * text.
 */
#include "data/providers/synchronization/local_network_body_codec.h"

#include "logic/json_text.h"

namespace {
std::optional<nlohmann::ordered_json> _jsonDecoder(const QByteArray &text)
{
    auto value = JsonText::parse(QByteArrayView(text));
    if (value.is_discarded() || !value.is_object()) {
        return std::nullopt;
    }
    return value;
}
} // namespace

namespace LocalNetworkBodyCodec {

bool isStrictUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        int length = 0;
        // The narrowed range applies to the second byte alone; later ones take 80 to BF. E0 80 80
        // fails because 80 is below A0.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // C0 and C1 are left out, since they could only begin overlong forms of ASCII.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0) {
                low = 0xA0; // overlong
            } else if (lead == 0xED) {
                high = 0x9F; // surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0) {
                low = 0x90; // overlong
            } else if (lead == 0xF4) {
                high = 0x8F; // above U+10FFFF
            }
        } else {
            return false;
        }
        // Has to come before p[1] is read, as the text may end inside a sequence.
        if (end - p < length) {
            return false;
        }
        if (p[1] < low || p[1] > high) {
            return false;
        }
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

std::optional<nlohmann::ordered_json> decodeObject(const QByteArray &bytes)
{
    if (bytes.isEmpty() || !isStrictUtf8(bytes)) {
        return std::nullopt;
    }
    return _jsonDecoder(bytes);
}

QByteArray encode(const nlohmann::ordered_json &value)
{
    // An indent of -1 gives compact text on one line, and false keeps non-ASCII characters as
    // UTF-8 instead of escapes.
    const auto text = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

void dropTopLevelNulls(nlohmann::ordered_json &body)
{
    if (!body.is_object()) {
        return;
    }
    for (auto it = body.begin(); it != body.end();) {
        if (it->is_null()) {
            // Erasing invalidates the iterator, so the loop continues from the one returned.
            it = body.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace LocalNetworkBodyCodec

std::optional<nlohmann::ordered_json> localNetworkDefaultRequestBodyDecoder(const QByteArray &body)
{
    return LocalNetworkBodyCodec::decodeObject(body);
}
