/*
 * Reads a numeric field, giving no value for a non-object, a missing key or a number stored as
 * text.
 */
#include "views/screens/client_side/mirrored_record.h"

std::optional<double> MirroredRecord::number(const Json &object, const char *key)
{
    if (!object.is_object()) {
        return std::nullopt;
    }
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) {
        return std::nullopt;
    }
    return it->get<double>();
}
