#pragma once

#include "support/fake_reply.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <nlohmann/json.hpp>

class FakeBackend;
struct RecordedRequest;

// The sample restaurant the demo back-end serves: the catalogue and staff
// from the fixture files, and what a day changes (sessions, shifts,
// deposits, edited prices) kept in a state file so a restarted back-end
// carries on where it stopped. Every route is under "/api/v1/".
class DemoRestaurant
{
public:
    using Json = nlohmann::ordered_json;

    // Throws std::runtime_error naming the fixture that is missing or not JSON.
    DemoRestaurant(const QString &fixturesFolder, const QString &stateFile);

    void install(FakeBackend &backend);

    // Every station gets a sandbox card-terminal account (its token), for
    // stations that carry a test card terminal; by default none has one.
    void setCardTerminals(bool everyStation) { m_cardTerminals = everyStation; }

    // The staff accounts as the fixture has them (passwords included).
    const Json &staff() const { return m_staff; }

    // The reply to one request, whatever its route (404 for none).
    FakeReply answer(const RecordedRequest &request);

private:
    using Handler = FakeReply (DemoRestaurant::*)(const RecordedRequest &, const QString &rest);

    Json fixture(const QString &name) const;
    void loadState();
    void saveState() const;
    std::optional<QString> staffNumberOf(const RecordedRequest &request) const;
    const Json *staffMember(const QString &staffNumber) const;
    Json &productById(qint64 id);

    FakeReply checkStaffNumber(const RecordedRequest &request, const QString &);
    FakeReply login(const RecordedRequest &request, const QString &);
    FakeReply logout(const RecordedRequest &request, const QString &);
    FakeReply checkPassword(const RecordedRequest &request, const QString &);
    FakeReply serverTime(const RecordedRequest &, const QString &);
    FakeReply settings(const RecordedRequest &, const QString &);
    FakeReply products(const RecordedRequest &, const QString &rest);
    FakeReply createShift(const RecordedRequest &request, const QString &);
    FakeReply checkShiftStatus(const RecordedRequest &request, const QString &);
    FakeReply endShift(const RecordedRequest &request, const QString &);
    FakeReply receiveOrders(const RecordedRequest &request, const QString &);
    FakeReply qrCodeString(const RecordedRequest &request, const QString &);
    FakeReply saveDeposit(const RecordedRequest &request, const QString &);
    FakeReply findDeposits(const RecordedRequest &request, const QString &);
    FakeReply refundDeposit(const RecordedRequest &request, const QString &rest);
    FakeReply checkCoupon(const RecordedRequest &, const QString &rest);
    FakeReply checkReturnCode(const RecordedRequest &, const QString &rest);
    FakeReply checkDrawerCode(const RecordedRequest &, const QString &rest);
    FakeReply terminalData(const RecordedRequest &, const QString &rest);
    FakeReply updateProductPrice(const RecordedRequest &request, const QString &);
    FakeReply checkLoyaltyCode(const RecordedRequest &, const QString &);
    FakeReply accepted(const RecordedRequest &, const QString &);

    struct Route
    {
        QByteArray method;
        QString endPoint; // with a trailing "/" the rest of the path is the argument
        bool needsSession = true;
        Handler handler = nullptr;
        QString fixtureName; // a fixed reply from this fixture instead of a handler
    };

    QString m_fixturesFolder;
    QString m_stateFile;
    QList<Route> m_routes;
    QHash<QString, Json> m_fixtures;
    Json m_staff;
    Json m_products;
    Json m_state;
    // Order uuid -> the receipt of the order as last received, for its QR text.
    QHash<QString, Json> m_receipts;
    bool m_cardTerminals = false;
};
