/*
 * Supplies the menu tests with fixed data and puts it where the program's services look for it.
 * The catalogue takes the long way: the JSON builders provide the reply bodies, load() sets them
 * on the fake back-end and RestaurantProvider then fetches them. activate() and logIn() take the
 * short way and place an order or a session directly in its provider, then notify the listeners
 * themselves. The helpers work on the ScreenFixture passed in; only the push set-up also changes a
 * period that is overridden by name.
 */
#pragma once

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/pusher/pusher_client_options.h"
#include "data/models/auth.h"
#include "data/models/restaurant_order.h"
#include "data/providers/authorization/authorization_provider.h"
#include "data/providers/notifications/pusher_provider.h"
#include "data/providers/restaurant/operations/controllers/restaurant_order_controller.h"
#include "data/providers/restaurant/operations/restaurant_operation_provider.h"
#include "data/providers/restaurant/restaurant_provider.h"
#include "logic/named_periods.h"
#include "support/fake_backend.h"
#include "support/fake_reply.h"
#include "support/screen_fixture.h"
#include "support/wait_for.h"

#include <nlohmann/json.hpp>

#include <QTest>

#include <chrono>

// The menu tests' restaurant: drinks with a list price, sizes and sales
// channels, a sold-out item and one without channels; food with a weight
// product and a tobacco product; the combo category's product only when asked.
namespace MenuTestCatalogue {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Loaded settings switch the push channel on: it only ever reaches a closed
// loopback port here, and its tries end at once.
inline void usePushChannelOnLoopback(ScreenFixture &screen)
{
    // Registers a factory, so the provider is built by the registry and not here. The options are
    // likewise a callback that makes a new set on each call.
    screen.registry().add<PusherProvider>([] {
        PusherProvider::Setup setup;
        setup.clientOptions = [] {
            PusherClientOptions options;
            options.appKey = QStringLiteral("testkey");
            options.host = QStringLiteral("127.0.0.1");
            options.port = 1;
            options.encrypted = false;
            // With no reconnection attempts, a refused connection is final and no retry goes on in
            // the background of a test.
            options.maxReconnectionAttempts = 0;
            return options;
        };
        return std::make_unique<PusherProvider>(setup);
    });
    // Shortens this wait to one millisecond so that tests do not sit through it.
    NamedPeriods::setOverride(QStringLiteral("pusher.connectTryWait"), 1ms);
}

// Sweets has no product in products(), which gives the tests an empty category.
inline Json categories()
{
    return Json::parse(R"([
        {"id": 3, "ar_name": "مشروبات", "en_name": "Drinks", "image": ""},
        {"id": 4, "ar_name": "طعام", "en_name": "Food", "image": ""},
        {"id": 5, "ar_name": "حلويات", "en_name": "Sweets", "image": ""}
    ])");
}

// Each product stands for a case. Tea is listed at 12, sells at 10 and costs 9 on channel 7.
// Coffee has sizes, of which only Small has a quantity and a channel price. Juice is priced only
// for channel 8, Water for none. The cake has quantity 0, Cheese is sold by weight and has a bar
// code, and Shisha carries the tobacco flag. Changing a number here changes what the tests on that
// case expect.
inline Json products(bool withCombo)
{
    Json list = Json::parse(R"([
        {"id": 10, "category_id": 3, "ar_name": "شاي", "en_name": "Tea", "product_type": "inventory_based",
         "quantity": 5, "final_price": 12, "discounted_price": 10, "image": "",
         "product_sales_channels": [{"sales_channel_id": 7, "discounted_price": 9}]},
        {"id": 11, "category_id": 3, "ar_name": "قهوة", "en_name": "Coffee", "product_type": "manufactured",
         "quantity": 3, "final_price": 10, "discounted_price": 9.99, "image": "",
         "product_size": [
            {"id": 101, "product_id": 11, "ar_size": "صغير", "en_size": "Small", "final_price": 10,
             "discounted_price": 9.99, "quantity": 4,
             "product_sales_channels": [{"sales_channel_id": 7, "discounted_price": 9}]},
            {"id": 102, "product_id": 11, "ar_size": "كبير", "en_size": "Large", "final_price": 15,
             "discounted_price": 14}]},
        {"id": 12, "category_id": 3, "ar_name": "عصير", "en_name": "Juice", "product_type": "manufactured",
         "discounted_price": 5, "image": "",
         "product_size": [
            {"id": 103, "product_id": 12, "en_size": "Cup", "ar_size": "كوب", "discounted_price": 5,
             "product_sales_channels": [{"sales_channel_id": 8, "discounted_price": 6}]}]},
        {"id": 13, "category_id": 3, "ar_name": "ماء", "en_name": "Water", "product_type": "manufactured",
         "discounted_price": 2, "image": ""},
        {"id": 14, "category_id": 3, "ar_name": "كعك", "en_name": "Sold out cake", "product_type": "inventory_based",
         "quantity": 0, "discounted_price": 4, "image": "",
         "product_sales_channels": [{"sales_channel_id": 7, "discounted_price": 4}]},
        {"id": 20, "category_id": 4, "ar_name": "جبن", "en_name": "Cheese", "product_type": "weight_based",
         "final_price": 0.06, "discounted_price": 0.05, "image": "", "bar_code": "628100"},
        {"id": 21, "category_id": 4, "ar_name": "شيشة", "en_name": "Shisha", "product_type": "manufactured",
         "discounted_price": 30, "has_tobacco_fees": true, "image": ""}
    ])");
    // The combo product belongs to category 1, which categories() does not list.
    if (withCombo) {
        list.push_back(Json::parse(R"({"id": 30, "category_id": 1, "ar_name": "وجبة", "en_name": "Combo meal",
            "product_type": "manufactured", "discounted_price": 25, "image": ""})"));
    }
    return list;
}

// Overrides replace whole top-level values and add keys that are not there yet. With {"vat_rate":
// 5} only the rate changes; a nested object would be replaced, not merged.
inline Json settings(const Json &overrides = Json::object())
{
    Json value = Json::parse(R"({"id": 1, "vat_rate": 15, "business_type": "food_and_beverage",
        "loyalty_status": "active", "tobacco": true, "pusher_notifications": false, "tobacco_price_mode": "fixed", "tobacco_price": 25})");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        value[it.key()] = it.value();
    }
    return value;
}

// Loads the catalogue (and settings unless none) through the restaurant
// service from the fake back-end, as a sync does.
inline void load(
    ScreenFixture &screen, bool withCombo = false, std::optional<Json> settingsValue = settings())
{
    // Replies are set before the matching load starts, as each load fetches from the back-end. A
    // load passes when its awaited result is empty or false; the first one that fails ends the
    // function, and the later ones are not tried.
    FakeBackend &backend = screen.backend();
    RestaurantProvider &restaurant = screen.context().read<RestaurantProvider>();
    backend.setReply("GET", "/api/v1/categories", FakeReply::json(categories()));
    backend.setReply("GET", "/api/v1/cashier/products", FakeReply::json(products(withCombo)));
    QVERIFY(!TestWait::waitFor(restaurant.loadCategories(), 10s));
    QVERIFY(!TestWait::waitFor(restaurant.loadProducts(), 10s));
    // Passing std::nullopt skips this step, for tests that need a program whose settings have not
    // been loaded.
    if (settingsValue) {
        backend.setReply("GET", "/api/v1/generalSettings", FakeReply::json(*settingsValue));
        QVERIFY(!TestWait::waitFor(restaurant.loadSettings(), 10s));
    }
}

// Makes an order the active tab of the order service.
inline std::shared_ptr<RestaurantOrderController> activate(ScreenFixture &screen, RestaurantOrder row)
{
    // The order becomes the only open one, and index 0 makes it the active tab. The caller shares
    // ownership with the service, so changes made through the returned pointer reach the order on
    // screen.
    auto &operations = screen.context().read<RestaurantOperationProvider>();
    auto order = std::make_shared<RestaurantOrderController>(std::move(row));
    operations.setOpenOrdersForTest({order}, 0);
    // The order is put in from outside, so the listeners are told here that there is something to
    // redraw.
    operations.notifyListeners();
    return order;
}

// A staff session of branch "M100".
inline void logIn(ScreenFixture &screen, Json user = Json::object())
{
    Json value = Json::parse(R"({"id": 5, "first_name": "Sara", "last_name": "Ali", "membership_no": "M100",
        "branch_ar_name": "فرع العليا", "branch_en_name": "Olaya branch", "staff_no": "123456"})");
    // Fields in `user` replace the defaults one by one: {"staff_no": "9"} keeps the name and the
    // branch.
    for (auto it = user.begin(); it != user.end(); ++it) {
        value[it.key()] = it.value();
    }
    auto &authorization = screen.context().read<AuthorizationProvider>();
    Auth auth;
    auth.token = QStringLiteral("token");
    auth.user = User::fromJson(value);
    authorization.setAuthForTest(auth);
    authorization.notifyListeners();
}

} // namespace MenuTestCatalogue
