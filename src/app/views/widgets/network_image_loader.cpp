#include "views/widgets/network_image_loader.h"

#include "logic/app_paths.h"
#include "logic/named_periods.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {
constexpr qint64 diskCacheBytes = 100LL * 1024 * 1024;
// Decoded images kept in memory, counted in KiB.
constexpr int memoryCacheKiB = 64 * 1024;
// The decoder refuses images that would need more than this (MiB).
constexpr int decodeAllocationLimitMiB = 128;

QImage decodeImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(decodeAllocationLimitMiB);
    reader.setAutoTransform(true);
    return reader.read();
}

// One load in flight: the reply, its time limit and the bytes read so far.
class ImageRequest : public QObject
{
public:
    ImageRequest(QNetworkReply *reply, std::function<void(QByteArray)> done)
        : m_reply(reply)
        , m_done(std::move(done))
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { fail(); });
        m_timer.start(NetworkImageLoader::timeLimit());
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] { checkHeaders(); });
        connect(reply, &QNetworkReply::readyRead, this, [this] { readMore(); });
        connect(reply, &QNetworkReply::finished, this, [this] { finished(); });
    }
    ~ImageRequest() override
    {
        if (m_reply) {
            m_reply->disconnect(this);
            m_reply->abort();
            m_reply->deleteLater();
        }
    }

private:
    void checkHeaders()
    {
        // An HTTP error ends by itself (finished() reports it); only a body
        // declared too large is cut off here.
        const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > NetworkImageLoader::maxImageBytes) {
            fail();
        }
    }
    void readMore()
    {
        if (!m_reply) {
            return;
        }
        m_bytes.append(m_reply->readAll());
        if (m_bytes.size() > NetworkImageLoader::maxImageBytes) {
            fail();
        }
    }
    void finished()
    {
        if (!m_reply) {
            return;
        }
        readMore();
        if (!m_reply) {
            return;
        }
        const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const bool ok = m_reply->error() == QNetworkReply::NoError
            && (!status.isValid() || (status.toInt() >= 200 && status.toInt() < 300));
        complete(ok ? m_bytes : QByteArray());
    }
    void fail() { complete(QByteArray()); }
    void complete(QByteArray bytes)
    {
        if (m_completed) {
            return;
        }
        m_completed = true;
        m_timer.stop();
        if (m_reply) {
            QPointer<QNetworkReply> reply = m_reply;
            m_reply = nullptr;
            reply->disconnect(this);
            // Not from inside the reply's own signal: the reply may still be
            // reporting (an HTTP error is reported after its headers).
            QMetaObject::invokeMethod(
                reply,
                [reply] {
                    if (reply) {
                        if (reply->isRunning()) {
                            reply->abort();
                        }
                        reply->deleteLater();
                    }
                },
                Qt::QueuedConnection);
        }
        auto done = std::move(m_done);
        deleteLater();
        done(std::move(bytes));
    }

    QPointer<QNetworkReply> m_reply;
    std::function<void(QByteArray)> m_done;
    QTimer m_timer;
    QByteArray m_bytes;
    bool m_completed = false;
};
} // namespace

std::chrono::milliseconds NetworkImageLoader::timeLimit()
{
    return NamedPeriods::limit(QStringLiteral("networkImageTimeLimit"), standardTimeLimit);
}

NetworkImageLoader &NetworkImageLoader::instance()
{
    // Lives as long as the application object, as the one manager of these
    // loads. It goes while the application is still whole: left to the end of
    // the program, its connection thread could still be loading while Qt's
    // own teardown freed what that thread was using.
    static QPointer<NetworkImageLoader> loader;
    if (!loader) {
        loader = new NetworkImageLoader;
        qAddPostRoutine([] { delete loader.data(); });
    }
    return *loader;
}

NetworkImageLoader::NetworkImageLoader()
    : m_manager(new QNetworkAccessManager(this))
    , m_memory(memoryCacheKiB)
{ }

NetworkImageLoader::~NetworkImageLoader() = default;

QNetworkAccessManager &NetworkImageLoader::manager()
{
    return *m_manager;
}

void NetworkImageLoader::ensureCache()
{
    // The data folder is known only once start-up has read the settings;
    // follow it when it moves.
    const QString folder = AppPaths::dataFile(QStringLiteral("image_cache"));
    if (m_diskCache && folder == m_cacheFolder) {
        return;
    }
    auto *cache = new QNetworkDiskCache(m_manager);
    cache->setCacheDirectory(folder);
    cache->setMaximumCacheSize(diskCacheBytes);
    m_manager->setCache(cache); // deletes the previous one
    m_diskCache = cache;
    m_cacheFolder = folder;
}

void NetworkImageLoader::clearMemoryCache()
{
    m_memory.clear();
}

void NetworkImageLoader::load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done)
{
    QPointer<QObject> guard(context);
    auto deliver = [guard, done = std::move(done)](const QImage &image) {
        if (guard) {
            done(image);
        }
    };
    const QString key = url.toString(QUrl::FullyEncoded);
    const auto later
        = [context](auto f) { QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection); };
    if (!url.isValid() || url.isRelative()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        later([deliver] { deliver(QImage()); });
        return;
    }
    if (const QImage *cached = m_memory.object(key)) {
        const QImage image = *cached;
        later([deliver, image] { deliver(image); });
        return;
    }
    ensureCache();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferCache);
    QNetworkReply *reply = m_manager->get(request);
    QPointer<NetworkImageLoader> self(this);
    ++m_pending;
    new ImageRequest(reply, [self, key, deliver](QByteArray bytes) {
        if (bytes.isEmpty()) {
            if (self) {
                --self->m_pending;
            }
            deliver(QImage());
            return;
        }
        auto *watcher = new QFutureWatcher<QImage>();
        QObject::connect(watcher, &QFutureWatcher<QImage>::finished, watcher, [watcher, self, key, deliver] {
            const QImage image = watcher->result();
            watcher->deleteLater();
            if (self) {
                --self->m_pending;
            }
            if (self && !image.isNull()) {
                self->m_memory.insert(
                    key, new QImage(image), int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)));
            }
            deliver(image);
        });
        watcher->setFuture(QtConcurrent::run(decodeImage, bytes));
    });
}
