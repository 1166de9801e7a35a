#pragma once

#include "common_functionality_framework/app_navigation_handler.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class Product;
class ProductSize;
class RestaurantPrintingProvider;
class RestaurantProvider;
class RestaurantSyncProvider;

// What the source files of RestaurantOperationProvider share: the services
// its operations call, reached through the root context when they run, and
// the small pieces of the operations' answers.
namespace RestaurantOperationHelpers {

template<class T> T &service()
{
    return AppNavigationHandler::getBuildContext().read<T>();
}

RestaurantProvider &restaurant();
RestaurantPrintingProvider &printing();
RestaurantSyncProvider &uploads();
// The station prints the customer receipt by itself (true while not set).
bool autoPrint();

// A task whose result nobody reads, for starting it detached.
template<class T> QCoro::Task<void> ignoring(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// The product's size with that id, if it has one.
std::optional<ProductSize> sizeOf(const std::shared_ptr<Product> &product, std::optional<qint64> sizeId);

// An operation's failure text.
std::optional<QString> text(const char *value);

} // namespace RestaurantOperationHelpers
