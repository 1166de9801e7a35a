#include "data/providers/time/time_provider.h"

#include "logic/app_clock.h"

TimeProvider::TimeProvider(QObject *parent)
    : MainApiController(parent)
{ }

TimeProvider::~TimeProvider() = default;

QDateTime TimeProvider::currentUTCMoment()
{
    return AppClock::nowUtc();
}

void TimeProvider::changeConnectionAvailability(bool value, bool useNotifyListeners)
{
    isConnectedToServer = value;
    if (useNotifyListeners) {
        notifyListeners();
    }
}
