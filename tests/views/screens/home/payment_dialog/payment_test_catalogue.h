#pragma once

#include "../menu/menu_test_catalogue.h"

#include "data/models/shift.h"
#include "data/providers/restaurant/operations/controllers/return_items_activation.h"
#include "data/providers/shift/shift_provider.h"
#include "views/screens/home/menu/home_menu_view_style_notifier.h"

#include <chrono>

// The payment tests' restaurant: cash, a card, a mada card, a terminal
// method and a bank transfer (listed and paid like a card).
namespace PaymentTestCatalogue {

using namespace MenuTestCatalogue;

inline Json paymentMethods()
{
    return Json::parse(R"([
        {"id": 1, "type": 1, "ar_name": "كاش", "en_name": "Cash"},
        {"id": 2, "type": 2, "ar_name": "فيزا", "en_name": "Visa"},
        {"id": 3, "type": 2, "ar_name": "مدى", "en_name": "Mada"},
        {"id": 4, "type": 4, "ar_name": "نيرباي", "en_name": "NearPay"},
        {"id": 5, "type": 3, "ar_name": "تحويل بنكي", "en_name": "Bank transfer"}
    ])");
}

inline void loadPaymentMethods(ScreenFixture &screen, const Json &methods = paymentMethods())
{
    screen.backend().setReply("GET", "/api/v1/payments", FakeReply::json(methods));
    QVERIFY(!TestWait::waitFor(screen.context().read<RestaurantProvider>().loadPaymentMethods(), 20s));
}

// An open shift that started with `drawer` riyals in the drawer.
inline void openShift(ScreenFixture &screen, double drawer = 0)
{
    QVERIFY(screen.openShift(drawer));
}

// The cashier's station the payment screens open on: the shift opened with
// 200 riyals in the drawer, the cashier logged in, the catalogue loaded with
// `restaurantSettings` and the payment methods listed.
inline void prepareCashier(ScreenFixture &screen, const Json &restaurantSettings)
{
    usePushChannelOnLoopback(screen);
    NamedPeriods::setOverride(QStringLiteral("alerts.displayTime"), std::chrono::seconds(600));
    homeMenuViewStyleNotifier().setValue(HomeMenuViewStyle::categoryList);
    returnItemsActivated().clear();
    openShift(screen, 200);
    logIn(screen);
    load(screen, false, restaurantSettings);
    loadPaymentMethods(screen);
}

} // namespace PaymentTestCatalogue
