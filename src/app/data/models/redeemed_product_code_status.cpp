/*
 * Translates the status of a redeemed code between the enum, its wire text and its labels. The
 * first three conversions share one table, while the English and Arabic labels each come from
 * their own switch, so a new status must be added in three places here.
 */
#include "data/models/redeemed_product_code_status.h"

#include "data/models/model_enum.h"

namespace {
// The unnamed namespace keeps this name local, so other source files can have their own table.
constexpr EnumEntry<RedeemedProductCodeStatus> table[] = {
    {RedeemedProductCodeStatus::pending, u"pending", u"pending"},
    {RedeemedProductCodeStatus::confirmed, u"confirmed", u"confirmed"},
    {RedeemedProductCodeStatus::canceled, u"canceled", u"canceled"},
    {RedeemedProductCodeStatus::rejected, u"rejected", u"rejected"},
};
} // namespace

QString toString(RedeemedProductCodeStatus member)
{
    return enumText(table, u"RedeemedProductCodeStatus", member);
}

QString wireValue(RedeemedProductCodeStatus member)
{
    return enumEntry(table, member).wire.toString();
}

std::optional<RedeemedProductCodeStatus> redeemedProductCodeStatusFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}

QString englishLabel(RedeemedProductCodeStatus member)
{
    // Without a default case, a compiler that warns about unhandled enum members can point out a
    // forgotten label.
    switch (member) {
    case RedeemedProductCodeStatus::pending: return QStringLiteral("Pending");
    case RedeemedProductCodeStatus::confirmed: return QStringLiteral("Confirmed");
    case RedeemedProductCodeStatus::canceled: return QStringLiteral("Canceled");
    case RedeemedProductCodeStatus::rejected: return QStringLiteral("Rejected");
    }
    // Reached only by a value outside the enum, for example one made by a cast; the label is then
    // a null string.
    return QString();
}

QString arabicLabel(RedeemedProductCodeStatus member)
{
    switch (member) {
    case RedeemedProductCodeStatus::pending: return QStringLiteral("متاح");
    case RedeemedProductCodeStatus::confirmed: return QStringLiteral("استخدم");
    case RedeemedProductCodeStatus::canceled: return QStringLiteral("ملغي");
    case RedeemedProductCodeStatus::rejected: return QStringLiteral("مرفوض");
    }
    return QString();
}
