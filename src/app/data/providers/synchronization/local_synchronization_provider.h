#pragma once

#include "common_functionality_framework/main_api_controller.h"
#include "data/providers/synchronization/occupied_table_by_other_user.h"

#include <QList>
#include <QMap>
#include <QString>

// The station's place on the local network. This build registers no other
// station, so the occupied tables it publishes reach nobody and it holds
// only what it was told.
class LocalSynchronizationProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit LocalSynchronizationProvider(QObject *parent = nullptr);
    ~LocalSynchronizationProvider() override;

    // The tables that each other station (by unique id) reports as taken.
    QMap<QString, QList<OccupiedTableByOtherUser>> tablesOfOtherDevices;

    // Sends this station's occupied tables to every registered station.
    virtual void sendTablesToDevices();
};
