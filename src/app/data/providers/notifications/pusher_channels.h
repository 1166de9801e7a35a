#pragma once

#include "data/models/user.h"

#include <QStringList>

#include <optional>

// The names of the two push channels of the logged-in staff member.
class PusherChannels
{
public:
    // "cashier." + membership number + "." + branch id, when both are there.
    static std::optional<QString> productQuantityChannel(const User &user);
    // The product-quantity name + "." + staff number, when all three are there.
    static std::optional<QString> onlineOrderChannel(const User &user);
    // The product-quantity channel first, then the online-order channel,
    // each only when its name could be made; none without a user.
    static QStringList allChannelNames(const std::optional<User> &user);
};
