#pragma once

#include "common_functionality_framework/app_navigation_handler.h"
#include "common_functionality_framework/data_notifier_parent.h"

// The base class of every service object: the back-end pipeline wired to the
// rest of the program. The hooks reach the other services through the
// registered ApiControllerLinks at the moment they run, so a service can be
// made before the ones it calls:
//   getHeaders             the session's authorization header
//   networkErrorHandler    handleNetworkError
//   unauthenticatedHandler the shell's logoutAfterUnauthenticated
//   apiCallReporter        the report service's saveApiReport
//   timeoutReporter        the report service's saveApiTimeoutReport
//   errorLogger            appReportErrorToServerAndFireBase
//
// A public operation of a service runs its body, then notifyListeners(), then
// returns the body's result: none on success or a short error text.
class MainApiController : public DataNotifierParent
{
    Q_OBJECT

public:
    explicit MainApiController(QObject *parent = nullptr);
    ~MainApiController() override;

    static Hooks defaultHooks();

    // The text a screen shows for a failed call, in the interface language.
    static QString handlingErrorFromApiResponse(const ApiResponse &response);

    // The English interface texts are active (the shell's choice, else the
    // language setting; Arabic when neither can be asked).
    static bool englishTextsActive();
    // The English or the Arabic text of a pair, by englishTextsActive().
    static QString localized(const QString &english, const QString &arabic);

    // The one instance of T in the root context; nothing when there is no
    // registry yet, T is not registered or cannot be made now.
    template<class T> static T *findService()
    {
        ServiceRegistry *registry = ServiceRegistry::current();
        if (!registry || !registry->isRegistered<T>()) {
            return nullptr;
        }
        try {
            return &registry->read<T>();
        } catch (const ServiceRegistryError &) {
            return nullptr;
        }
    }
};
