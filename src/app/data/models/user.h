#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/user_type.h"

// The logged-in staff member as the back-end describes them.
class User : public BaseRestaurantEntity
{
public:
    std::optional<QString> staff_no;
    std::optional<QString> first_name;
    std::optional<QString> last_name;
    std::optional<qint64> branch_id;
    std::optional<QString> phone_no;
    std::optional<QString> branch_ar_name;
    std::optional<QString> branch_en_name;
    std::optional<QString> account_type;
    // A salted, slow hash of the password typed at login (see PasswordHash),
    // never the password itself; it lets later checks be made offline.
    std::optional<QString> password;

    // Lenient, except "password", which must be text or null.
    static User fromJson(const Json &object);
    Json toJson() const;

    // Keeps a hash of the typed password in `password`.
    void rememberPassword(const QString &typed);
    // The typed password is the one remembered; false when none is.
    bool passwordMatches(const QString &typed) const;

    // Compared in lower case; cashier when absent or unknown.
    UserType accountType() const;
    bool isKDS() const { return accountType() == UserType::kds; }
    bool isPaymentTerminal() const { return accountType() == UserType::paymentTerminal; }
    // First name, one blank, last name; the blank is always there.
    QString fullName() const;
};
