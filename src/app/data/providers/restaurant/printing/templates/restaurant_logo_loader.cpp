/*
 * Gets a logo image from a web address for use on a receipt. fetch answers from an in-memory cache
 * when it can; otherwise it checks the address, downloads under a time and a size limit, checks
 * the dimensions, decodes and stores the result. A failure on the way is logged and gives no image
 * instead of an exception, and it is not cached, so the next call tries again. The cache has no
 * lock, so its users must stay on one thread.
 */
#include "data/providers/restaurant/printing/templates/restaurant_logo_loader.h"

#include "common_functionality_framework/data_notifier_parent.h"
#include "logic/awaitable_result.h"
#include "logic/copy_of.h"
#include "logic/error_tracking.h"
#include "logic/json_text.h"
#include "logic/named_periods.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcorofuture.h>

using namespace std::chrono_literals;

namespace {

// Without bytes, failure says why. An empty body still counts as bytes and is turned down later,
// by the decoder.
struct Download
{
    std::optional<QByteArray> bytes;
    QString failure;
};

QHash<QString, QImage> &cache()
{
    static QHash<QString, QImage> kept;
    return kept;
}

// Completes once: with the body, or with why there is none. The timer is the
// reply's child and the reply is freed with deleteLater.
QFuture<Download> startDownload(const QUrl &url, std::chrono::milliseconds timeout)
{
    AwaitableResult<Download> result(Download {std::nullopt, QStringLiteral("the download was dropped")});
    QNetworkRequest request(url);
    // Follows at most three redirects, and none from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply *reply = DataNotifierParent::networkAccess().get(request);
    if (!reply) {
        result.complete({std::nullopt, QStringLiteral("the request could not be sent")});
        return result.future();
    }
    auto *limit = new QTimer(reply);
    limit->setSingleShot(true);
    QObject::connect(limit, &QTimer::timeout, reply, [reply, result] {
        // Completed before abort(), because abort() emits finished at once; the handler there
        // would otherwise report a cancelled request instead of the timeout. tooLarge keeps the
        // same order.
        result.complete({std::nullopt, QStringLiteral("timed out")});
        reply->abort();
    });
    const auto tooLarge = [reply, result] {
        result.complete({std::nullopt, QStringLiteral("larger than the limit")});
        reply->abort();
    };
    // Stops early when the server announces too large a body. The header may be absent or wrong,
    // so the received bytes are checked as well.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, tooLarge] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > RestaurantLogoLoader::maxBytes) {
            tooLarge();
        }
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, tooLarge] {
        // Nothing is read before finished, so bytesAvailable() is the whole body received so far.
        if (reply->bytesAvailable() > RestaurantLogoLoader::maxBytes) {
            tooLarge();
        }
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, limit, result] {
        limit->stop();
        // Skipped when a limit has already given the reason; the reply is still released below, as
        // aborted requests end here too.
        if (!result.isDone()) {
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (reply->error() != QNetworkReply::NoError) {
                // The network error is tested first; a reply without an HTTP status reads as 0 and
                // fails the range test that follows.
                result.complete({std::nullopt, reply->errorString()});
            } else if (status < 200 || status > 299) {
                result.complete({std::nullopt, QStringLiteral("HTTP status %1").arg(status)});
            } else {
                const QByteArray body = reply->readAll();
                if (body.size() > RestaurantLogoLoader::maxBytes) {
                    result.complete({std::nullopt, QStringLiteral("larger than the limit")});
                } else {
                    result.complete({body, QString()});
                }
            }
        }
        reply->deleteLater();
    });
    limit->start(timeout);
    return result.future();
}

// Sets failure only when it returns nothing.
std::optional<QImage> decodeLogo(const QByteArray &bytes, QString *failure)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size is read from the image header where the format allows it, so an oversized picture
    // is refused before its pixels take up memory. If the size is unknown, the check is passed
    // over and read() decides.
    const QSize size = reader.size();
    if (size.isValid()
        && (size.width() > RestaurantLogoLoader::maxSide || size.height() > RestaurantLogoLoader::maxSide)) {
        *failure = QStringLiteral("the image is too large");
        return std::nullopt;
    }
    QImage image = reader.read();
    if (image.isNull()) {
        *failure = QStringLiteral("not a readable image");
        return std::nullopt;
    }
    return image;
}

void logFailure(const QUrl &url, const QString &why)
{
    // The address without query or credentials: it may carry a signature.
    ErrorTracking::log(ErrorLevel::Warning, QStringLiteral("The restaurant logo was left out of the receipt"),
        Json {
            {"address",
                JsonText::toStd(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment)
                                    .toString())},
            {"reason", JsonText::toStd(why)}});
}

} // namespace

// The cache is keyed by address alone, so a picture changed behind the same address is seen only
// after this call.
void RestaurantLogoLoader::clearCache()
{
    cache().clear();
}

QCoro::Task<std::optional<QImage>> RestaurantLogoLoader::fetch(QString address)
{
    const QString trimmed = address.trimmed();
    // A blank address means there is no logo to fetch, so nothing is logged.
    if (trimmed.isEmpty()) {
        co_return std::nullopt;
    }
    if (const auto kept = cache().constFind(trimmed); kept != cache().constEnd()) {
        co_return copyOf(*kept);
    }
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // Strict parsing, an http or https scheme and a host are all required: "logo.png" has no
    // scheme and stops here.
    if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        || url.host().isEmpty()) {
        logFailure(url, QStringLiteral("not a web address"));
        co_return std::nullopt;
    }
    // The coroutine may be suspended here while other code runs, so no cache iterator is held
    // across this point.
    const Download download
        = co_await startDownload(url, NamedPeriods::limit(QStringLiteral("restaurantLogoTimeout"), 5s));
    if (!download.bytes) {
        logFailure(url, download.failure);
        co_return std::nullopt;
    }
    QString failure;
    std::optional<QImage> image = decodeLogo(*download.bytes, &failure);
    if (!image) {
        logFailure(url, failure);
        co_return std::nullopt;
    }
    // A handful of addresses at most over a run; keep them all.
    cache().insert(trimmed, *image);
    co_return image;
}
