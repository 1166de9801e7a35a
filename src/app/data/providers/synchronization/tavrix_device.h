#pragma once

#include "logic/json_text.h"

#include <QDateTime>
#include <QString>

#include <optional>

// A station's record on the local network: who it is, where it listens, its
// role and what the customer display shows of the restaurant. Every station
// sends its own record on route "/" and keeps the records of the others.
class TavrixDevice
{
public:
    // The application's marker: a station registers another only when the
    // other's record carries the same text.
    static QString applicationMarker();

    QString app = applicationMarker();
    QString ip;
    QString appUniqueId;
    bool isClientScreenDevice = false;
    bool isKDSDevice = false;
    bool isPaymentTerminalDevice = false;
    bool isAndroidDevice = false;
    std::optional<QString> cashierName;
    std::optional<QDateTime> loggedInAt; // UTC
    std::optional<QString> companyName;
    std::optional<QString> companyLogo;
    std::optional<qint64> shiftId;
    std::optional<qint64> deviceOrder;
    std::optional<QDateTime> lastSync; // UTC; set only in records of other stations
    std::optional<QString> menuLink;
    std::optional<QString> quovaAppLink;
    std::optional<double> receiptAmountToPointsRatio;
    std::optional<qint64> customerScreenTimer;

    // The 18 keys in their fixed order, nulls included.
    Json toJson() const;
    // None when the object is not a record: `ip` and `appUniqueId` must be
    // texts, `isAndroidDevice` a boolean, and every other present value of
    // its kind (or null). The marker is not read: a record read here always
    // holds the application's marker.
    static std::optional<TavrixDevice> fromJson(const Json &object);

    // What log lines may say of a station: its address and the start of its
    // id, never names or other details.
    QString describe() const;

    bool operator==(const TavrixDevice &other) const = default;
};
