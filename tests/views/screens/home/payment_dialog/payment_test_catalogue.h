#pragma once

#include "../menu/menu_test_catalogue.h"

#include "data/models/shift.h"
#include "data/providers/shift/shift_provider.h"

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

} // namespace PaymentTestCatalogue
