/*
 * Reads and writes the logged-in user as JSON and answers questions about password, role and name.
 * The password field carries a hash through both directions, so a user restored from JSON can
 * still be checked by passwordMatches().
 */
#include "data/models/user.h"

#include "data/models/model_fields.h"
#include "logic/password_hash.h"

User User::fromJson(const Json &object)
{
    User out;
    out.readBase(object);
    out.staff_no = ModelFields::text(object, "staff_no");
    out.first_name = ModelFields::text(object, "first_name");
    out.last_name = ModelFields::text(object, "last_name");
    out.branch_id = ModelFields::integer(object, "branch_id");
    out.phone_no = ModelFields::text(object, "phone_no");
    out.branch_ar_name = ModelFields::text(object, "branch_ar_name");
    out.branch_en_name = ModelFields::text(object, "branch_en_name");
    out.account_type = ModelFields::text(object, "account_type");
    out.password = ModelFields::strictText(object, "password");
    return out;
}

Json User::toJson() const
{
    Json out = baseJson();
    out["staff_no"] = ModelFields::value(staff_no);
    out["first_name"] = ModelFields::value(first_name);
    out["last_name"] = ModelFields::value(last_name);
    out["branch_id"] = ModelFields::value(branch_id);
    out["phone_no"] = ModelFields::value(phone_no);
    out["branch_ar_name"] = ModelFields::value(branch_ar_name);
    out["branch_en_name"] = ModelFields::value(branch_en_name);
    out["account_type"] = ModelFields::value(account_type);
    out["password"] = ModelFields::value(password);
    return out;
}

void User::rememberPassword(const QString &typed)
{
    // Replaces any earlier hash, so only the latest typed password matches.
    password = PasswordHash::make(typed);
}

bool User::passwordMatches(const QString &typed) const
{
    // The first test keeps the empty optional from being dereferenced.
    return password && PasswordHash::verify(*password, typed);
}

UserType User::accountType() const
{
    // Lowering the case first lets "KDS" and "kds" be looked up alike; an absent type stays absent
    // and ends as cashier.
    const std::optional<QString> lower
        = account_type ? std::optional<QString>(account_type->toLower()) : std::nullopt;
    return userTypeFromWire(lower).value_or(UserType::cashier);
}

QString User::fullName() const
{
    // With only the first name "Sara" the result is "Sara ", and with neither name it is a single
    // blank.
    return first_name.value_or(QString()) + QLatin1Char(' ') + last_name.value_or(QString());
}
