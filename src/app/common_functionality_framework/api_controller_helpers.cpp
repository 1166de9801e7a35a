/*
 * Brings data into list form: arrays pass unchanged, objects give their values without keys,
 * anything else becomes empty.
 */
#include "common_functionality_framework/api_controller_helpers.h"

Json ApiControllerHelpers::dataAsList(const Json &data)
{
    if (data.is_array()) {
        return data;
    }
    Json out = Json::array();
    if (data.is_object()) {
        for (const Json &value : data) {
            out.push_back(value);
        }
    }
    return out;
}
