#pragma once

#include <QImage>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

// The restaurant's logo for the receipts, fetched from the address in its
// settings. Only http and https addresses are fetched, within a time-out
// (period "restaurantLogoTimeout", 5 s) and a size limit; the image must
// decode and stay within a sane pixel size. A fetched logo is kept for the
// program's run, a failure is not (the next receipt tries again). Interface
// thread only.
class RestaurantLogoLoader
{
public:
    // The logo, or none on any failure (each logged once).
    static QCoro::Task<std::optional<QImage>> fetch(QString address);

    static constexpr qint64 maxBytes = 2LL * 1024 * 1024;
    static constexpr int maxSide = 4096;

    // Forgets the kept logos (tests).
    static void clearCache();
};
