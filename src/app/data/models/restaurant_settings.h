#pragma once

#include "data/models/base_restaurant_entity.h"
#include "data/models/business_type.h"
#include "data/models/tobacco_price_mode.h"

// The restaurant's settings document. Built once per load and not changed
// afterwards: a reload replaces the instance.
class RestaurantSettings : public BaseRestaurantEntity
{
public:
    QString online_order_status = QStringLiteral("active");
    QString loyalty_status = QStringLiteral("active");
    std::optional<QString> business_type;
    std::optional<QString> tobacco_submission_permit_number;
    bool tobacco = false;
    QString tobacco_price_mode = QStringLiteral("fixed");
    // Fixed mode: the fee per unit in riyals; percentage mode: the fee as a
    // percentage of the price. Given a value by the reader in both modes.
    std::optional<double> tobacco_price;
    double minimum_tobacco_price = 25;
    std::optional<QString> tax_no;
    double vat_rate = 15;
    std::optional<QString> address;
    std::optional<QString> phone_number;
    QString image;
    QString menu_image;
    bool is_phase_two_compliance = false;
    bool activate_kitchen_receipt = true;
    bool activate_dinein = true;
    bool return_code = false;
    bool activate_drawer = true;
    bool can_cashier_withdraw = true;
    std::optional<QString> menu_url;
    std::optional<double> equivalent_points;
    bool near_pay_overall_status = true;
    bool near_pay_print_success_receipt = true;
    bool near_pay_print_failed_receipt = true;
    bool near_pay_print_reconciliation_receipt = true;
    bool activate_takeout_late_payment = true;
    bool activate_takeout_delivery = true;
    bool insurance = false;
    bool print_shift_reports = true;
    bool print_sales_reports = true;
    bool pager_status = true;
    bool change_product_price_by_cashier = false;
    bool pusher_notifications = true;
    bool customer_receipt_show_order_number = true;
    std::optional<QString> ar_business_name;
    std::optional<QString> en_business_name;
    std::optional<QString> footer_text;
    qint64 customer_screen_timer = 25;
    // Local times on the date the settings were read; only the time of day counts.
    std::optional<QDateTime> working_start_time;
    std::optional<QDateTime> working_end_time;

    // Reads the document and applies the consistency rules: VAT clamped to
    // 0..100, the tobacco fee's defaults and clamps, the retail overrides and
    // the working times bound to today's local date. Throws JsonReadError for
    // a "created_at" that is not ISO-8601 or a working time that is neither
    // text nor null.
    static RestaurantSettings fromJson(const Json &object);
    // The 44 keys. The working times are written as the local time of day
    // (HH:mm:ss), the form the reader takes, so a cached copy keeps them.
    Json toJson() const;

    BusinessType businessType() const;
    TobaccoPriceMode tobaccoPriceMode() const;
    bool isOnlineOrderActive() const;
    bool isLoyaltyActive() const;
    // On the local clock now; spans over midnight included.
    bool isInWorkingHours() const;

private:
    // Strictly after `from` and strictly before `to`.
    static bool _isTimeBetween(const QDateTime &moment, const QDateTime &from, const QDateTime &to);
    void applyRules(const std::optional<QString> &startText, const std::optional<QString> &endText);
};
