/*
 * Ties each deposit status to its member name and wire text through one table shared by all three
 * functions.
 */
#include "data/models/insurance_status.h"

#include "data/models/model_enum.h"

namespace {
// Wire texts contain spaces where the member names use capitals, so the two are not
// interchangeable.
constexpr EnumEntry<InsuranceStatus> table[] = {
    {InsuranceStatus::partialReturned, u"partialReturned", u"partial returned"},
    {InsuranceStatus::returned, u"returned", u"returned"},
    {InsuranceStatus::notReturned, u"notReturned", u"not returned"},
};
} // namespace

QString toString(InsuranceStatus member)
{
    return enumText(table, u"InsuranceStatus", member);
}

QString wireValue(InsuranceStatus member)
{
    return enumEntry(table, member).wire.toString();
}

std::optional<InsuranceStatus> insuranceStatusFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}
