#pragma once

#include <QByteArray>

#include <nlohmann/json.hpp>

#include <optional>

// Encoding and decoding of the JSON bodies that travel between stations.
namespace LocalNetworkBodyCodec {

// Deeper documents are refused: JsonText, the one reader of every document,
// refuses them.
inline constexpr int kMaxNesting = 512;

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool isStrictUtf8(const QByteArray &bytes);

// The bytes as a JSON object, or none when they are not strict UTF-8, not JSON,
// nest too deep, or hold anything but an object (the JSON text null included).
std::optional<nlohmann::ordered_json> decodeObject(const QByteArray &bytes);

// JSON text of a value; text that is not valid UTF-8 is replaced, never thrown on.
QByteArray encode(const nlohmann::ordered_json &value);

// Removes every top-level entry whose value is null (nested ones stay).
void dropTopLevelNulls(nlohmann::ordered_json &body);

} // namespace LocalNetworkBodyCodec

// Reads the body of a request received by the station server: the object, or none.
std::optional<nlohmann::ordered_json> localNetworkDefaultRequestBodyDecoder(const QByteArray &body);
