/*
 * Maps user types to texts and back through one shared table, so all three functions agree; the
 * terminal's row shows why two texts are kept, "paymentTerminal" for display and "terminal" on the
 * wire.
 */
#include "data/models/user_type.h"

#include "data/models/model_enum.h"

namespace {
constexpr EnumEntry<UserType> table[] = {
    {UserType::cashier, u"cashier", u"cashier"},
    {UserType::paymentTerminal, u"paymentTerminal", u"terminal"},
    {UserType::kds, u"kds", u"kds"},
};
} // namespace

QString toString(UserType member)
{
    return enumText(table, u"UserType", member);
}

QString wireValue(UserType member)
{
    return enumEntry(table, member).wire.toString();
}

std::optional<UserType> userTypeFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}
