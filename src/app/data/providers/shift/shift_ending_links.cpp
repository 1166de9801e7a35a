/*
 * Chooses the links for each call: a registered service comes first, otherwise one shared standard
 * object, made on first need, is used.
 */
#include "data/providers/shift/shift_ending_links.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/shift/standard_shift_ending_links.h"

ShiftEndingLinks::~ShiftEndingLinks() = default;

ShiftEndingLinks &ShiftEndingLinks::current()
{
    if (ShiftEndingLinks *links = MainApiController::findService<ShiftEndingLinks>()) {
        return *links;
    }
    static StandardShiftEndingLinks standard;
    return standard;
}
