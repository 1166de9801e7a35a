/*
 * Carries one back-end call from raw request data to a filled ApiResponse. callApiEndPoint cleans
 * the data, builds the address, headers and body, hands them to startExchange and awaits a single
 * ExchangeOutcome. The kind of that outcome decides which hooks run and which result flags are
 * set, and only a Reply goes on to be decoded, parsed and passed to _handelApiResponse. Requests
 * share the manager from networkAccess(), while hooks are copied per call, so the part after the
 * wait works on locals alone.
 */
#include "common_functionality_framework/data_notifier_parent.h"

#include "logic/app_clock.h"
#include "logic/awaitable_result.h"
#include "logic/error_tracking.h"
#include "logic/log_categories.h"
#include "logic/named_periods.h"
#include "logic/number_text.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>

using namespace std::chrono_literals;

namespace {
const char *const arabicFallback = "حدث خطأ ما";

// The body of a request that changes state, readable once. The network layer
// re-sends a request on its own when its connection drops before the reply
// (a kept-alive connection the server closed meanwhile, or one cut while
// waiting); it must rewind the body for that, and this body refuses to go
// back once any of it was sent. So the request reaches the back-end at most
// once per call, the call fails instead, and a retry stays the caller's
// decision.
class OnceOnlyBody final : public QIODevice
{
public:
    explicit OnceOnlyBody(QByteArray bytes)
        : m_bytes(std::move(bytes))
    {
        // Unbuffered, so QIODevice does not read ahead into a buffer of its own and m_handedOut
        // counts just the bytes the reader has taken.
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    // A sequential device would by default be copied into a buffer of the network layer, and that
    // copy could be rewound without asking this class. Random access together with size() also
    // gives the length up front.
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

    bool seek(qint64 position) override
    {
        // Going back is refused below the highest byte handed out: after 100 of 300 bytes were
        // read, seek(0) fails and seek(100) succeeds. Before the first read seek(0) still works.
        // The base call keeps QIODevice's own position in step.
        if (position < m_handedOut || !QIODevice::seek(position)) {
            return false;
        }
        m_position = position;
        return true;
    }

    bool reset() override { return seek(0); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // With 300 bytes, position 250 and maxSize 100 this gives 50; at the end, or after a seek
        // beyond it, it gives 0 instead of a negative count.
        const qint64 count = std::clamp<qint64>(m_bytes.size() - m_position, 0, maxSize);
        std::copy_n(m_bytes.constData() + m_position, count, data);
        m_position += count;
        m_handedOut = std::max(m_handedOut, m_position);
        return count;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_position = 0;
    // Offset just past the last byte given to the reader. It never falls, and seek() measures
    // against it.
    qint64 m_handedOut = 0;
};

// How one exchange ended, as seen from the network.
struct ExchangeOutcome
{
    // The kind tells which fields count: status, contentType and body are filled for Reply only,
    // errorText for SocketError and OtherError, and Timeout carries nothing but its end time.
    enum class Kind { Reply, Timeout, SocketError, OtherError };
    // An outcome that nobody filled in counts as a failure; startExchange relies on this for its
    // dropped request.
    Kind kind = Kind::OtherError;
    int status = 0;
    QByteArray contentType;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    qint64 endedAtMs = 0;
};

// The order of the checks matters: socket errors first, then anything with a usable HTTP status,
// then the rest. It is called from the finished handler, so readAll() gets the whole body.
ExchangeOutcome outcomeOf(QNetworkReply *reply)
{
    ExchangeOutcome out;
    out.endedAtMs = AppClock::monotonicMs();
    out.error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (SocketException::isSocketError(out.error)) {
        // Also when the connection broke after the headers: the reply is not complete.
        out.kind = ExchangeOutcome::Kind::SocketError;
        out.errorText = reply->errorString();
        return out;
    }
    // A 404 arrives as ContentNotFoundError and a 503 as ServiceUnavailableError, one in each
    // range. An error outside them, such as a redirect failure, ends as OtherError even when a
    // status is present.
    const bool httpStatusError
        = (out.error >= QNetworkReply::ContentAccessDenied && out.error <= QNetworkReply::UnknownContentError)
        || (out.error >= QNetworkReply::InternalServerError && out.error <= QNetworkReply::UnknownServerError)
        || out.error == QNetworkReply::ProtocolInvalidOperationError; // how Qt names a 400
    if (status.isValid() && (out.error == QNetworkReply::NoError || httpStatusError)) {
        // HTTP statuses that Qt turns into content or server "errors" are replies like any other.
        out.kind = ExchangeOutcome::Kind::Reply;
        out.status = status.toInt();
        out.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        if (out.contentType.isEmpty()) {
            out.contentType = reply->rawHeader("Content-Type");
        }
        out.body = reply->readAll();
        return out;
    }
    out.kind = ExchangeOutcome::Kind::OtherError;
    out.errorText = reply->errorString();
    if (out.errorText.isEmpty()) {
        out.errorText = QStringLiteral("the reply ended without an HTTP status");
    }
    return out;
}

// Sends the request and completes once, with the first of: the complete
// reply, a failure, or the end of `timeout`. The timer is the reply's child,
// so it goes with the reply; the reply is always freed with deleteLater.
QFuture<ExchangeOutcome> startExchange(const QNetworkRequest &request, HttpMethod method,
    const QByteArray &body, std::chrono::milliseconds timeout)
{
    QNetworkAccessManager &network = DataNotifierParent::networkAccess();
    // Stays null when the method matches no case; the future is then completed at once with the
    // dropped outcome instead of being left pending.
    QNetworkReply *reply = nullptr;
    OnceOnlyBody *onceOnly = nullptr;
    switch (method) {
    case HttpMethod::GET: reply = network.get(request); break;
    case HttpMethod::POST:
        onceOnly = new OnceOnlyBody(body);
        reply = network.post(request, onceOnly);
        break;
    case HttpMethod::DELETE:
        onceOnly = new OnceOnlyBody(body);
        reply = network.sendCustomRequest(request, httpVerb(method), onceOnly);
        break;
    }
    if (onceOnly) {
        // Read until the reply ends, and freed with it.
        if (reply) {
            onceOnly->setParent(reply);
        } else {
            delete onceOnly;
        }
    }
    ExchangeOutcome gone;
    gone.errorText = QStringLiteral("the request was dropped before it ended");
    AwaitableResult<ExchangeOutcome> result(gone);
    if (!reply) {
        result.complete(gone);
        return result.future();
    }
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    // A coarse timer may fire 5 % early; the time-out is a promise to the caller.
    limit->setTimerType(Qt::PreciseTimer);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, result] {
        ExchangeOutcome timedOut;
        timedOut.kind = ExchangeOutcome::Kind::Timeout;
        timedOut.endedAtMs = AppClock::monotonicMs();
        // Must come before abort(), which emits finished synchronously. The finished handler then
        // sees isDone() and leaves the time-out in place; in the other order the call would end as
        // a cancelled request.
        result.complete(std::move(timedOut));
        // The late reply is of no interest; abort() ends it (finished follows at once).
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, limit, result] {
        // deleteLater() frees the reply, and the timer with it, only once control is back in the
        // event loop. Without the stop the timer could still fire in between and complete the
        // result a second time.
        limit->stop();
        if (!result.isDone()) {
            result.complete(outcomeOf(reply));
        }
        reply->deleteLater();
    });
    limit->start(timeout);
    return result.future();
}

// UTF-8 with the unreserved characters kept and a blank written as "+".
QByteArray encodeQueryComponent(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // Worst case: each byte becomes three, as in "%2F".
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        // char may be signed; a byte above 0x7F would then be negative and index before the start
        // of hex.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '.'
            || u == '_' || u == '~') {
            out.append(c);
        } else if (u == ' ') {
            out.append('+');
        } else {
            out.append('%');
            // High half first: "é" is C3 A9 in UTF-8, and C3 gives index 12 and then 3, so the
            // text becomes "%C3%A9". A literal plus becomes "%2B" and so cannot be mistaken for a
            // blank.
            out.append(hex[u >> 4]);
            out.append(hex[u & 0x0F]);
        }
    }
    return out;
}

// The query of a GET; none (with the reason) when a value cannot go into one.
std::optional<QByteArray> buildQuery(const Json &data, QString *whyNot)
{
    QByteArray query;
    auto addPair = [&query](const std::string &key, const QString &value) {
        if (!query.isEmpty()) {
            query.append('&');
        }
        query.append(encodeQueryComponent(JsonText::toQString(key)));
        query.append('=');
        query.append(encodeQueryComponent(value));
    };
    // A list repeats its key once per element: {"a": ["x", "y"], "b": "1 2"} becomes
    // a=x&a=y&b=1+2. An empty list adds nothing.
    for (auto it = data.begin(); it != data.end(); ++it) {
        const Json &value = it.value();
        if (value.is_string()) {
            addPair(it.key(), JsonText::toQString(value.get<std::string>()));
        } else if (value.is_array()) {
            for (const Json &element : value) {
                // _fixPostData turns only top-level scalars into text, so a number inside a list
                // is still a number here: 5 passes as "5", but [5] is rejected.
                if (!element.is_string()) {
                    *whyNot = QStringLiteral("the query value of \"%1\" holds an element that is not text")
                                  .arg(JsonText::toQString(it.key()));
                    return std::nullopt;
                }
                addPair(it.key(), JsonText::toQString(element.get<std::string>()));
            }
        } else {
            *whyNot = QStringLiteral("the query value of \"%1\" is neither text nor a list of texts")
                          .arg(JsonText::toQString(it.key()));
            return std::nullopt;
        }
    }
    return query;
}

// Looks through nested lists and objects because dump() writes NaN and infinity as null without
// raising an error. Top-level numbers are normally text by now, so this mainly concerns the nested
// ones.
bool allNumbersFinite(const Json &value)
{
    if (value.is_number_float()) {
        return std::isfinite(value.get<double>());
    }
    if (value.is_structured()) {
        for (const Json &inner : value) {
            if (!allNumbersFinite(inner)) {
                return false;
            }
        }
    }
    return true;
}

// The JSON text of the cleaned data; none when it cannot be encoded (text
// that is not UTF-8, a number that JSON cannot write).
std::optional<QString> encodeJson(const Json &data)
{
    if (!allNumbersFinite(data)) {
        return std::nullopt;
    }
    try {
        return JsonText::toQString(data.dump());
    } catch (const Json::exception &) {
        return std::nullopt;
    }
}

// The body text, decoded by the charset of the reply's content type.
QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    QByteArray mime;
    QByteArray charset;
    const QList<QByteArray> parts = contentType.split(';');
    if (!parts.isEmpty()) {
        mime = parts.first().trimmed().toLower();
    }
    // Part 0 is the media type, so parameters start at 1. From application/json; charset="UTF-8"
    // this takes UTF-8 without the quotes; should charset occur twice, the last one wins.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QByteArray part = parts.at(i).trimmed();
        const qsizetype eq = part.indexOf('=');
        if (eq > 0 && part.left(eq).trimmed().toLower() == "charset") {
            charset = part.mid(eq + 1).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"')) {
                charset = charset.mid(1, charset.size() - 2);
            }
        }
    }
    if (!charset.isEmpty()) {
        // A charset name that Qt does not know gives an invalid decoder. Latin-1 then maps each
        // byte to one character, so decoding still yields a text.
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            return decoder.decode(body);
        }
        return QString::fromLatin1(body);
    }
    // JSON is UTF-8 by its standard, so a missing charset does not mean Latin-1 here as it does
    // for other types.
    if (mime == "application/json") {
        return QString::fromUtf8(body);
    }
    return QString::fromLatin1(body);
}

// Qt's error texts can carry the whole address; the query may hold data.
QString withoutQuery(QString text, const QUrl &url)
{
    // The address is matched in the form that toString() gives and cut at the query:
    // "/login?code=5" becomes "/login". The check for an empty address matters because replacing
    // an empty text would insert the new one between all characters.
    const QString full = url.toString();
    if (url.hasQuery() && !full.isEmpty()) {
        text.replace(full, url.toString(QUrl::RemoveQuery));
    }
    return text;
}

// Runs a hook in place and keeps its exceptions from ending the call: they go to error tracking
// under the given name, and the caller carries on with its next step.
template<typename Hook, typename... Args> void callHook(const char *name, const Hook &hook, Args &&...args)
{
    if (!hook) {
        return;
    }
    try {
        hook(std::forward<Args>(args)...);
    } catch (const std::exception &error) {
        ErrorTracking::captureException(error, QString::fromLatin1(name));
    } catch (...) {
        ErrorTracking::captureUnknownException(QString::fromLatin1(name));
    }
}

// An absent or null member gives none and leaves ok alone; a member of another type gives none and
// clears ok. Since ok is never set to true here, the caller must start it as true.
std::optional<QString> optionalText(const Json &object, const char *key, bool *ok)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) {
        return std::nullopt;
    }
    if (!it->is_string()) {
        *ok = false;
        return std::nullopt;
    }
    return JsonText::toQString(it->get<std::string>());
}

// Text is returned without quotes, unlike its JSON form. Null, lists and objects fall through to
// the last line and come back as JSON text.
QString scalarText(const Json &value)
{
    if (value.is_string()) {
        return JsonText::toQString(value.get<std::string>());
    }
    if (value.is_boolean()) {
        return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    }
    // Must be asked before is_number_integer(), which is also true for unsigned values; one above
    // the qint64 range would otherwise come out wrong.
    if (value.is_number_unsigned()) {
        return QString::number(value.get<quint64>());
    }
    if (value.is_number_integer()) {
        return NumberText::fromInteger(value.get<qint64>());
    }
    if (value.is_number_float()) {
        return NumberText::fromDouble(value.get<double>());
    }
    return JsonText::dumpText(value);
}
} // namespace

DataNotifierParent::DataNotifierParent(Hooks hooks, QObject *parent)
    : QObject(parent)
    , m_hooks(std::move(hooks))
{ }

DataNotifierParent::~DataNotifierParent() = default;

std::chrono::milliseconds DataNotifierParent::defaultTimeout()
{
    return NamedPeriods::limit(QStringLiteral("apiCallTimeout"), 30s);
}

ApiConfig &DataNotifierParent::apiConfig() const
{
    // The configuration set on the object is a bare pointer that is not freed here, so it has to
    // stay alive for as long as calls are started with it.
    return m_apiConfig ? *m_apiConfig : ::apiConfig();
}

QNetworkAccessManager &DataNotifierParent::networkAccess()
{
    // The pointer clears itself when the manager is destroyed. The post routine therefore deletes
    // nothing if the manager has already gone, and a later call finds null and creates a new one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager) {
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Redirects never lead from https to http.
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        // Freed while the application object is still whole, so that its
        // connection thread ends before Qt's own teardown.
        qAddPostRoutine([] { delete manager.data(); });
    }
    return *manager;
}

void DataNotifierParent::notifyListeners()
{
    Q_EMIT changed();
}

bool DataNotifierParent::isUnauthenticated(int responseStatusCode, const Json &responseBody)
{
    if (responseStatusCode == 401) {
        return true;
    }
    // Stands for a missing or null message and does not match the prefix. A reply with status 200
    // and the message "Unauthenticated." does match, while a list holding that word does not,
    // since its text begins with a bracket.
    QString message = QStringLiteral("null");
    if (responseBody.is_object()) {
        const auto it = responseBody.find("message");
        if (it != responseBody.end() && !it->is_null()) {
            message = scalarText(*it);
        }
    }
    return message.toLower().startsWith(QStringLiteral("unauthenticated"));
}

// For example {"a": null, "b": 5, "c": "", "d": true, "e": [null]} becomes {"b": "5", "d": "true",
// "e": [null]}.
Json DataNotifierParent::_fixPostData(Json data)
{
    // Also the case of a call without data: a POST then sends {} as its body, and a GET gets no
    // query from it.
    if (!data.is_object()) {
        return Json::object();
    }
    try {
        Json cleaned = Json::object();
        for (auto it = data.begin(); it != data.end(); ++it) {
            const Json &value = it.value();
            if (value.is_null()) {
                continue;
            }
            if (value.is_structured()) {
                cleaned[it.key()] = value;
                continue;
            }
            QString text = scalarText(value);
            if (text.isEmpty()) {
                continue;
            }
            cleaned[it.key()] = JsonText::toStd(text);
        }
        return cleaned;
    } catch (const std::exception &error) {
        // The cleaning fills a copy, so data is still complete here and the call goes on with the
        // values as the caller gave them.
        qCDebug(lcApi).noquote() << "request data used as given:" << error.what();
        return data;
    }
}

void DataNotifierParent::_handelApiResponse(
    ApiResponse &result, int status, const Json &body, bool unauthenticated)
{
    if (body.is_object()) {
        // The texts are taken in order and the first one of a wrong type stops the rest: a message
        // that is not text leaves both unset, while a bad ar_message leaves errorMessage in place.
        bool ok = true;
        const std::optional<QString> message = optionalText(body, "message", &ok);
        if (ok) {
            result.errorMessage = message;
            const std::optional<QString> arMessage = optionalText(body, "ar_message", &ok);
            if (ok) {
                result.arErrorMessage = arMessage;
            }
        }
    }
    // Comes before the status test, so such a reply is a failure even with status 200. The body is
    // not stored in the result; only the texts and the status are.
    if (unauthenticated) {
        result.success = false;
        result.statusCode = status;
        return;
    }
    if (status < 200 || status > 299) {
        result.success = false;
        // The values of error and error_ar are not used, only their types. A body that is no
        // object, or one where either is neither text nor null, puts the Arabic fallback over
        // whatever ar_message gave: {"message": "x", "error": {}} with status 422 keeps "x" and
        // gets the fallback beside it.
        bool ok = body.is_object();
        if (ok) {
            optionalText(body, "error", &ok);
        }
        if (ok) {
            optionalText(body, "error_ar", &ok);
        }
        if (!ok) {
            result.arErrorMessage = QString::fromUtf8(arabicFallback);
        }
    } else {
        result.success = true;
    }
    result.statusCode = status;
    // bodyResponse is set for objects only; a list or a bare value reaches the caller through
    // bodyResponseAsObject.
    if (body.is_object()) {
        result.bodyResponse = body;
    }
    result.bodyResponseAsObject = body;
}

// The parameters are taken by value because the coroutine outlives the caller's statement;
// references to temporaries would dangle after the first suspension.
QCoro::Task<ApiResponse> DataNotifierParent::callApiEndPoint(QString path, HttpMethod method, Json postData,
    std::chrono::milliseconds timeoutDuration, bool useReportApiCall, NetworkErrorHook onNetworkError,
    UnauthenticatedHook onUnauthenticatedResponse)
{
    // The object may be destroyed while the call is suspended, and this pointer is how the code
    // after the wait finds out.
    QPointer<DataNotifierParent> self(this);
    // The hooks of this call, so a change of the object's hooks during the
    // exchange does not mix two sets.
    const Hooks hooks = m_hooks;

    std::optional<Headers> extraHeaders;
    try {
        if (hooks.getHeaders) {
            extraHeaders = hooks.getHeaders();
        }
    } catch (const std::exception &error) {
        // A failing header hook does not stop the call; it continues with the default headers
        // alone.
        ErrorTracking::captureException(error, QStringLiteral("getHeaders"));
    }

    // The two parts are joined as they are, with no slash added between them.
    const QString address = apiConfig().fullApiLink() + path;
    QUrl url(address, QUrl::TolerantMode);
    const Json data = _fixPostData(std::move(postData));

    ApiResponse result;
    ApiReport report;
    report.api = address;
    report.method = method;
    report.dateTime = AppClock::nowUtc();

    const std::optional<QString> encoded = encodeJson(data);
    // Encoding is tried for a GET too, because the report carries the request as JSON whatever the
    // method. Data that cannot be encoded ends the call before the reporter or the errorLogger is
    // involved.
    if (!encoded) {
        co_return result;
    }
    report.apiRequest = *encoded;

    // Used for failures without a reply, so the report has no status, duration or response yet.
    // useReportApiCall silences the reporter only; the text is logged either way.
    auto otherError = [&](const QString &text) {
        if (useReportApiCall) {
            callHook("apiCallReporter", hooks.apiCallReporter, report);
        }
        callHook("errorLogger", hooks.errorLogger, text);
    };

    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
        // Only https leaves the station; anything else is a configuration fault.
        otherError(QStringLiteral("not a usable https address: ") + url.toString(QUrl::RemoveQuery));
        co_return result;
    }
    QByteArray body;
    if (method == HttpMethod::GET) {
        QString whyNot;
        const std::optional<QByteArray> query = buildQuery(data, &whyNot);
        if (!query) {
            otherError(QStringLiteral("ArgumentError: ") + whyNot);
            co_return result;
        }
        // setQuery() replaces the whole query, so one that is part of path survives only when the
        // data adds nothing.
        if (!query->isEmpty()) {
            url.setQuery(QString::fromLatin1(*query), QUrl::StrictMode);
        }
    } else {
        body = encoded->toUtf8();
    }

    QNetworkRequest request(url);
    Headers headers = apiConfig().defaultHeaders();
    if (extraHeaders) {
        for (const auto &[name, value] : std::as_const(*extraHeaders)) {
            bool replaced = false;
            for (auto &header : headers) {
                // Header names are case-insensitive in HTTP, so an extra "authorization" takes the
                // place of a default "Authorization" instead of standing beside it.
                if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
                    header = {name, value};
                    replaced = true;
                }
            }
            if (!replaced) {
                headers.append({name, value});
            }
        }
    }
    for (const auto &[name, value] : std::as_const(headers)) {
        QByteArray headerValue = value.toUtf8();
        // Only the bare type is extended; a value that already has parameters stays as given. The
        // charset matches the body, which was encoded with toUtf8().
        if (method != HttpMethod::GET && name.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0
            && headerValue.trimmed().toLower() == "application/json") {
            headerValue = QByteArrayLiteral("application/json; charset=utf-8");
        }
        request.setRawHeader(name.toUtf8(), headerValue);
    }

    const qint64 startedAtMs = AppClock::monotonicMs();
    QFuture<ExchangeOutcome> exchange = startExchange(request, method, body, timeoutDuration);
    const ExchangeOutcome outcome = co_await exchange;
    // The wait is the one point where the object can vanish unnoticed. What follows uses locals,
    // parameters and static functions only; code added below that needs a member must keep that in
    // mind, since hooks run there too.
    if (!self) {
        // The service went away during the exchange; its hooks go with it.
        co_return result;
    }

    switch (outcome.kind) {
    case ExchangeOutcome::Kind::Timeout:
        if (useReportApiCall) {
            callHook("timeoutReporter", hooks.timeoutReporter, report);
        }
        result.isTimeout = true;
        co_return result;
    case ExchangeOutcome::Kind::SocketError: {
        SocketException socketException {outcome.error, withoutQuery(outcome.errorText, url)};
        // A handler given with the call replaces the object's own hook; the two are not both run.
        // The errorLogger below is called in either case.
        if (onNetworkError) {
            callHook("onNetworkError", onNetworkError, socketException);
        } else {
            callHook("networkErrorHandler", hooks.networkErrorHandler, socketException);
        }
        callHook("errorLogger", hooks.errorLogger, socketException.toString());
        result.isNetworkError = true;
        co_return result;
    }
    case ExchangeOutcome::Kind::OtherError:
        otherError(withoutQuery(outcome.errorText, url));
        co_return result;
    case ExchangeOutcome::Kind::Reply: break;
    }

    // The end was noted when the reply finished, not when this coroutine resumed: a start at 1000
    // and an end at 1250 give 250 ms.
    report.apiCallDuration = std::chrono::milliseconds(std::max<qint64>(0, outcome.endedAtMs - startedAtMs));
    report.statusCode = outcome.status;
    const QString bodyText = decodeBody(outcome.body, outcome.contentType);
    // The text is stored before parsing, so the report also shows a body that turns out not to be
    // JSON.
    report.apiResponse = bodyText;

    const Json decoded = JsonText::parse(bodyText);
    // An HTML error page from a proxy ends here, for example: the caller gets no body or message,
    // but the status is kept.
    if (JsonText::isBad(decoded)) {
        result.success = false;
        result.statusCode = outcome.status;
        if (useReportApiCall) {
            callHook("apiCallReporter", hooks.apiCallReporter, report);
        }
        co_return result;
    }

    bool unauthenticated = false;
    if (decoded.is_object() && isUnauthenticated(outcome.status, decoded)) {
        unauthenticated = true;
        if (onUnauthenticatedResponse) {
            callHook("onUnauthenticatedResponse", onUnauthenticatedResponse);
        } else {
            callHook("unauthenticatedHandler", hooks.unauthenticatedHandler);
        }
    }
    // The result is filled after the handler has run, and the reporter comes last, so a hook that
    // throws in either place still leaves the caller a complete result.
    _handelApiResponse(result, outcome.status, decoded, unauthenticated);
    if (useReportApiCall) {
        callHook("apiCallReporter", hooks.apiCallReporter, report);
    }
    co_return result;
}
