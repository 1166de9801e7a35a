/*
 * Lays out the receipts for an insurance deposit and for its refund, each as one centred column of
 * two-language fields turned into an image. The two coroutines first await the related records
 * (the shift, and for a deposit also its items and order), then pass them to the matching document
 * function, which builds the page without waiting on anything. The session and the pot catalogue
 * are looked up as services while the page is built, so a page also depends on who is logged in at
 * that moment.
 */
#include "data/providers/restaurant/printing/templates/insurance_report_templates.h"

#include "common_functionality_framework/main_api_controller.h"
#include "data/models/restaurant_order.h"
#include "data/models/shift.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/restaurant/printing/templates/common_widgets.h"
#include "data/providers/restaurant/printing/templates/helpers/helpers.h"
#include "data/providers/restaurant/printing/templates/shift_report_templates.h"
#include "data/providers/restaurant/restaurant_provider.h"

using namespace PrintLayout;
using namespace PrintHelpers;

// The name comes from the session's user, because the shift is used here just for its user_id. If
// someone else is logged in, or nobody is, the receipt has no cashier line.
std::optional<Element> InsuranceReportTemplates::_cashierLine(const std::optional<Shift> &shift)
{
    const auto *session = MainApiController::findService<AuthorizationProvider>();
    if (!shift || !session || !session->auth() || !session->auth()->user) {
        return std::nullopt;
    }
    const User &user = *session->auth()->user;
    // An unset user id is rejected before the comparison, so that it cannot match a shift whose
    // user_id is unset too.
    if (!user.id || user.id != shift->user_id) {
        return std::nullopt;
    }
    return createText(
        QStringLiteral("Cashier: ") + user.first_name.value_or(QString()), {Alignment::center(), 26});
}

// Both halves have flex 1, so labels and values start at the same place in every field whatever
// their length. The Arabic label stands above the English one.
Element InsuranceReportTemplates::_dataField(const QString &arabic, const QString &english, Element value)
{
    return row({expanded(column({createText(arabic, {Alignment::centerLeft(), 24}),
                                    createText(english, {Alignment::centerLeft(), 24})},
                             CrossAxisAlignment::Start),
                    1),
        expanded(std::move(value), 1)});
}

// A missing value still prints its two labels, with an empty text beside them.
Element InsuranceReportTemplates::_dataStringField(
    const QString &arabic, const QString &english, const std::optional<QString> &value)
{
    return _dataField(arabic, english, createText(value.value_or(QString()), {Alignment::centerLeft(), 24}));
}

// Negative zero compares equal to 0 and is replaced by plain 0.0, so no sign can reach the print.
// The amount is a box rather than a text, so align puts it at the left of its half, where
// _dataStringField's texts start.
Element InsuranceReportTemplates::_moneyField(const QString &arabic, const QString &english, double amount)
{
    return _dataField(arabic, english,
        align(Alignment::centerLeft(), moneyAmountWithRiyalIcon(amount == 0 ? 0.0 : amount, 28)));
}

// The quantity comes first, then the pot's Arabic and English names stacked. An item stores just
// the pot's id, so the names are searched for in the catalogue; when the id is unset or not found,
// the line shows the quantity alone.
Element InsuranceReportTemplates::_createInsuranceItemLabel(const OrderInsuranceItem &item)
{
    std::vector<Element> cells {createText(item.quantity ? QString::number(*item.quantity) : QString(),
                                    {Alignment::centerLeft(), 24}),
        horizontalSpace(40)};
    const auto *catalogue = MainApiController::findService<RestaurantProvider>();
    if (catalogue && item.pot_id) {
        for (const auto &pot : catalogue->insurancePots()) {
            if (pot && pot->id == item.pot_id) {
                cells.push_back(expanded(
                    column({createText(pot->ar_name.value_or(QString()), {Alignment::centerLeft(), 24}),
                               createText(pot->en_name.value_or(QString()), {Alignment::centerLeft(), 24})},
                        CrossAxisAlignment::Start)));
                // One match is enough; going on could add a second name cell for a repeated id.
                break;
            }
        }
    }
    return row(std::move(cells));
}

// The deposit is taken by value because the coroutine suspends several times, and a reference
// could outlive the caller's object.
QCoro::Task<std::optional<QImage>> InsuranceReportTemplates::newInsuranceReport(OrderInsurance deposit)
{
    const std::optional<Shift> shift = co_await deposit.getShift();
    QList<OrderInsuranceItem> items;
    // Without a query the list stays empty, and the page then leaves out its items section.
    if (auto query = deposit.getOrderInsuranceItems()) {
        items = co_await query->toList();
    }
    std::optional<RestaurantOrder> order;
    if (deposit.restaurantOrderId) {
        order = co_await deposit.getRestaurantOrder();
    }
    co_return co_await convertDocumentToImage(newInsuranceReportDocument(deposit, shift, items, order));
}

PrintDocument InsuranceReportTemplates::newInsuranceReportDocument(const OrderInsurance &deposit,
    const std::optional<Shift> &shift, const QList<OrderInsuranceItem> &items,
    const std::optional<RestaurantOrder> &order)
{
    std::vector<Element> rows {
        CommonWidgets::shiftAndOrdersSummaryReceiptHeader(QStringLiteral("Insurance Receipt"))};
    // An absent cashier adds no row at all, so no blank line is left under the header.
    if (auto cashier = _cashierLine(shift)) {
        rows.push_back(*cashier);
    }
    rows.push_back(divider(30, 2));
    rows.push_back(ShiftReportTemplates::_titleLabel(QStringLiteral("Insurance's Information")));
    rows.push_back(_dataStringField(
        QStringLiteral("رقم التأمين"), QStringLiteral("Insurance number"), deposit.insurance_number));
    if (order) {
        rows.push_back(
            _dataStringField(QStringLiteral("رقم الطلب"), QStringLiteral("Order number"), order->uuid));
    }
    rows.push_back(_dataStringField(
        QStringLiteral("اسم العميل"), QStringLiteral("Customer's name"), deposit.customer_name));
    rows.push_back(_dataStringField(
        QStringLiteral("رقم العميل"), QStringLiteral("Customer's phone"), deposit.customer_phone_number));
    // An unset amount prints as 0, unlike the text fields, which print empty.
    rows.push_back(_moneyField(
        QStringLiteral("قيمة التأمين"), QStringLiteral("Insurance amount"), deposit.amount.value_or(0)));
    // The divider and title belong to the list, so they are left out with it when there are no
    // items.
    if (!items.isEmpty()) {
        rows.push_back(divider(30, 2));
        rows.push_back(ShiftReportTemplates::_titleLabel(QStringLiteral("Insurance Items")));
        for (const OrderInsuranceItem &item : std::as_const(items)) {
            rows.push_back(_createInsuranceItemLabel(item));
        }
    }
    rows.push_back(CommonWidgets::endOfReceiptLabel(QStringLiteral("End Of Receipt")));
    return createReceipt(column(std::move(rows), CrossAxisAlignment::Center));
}

// Follows newInsuranceReport, but the shift is the one record it has to await.
QCoro::Task<std::optional<QImage>> InsuranceReportTemplates::refundInsuranceReport(
    OrderInsuranceRefund refund)
{
    const std::optional<Shift> shift = co_await refund.getShift();
    co_return co_await convertDocumentToImage(refundInsuranceReportDocument(refund, shift));
}

// Uses the same field helpers as the deposit's page. The insurance number here is the refund's own
// insurance_uuid, so the deposit itself does not have to be read.
PrintDocument InsuranceReportTemplates::refundInsuranceReportDocument(
    const OrderInsuranceRefund &refund, const std::optional<Shift> &shift)
{
    std::vector<Element> rows {
        CommonWidgets::shiftAndOrdersSummaryReceiptHeader(QStringLiteral("Insurance Refund Receipt"))};
    if (auto cashier = _cashierLine(shift)) {
        rows.push_back(*cashier);
    }
    rows.push_back(divider(30, 2));
    rows.push_back(ShiftReportTemplates::_titleLabel(QStringLiteral("Refund's Information")));
    rows.push_back(_dataStringField(QStringLiteral("رقم استرداد التأمين"), QStringLiteral("Refund's number"),
        refund.refund_insurance_number));
    rows.push_back(_dataStringField(
        QStringLiteral("رقم التأمين"), QStringLiteral("Insurance number"), refund.insurance_uuid));
    rows.push_back(_moneyField(
        QStringLiteral("المبلغ المسترد"), QStringLiteral("Refund amount"), refund.amount.value_or(0)));
    rows.push_back(CommonWidgets::endOfReceiptLabel(QStringLiteral("End Of Receipt")));
    return createReceipt(column(std::move(rows), CrossAxisAlignment::Center));
}
