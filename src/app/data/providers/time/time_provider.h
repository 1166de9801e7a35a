#pragma once

#include "common_functionality_framework/main_api_controller.h"

#include <QDateTime>

// The station's clock and the reachability of the back-end.
class TimeProvider : public MainApiController
{
    Q_OBJECT

public:
    explicit TimeProvider(QObject *parent = nullptr);
    ~TimeProvider() override;

    // The one clock of the program: the local clock's current moment in UTC,
    // never corrected by the server's time.
    static QDateTime currentUTCMoment();

    // The last server check succeeded (cleared by a network error as well).
    bool isConnectedToServer = true;

    void changeConnectionAvailability(bool value, bool useNotifyListeners = true);
};
