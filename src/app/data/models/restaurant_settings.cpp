/*
 * Reads restaurant settings from JSON, corrects them, writes them back and answers questions about
 * them. Reading fills the fields with defaults first and then applies rules that depend on several
 * fields together. Writing therefore emits the corrected values, not the original input. Working
 * times are kept as full local date-times, but only their time of day counts: the opening check
 * moves them to the current day each time.
 */
#include "data/models/restaurant_settings.h"

#include "data/models/model_fields.h"
#include "data/models/url_prefix_fixer.h"
#include "logic/app_clock.h"
#include "logic/iso_date_time.h"

#include <algorithm>

namespace {
// The current time comes from AppClock, not straight from the system, so loading and the opening
// check follow the same clock.
QDateTime localNow()
{
    return AppClock::nowUtc().toLocalTime();
}

// Today's local date, "T", then the time text, read as ISO-8601.
std::optional<QDateTime> workingTimeToday(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    // For "09:30:00" the text to parse is today's local date followed by "T09:30:00".
    const QString prefix = localNow().date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T');
    const auto parsed = IsoDateTime::parse(QString(prefix + *text));
    // Unreadable text is treated like missing text, which later makes isInWorkingHours() false.
    if (!parsed) {
        return std::nullopt;
    }
    // A time given with an offset is shifted: 09:00 UTC becomes 12:00 where local time is UTC+3.
    // The date may change too, but it is not used later.
    return parsed->toLocalTime();
}

// Drops the stored date and any milliseconds, so settings loaded yesterday still work today. The
// time is taken as it stands, so it must already be local.
QDateTime todayAt(const QDateTime &timeOfDay)
{
    const QTime t = timeOfDay.time();
    return QDateTime(localNow().date(), QTime(t.hour(), t.minute(), t.second()), Qt::LocalTime);
}

// Writes only local hours, minutes and seconds; the date and offset are lost, and an absent time
// stays absent.
std::optional<QString> timeOfDayText(const std::optional<QDateTime> &value)
{
    if (!value) {
        return std::nullopt;
    }
    return value->toLocalTime().time().toString(QStringLiteral("HH:mm:ss"));
}
} // namespace

// Unset fields fall back to defaults, and applyRules() must come last because it reads the
// business type, price mode and prices filled in before it.
RestaurantSettings RestaurantSettings::fromJson(const Json &object)
{
    RestaurantSettings out;
    out.readBase(object);
    // A missing status counts as active, so the feature is on unless the data says otherwise.
    out.online_order_status
        = ModelFields::text(object, "online_order_status").value_or(QStringLiteral("active"));
    out.loyalty_status = ModelFields::text(object, "loyalty_status").value_or(QStringLiteral("active"));
    out.business_type = ModelFields::text(object, "business_type");
    out.tobacco_submission_permit_number = ModelFields::text(object, "tobacco_submission_permit_number");
    out.tobacco = ModelFields::truth(object, "tobacco", false);
    out.tobacco_price_mode
        = ModelFields::text(object, "tobacco_price_mode").value_or(QStringLiteral("fixed"));
    // No default here, because it depends on the price mode; applyRules() supplies 100 or 25.
    out.tobacco_price = ModelFields::real(object, "tobacco_price");
    out.minimum_tobacco_price = ModelFields::real(object, "minimum_tobacco_price", 25);
    out.tax_no = ModelFields::text(object, "tax_no");
    out.vat_rate = ModelFields::real(object, "vat_rate", 15);
    out.address = ModelFields::text(object, "address");
    out.phone_number = ModelFields::text(object, "phone_number");
    out.image = ModelFields::imageLink(object, "image");
    out.menu_image = ModelFields::imageLink(object, "menu_image");
    out.is_phase_two_compliance = ModelFields::truth(object, "is_phase_two_compliance", false);
    out.activate_kitchen_receipt = ModelFields::truth(object, "activate_kitchen_receipt", true);
    out.activate_dinein = ModelFields::truth(object, "activate_dinein", true);
    out.return_code = ModelFields::truth(object, "return_code", false);
    out.activate_drawer = ModelFields::truth(object, "activate_drawer", true);
    out.can_cashier_withdraw = ModelFields::truth(object, "can_cashier_withdraw", true);
    out.menu_url = ModelFields::text(object, "menu_url");
    out.equivalent_points = ModelFields::real(object, "equivalent_points");
    out.near_pay_overall_status = ModelFields::truth(object, "near_pay_overall_status", true);
    out.near_pay_print_success_receipt = ModelFields::truth(object, "near_pay_print_success_receipt", true);
    out.near_pay_print_failed_receipt = ModelFields::truth(object, "near_pay_print_failed_receipt", true);
    out.near_pay_print_reconciliation_receipt
        = ModelFields::truth(object, "near_pay_print_reconciliation_receipt", true);
    out.activate_takeout_late_payment = ModelFields::truth(object, "activate_takeout_late_payment", true);
    out.activate_takeout_delivery = ModelFields::truth(object, "activate_takeout_delivery", true);
    out.insurance = ModelFields::truth(object, "insurance", false);
    out.print_shift_reports = ModelFields::truth(object, "print_shift_reports", true);
    out.print_sales_reports = ModelFields::truth(object, "print_sales_reports", true);
    out.pager_status = ModelFields::truth(object, "pager_status", true);
    out.change_product_price_by_cashier
        = ModelFields::truth(object, "change_product_price_by_cashier", false);
    out.pusher_notifications = ModelFields::truth(object, "pusher_notifications", true);
    out.customer_receipt_show_order_number
        = ModelFields::truth(object, "customer_receipt_show_order_number", true);
    out.ar_business_name = ModelFields::text(object, "ar_business_name");
    out.en_business_name = ModelFields::text(object, "en_business_name");
    out.footer_text = ModelFields::text(object, "footer_text");
    out.customer_screen_timer = ModelFields::integer(object, "customer_screen_timer").value_or(25);
    // The raw time texts are passed on rather than stored; only the parsed values remain in the
    // object.
    out.applyRules(ModelFields::strictText(object, "working_start_time"),
        ModelFields::strictText(object, "working_end_time"));
    return out;
}

// Enforces the rules that link fields. It changes the object in place, and the values it
// overwrites cannot be recovered from it.
void RestaurantSettings::applyRules(
    const std::optional<QString> &startText, const std::optional<QString> &endText)
{
    // A rate of -5 becomes 0 and 150 becomes 100.
    vat_rate = std::clamp(vat_rate, 0.0, 100.0);
    // In percentage mode a missing price becomes 100 and 130 is cut to 100. In fixed mode only a
    // missing price is replaced, by 25, and a given one has no upper limit.
    if (tobaccoPriceMode() == TobaccoPriceMode::percentage) {
        tobacco_price = std::clamp(tobacco_price.value_or(100), 0.0, 100.0);
    } else if (!tobacco_price) {
        tobacco_price = 25;
    }
    // Retail overrides these three switches even if the input turned them on, and toJson() then
    // writes them as false.
    if (businessType() == BusinessType::retail) {
        activate_dinein = false;
        activate_kitchen_receipt = false;
        customer_receipt_show_order_number = false;
    }
    working_start_time = workingTimeToday(startText);
    working_end_time = workingTimeToday(endText);
}

// Uses the same keys as fromJson(), so a key renamed in one must be renamed in the other.
Json RestaurantSettings::toJson() const
{
    Json out = baseJson();
    out["online_order_status"] = ModelFields::value(online_order_status);
    out["loyalty_status"] = ModelFields::value(loyalty_status);
    out["business_type"] = ModelFields::value(business_type);
    out["tobacco_submission_permit_number"] = ModelFields::value(tobacco_submission_permit_number);
    out["tobacco"] = ModelFields::value(tobacco);
    out["tobacco_price_mode"] = ModelFields::value(tobacco_price_mode);
    out["tobacco_price"] = ModelFields::value(tobacco_price);
    out["minimum_tobacco_price"] = ModelFields::value(std::optional<double>(minimum_tobacco_price));
    out["tax_no"] = ModelFields::value(tax_no);
    out["vat_rate"] = ModelFields::value(std::optional<double>(vat_rate));
    out["address"] = ModelFields::value(address);
    out["phone_number"] = ModelFields::value(phone_number);
    // Image links pass through the prefix fixer on the way out, so the written text may differ
    // from the member.
    out["image"] = ModelFields::value(UrlPrefixFixer::shared().toJson(image));
    out["menu_image"] = ModelFields::value(UrlPrefixFixer::shared().toJson(menu_image));
    out["is_phase_two_compliance"] = ModelFields::value(is_phase_two_compliance);
    out["activate_kitchen_receipt"] = ModelFields::value(activate_kitchen_receipt);
    out["activate_dinein"] = ModelFields::value(activate_dinein);
    out["return_code"] = ModelFields::value(return_code);
    out["activate_drawer"] = ModelFields::value(activate_drawer);
    out["can_cashier_withdraw"] = ModelFields::value(can_cashier_withdraw);
    out["menu_url"] = ModelFields::value(menu_url);
    out["equivalent_points"] = ModelFields::value(equivalent_points);
    out["near_pay_overall_status"] = ModelFields::value(near_pay_overall_status);
    out["near_pay_print_success_receipt"] = ModelFields::value(near_pay_print_success_receipt);
    out["near_pay_print_failed_receipt"] = ModelFields::value(near_pay_print_failed_receipt);
    out["near_pay_print_reconciliation_receipt"] = ModelFields::value(near_pay_print_reconciliation_receipt);
    out["activate_takeout_late_payment"] = ModelFields::value(activate_takeout_late_payment);
    out["activate_takeout_delivery"] = ModelFields::value(activate_takeout_delivery);
    out["insurance"] = ModelFields::value(insurance);
    out["print_shift_reports"] = ModelFields::value(print_shift_reports);
    out["print_sales_reports"] = ModelFields::value(print_sales_reports);
    out["pager_status"] = ModelFields::value(pager_status);
    out["change_product_price_by_cashier"] = ModelFields::value(change_product_price_by_cashier);
    out["pusher_notifications"] = ModelFields::value(pusher_notifications);
    out["customer_receipt_show_order_number"] = ModelFields::value(customer_receipt_show_order_number);
    out["ar_business_name"] = ModelFields::value(ar_business_name);
    out["en_business_name"] = ModelFields::value(en_business_name);
    out["footer_text"] = ModelFields::value(footer_text);
    out["customer_screen_timer"] = ModelFields::value(std::optional<qint64>(customer_screen_timer));
    // Written as a bare time such as "18:00:00", the form that fromJson() joins to the current
    // date.
    out["working_start_time"] = ModelFields::value(timeOfDayText(working_start_time));
    out["working_end_time"] = ModelFields::value(timeOfDayText(working_end_time));
    return out;
}

BusinessType RestaurantSettings::businessType() const
{
    const std::optional<QString> lower
        = business_type ? std::optional<QString>(business_type->toLower()) : std::nullopt;
    // Letter case is ignored, and a missing or unknown type counts as food and beverage, so the
    // retail rules apply only to a recognised retail value.
    return businessTypeFromWire(lower).value_or(BusinessType::foodAndBeverage);
}

TobaccoPriceMode RestaurantSettings::tobaccoPriceMode() const
{
    // An unknown mode counts as fixed, which means its price is not limited to 0 to 100.
    return tobaccoPriceModeFromWire(tobacco_price_mode.toLower()).value_or(TobaccoPriceMode::fixed);
}

bool RestaurantSettings::isOnlineOrderActive() const
{
    // The comparison is case-sensitive, unlike that of the business type: "Active" is not active.
    return online_order_status == QLatin1String("active");
}

bool RestaurantSettings::isLoyaltyActive() const
{
    return loyalty_status == QLatin1String("active");
}

// Handles both day shifts and shifts that run past midnight by comparing times on the current day.
bool RestaurantSettings::isInWorkingHours() const
{
    // With either time missing the answer is no, not open all day.
    if (!working_start_time || !working_end_time) {
        return false;
    }
    const QDateTime now = localNow();
    const QDateTime start = todayAt(*working_start_time);
    const QDateTime end = todayAt(*working_end_time);
    // A day shift such as 09:00 to 17:00: open strictly between the two, so 12:00 counts and
    // exactly 09:00:00 does not.
    if (end > start) {
        return _isTimeBetween(now, start, end);
    }
    // For 18:00 to 02:00 the closed stretch is 02:00 to 18:00, so 23:00 and 01:00 are open and
    // 10:00 is closed. Both limits count as open here. Equal times leave no closed stretch, so the
    // result is true all day.
    return !_isTimeBetween(now, end, start);
}

// Both ends are excluded, and if from equals to nothing lies between; the overnight and equal-time
// cases above rely on this.
bool RestaurantSettings::_isTimeBetween(const QDateTime &moment, const QDateTime &from, const QDateTime &to)
{
    return moment > from && moment < to;
}
