#pragma once

#include "data/providers/synchronization/station_server.h"
#include "data/providers/synchronization/tavrix_device.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class LocalSynchronizationProvider;
class PrintingSyncProvider;

// The network side of print turns: asking the coordinator (the station logged
// in longest) for a turn on a printer, the coordinator's route that gives the
// turn, and the permit sent back to the asking station.
class PrintTurnExchange
{
public:
    explicit PrintTurnExchange(LocalSynchronizationProvider &station);

    static std::optional<TavrixDevice> getCoordinatorDevice(const QList<TavrixDevice> &records);
    QCoro::Task<std::optional<QDateTime>> syncPrintingWithOtherDevices(QString printerIp, QString requestId);
    void sendPrintPermission(QString requestAuthorIp, QString requestId);
    QCoro::Task<StationReply> handlePrintSync(StationRequest request);
    QCoro::Task<StationReply> handlePrintPermit(StationRequest request);

private:
    QCoro::Task<std::optional<QDateTime>> sendRequestToCoordinator(
        QString printerIp, QString ownIp, TavrixDevice coordinator, QString requestId);
    PrintingSyncProvider *printingSync() const;

    LocalSynchronizationProvider &m_station;
};
