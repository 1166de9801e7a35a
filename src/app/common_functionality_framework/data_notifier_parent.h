#pragma once

#include "common_functionality_framework/api_config.h"
#include "common_functionality_framework/api_report.h"
#include "common_functionality_framework/api_response.h"
#include "common_functionality_framework/http_method.h"
#include "common_functionality_framework/socket_exception.h"
#include "logic/json_text.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// The base of every service object: it holds state, tells its listeners
// after a change (changed()), and owns the one way to the back-end,
// callApiEndPoint, together with six hooks its subclass supplies.
class DataNotifierParent : public QObject
{
    Q_OBJECT

public:
    using Headers = ApiConfig::Headers;
    using HeadersHook = std::function<std::optional<Headers>()>;
    using NetworkErrorHook = std::function<void(const SocketException &socketException)>;
    using UnauthenticatedHook = std::function<void()>;
    using ReportHook = std::function<void(const ApiReport &report)>;
    using ErrorLoggerHook = std::function<void(const QString &text)>;

    // Every hook is called and not awaited; a hook that is not set is skipped.
    struct Hooks
    {
        // Extra headers of every call (the bearer token), or none.
        HeadersHook getHeaders;
        // A socket error, unless the call gives its own handler.
        NetworkErrorHook networkErrorHandler;
        // An unauthenticated reply, unless the call gives its own handler.
        UnauthenticatedHook unauthenticatedHandler;
        // After a reply and after failures other than time-outs and socket errors.
        ReportHook apiCallReporter;
        // After a time-out.
        ReportHook timeoutReporter;
        // After a socket error or any other unexpected error.
        ErrorLoggerHook errorLogger;
    };

    explicit DataNotifierParent(Hooks hooks, QObject *parent = nullptr);
    ~DataNotifierParent() override;

    // One call to the back-end: `path` relative to the API base ("staff/login"),
    // `postData` an object (null for none) sent as the query of a GET and as
    // the JSON body otherwise. The time-out bounds the whole exchange up to
    // the complete body. Never throws for a failed exchange and never retries.
    QCoro::Task<ApiResponse> callApiEndPoint(QString path, HttpMethod method = HttpMethod::GET,
        Json postData = Json(), std::chrono::milliseconds timeoutDuration = defaultTimeout(),
        bool useReportApiCall = true, NetworkErrorHook onNetworkError = {},
        UnauthenticatedHook onUnauthenticatedResponse = {});

    // A 401, or a "message" whose text form, lower-cased, begins with "unauthenticated".
    static bool isUnauthenticated(int responseStatusCode, const Json &responseBody);

    // The time-out of a call that names none (period "apiCallTimeout", 30 s).
    static std::chrono::milliseconds defaultTimeout();

    // The URL configuration read at every call: the application-wide one
    // unless another was set.
    ApiConfig &apiConfig() const;
    void setApiConfig(ApiConfig *config) { m_apiConfig = config; }

    const Hooks &hooks() const { return m_hooks; }

    // The one network access manager of the process, kept for the whole run.
    static QNetworkAccessManager &networkAccess();

    void notifyListeners();

Q_SIGNALS:
    void changed();

protected:
    Hooks &mutableHooks() { return m_hooks; }

private:
    // Drops absent values, turns every top-level scalar into its text form,
    // then drops empty texts. Lists and objects stay as they are.
    static Json _fixPostData(Json data);
    // Fills the result from a decoded reply.
    static void _handelApiResponse(ApiResponse &result, int status, const Json &body, bool unauthenticated);

    Hooks m_hooks;
    ApiConfig *m_apiConfig = nullptr;
};
