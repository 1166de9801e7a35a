/*
 * Maps online order statuses to their wire text, diagnostic name and display labels. One table
 * serves both wire directions and toString(), while the two label functions have switches of their
 * own. A new status therefore needs a table row and a case in each switch.
 */
#include "data/models/online_order_status.h"

#include "data/models/model_enum.h"

namespace {
// In a row the enumerator comes first, then its name and its wire text, which happen to be equal
// here; changing the wire text changes which back-end values are recognised.
constexpr EnumEntry<OnlineOrderStatus> table[] = {
    {OnlineOrderStatus::pendingNotPaid, u"pendingNotPaid", u"pendingNotPaid"},
    {OnlineOrderStatus::pending, u"pending", u"pending"},
    {OnlineOrderStatus::sent, u"sent", u"sent"},
    {OnlineOrderStatus::processing, u"processing", u"processing"},
    {OnlineOrderStatus::completed, u"completed", u"completed"},
    {OnlineOrderStatus::canceled, u"canceled", u"canceled"},
};
} // namespace

QString toString(OnlineOrderStatus member)
{
    return enumText(table, u"OnlineOrderStatus", member);
}

QString wireValue(OnlineOrderStatus member)
{
    return enumEntry(table, member).wire.toString();
}

std::optional<OnlineOrderStatus> onlineOrderStatusFromWire(const std::optional<QString> &wire)
{
    return enumFromWire(table, wire);
}

QString englishLabel(OnlineOrderStatus member)
{
    switch (member) {
    case OnlineOrderStatus::pendingNotPaid: return QStringLiteral("Waiting payment");
    case OnlineOrderStatus::pending: return QStringLiteral("Pending");
    // Labels do not follow the wire text: "sent" is shown as "New", so a label cannot be used to
    // look up a status.
    case OnlineOrderStatus::sent: return QStringLiteral("New");
    case OnlineOrderStatus::processing: return QStringLiteral("Under preparation");
    case OnlineOrderStatus::completed: return QStringLiteral("Completed");
    case OnlineOrderStatus::canceled: return QStringLiteral("Canceled");
    }
    // Reached only by a value outside the enumerators, which gets an empty label.
    return QString();
}

QString arabicLabel(OnlineOrderStatus member)
{
    switch (member) {
    case OnlineOrderStatus::pendingNotPaid: return QStringLiteral("بإنتظار الدفع");
    case OnlineOrderStatus::pending: return QStringLiteral("في الإنتظار");
    case OnlineOrderStatus::sent: return QStringLiteral("جديد");
    case OnlineOrderStatus::processing: return QStringLiteral("قيد التحضير");
    case OnlineOrderStatus::completed: return QStringLiteral("مكتمل");
    case OnlineOrderStatus::canceled: return QStringLiteral("ملغي");
    }
    return QString();
}
