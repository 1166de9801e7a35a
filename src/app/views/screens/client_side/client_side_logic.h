#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LinkedStation;

// The customer display's actions (and the cashier's decision on a pairing
// request), each reaching the services through the root context.

// Probes the known stations now, so they learn this station's role.
void syncUpdatesWithConnectedDevicesOnly();
// Leaves display mode after a confirmation and shows the login page again.
QCoro::Task<void> switchBackToTavrix();
// Binds the station server again and scans the subnet at once.
void onAutoSearch();
// Sends a pairing request to a listed station or a typed address, then shows
// the wait dialog; the request exists before the dialog opens.
void connectWithDevice(const LinkedStation &record);
void connectWithIp(const QString &ip);
// Forgets the cashier and everything it mirrored.
void disconnectFromDevice();
// The cashier's answer to the pending request; the order and the menu follow
// an acceptance (the pairing service sends them).
QCoro::Task<void> onDecisionClientConnectionRequest(bool accept);
// Ends the after-payment panel: thanks the customer when a phone is given,
// then hands the number (or none) to the cashier with the paid order that
// was shown when typing began (`orderUuid`; none: the one held now).
void onDoneFromPhoneTap(std::optional<QString> phone, std::optional<QString> orderUuid = std::nullopt);
// The cashier's answer to a gift code for the order with that local id.
QCoro::Task<bool> sendCouponCodeOnOrder(QString code, std::optional<qint64> orderLocalId);
// Where the product can be found on the web: the QR and app link used when
// the cashier sends none.
QString productWebAddress();
