#pragma once

#include <QObject>

// The progress of one installer download, observed by the update dialog:
// 0.0 until bytes arrive (and throughout when the reply gives no length),
// received / length while downloading, exactly 1.0 once the installer is
// complete on disk, -1.0 when the download failed.
class DownloadProgress : public QObject
{
    Q_OBJECT

public:
    explicit DownloadProgress(QObject *parent = nullptr);

    double value() const { return m_value; }
    bool isFailed() const { return m_value < 0.0; }
    bool isComplete() const { return m_value >= 1.0; }
    // Bytes are arriving but their total is unknown: show no fraction.
    bool isIndeterminate() const
    {
        return m_totalBytes <= 0 && m_receivedBytes > 0 && !isComplete() && !isFailed();
    }
    qint64 receivedBytes() const { return m_receivedBytes; }
    // 0 when the reply gave no length.
    qint64 totalBytes() const { return m_totalBytes; }

    // Notifies on every call, one call per received chunk.
    void setValue(double value);
    void setBytes(qint64 received, qint64 total);

Q_SIGNALS:
    void changed();

private:
    double m_value = 0.0;
    qint64 m_receivedBytes = 0;
    qint64 m_totalBytes = 0;
};
