/*
 * Stores the byte counts silently and signals only in setValue(), so setBytes() must come first
 * for observers.
 */
#include "data/providers/windows_auto_upgrader/download_progress.h"

DownloadProgress::DownloadProgress(QObject *parent)
    : QObject(parent)
{ }

void DownloadProgress::setValue(double value)
{
    m_value = value;
    Q_EMIT changed();
}

void DownloadProgress::setBytes(qint64 received, qint64 total)
{
    m_receivedBytes = received;
    m_totalBytes = total;
}
