/*
 * Builds the channel names of a user from the membership number, branch id and staff number. The
 * online-order name extends the product-quantity name, so a user who lacks the shorter one has
 * neither.
 */
#include "data/providers/notifications/pusher_channels.h"

namespace {
bool isPresent(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}
} // namespace

std::optional<QString> PusherChannels::productQuantityChannel(const User &user)
{
    if (!isPresent(user.membership_no) || !user.branch_id) {
        return std::nullopt;
    }
    // Membership "77" and branch 5 give "cashier.77.5", and staff number "12" extends that to
    // "cashier.77.5.12". A branch id of 0 counts as present.
    return QStringLiteral("cashier.") + *user.membership_no + QLatin1Char('.')
        + QString::number(*user.branch_id);
}

std::optional<QString> PusherChannels::onlineOrderChannel(const User &user)
{
    const std::optional<QString> base = productQuantityChannel(user);
    // Without a staff number the name would address no cashier at all.
    if (!base || !isPresent(user.staff_no)) {
        return std::nullopt;
    }
    return *base + QLatin1Char('.') + *user.staff_no;
}

QStringList PusherChannels::allChannelNames(const std::optional<User> &user)
{
    QStringList names;
    if (!user) {
        return names;
    }
    if (const auto products = productQuantityChannel(*user)) {
        names.append(*products);
    }
    if (const auto orders = onlineOrderChannel(*user)) {
        names.append(*orders);
    }
    return names;
}
