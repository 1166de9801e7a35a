#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QNetworkDiskCache;

// The program's one loader of network images (product and category pictures):
// one long-lived QNetworkAccessManager with a disk cache in the data folder
// and a small memory cache of decoded images.
//
// Every load is bounded: at most maxImageBytes are read (a larger declared or
// received body is cut off), the whole exchange has the time limit
// "networkImageTimeLimit" (15 s), and the bytes are decoded on a worker thread,
// so a slow, broken or huge answer never holds the interface thread. The
// callback runs once on the interface thread, with a null image on any
// failure (no answer, an HTTP error, bytes that are not an image), and never
// after its context object is gone.
class NetworkImageLoader : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 maxImageBytes = 8 * 1024 * 1024;
    static constexpr std::chrono::milliseconds standardTimeLimit {15000};
    static std::chrono::milliseconds timeLimit();

    static NetworkImageLoader &instance();

    void load(const QUrl &url, QObject *context, std::function<void(const QImage &)> done);

    // Loads not yet answered (being fetched or decoded).
    int pendingLoads() const { return m_pending; }

    // Forgets the decoded images kept in memory (the disk cache stays).
    void clearMemoryCache();

    QNetworkAccessManager &manager();

private:
    NetworkImageLoader();
    ~NetworkImageLoader() override;
    void ensureCache();

    QNetworkAccessManager *m_manager;
    QNetworkDiskCache *m_diskCache = nullptr;
    QString m_cacheFolder;
    QCache<QString, QImage> m_memory;
    int m_pending = 0;
};
