/*
 * Describes the station's database to the ORM: its file, its key and its tables. The password is
 * looked up in the runtime settings on each call, while the table list is built on the first call
 * and reused by later ones, whichever instance asks.
 */
#include "data/models/my_db_model.h"

#include "data/models/table_api_report_record.h"
#include "data/models/table_drawer_record.h"
#include "data/models/table_near_pay_payment.h"
#include "data/models/table_order_insurance.h"
#include "data/models/table_order_insurance_item.h"
#include "data/models/table_order_insurance_refund.h"
#include "data/models/table_restaurant_order.h"
#include "data/models/table_restaurant_order_coupon.h"
#include "data/models/table_restaurant_order_item.h"
#include "data/models/table_restaurant_order_item_return.h"
#include "data/models/table_restaurant_order_item_supplementary_option.h"
#include "data/models/table_restaurant_order_kitchen_operation.h"
#include "data/models/table_restaurant_order_payment.h"
#include "data/models/table_restaurant_order_payment_out_side_source.h"
#include "data/models/table_restaurant_order_return.h"
#include "data/models/table_shift.h"
#include "data/models/table_withdrawal.h"
#include "logic/runtime_settings.h"

// Kept in one function so that code reading or writing the setting uses the same key as
// password().
QString MyDbModel::passwordSetting()
{
    return QStringLiteral("databasePassword");
}

QString MyDbModel::defaultPassword()
{
    return QStringLiteral("Qm8vTz3Lk1Yw6Rb0Hn5Xc2Fj7Gd4Sp9Ua+Ve1Ki3Nox=");
}

QString MyDbModel::databaseName() const
{
    // Another name here means another file, so records in the existing one would no longer be
    // found.
    return QStringLiteral("tavrix_version_9.db");
}

std::optional<QString> MyDbModel::password() const
{
    const QVariant value = RuntimeSettings::value(passwordSetting(), defaultPassword());
    // Tests validity, not emptiness: a setting that holds an empty text is valid and is returned
    // as an empty text, not as nothing.
    if (!value.isValid()) {
        return std::nullopt;
    }
    return value.toString();
}

QList<std::shared_ptr<NorvaneTableBase>> MyDbModel::tables() const
{
    // Initialised once, even when threads race for the first call. A record table belongs to the
    // database description only if it is listed here.
    static const QList<std::shared_ptr<NorvaneTableBase>> list {
        TableShift::shared(),
        TableWithdrawal::shared(),
        TableRestaurantOrder::shared(),
        TableRestaurantOrderItem::shared(),
        TableRestaurantOrderItemSupplementaryOption::shared(),
        TableRestaurantOrderPayment::shared(),
        TableRestaurantOrderPaymentOutSideSource::shared(),
        TableRestaurantOrderCoupon::shared(),
        TableRestaurantOrderReturn::shared(),
        TableRestaurantOrderItemReturn::shared(),
        TableRestaurantOrderKitchenOperation::shared(),
        TableDrawerRecord::shared(),
        TableOrderInsurance::shared(),
        TableOrderInsuranceItem::shared(),
        TableOrderInsuranceRefund::shared(),
        TableNearPayPayment::shared(),
        TableApiReportRecord::shared(),
    };
    // The caller gets its own list, but the pointers in it lead to the same shared definitions.
    return list;
}
