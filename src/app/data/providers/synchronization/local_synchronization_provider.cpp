#include "data/providers/synchronization/local_synchronization_provider.h"

LocalSynchronizationProvider::LocalSynchronizationProvider(QObject *parent)
    : MainApiController(parent)
{ }

LocalSynchronizationProvider::~LocalSynchronizationProvider() = default;

void LocalSynchronizationProvider::sendTablesToDevices()
{
    // No station is registered: nobody to send to.
}
