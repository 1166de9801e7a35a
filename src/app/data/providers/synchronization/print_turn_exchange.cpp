/*
 * Lets stations that share a printer take turns through one coordinator, picked by each station
 * from its own registry. The asking station sends the printer and a request id and gets back an
 * estimated time; later the coordinator sends a permit with the same id, which releases the
 * waiting job. The queue itself belongs to the printing service; this code carries the messages
 * and turns every failure into an empty answer. For the asking side, no time means that it prints
 * without waiting for a turn.
 */
#include "data/providers/synchronization/print_turn_exchange.h"

#include "data/providers/restaurant/printing/printing_sync_provider.h"
#include "data/providers/synchronization/local_network_request.h"
#include "data/providers/synchronization/local_synchronization_provider.h"
#include "data/providers/synchronization/printer_sync_request.h"
#include "logic/error_tracking.h"
#include "logic/iso_date_time.h"
#include "logic/task_scope.h"

PrintTurnExchange::PrintTurnExchange(LocalSynchronizationProvider &station)
    : m_station(station)
{ }

std::optional<TavrixDevice> PrintTurnExchange::getCoordinatorDevice(const QList<TavrixDevice> &records)
{
    std::optional<TavrixDevice> pick;
    for (const auto &record : records) {
        // A station with nobody logged in cannot coordinate.
        if (!record.loggedInAt) {
            continue;
        }
        // Strictly earlier, so on a tie the first record stays: with logins at 09:00, 08:30 and
        // 08:30, the second record is picked.
        if (!pick || *record.loggedInAt < *pick->loggedInAt) {
            pick = record;
        }
    }
    return pick;
}

QCoro::Task<std::optional<QDateTime>> PrintTurnExchange::syncPrintingWithOtherDevices(
    QString printerIp, QString requestId)
{
    if (m_station.m_devices.isEmpty()) {
        co_return std::nullopt;
    }
    // Works on a copy, because this station's own record is added for the choice and must not
    // enter the registry.
    QList<TavrixDevice> records = m_station.m_devices;
    const auto own = m_station.tavrixDevice();
    if (own) {
        records.append(*own);
    }
    const auto coordinator = getCoordinatorDevice(records);
    if (!coordinator) {
        co_return std::nullopt;
    }
    // Compared by unique id, not by address, since an address can change. The coordinator does not
    // send a network request to itself.
    if (own && coordinator->appUniqueId == own->appUniqueId) {
        co_return std::nullopt;
    }
    co_return co_await sendRequestToCoordinator(
        printerIp, own ? own->ip : QString(), *coordinator, requestId);
}

// Turns the coordinator's answer into a UTC time. No reply, a missing or non-text "timeout" and an
// unreadable time all give none, so a coordinator that cannot be reached does not hold up
// printing.
QCoro::Task<std::optional<QDateTime>> PrintTurnExchange::sendRequestToCoordinator(
    QString printerIp, QString ownIp, TavrixDevice coordinator, QString requestId)
{
    // The own address may be empty here when this station has no record; the coordinator answers
    // to the connection's address, so the request still works.
    PrinterSyncRequest body {ownIp, printerIp, requestId};
    auto request = localNetworkRequest(body.toJson(), coordinator.ip, LocalServerEndPoints::printSync,
        localNetworkConnectionTimeout(LocalServerEndPoints::printSync), m_station._sendOptions());
    const auto reply = co_await std::move(request);
    if (!reply) {
        co_return std::nullopt;
    }
    const auto timeout = reply->find("timeout");
    if (timeout == reply->end() || !timeout->is_string()) {
        co_return std::nullopt;
    }
    const auto moment = IsoDateTime::parse(JsonText::toQString(timeout->get<std::string>()));
    co_return moment ? std::optional<QDateTime>(moment->toUTC()) : std::nullopt;
}

// The coordinator's side of the request. The printing service decides the turn, and its estimate
// goes back as "timeout" in UTC. Every other outcome answers with an empty object, which the
// asking station reads as no turn.
QCoro::Task<StationReply> PrintTurnExchange::handlePrintSync(StationRequest request)
{
    if (!request.body) {
        co_return Json::object();
    }
    const auto syncRequest = PrinterSyncRequest::fromJson(*request.body);
    auto *printing = printingSync();
    if (!syncRequest || !printing) {
        co_return Json::object();
    }
    // An exception from the printing service is caught here and logged, so the asking station
    // still gets an answer it understands.
    try {
        // The permit goes back to the connection's address, never to an
        // address written in the body.
        auto asked = printing->printSyncRequest(
            request.remoteIp, syncRequest->printerIp, syncRequest->uniqueRequestIdentifier);
        const auto moment = co_await std::move(asked);
        if (!moment) {
            co_return Json::object();
        }
        co_return Json {{"timeout", JsonText::toStd(IsoDateTime::format(moment->toUTC()))}};
    } catch (const std::exception &error) {
        ErrorTracking::log(
            ErrorLevel::Warning, QStringLiteral("print turn not given"), {{"error", error.what()}});
        co_return Json::object();
    }
}

// Returns before the permit is delivered, and the result of the request is not looked at. The task
// owns its address, body and options, so nothing it uses depends on the caller staying alive.
void PrintTurnExchange::sendPrintPermission(QString requestAuthorIp, QString requestId)
{
    auto send = [](QString ip, Json body, LocalNetworkSendOptions options) -> QCoro::Task<void> {
        co_await localNetworkRequest(body, ip, LocalServerEndPoints::printPermit,
            localNetworkConnectionTimeout(LocalServerEndPoints::printPermit), options);
    };
    Json body {{"uniqueRequestIdentifier", JsonText::toStd(requestId)}};
    TaskScope::of(&m_station)
        .start(send(std::move(requestAuthorIp), std::move(body), m_station._sendOptions()),
            QStringLiteral("print permit"));
}

// Passes the id of the permitted job to the printing service. The answer is the same empty object
// whether or not the id was readable, so the sender learns nothing from it about the job.
QCoro::Task<StationReply> PrintTurnExchange::handlePrintPermit(StationRequest request)
{
    if (request.body) {
        const auto id = request.body->find("uniqueRequestIdentifier");
        if (id != request.body->end() && id->is_string()) {
            if (auto *printing = printingSync()) {
                printing->_executeActionFromCoordinatorList(JsonText::toQString(id->get<std::string>()));
            }
        }
    }
    co_return Json::object();
}

// Looked up on each call and may be null, so both routes check the result before using it.
PrintingSyncProvider *PrintTurnExchange::printingSync() const
{
    if (m_station.m_environment.printingSync) {
        return m_station.m_environment.printingSync();
    }
    return MainApiController::findService<PrintingSyncProvider>();
}
